#include "app/desktop_identity.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QString>

void ApplyDesktopIdentity(QApplication& application) {
    QGuiApplication::setDesktopFileName(QStringLiteral(DRAVIK_APP_ID));
    QIcon icon;
    const QDir sizes(QStringLiteral(":/icons"));
    for (const QString& file : sizes.entryList(QDir::Files)) icon.addFile(sizes.filePath(file));
    application.setWindowIcon(icon);
}
