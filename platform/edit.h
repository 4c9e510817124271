#pragma once

#include <QLineEdit>
#include <QString>

// An edit box; its text is where the game keeps its counts.
class TEdit : public QLineEdit {
public:
    TEdit(QWidget* parent, const QString& text);

    QString Text() const { return text(); }
    void SetText(const QString& value) { setText(value); }
    void SetReadOnly(bool value) { setReadOnly(value); }
};
