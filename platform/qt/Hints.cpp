/*
 * Shows hints as Qt tool tips, which appear in an inactive window only if that window's attribute
 * allows it.
 */
#include "platform/qt/Hints.h"

#include <QString>
#include <QWidget>

namespace platform::qt {

void showHint(QWidget* control, const std::string& hint)
{
    control->setToolTip(QString::fromStdString(hint));
}

void showHintsWhileInactive(QWidget* window)
{
    window->setAttribute(Qt::WA_AlwaysShowToolTips);
}

}  // namespace platform::qt
