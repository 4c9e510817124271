#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <ostream>

#include "support/printers.h"

// How a failure shows the toolkit's values, which it would otherwise dump as bytes: texts as
// their characters, places and sizes by their figures, colours by name. Every test of the
// toolkit's values includes this, so that each value prints the same everywhere.

inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(QPoint p, std::ostream* os) {
    *os << "(" << p.x() << ", " << p.y() << ")";
}
inline void PrintTo(QSize s, std::ostream* os) {
    *os << s.width() << " x " << s.height();
}
inline void PrintTo(const QRect& r, std::ostream* os) {
    *os << r.width() << " x " << r.height() << " at (" << r.x() << ", " << r.y() << ")";
}
inline void PrintTo(const QColor& colour, std::ostream* os) {
    *os << ColourName(colour.rgba());
}
// A picture by its size, not by the bytes of its handle.
inline void PrintTo(const QImage& image, std::ostream* os) {
    *os << image.width() << " x " << image.height() << " picture";
}
