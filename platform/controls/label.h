#pragma once

#include <QLabel>
#include <QString>

#include "platform/controls/visible_property.h"

// A caption, written from the label's top-left corner. Where the font's glyphs would run past the
// label's bottom (a CJK face's line is taller than a 13-pixel label, and its glyphs sit low in
// it), the caption moves up until its ink fits, so no stroke is ever cut.
class TLabel : public QLabel {
public:
    TLabel(QWidget* parent, const QString& caption);

    TVisibleProperty Visible{*this};

    // The width follows the caption, trailing blanks included.
    void FitWidthToCaption();

protected:
    void paintEvent(QPaintEvent* event) override;
};
