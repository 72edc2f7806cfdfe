#include "platform/qt/Shortcuts.h"

#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

#include "platform/ui/Form.h"

namespace platform::qt {

namespace {

QKeySequence sequenceOf(KeyChord keys)
{
    int key = 0;
    switch (keys.key) {
    case Key::Space: key = Qt::Key_Space; break;
    case Key::S: key = Qt::Key_S; break;
    case Key::Left: key = Qt::Key_Left; break;
    case Key::Right: key = Qt::Key_Right; break;
    case Key::PageUp: key = Qt::Key_PageUp; break;
    case Key::PageDown: key = Qt::Key_PageDown; break;
    case Key::O: key = Qt::Key_O; break;
    case Key::L: key = Qt::Key_L; break;
    case Key::Q: key = Qt::Key_Q; break;
    }
    return QKeySequence(keys.control ? QKeyCombination(Qt::ControlModifier, Qt::Key(key))
                                     : QKeyCombination(Qt::Key(key)));
}

}  // namespace

void FormShortcuts::show(QWidget* window, Form& form)
{
    for (QShortcut* shortcut : shortcuts_)
        delete shortcut;
    shortcuts_.clear();
    for (const Shortcut& shortcut : form.shortcuts()) {
        auto* qt = new QShortcut(sequenceOf(shortcut.keys), window);
        qt->setContext(Qt::WindowShortcut);
        QObject::connect(qt, &QShortcut::activated, qt, [&form, keys = shortcut.keys] { form.userShortcut(keys); });
        shortcuts_.push_back(qt);
    }
}

}  // namespace platform::qt
