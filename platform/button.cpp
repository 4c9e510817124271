#include "platform/button.h"

#include <QApplication>
#include <QKeyEvent>

TButton::TButton(QWidget* parent, const QString& caption) : QPushButton(caption, parent) {
    connect(this, &QPushButton::clicked, this, [this] {
        if (OnClick && takesPresses()) OnClick(this);
    });
}

bool TButton::takesPresses() const {
    // The toolkit keeps the pointer and the keyboard from a hidden button and from a window that
    // a modal box blocks, but a press through the accessibility interface, or a click() from code,
    // reaches the button all the same. The rule holds here, for every route.
    if (!isVisibleTo(window())) return false;
    const QWidget* modal = QApplication::activeModalWidget();
    return !modal || modal == window() || modal->isAncestorOf(this);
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
