/*
 * Works out, from environment variables and the plugin files on disk, a phrase saying why no
 * window could be opened. The checks run in order and the first that holds is returned, so a later
 * one relies on the earlier having failed. No connection is tried here: that a display cannot be
 * reached is concluded by elimination.
 */
#include "platform/no_window.h"

#include <QFileInfo>
#include <QLibraryInfo>
#include <QStringList>

namespace {

// Whether the toolkit has the platform plugin, where it looks for one.
bool PluginInstalled(const char* name) {
    // Empty parts are dropped, as one would turn into a look in the root folder, for /libqxcb.so
    // say.
    QStringList folders = qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH")
                              .split(QLatin1Char(':'), Qt::SkipEmptyParts);
    folders << QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms");
    for (const QString& folder : folders)
        if (QFileInfo::exists(folder + QStringLiteral("/libq") + QLatin1String(name) +
                              QStringLiteral(".so")))
            return true;
    return false;
}

}  // namespace

QString WhyNoWindow() {
    const QString x11 = qEnvironmentVariable("DISPLAY");
    const QString wayland = qEnvironmentVariable("WAYLAND_DISPLAY");
    const QString chosen = qEnvironmentVariable("QT_QPA_PLATFORM");
    // A platform chosen by name is blamed before either display variable is considered.
    if (!chosen.isEmpty())
        return QStringLiteral(
                   "the toolkit's platform \"%1\" (named by QT_QPA_PLATFORM) cannot start")
            .arg(chosen);
    if (!wayland.isEmpty() && !PluginInstalled("wayland-generic"))
        return QStringLiteral(
                   "the Wayland display %1 needs the toolkit's Wayland plugin, which is "
                   "not installed: install the package qt6-wayland")
            .arg(wayland);
    if (!x11.isEmpty() && !PluginInstalled("xcb"))
        return QStringLiteral(
                   "the X display %1 needs the toolkit's X11 plugin, which is not "
                   "installed: install the package qt6-qpa-plugins")
            .arg(x11);
    // Must precede the single-display cases, which would name just one of the two.
    if (!wayland.isEmpty() && !x11.isEmpty())
        return QStringLiteral("neither the Wayland display %1 nor the X display %2 can be reached")
            .arg(wayland, x11);
    if (!wayland.isEmpty())
        return QStringLiteral("the Wayland display %1 cannot be reached").arg(wayland);
    if (!x11.isEmpty()) return QStringLiteral("the X display %1 cannot be reached").arg(x11);
    return QStringLiteral(
        "there is no display to show it on (neither DISPLAY nor WAYLAND_DISPLAY "
        "is set)");
}
