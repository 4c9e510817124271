#include "platform/runtime/session.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

bool IsSocket(const QByteArray& path) {
    struct stat status = {};
    return stat(path.constData(), &status) == 0 && S_ISSOCK(status.st_mode);
}

// What the toolkit takes for a runtime folder: a folder, not a link to one, this user's own and
// open to no one else.
bool IsOwnPrivateFolder(const QByteArray& path) {
    struct stat status = {};
    return lstat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode) &&
           status.st_uid == geteuid() && (status.st_mode & 0777) == 0700;
}

bool Exists(const QByteArray& path) {
    struct stat status = {};
    return lstat(path.constData(), &status) == 0;
}

}  // namespace

void UseNoBusWhereThereIsNone() {
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) return;
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && IsSocket(runtime + "/bus")) return;  // the bus library finds it
    // An address no transport takes: nothing connects, so nothing is launched.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
}

RuntimeFolder::RuntimeFolder() {
    const QByteArray named = qgetenv("XDG_RUNTIME_DIR");
    if (!named.isEmpty()) {
        if (IsOwnPrivateFolder(named)) return;
        // Another user's folder, or one open to others, as su and sudo -E leave it: the display's
        // socket may well be in it, so it stays named, but the toolkit turns it down and would
        // make one of its own in the temporary folder.
        if (Exists(named)) {
            redirectTemporaryFolder();
            return;
        }
        // A folder that is not there holds no socket, and the toolkit would make it: it is as if
        // none were named.
        qunsetenv("XDG_RUNTIME_DIR");
    }
    const QByteArray own = "/run/user/" + QByteArray::number(geteuid());
    if (IsOwnPrivateFolder(own)) {
        qputenv("XDG_RUNTIME_DIR", own);
        return;
    }
    redirectTemporaryFolder();
}

void RuntimeFolder::redirectTemporaryFolder() {
    if (qEnvironmentVariableIsSet("TMPDIR")) savedTmpdir_ = qgetenv("TMPDIR");
    qputenv("TMPDIR", "/proc");
    redirected_ = true;
}

void RuntimeFolder::Restore() {
    if (!redirected_) return;
    if (savedTmpdir_)
        qputenv("TMPDIR", *savedTmpdir_);
    else
        qunsetenv("TMPDIR");
    redirected_ = false;
}

bool RuntimeFolder::Explains(const QString& message) const {
    return redirected_ && message.startsWith(QLatin1String("QStandardPaths: "));
}
