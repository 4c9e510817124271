#include "platform/runtime/no_window.h"

#include <QFileInfo>
#include <QLibraryInfo>
#include <QStringList>
#include <QVersionNumber>

namespace {

// Whether the toolkit has a platform plugin of one of these file names, where it looks for one.
bool PluginInstalled(const QStringList& files) {
    QStringList folders = qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH")
                              .split(QLatin1Char(':'), Qt::SkipEmptyParts);
    folders << QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms");
    for (const QString& folder : folders)
        for (const QString& file : files)
            if (QFileInfo::exists(folder + QLatin1Char('/') + file)) return true;
    return false;
}

// The Wayland plugin was libqwayland-generic.so in the package qt6-wayland; from the toolkit's
// 6.11 on it is libqwayland.so, and Debian ships it with the client library.
bool WaylandPluginInstalled() {
    return PluginInstalled(
        {QStringLiteral("libqwayland.so"), QStringLiteral("libqwayland-generic.so")});
}

QString WaylandPluginMissing() {
    const bool ownPackage = QLibraryInfo::version() < QVersionNumber(6, 11);
    return QStringLiteral(
               "needs the toolkit's Wayland plugin, which is not installed: install the package %1")
        .arg(ownPackage ? QStringLiteral("qt6-wayland") : QStringLiteral("libqt6waylandclient6"));
}

// The X11 plugin comes with the toolkit's own graphics library, which the game cannot run
// without: where the plugin is missing, that package is damaged.
bool X11PluginInstalled() {
    return PluginInstalled({QStringLiteral("libqxcb.so")});
}

QString X11PluginMissing() {
    return QStringLiteral(
        "needs the toolkit's X11 plugin, which is missing: reinstall the package libqt6gui6");
}

// For platforms named by QT_QPA_PLATFORM ("wayland", "wayland;xcb", "xcb:an option"), the first
// one that has no plugin, with what brings it; or why else none of them starts.
QString WhyNoChosenPlatform(const QString& chosen) {
    const QString named =
        QStringLiteral("the toolkit's platform \"%1\" (named by QT_QPA_PLATFORM) ").arg(chosen);
    for (const QString& entry : chosen.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString platform = entry.section(QLatin1Char(':'), 0, 0).trimmed();
        if (platform.startsWith(QLatin1String("wayland")) && !WaylandPluginInstalled())
            return named + WaylandPluginMissing();
        if (platform == QLatin1String("xcb") && !X11PluginInstalled())
            return named + X11PluginMissing();
    }
    return named + QStringLiteral("cannot start");
}

}  // namespace

QString WhyNoWindow() {
    const QString x11 = qEnvironmentVariable("DISPLAY");
    const QString wayland = qEnvironmentVariable("WAYLAND_DISPLAY");
    const QString chosen = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (!chosen.isEmpty()) return WhyNoChosenPlatform(chosen);
    if (!wayland.isEmpty() && !WaylandPluginInstalled())
        return QStringLiteral("the Wayland display %1 ").arg(wayland) + WaylandPluginMissing();
    if (!x11.isEmpty() && !X11PluginInstalled())
        return QStringLiteral("the X display %1 ").arg(x11) + X11PluginMissing();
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
