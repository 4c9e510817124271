#include "platform/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include "platform/form.h"
#include "platform/image.h"

namespace {

QAccessibleInterface* RoleFor(const QString& /*className*/, QObject* object) {
    // Our widgets carry no meta-object of their own, so they are told apart by their type.
    if (auto* form = dynamic_cast<TForm*>(object))
        return new QAccessibleWidget(form, QAccessible::Window);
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
