#include "platform/fonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace {

QString TraditionalChineseFace() {
    static const QStringList preferred = {
        QStringLiteral("Noto Sans CJK TC"), QStringLiteral("Noto Sans TC"),
        QStringLiteral("Source Han Sans TC"), QStringLiteral("AR PL UMing TW"),
        QStringLiteral("AR PL UKai TW")};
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
