// The running program carries the menu entry's name and icon.
#include <gtest/gtest.h>

#include <QApplication>
#include <QIcon>
#include <QImage>

#include "app/desktop_identity.h"
#include "support/toolkit_printers.h"

namespace {

TEST(DesktopIdentity, TheWindowIconIsTheMenuIconInTheTaskBarSizes) {
    ApplyDesktopIdentity();
    EXPECT_EQ(QGuiApplication::desktopFileName(), QStringLiteral("org.dravik.Dravik"));
    const QIcon icon = QApplication::windowIcon();
    const QList<QSize> sizes = icon.availableSizes();
    for (const int size : {16, 24, 32, 48, 64}) {
        ASSERT_TRUE(sizes.contains(QSize(size, size))) << size;
        const QImage installed(
            QStringLiteral(DRAVIK_ICON_DIR "/%1/org.dravik.Dravik.png").arg(size));
        ASSERT_FALSE(installed.isNull()) << size;
        EXPECT_EQ(icon.pixmap(QSize(size, size))
                      .toImage()
                      .convertToFormat(QImage::Format_ARGB32_Premultiplied),
                  installed.convertToFormat(QImage::Format_ARGB32_Premultiplied))
            << size;
    }
}

}  // namespace
