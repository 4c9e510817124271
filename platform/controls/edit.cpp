#include "platform/controls/edit.h"

#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QMenu>
#include <QStringList>

#include "platform/controls/fonts.h"
#include "platform/controls/palette.h"

TEdit::TEdit(QWidget* parent, const QString& text) : QLineEdit(text, parent), given_(text) {
    // The box holds a count. Its digits come from a Latin face, the same in every locale,
    // whichever Chinese face follows that in the window's list: the toolkit takes every letter
    // from the first face it finds, and some Chinese faces have small, faint digits. Only the
    // faces are the box's own; the size and the rest follow the window's font.
    const QFont window = parent->font();
    if (const QString latin = LatinFace(); !latin.isEmpty()) {
        QFont digits;
        digits.setFamilies(QStringList{latin} + window.families());
        setFont(digits);
    }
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

QRect TEdit::CharacterRect(int offset) const {
    const QString shown = text();
    if (offset < 0 || offset >= shown.size()) return {};
    // The caret is where the text before it ends; the text starts that far to its left.
    const QFontMetrics metrics = fontMetrics();
    const QRect caret = cursorRect();
    const int start = caret.center().x() - metrics.horizontalAdvance(shown.left(cursorPosition()));
    const QRect character(start + metrics.horizontalAdvance(shown.left(offset)), caret.top(),
                          metrics.horizontalAdvance(shown.at(offset)), caret.height());
    return {mapToGlobal(character.topLeft()), character.size()};
}

void TEdit::contextMenuEvent(QContextMenuEvent* event) {
    // The menu is a window of its own and takes no colours from the box: it gets the layout's.
    QMenu* menu = createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setPalette(LayoutPalette());
    menu->popup(event->globalPos());
}
