/*
 * Gives access to the one installed toolkit, runs event handlers and tracks modal windows.
 * dispatch() hands escaping exceptions to showErrorReport(); the modal stack decides which window
 * takes input; afterEvent follows both handlers and modal changes.
 */
#include "platform/ui/Toolkit.h"

#include <cassert>
#include <exception>

#include "platform/ui/Backend.h"
#include "platform/ui/Form.h"

namespace platform {

namespace {
Toolkit* installed = nullptr;
}

Toolkit::Toolkit(Backend& backend) : backend_(backend)
{
    // The earlier toolkit must be destroyed before another is set up.
    assert(installed == nullptr);
    installed = this;
}

Toolkit::~Toolkit()
{
    installed = nullptr;
}

Toolkit& Toolkit::current()
{
    assert(installed != nullptr);
    return *installed;
}

bool Toolkit::exists()
{
    return installed != nullptr;
}

void Toolkit::dispatch(const std::function<void()>& handler)
{
    if (!handler)
        return;
    try {
        handler();
    } catch (const std::exception& e) {
        showErrorReport(e.what());
    } catch (...) {
        // The one boundary every handler runs through: an exception of no known type stops
        // here too, so that the program goes on after the report.
        showErrorReport("予期しないエラーが発生しました");
    }
    settled();
}

void Toolkit::showErrorReport(const std::string& text)
{
    if (quitting_)
        return;
    // A scope without a form pushes null, which equals no widget's top window, so no widget takes
    // input while the report shows.
    const ModalScope modal;
    backend_.messageBox(text, MessageKind::ErrorReport);
}

void Toolkit::quit()
{
    if (quitting_)
        return;
    // Set before the backend is told, so that a nested quit() returns at once.
    quitting_ = true;
    backend_.quit();
}

void Toolkit::enterModal(const Form* form)
{
    modal_.push_back(form);
    settled();
}

void Toolkit::leaveModal()
{
    // Removes the newest entry, so scopes must end in reverse order of their start.
    modal_.pop_back();
    settled();
}

void Toolkit::settled()
{
    if (afterEvent)
        afterEvent();
}

bool Toolkit::takesInput(const Widget& widget) const
{
    if (modal_.empty())
        return true;
    const Widget* top = &widget;
    while (top->parent())
        top = top->parent();
    return top == modal_.back();
}

Rect workArea()
{
    return Toolkit::current().backend().workArea();
}

}  // namespace platform
