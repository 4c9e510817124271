#include "platform/controls/window_icon.h"

#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QtGlobal>
#include <algorithm>
#include <vector>

namespace {

constexpr qreal LargestSide = 4096;  // device pixels

class TWindowIconEngine final : public QIconEngine {
public:
    explicit TWindowIconEngine(const QList<QImage>& sizes) : sizes_(sizes) {
        std::sort(sizes_.begin(), sizes_.end(), [](const QImage& a, const QImage& b) {
            return a.width() * a.height() < b.width() * b.height();
        });
        for (const QImage& size : sizes_) toolkits_.addPixmap(QPixmap::fromImage(size));
    }

    QIconEngine* clone() const override { return new TWindowIconEngine(*this); }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        toolkits_.paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return toolkits_.actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return toolkits_.availableSizes(mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return at(size, 1, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
        // Before 6.8 the toolkit asks with the size in device pixels.
        return at(QSize(qRound(size.width() / scale), qRound(size.height() / scale)), scale, mode,
                  state);
#else
        return at(size, scale, mode, state);
#endif
    }

private:
    struct Made {
        QSize size;
        qreal scale;
        QPixmap pixmap;
    };

    // The size at the scale as the toolkit's own icon makes it (the smallest that covers it, or
    // the largest, shrunk smoothly to fit), straight ARGB, marked with the device pixel ratio the
    // toolkit gives what it returns.
    QPixmap at(QSize logical, qreal scale, QIcon::Mode mode, QIcon::State state) {
        // A size no screen shows an icon at, or a scale that is no number, is the toolkit's to
        // make, as are the other modes.
        const qreal side = std::max(logical.width(), logical.height()) * scale;
        if (mode != QIcon::Normal || !(side > 0 && side <= LargestSide))
            return toolkits_.pixmap(logical, scale, mode, state);
        for (const Made& made : made_)
            if (made.size == logical && made.scale == scale) return made.pixmap;
        const QSize device = logical * scale;
        const auto covering = std::find_if(sizes_.begin(), sizes_.end(), [&](const QImage& s) {
            return s.width() * s.height() >= device.width() * device.height();
        });
        QImage image = covering != sizes_.end() ? *covering : sizes_.back();
        if (image.width() > device.width() || image.height() > device.height())
            image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                        .scaled(device, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                        .convertToFormat(QImage::Format_ARGB32);
        QPixmap pixmap = QPixmap::fromImage(image, Qt::NoFormatConversion);
        pixmap.setDevicePixelRatio(RatioGiven(scale, logical, pixmap.size()));
        made_.push_back({logical, scale, pixmap});
        return pixmap;
    }

    // The device pixel ratio the toolkit marks an icon's pixmap with, so that it need not copy
    // one that already has it.
    static qreal RatioGiven(qreal scale, QSize logical, QSize actual) {
        const QSize target = logical * scale;
        if ((actual.width() == target.width() && actual.height() <= target.height()) ||
            (actual.width() <= target.width() && actual.height() == target.height()))
            return scale;
        const qreal fill = 0.5 * (qreal(actual.width()) / target.width() +
                                  qreal(actual.height()) / target.height());
        return std::max(qreal(1), scale * fill);
    }

    QList<QImage> sizes_;
    QIcon toolkits_;  // the same sizes in the toolkit's own icon
    std::vector<Made> made_;
};

}  // namespace

QIcon WindowIcon(const QList<QImage>& sizes) {
    return QIcon(new TWindowIconEngine(sizes));
}
