/*
 * Sets the program's desktop file name and its window icon, built from every compiled-in size.
 */
#include "app/desktop_identity.h"

#include <QGuiApplication>
#include <QImage>
#include <QList>
#include <QString>

#include "app/icon_pixels.h"
#include "platform/controls/window_icon.h"

void ApplyDesktopIdentity() {
    QGuiApplication::setDesktopFileName(QStringLiteral(DRAVIK_APP_ID));
    QList<QImage> sizes;
    // These images borrow the pixel arrays without copying, so the arrays must outlive them.
    for (const IconPixels& size : WindowIconPixels())
        sizes.append(QImage(reinterpret_cast<const uchar*>(size.pixels), size.width, size.height,
                            QImage::Format_ARGB32));
    QGuiApplication::setWindowIcon(WindowIcon(sizes));
}
