#include "support/shown_board.h"

#include <QBackingStore>
#include <QCoreApplication>
#include <cmath>

QImage ShownWindow(TForm1& form) {
    QCoreApplication::sendPostedEvents();  // whatever was drawn is repainted, as the loop would
    // The window's backing store, which is what it hands to the window system. (The offscreen
    // platform's screen grab returns only a corner of it at a scale above 100 %.)
    QPaintDevice* store = form.backingStore()->paintDevice();
    if (store->devType() != QInternal::Image) return {};
    return static_cast<QImage*>(store)->convertToFormat(QImage::Format_RGB32);
}

testing::AssertionResult ShowsTheBitmap(TForm1& form) {
    const QImage shown = ShownWindow(form);
    const QImage& bitmap = form.img1->Canvas().Bitmap();
    const qreal scale = form.devicePixelRatioF();
    const QPoint corner = form.img1->mapTo(&form, QPoint(0, 0));
    const QRectF image(corner, QSizeF(bitmap.size()));
    if (shown.width() != std::lround(form.width() * scale))
        return testing::AssertionFailure()
               << "the window shows " << shown.width() << " device pixels across at " << scale;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QPointF middle((x + 0.5) / scale, (y + 0.5) / scale);
            const QRgb pixel = shown.pixel(x, y) & 0xffffffu;
            const bool inside = middle.x() > image.left() && middle.x() < image.right() &&
                                middle.y() > image.top() && middle.y() < image.bottom();
            if (!inside) {
                // Grazed at the edge, or its middle on the edge itself: the bitmap's edge or
                // what lies behind, never unpainted.
                const QRectF touched(x / scale, y / scale, 1 / scale, 1 / scale);
                if (touched.intersects(image) && pixel == 0)
                    return testing::AssertionFailure()
                           << "device pixel (" << x << ", " << y << ") at the edge is black";
                continue;
            }
            const int bx = static_cast<int>(std::floor(middle.x() - corner.x()));
            const int by = static_cast<int>(std::floor(middle.y() - corner.y()));
            const QRgb expected = bitmap.pixel(bx, by) & 0xffffffu;
            if (pixel != expected)
                return testing::AssertionFailure()
                       << "device pixel (" << x << ", " << y << ") shows #" << std::hex << pixel
                       << ", bitmap pixel (" << std::dec << bx << ", " << by << ") is #" << std::hex
                       << expected;
        }
    return testing::AssertionSuccess();
}
