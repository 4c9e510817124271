// The running program carries the menu entry's name and icon.
#include <gtest/gtest.h>

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>

#include "app/desktop_identity.h"
#include "support/toolkit_printers.h"

namespace {

// Applies the identity to the running application, then reads the icon back and compares it, size
// by size, with the PNG files under DRAVIK_ICON_DIR.
TEST(DesktopIdentity, TheWindowIconIsTheMenuIconInTheTaskBarSizes) {
    ApplyDesktopIdentity();
    EXPECT_EQ(QGuiApplication::desktopFileName(), QStringLiteral("org.dravik.Dravik"));
    const QIcon icon = QApplication::windowIcon();
    const QList<QSize> sizes = icon.availableSizes();
    for (const int size : {16, 24, 32, 48, 64}) {
        // An icon can answer a request by scaling another size down, so the size itself must be
        // listed first.
        ASSERT_TRUE(sizes.contains(QSize(size, size))) << size;
        const QImage installed(
            QStringLiteral(DRAVIK_ICON_DIR "/%1/org.dravik.Dravik.png").arg(size));
        ASSERT_FALSE(installed.isNull()) << size;
        // QImage equality also compares formats, so both sides are converted; premultiplying also
        // evens out colours hidden under zero alpha.
        EXPECT_EQ(icon.pixmap(QSize(size, size))
                      .toImage()
                      .convertToFormat(QImage::Format_ARGB32_Premultiplied),
                  installed.convertToFormat(QImage::Format_ARGB32_Premultiplied))
            << size;
    }
}

// Every new window is handed the icon in every size at the screen's ratio: the same pictures the
// toolkit's own icon gives, ready made (straight ARGB, the ratio marked), so no window copies them.
TEST(DesktopIdentity, TheWindowIconGivesTheToolkitsPicturesReadyMadeAtEveryScale) {
    ApplyDesktopIdentity();
    const QIcon icon = QApplication::windowIcon();
    // The reference is a plain QIcon filled from the same files, so no expected size or ratio is
    // written out here.
    QIcon toolkits;
    for (const int size : {16, 24, 32, 48, 64})
        toolkits.addPixmap(QPixmap::fromImage(
            QImage(QStringLiteral(DRAVIK_ICON_DIR "/%1/org.dravik.Dravik.png").arg(size))));
    // Size 16 at 1.25 asks for 20 device pixels, which no file has; 64 at 3.0 asks for 192, beyond
    // the largest.
    for (const qreal scale : {1.0, 1.25, 1.5, 2.0, 3.0})
        for (const QSize size : toolkits.availableSizes()) {
            const QPixmap given = icon.pixmap(size, scale), expected = toolkits.pixmap(size, scale);
            EXPECT_EQ(given.size(), expected.size()) << size.width() << " at " << scale;
            EXPECT_EQ(given.devicePixelRatio(), expected.devicePixelRatio())
                << size.width() << " at " << scale;
            // Checked before converting, since the comparison below would hide a different format.
            EXPECT_EQ(given.toImage().format(), QImage::Format_ARGB32);
            EXPECT_EQ(given.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
                      expected.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied))
                << size.width() << " at " << scale;
            // Equal cache keys mean both requests share one pixmap's data, which equal pixels
            // alone would not show.
            EXPECT_EQ(icon.pixmap(size, scale).cacheKey(), given.cacheKey())
                << size.width() << " at " << scale << " was made again";
        }
}

}  // namespace
