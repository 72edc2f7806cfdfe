/*
 * Carries a layer widget's accessible name, description and hidden state onto its Qt widget, and
 * describes a window without its hidden controls. The two halves meet in one dynamic property:
 * showAccessibility writes it on the control, and FormAccessible reads it from the window's
 * children at each query, so a change counts from the next query on.
 */
#include "platform/qt/Accessibility.h"

#include <QAccessibleWidget>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <vector>

#include "platform/ui/Widget.h"

namespace platform::qt {

namespace {

// Marks a Qt widget that its window keeps from assistive tools.
constexpr char kHiddenFromAssistiveTools[] = "kinemoHiddenFromAssistiveTools";

class FormAccessible : public QAccessibleWidget {
public:
    explicit FormAccessible(QWidget* window) : QAccessibleWidget(window, QAccessible::Window) {}

    int childCount() const override { return static_cast<int>(offered().size()); }

    QAccessibleInterface* child(int index) const override
    {
        const auto children = offered();
        return index >= 0 && index < static_cast<int>(children.size())
                   ? QAccessible::queryAccessibleInterface(children[index])
                   : nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        const auto children = offered();
        // A null child makes this a search for a null pointer, which the list never holds, so the
        // answer is -1.
        const auto found = std::find(children.begin(), children.end(), child ? child->object() : nullptr);
        return found == children.end() ? -1 : static_cast<int>(found - children.begin());
    }

private:
    // Built anew for each call in the order of the window's children, so that childCount, child
    // and indexOfChild number the same list. A control on which the property was never set reads
    // as false and is offered.
    std::vector<QObject*> offered() const
    {
        std::vector<QObject*> children;
        for (QObject* o : widget()->children()) {
            auto* w = qobject_cast<QWidget*>(o);
            if (w && !w->isWindow() && !w->property(kHiddenFromAssistiveTools).toBool())
                children.push_back(w);
        }
        return children;
    }
};

}  // namespace

void showAccessibility(QWidget* control, const Widget& widget)
{
    control->setAccessibleName(QString::fromStdString(widget.accessibleName()));
    control->setAccessibleDescription(QString::fromStdString(widget.accessibleDescription()));
    control->setProperty(kHiddenFromAssistiveTools, widget.hiddenFromAssistiveTools());
}

QAccessibleInterface* accessibleForm(QWidget* window)
{
    return new FormAccessible(window);
}

}  // namespace platform::qt
