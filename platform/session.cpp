/*
 * Prepares the environment variables that the toolkit and the bus library read, so both functions
 * must run before the toolkit starts. RuntimeFolder either names this user's runtime folder or
 * points TMPDIR elsewhere until Restore. Restore also makes Explains answer false, so messages
 * have to be checked before it.
 */
#include "platform/session.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

bool IsSocket(const QByteArray& path) {
    struct stat status {};
    return stat(path.constData(), &status) == 0 && S_ISSOCK(status.st_mode);
}

// lstat does not follow a link, so a link to a good folder is refused too.
bool IsOwnPrivateFolder(const QByteArray& path) {
    struct stat status {};
    return lstat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode) &&
           status.st_uid == geteuid() && (status.st_mode & 0777) == 0700;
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
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) return;
    const QByteArray own = "/run/user/" + QByteArray::number(geteuid());
    if (IsOwnPrivateFolder(own)) {
        qputenv("XDG_RUNTIME_DIR", own);
        return;
    }
    // An unset TMPDIR leaves the optional empty, and Restore then unsets the variable instead of
    // setting it to an empty text.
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
