#include "platform/qt/Shortcuts.h"

#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPointer>
#include <QShortcut>
#include <QWidget>

#include <algorithm>
#include <map>
#include <optional>

#include "platform/qt/Peers.h"
#include "platform/ui/Form.h"

namespace platform::qt {

namespace {

constexpr std::pair<Key, Qt::Key> kKeys[] = {
    {Key::Space, Qt::Key_Space}, {Key::S, Qt::Key_S},        {Key::Left, Qt::Key_Left},
    {Key::Right, Qt::Key_Right}, {Key::PageUp, Qt::Key_PageUp}, {Key::PageDown, Qt::Key_PageDown},
    {Key::O, Qt::Key_O},         {Key::L, Qt::Key_L},        {Key::Q, Qt::Key_Q},
};

QKeySequence sequenceOf(KeyChord keys)
{
    const auto* found = std::ranges::find(kKeys, keys.key, &std::pair<Key, Qt::Key>::first);
    return QKeySequence(keys.control ? QKeyCombination(Qt::ControlModifier, found->second)
                                     : QKeyCombination(found->second));
}

// The chord of a key press, when it is one that forms take.
std::optional<KeyChord> chordOf(const QKeyEvent& event)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    if (modifiers != Qt::NoModifier && modifiers != Qt::ControlModifier)
        return std::nullopt;
    const auto* found = std::ranges::find(kKeys, event.key(), &std::pair<Key, Qt::Key>::second);
    if (found == std::end(kKeys))
        return std::nullopt;
    return KeyChord{found->first, modifiers == Qt::ControlModifier};
}

// The forms whose windows have shortcuts, by window.
std::map<const QWidget*, Form*>& formsWithShortcuts()
{
    static std::map<const QWidget*, Form*> forms;
    return forms;
}

// The layer widget among root and what lies on it that q shows.
const Widget* shownAs(const QWidget* q, const Widget& root)
{
    if (widgetOf(root) == q)
        return &root;
    for (const Widget* child : root.children())
        if (const Widget* found = shownAs(q, *child))
            return found;
    return nullptr;
}

// The control of form that q shows, or the nearest one around q (a combo box's edit part).
const Widget* controlOf(const QWidget* q, const Form& form)
{
    for (; q; q = q->parentWidget())
        if (const Widget* found = shownAs(q, form))
            return found;
    return nullptr;
}

// Qt asks the focused widget first whether it takes a key itself (ShortcutOverride); for a chord
// a form has bound, the layer answers.
class FocusedControlKeys : public QObject {
public:
    explicit FocusedControlKeys(QObject* parent) : QObject(parent) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::ShortcutOverride || !watched->isWidgetType())
            return false;
        auto* focused = static_cast<QWidget*>(watched);
        const auto form = formsWithShortcuts().find(focused->window());
        const std::optional<KeyChord> chord = chordOf(*static_cast<QKeyEvent*>(event));
        if (form == formsWithShortcuts().end() || !chord
            || std::ranges::none_of(form->second->shortcuts(), [&](const Shortcut& s) { return s.keys == *chord; }))
            return false;
        const Widget* control = controlOf(focused, *form->second);
        event->setAccepted(control && keptByFocusedControl(*control, *chord));
        return true;
    }
};

void answerForFocusedControls()
{
    static QPointer<FocusedControlKeys> filter;
    if (filter)
        return;
    filter = new FocusedControlKeys(qApp);
    qApp->installEventFilter(filter);
}

}  // namespace

FormShortcuts::~FormShortcuts()
{
    if (window_)
        formsWithShortcuts().erase(window_);
}

void FormShortcuts::show(QWidget* window, Form& form)
{
    for (QShortcut* shortcut : shortcuts_)
        delete shortcut;
    shortcuts_.clear();
    window_ = window;
    formsWithShortcuts()[window] = &form;
    answerForFocusedControls();
    for (const Shortcut& shortcut : form.shortcuts()) {
        auto* qt = new QShortcut(sequenceOf(shortcut.keys), window);
        qt->setContext(Qt::WindowShortcut);
        QObject::connect(qt, &QShortcut::activated, qt, [&form, keys = shortcut.keys] { form.userShortcut(keys); });
        shortcuts_.push_back(qt);
    }
}

}  // namespace platform::qt
