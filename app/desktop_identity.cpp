/*
 * Sets the application-wide desktop file name and a multi-size window icon; the pixmaps require
 * the application object to exist first.
 */
#include "app/desktop_identity.h"

#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QString>

#include "app/icon_pixels.h"

void ApplyDesktopIdentity() {
    QGuiApplication::setDesktopFileName(QStringLiteral(DRAVIK_APP_ID));
    QIcon icon;
    // Rows of 32-bit pixels already meet QImage's four-byte row alignment, so no stride is passed.
    for (const IconPixels& size : WindowIconPixels())
        icon.addPixmap(QPixmap::fromImage(QImage(reinterpret_cast<const uchar*>(size.pixels),
                                                 size.width, size.height, QImage::Format_ARGB32)));
    QGuiApplication::setWindowIcon(icon);
}
