/*
 * Loads the qtbase texts from the toolkit's own translations folder and installs them for the
 * application.
 */
#include "platform/runtime/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

bool LoadToolkitTranslations(QTranslator& translator) {
    if (!translator.load(
            QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan),
            QStringLiteral("qtbase"), QStringLiteral("_"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    // The application does not take ownership, so the translator must outlive its use.
    return QCoreApplication::installTranslator(&translator);
}
