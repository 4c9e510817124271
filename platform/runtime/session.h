#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The desktop session as the toolkit will find it when it starts, for a game that keeps nothing
// between runs and leaves nothing behind.

// A session with no message bus gets none: the toolkit's accessibility bridge would otherwise
// have the bus library launch a daemon, which writes under ~/.dbus, outlives the game, and makes
// every start wait for it.
void UseNoBusWhereThereIsNone();

// The toolkit looks for its runtime folder while it starts: it makes the one the session names if
// that is not there, and where the session names none, or one it cannot use (another user's, or
// open to others), it makes one in the temporary folder and says so. Where the session names
// none, or one that is not there, and the system keeps one for this user, the game names that;
// otherwise the toolkit's temporary folder points, for as long as this lives, at one in which no
// folder can be made, and the runtime folder stays unknown.
class RuntimeFolder {
public:
    RuntimeFolder();
    ~RuntimeFolder() { Restore(); }
    RuntimeFolder(const RuntimeFolder&) = delete;
    RuntimeFolder& operator=(const RuntimeFolder&) = delete;

    // The temporary folder as it was, once the toolkit has started.
    void Restore();
    // The toolkit's complaints about the folder it could not make, which the game chose.
    bool Explains(const QString& message) const;

private:
    void redirectTemporaryFolder();

    std::optional<QByteArray> savedTmpdir_;
    bool redirected_ = false;
};
