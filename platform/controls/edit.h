#pragma once

#include <QLineEdit>
#include <QString>

#include "platform/controls/visible_property.h"

// An edit box; its text is where the game keeps its counts. A read-only box keeps the text the
// program gave it, whatever route a change comes by: keyboard, clipboard, drag and drop, input
// method or an assistive client.
class TEdit : public QLineEdit {
public:
    TEdit(QWidget* parent, const QString& text);

    TVisibleProperty Visible{*this};

    QString Text() const { return text(); }
    void SetText(const QString& value);
    void SetReadOnly(bool value) { setReadOnly(value); }
    // Where a character of the text is on the screen, or an empty rectangle past the text.
    QRect CharacterRect(int offset) const;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // The box's text has one way in, SetText: the toolkit's setter would be undone at once on a
    // read-only box.
    using QLineEdit::setReadOnly;
    using QLineEdit::setText;
    using QLineEdit::text;

    QString given_;  // the text as the program last set it, or as typed while editable
};
