#include "platform/fonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace {

QString TraditionalChineseFace() {
    // In order of preference; the Debian package offers the same faces as alternatives.
    static const QStringList preferred = QString::fromUtf8(DRAVIK_CHINESE_FACES).split(u'|');
    const QStringList installed = QFontDatabase::families();
    for (const QString& face : preferred)
        if (installed.contains(face)) return face;
    return {};
}

}  // namespace

QFont FormFont(int pixelHeight) {
    QFont font(QStringLiteral("MS Sans Serif"));
    const QString chinese = TraditionalChineseFace();
    if (!chinese.isEmpty()) font.setFamilies({QStringLiteral("MS Sans Serif"), chinese});
    font.setPixelSize(pixelHeight);
    return font;
}
