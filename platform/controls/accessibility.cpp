#include "platform/controls/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QList>

#include "platform/controls/form.h"
#include "platform/controls/image.h"
#include "platform/controls/panel.h"

namespace {

// A container as a screen reader sees it: a control that is never shown is no part of it, so it
// cannot be found, read or pressed by that route either.
class ShownChildren : public QAccessibleWidget {
public:
    using QAccessibleWidget::QAccessibleWidget;

    int childCount() const override { return static_cast<int>(shown().size()); }

    QAccessibleInterface* child(int index) const override {
        const QList<QWidget*> children = shown();
        return index >= 0 && index < children.size()
                   ? QAccessible::queryAccessibleInterface(children[index])
                   : nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        return child ? static_cast<int>(shown().indexOf(child->object())) : -1;
    }

private:
    QList<QWidget*> shown() const {
        QList<QWidget*> children;
        for (QObject* object : widget()->children())
            if (auto* child = qobject_cast<QWidget*>(object);
                child && !child->isWindow() && !child->isHidden())
                children.append(child);
        return children;
    }
};

QAccessibleInterface* RoleFor(const QString& /*className*/, QObject* object) {
    // Our widgets carry no meta-object of their own, so they are told apart by their type.
    if (auto* form = dynamic_cast<TForm*>(object))
        return new ShownChildren(form, QAccessible::Window);
    if (auto* panel = dynamic_cast<TPanel*>(object))
        return new ShownChildren(panel, QAccessible::Pane);
    if (auto* image = dynamic_cast<TImage*>(object))
        return new QAccessibleWidget(image, QAccessible::Graphic);
    return nullptr;
}

}  // namespace

void RegisterAccessibleRoles() {
    static const bool registered = [] {
        QAccessible::installFactory(RoleFor);
        return true;
    }();
    (void)registered;
}
