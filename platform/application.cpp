#include "platform/application.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QByteArray>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

namespace {

bool IsSocket(const QByteArray& path) {
    struct stat status {};
    return stat(path.constData(), &status) == 0 && S_ISSOCK(status.st_mode);
}

bool IsOwnPrivateFolder(const QByteArray& path) {
    struct stat status {};
    return lstat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode) &&
           status.st_uid == geteuid() && (status.st_mode & 0777) == 0700;
}

// A session with no message bus gets none: the toolkit's accessibility bridge would otherwise
// have the bus library launch a daemon, which writes under ~/.dbus, outlives the game, and makes
// every start wait for it. "disabled:" is an address no transport takes, so nothing connects.
void UseNoBusWhereThereIsNone() {
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) return;
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && IsSocket(runtime + "/bus")) return;  // the bus library finds it
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
}

// The toolkit looks for its runtime folder while it starts and, where the session names none,
// makes one in the temporary folder. Where the system keeps one for this user, the game names
// it; where there is none, the toolkit's temporary folder points, while it starts, at one in
// which no folder can be made, and the runtime folder stays unknown.
class RuntimeFolder {
public:
    RuntimeFolder() {
        if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) return;
        const QByteArray own = "/run/user/" + QByteArray::number(geteuid());
        if (IsOwnPrivateFolder(own)) {
            qputenv("XDG_RUNTIME_DIR", own);
            return;
        }
        if (qEnvironmentVariableIsSet("TMPDIR")) savedTmpdir_ = qgetenv("TMPDIR");
        qputenv("TMPDIR", "/proc");
        redirected_ = true;
    }
    ~RuntimeFolder() { Restore(); }
    RuntimeFolder(const RuntimeFolder&) = delete;
    RuntimeFolder& operator=(const RuntimeFolder&) = delete;

    void Restore() {
        if (!redirected_) return;
        if (savedTmpdir_)
            qputenv("TMPDIR", *savedTmpdir_);
        else
            qunsetenv("TMPDIR");
        redirected_ = false;
    }
    // The toolkit's complaints about the folder it could not make, which the game chose.
    bool Explains(const QString& message) const {
        return redirected_ && message.startsWith(QLatin1String("QStandardPaths: "));
    }

private:
    std::optional<QByteArray> savedTmpdir_;
    bool redirected_ = false;
};

// Whether the toolkit has the platform plugin, where it looks for one.
bool PluginInstalled(const char* name) {
    QStringList folders = qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH")
                              .split(QLatin1Char(':'), Qt::SkipEmptyParts);
    folders << QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms");
    for (const QString& folder : folders)
        if (QFileInfo::exists(folder + QStringLiteral("/libq") + QLatin1String(name) +
                              QStringLiteral(".so")))
            return true;
    return false;
}

// What keeps the window from showing, in one sentence, with the package that brings what is
// missing where that is the cause.
QString WhyNoWindow() {
    const QString x11 = qEnvironmentVariable("DISPLAY");
    const QString wayland = qEnvironmentVariable("WAYLAND_DISPLAY");
    const QString chosen = qEnvironmentVariable("QT_QPA_PLATFORM");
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

// What the toolkit says while it starts, held back until it is known to have started.
struct HeldMessage {
    QtMsgType type;
    QByteArray file, function, category;
    int line;
    QString text;
};

std::vector<HeldMessage> held;
const RuntimeFolder* runtimeFolder = nullptr;

void HoldStartupMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        // The toolkit found no platform to start: one line instead of its advice to reinstall,
        // and an ordinary exit instead of an abort and a core file.
        std::fprintf(stderr, "dravik: cannot open the game's window: %s.\n",
                     qUtf8Printable(WhyNoWindow()));
        std::_Exit(1);
    }
    if (runtimeFolder && runtimeFolder->Explains(text)) return;
    held.push_back({type, context.file, context.function, context.category, context.line, text});
}

}  // namespace

TApplication::TApplication(int& argc, char** argv) {
    UseNoBusWhereThereIsNone();
    RuntimeFolder folder;
    runtimeFolder = &folder;
    const QtMessageHandler previous = qInstallMessageHandler(HoldStartupMessage);
    toolkit_ = std::make_unique<QApplication>(argc, argv);
    folder.Restore();
    runtimeFolder = nullptr;
    qInstallMessageHandler(previous);
    for (const HeldMessage& m : held)
        qt_message_output(m.type,
                          QMessageLogContext(m.file.constData(), m.line, m.function.constData(),
                                             m.category.constData()),
                          m.text);
    held.clear();
    LoadToolkitTranslations(toolkitTexts_);
}

TApplication::~TApplication() = default;

int TApplication::Run() {
    const int status = QApplication::exec();
    // Qt 6.4's Wayland plugin can hang for good while it is torn down: its event thread waits in
    // wl_display_read_events for a wake-up that never comes. The game keeps nothing, so on
    // Wayland it ends here and leaves the connection for the system to close.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}

bool LoadToolkitTranslations(QTranslator& translator) {
    if (!translator.load(
            QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan),
            QStringLiteral("qtbase"), QStringLiteral("_"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    return QCoreApplication::installTranslator(&translator);
}
