#include "platform/controls/button.h"

#include <QDialog>
#include <QKeyEvent>

#include "platform/controls/form.h"

TButton::TButton(QWidget* parent, const QString& caption) : QPushButton(caption, parent) {
    connect(this, &QPushButton::clicked, this, [this] {
        if (OnClick && takesPresses()) OnClick(this);
    });
}

bool TButton::takesPresses() const {
    // The toolkit keeps the pointer and the keyboard from a hidden button, and the form keeps
    // them from its controls while it shows a box, but a press through the accessibility
    // interface, or a click() from code, reaches the button all the same. The rule holds here,
    // for every route.
    if (!isVisibleTo(window())) return false;
    const TForm* form = TForm::Of(this);
    return !form || !form->ShownBox() || form->ShownBox()->isAncestorOf(this);
}

void TButton::keyPressEvent(QKeyEvent* event) {
    // The toolkit presses a focused button on Return only in a dialog; on a form the classic
    // desktop does it too, with Enter on the keypad as well.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}
