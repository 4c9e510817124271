#include "platform/controls/fonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>
#include <cstdio>

namespace {

const QString DesignedFace = QStringLiteral("MS Sans Serif");

// The Latin faces Debian's font library comes with one of (its package's alternatives), in their
// order there.
const QStringList LatinFaces = {"DejaVu Sans", "Bitstream Vera Sans", "Liberation Sans", "Arimo",
                                "FreeSans",    "Nimbus Sans",         "TeX Gyre Heros"};

QString TraditionalChineseFace(const QStringList& installed) {
    // In order of preference; the Debian package offers the same faces as alternatives.
    static const QStringList preferred = QString::fromUtf8(DRAVIK_CHINESE_FACES).split(u'|');
    for (const QString& face : preferred)
        if (installed.contains(face)) return face;
    return {};
}

QtMessageHandler toolkitOutput = nullptr;

void LeaveOutPaintingWithoutAFont(QtMsgType type, const QMessageLogContext& context,
                                  const QString& text) {
    // With no font at all each text drawn is an empty picture that no painter can start on, and
    // the toolkit says so three times for every one: the player has been told what to install.
    if (type == QtWarningMsg && text.startsWith(QLatin1String("QPainter::"))) return;
    if (toolkitOutput) toolkitOutput(type, context, text);
}

// Once: what to install to read the captions, which show as empty boxes without it.
void SayWhatToInstall(bool noFontAtAll) {
    static bool said = false;
    if (said) return;
    said = true;
    const QStringList packages = QString::fromUtf8(DRAVIK_CHINESE_FONT_PACKAGES).split(u'|');
    QString others = packages.mid(1).join(QStringLiteral(" or "));
    if (!others.isEmpty()) others = QStringLiteral(" (or %1)").arg(others);
    std::fprintf(stderr,
                 "dravik: no installed font has the Traditional Chinese characters of the "
                 "window's captions: install the package %s%s.\n",
                 qUtf8Printable(packages.value(0)), qUtf8Printable(others));
    if (noFontAtAll) toolkitOutput = qInstallMessageHandler(LeaveOutPaintingWithoutAFont);
}

}  // namespace

QFont FormFont(int pixelHeight) {
    QFont font(DesignedFace);
    const QStringList installed = QFontDatabase::families();
    const QString chinese = TraditionalChineseFace(installed);
    // The toolkit takes every glyph it can from the first listed face it has. Where the designed
    // face is not installed that is the Chinese one, asked for after it or alone; asked for
    // after a face that is not there, it costs the font library's search for stand-ins for
    // both, for every script, at start-up.
    if (!chinese.isEmpty() && installed.contains(DesignedFace))
        font.setFamilies({DesignedFace, chinese});
    else if (!chinese.isEmpty())
        font.setFamilies({chinese});
    else if (QFontDatabase::families(QFontDatabase::TraditionalChinese).isEmpty())
        SayWhatToInstall(LatinFace().isEmpty());
    font.setPixelSize(pixelHeight);
    return font;
}

QString LatinFace() {
    // The font library would match the window's Latin face for the player's language: under
    // zh_TW a Chinese face, whose digits sit lower, or with AR PL UMing alone a small, faint serif.
    const QStringList installed = QFontDatabase::families();
    for (const QString& face : LatinFaces)
        if (installed.contains(face)) return face;
    return QFontInfo(QFont(DesignedFace)).family();
}
