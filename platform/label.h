#pragma once

#include <QLabel>
#include <QString>

// A caption, written from the label's top-left corner.
class TLabel : public QLabel {
public:
    TLabel(QWidget* parent, const QString& caption);

    // The width follows the caption, trailing blanks included.
    void FitWidthToCaption();
};
