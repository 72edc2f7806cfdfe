/*
 * Answers a request for a control's accessible object when the layer has its own name for the
 * control or hides it from assistive tools. The entry function at the end gets the system's
 * standard object, wraps it in a COM object and turns that into the message result. From then on
 * the tools call the wrapper, which changes two answers and forwards the rest. Reference counts
 * decide lifetimes: the wrapper goes with its last reference and gives up the standard object
 * then.
 */
#include "platform/win32/Peer.h"

#include <oleacc.h>

namespace platform::win32 {

namespace {

// A control as assistive tools (MSAA) see it: Windows' own object for the control, with the name
// the layer gives in place of the caption, and invisible when the layer keeps the control from
// the tools. Everything else is the system's answer.
class ControlAccessible final : public IAccessible {
public:
    // Takes over the caller's reference to standard without an AddRef; Release() gives it back. An
    // empty name leaves naming to the standard object.
    ControlAccessible(IAccessible* standard, std::wstring name, bool hidden)
        : standard_(standard), name_(std::move(name)), hidden_(hidden)
    {
    }
    ControlAccessible(const ControlAccessible&) = delete;
    ControlAccessible& operator=(const ControlAccessible&) = delete;

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override
    {
        if (!object)
            return E_POINTER;
        if (id == __uuidof(IUnknown) || id == __uuidof(IDispatch) || id == __uuidof(IAccessible)) {
            *object = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        // Other interfaces are refused instead of being asked of standard_: a pointer from there
        // would belong to a different COM object, and calls through it would miss the changed name
        // and state.
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        // The count is kept in a local because no member may be read after delete this.
        const ULONG left = --references_;
        if (left == 0) {
            standard_->Release();
            delete this;
        }
        return left;
    }

    // IDispatch
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override { return standard_->GetTypeInfoCount(count); }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override
    {
        return standard_->GetTypeInfo(index, locale, info);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID id, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override
    {
        return standard_->GetIDsOfNames(id, names, count, locale, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID id, LCID locale, WORD flags, DISPPARAMS* parameters,
                                     VARIANT* result, EXCEPINFO* exception, UINT* argument) override
    {
        return standard_->Invoke(member, id, locale, flags, parameters, result, exception, argument);
    }

    // IAccessible: the name and the state of the control itself; the rest as Windows has it.
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override
    {
        // An empty name occurs when the control is wrapped only to be hidden.
        if (!isSelf(child) || name_.empty())
            return standard_->get_accName(child, name);
        if (!name)
            return E_POINTER;
        *name = ::SysAllocString(name_.c_str());
        // The caller owns the string and frees it; SysAllocString gives null when memory runs out.
        return *name ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override
    {
        const HRESULT result = standard_->get_accState(child, state);
        // lVal holds state bits only when the type is VT_I4. The flags are added to what the
        // system reported: focusable, 0x100000, becomes 0x118000.
        if (SUCCEEDED(result) && hidden_ && isSelf(child) && state->vt == VT_I4)
            state->lVal |= STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_OFFSCREEN;
        return result;
    }
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override { return standard_->get_accParent(parent); }
    HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override { return standard_->get_accChildCount(count); }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override
    {
        return standard_->get_accChild(child, object);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override
    {
        return standard_->get_accValue(child, value);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override
    {
        return standard_->get_accDescription(child, description);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override
    {
        return standard_->get_accRole(child, role);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override { return standard_->get_accHelp(child, help); }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override
    {
        return standard_->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override
    {
        return standard_->get_accKeyboardShortcut(child, shortcut);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override { return standard_->get_accFocus(child); }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override
    {
        return standard_->get_accSelection(children);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override
    {
        return standard_->get_accDefaultAction(child, action);
    }
    HRESULT STDMETHODCALLTYPE accSelect(LONG how, VARIANT child) override { return standard_->accSelect(how, child); }
    HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT child) override
    {
        return standard_->accLocation(left, top, width, height, child);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override
    {
        return standard_->accNavigate(direction, start, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(LONG left, LONG top, VARIANT* child) override
    {
        return standard_->accHitTest(left, top, child);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override { return standard_->accDoDefaultAction(child); }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override { return standard_->put_accName(child, name); }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override
    {
        return standard_->put_accValue(child, value);
    }

private:
    // Private, so that the object can't live on the stack or be deleted from outside; Release() is
    // the one way to end it.
    ~ControlAccessible() = default;
    // MSAA passes CHILDID_SELF, which is 0, for the object itself and other numbers for parts of
    // it. A child of 3 is therefore answered by the standard object.
    static bool isSelf(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }

    // Starts at the creator's own reference, which answerAccessibleObject() releases.
    ULONG references_ = 1;
    IAccessible* standard_;
    std::wstring name_;
    bool hidden_;
};

}  // namespace

// Returns true with answer set, or false with answer untouched when the standard object should
// serve or can't be made.
bool answerAccessibleObject(HWND window, const Widget& widget, WPARAM flags, LPARAM object, LRESULT& answer)
{
    // The cast compares the low 32 bits only: OBJID_CLIENT is -4, but in a 64-bit LPARAM it may
    // arrive as 4294967292.
    if (static_cast<LONG>(object) != OBJID_CLIENT || (widget.accessibleName().empty() && !widget.hiddenFromAssistiveTools()))
        return false;
    IAccessible* standard = nullptr;
    if (FAILED(::CreateStdAccessibleObject(window, OBJID_CLIENT, __uuidof(IAccessible), reinterpret_cast<void**>(&standard))))
        return false;
    // Name and hidden flag are copied, so the object doesn't depend on the widget's lifetime; a
    // later change shows only in an object made after it.
    auto* accessible = new ControlAccessible(standard, widened(widget.accessibleName()), widget.hiddenFromAssistiveTools());
    answer = ::LresultFromObject(__uuidof(IAccessible), flags, accessible);
    // LresultFromObject holds what references it needs, so the creator's goes only after that
    // call.
    accessible->Release();
    return true;
}

}  // namespace platform::win32
