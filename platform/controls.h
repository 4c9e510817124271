#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QWidget>

inline void SetBounds(QWidget* control, int Left, int Top, int Width, int Height) {
    control->setGeometry(Left, Top, Width, Height);
}

// An edit box; its text is where the game keeps its counts.
class TEdit : public QLineEdit {
public:
    TEdit(QWidget* parent, const QString& text) : QLineEdit(text, parent) {}

    QString Text() const { return text(); }
    void SetText(const QString& value) { setText(value); }
    void SetReadOnly(bool value) { setReadOnly(value); }
};

class TLabel : public QLabel {
public:
    TLabel(QWidget* parent, const QString& caption) : QLabel(caption, parent) {}

    // The width follows the caption, trailing blanks included.
    void FitWidthToCaption() { resize(fontMetrics().horizontalAdvance(text()), height()); }
};

using TButton = QPushButton;
