#include "platform/runtime/screen_fit.h"

#include <QGuiApplication>
#include <QList>
#include <QScreen>

namespace {

// The X protocol gives coordinates in 16 signed bits, and no window system has larger screens:
// a window wider or taller than this fits none.
constexpr double LargestScreenSide = 32767;

bool Fits(double width, double height) {
    return width >= 1 && height >= 1 && width <= LargestScreenSide && height <= LargestScreenSide;
}

// The setting the scale comes from, as the player gave it.
QString ScaleSetting() {
    for (const char* name : {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS"})
        if (qEnvironmentVariableIsSet(name))
            return QStringLiteral(" (%1=%2)").arg(QLatin1String(name), qEnvironmentVariable(name));
    return {};
}

}  // namespace

std::optional<QString> WhyNoScreenFits(QSize logicalSize) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (const QScreen* screen : screens) {
        const double scale = screen->devicePixelRatio();
        if (Fits(logicalSize.width() * scale, logicalSize.height() * scale)) return std::nullopt;
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return std::nullopt;  // nothing to measure by: the window system decides
    const double scale = screen->devicePixelRatio();
    const QString at = QStringLiteral("a scale of %1%2").arg(scale).arg(ScaleSetting());
    if (!(scale > 0)) return at + QStringLiteral(" leaves it no size");
    const double width = logicalSize.width() * scale, height = logicalSize.height() * scale;
    if (width < 1 || height < 1)
        return QStringLiteral("at %1 it would be less than a pixel").arg(at);
    return QStringLiteral(
               "at %1 it would be %2 by %3 pixels, larger than any screen (at most %4 a side)")
        .arg(at, QString::number(width, 'f', 0), QString::number(height, 'f', 0),
             QString::number(LargestScreenSide, 'f', 0));
}
