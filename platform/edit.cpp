#include "platform/edit.h"

TEdit::TEdit(QWidget* parent, const QString& text) : QLineEdit(text, parent), given_(text) {
    // The toolkit's read-only flag stops the keyboard and the clipboard, but an assistive client
    // edits through setText, which nothing stops. Such a change is undone at once, before any
    // handler can read it.
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (!isReadOnly())
            given_ = this->text();
        else if (this->text() != given_)
            setText(given_);
    });
}

void TEdit::SetText(const QString& value) {
    given_ = value;
    setText(value);
}
