#pragma once

// Xlib's connection, named without its header, whose macros the toolkit's headers do not survive.
struct _XDisplay;

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

// Tells, from a thread of the process's own, when the rest of the process has come to rest: the
// main thread waiting for events with no timer due within the horizon, every other thread waiting
// in the kernel, none of them having run since the last look, nothing unread on the game's X
// connection, and the X server through with everything asked of it before. Everything it reads
// comes from the kernel (/proc), so it needs no hook in the event loop.
class IdleWatch {
public:
    // own: a connection of the watcher's own to the X server; gameConnection: the file
    // descriptor of the game's.
    IdleWatch(_XDisplay* own, int gameConnection);

    // Waits until the process is at rest with no timer due within the horizon (any timer at all
    // for a horizon of zero), at most for the patience; true if it came to rest.
    bool WaitUntilRest(std::chrono::milliseconds horizon, std::chrono::milliseconds patience);
    // What the threads were doing at the last look, for a message when they never came to rest.
    std::string LastSeen() const;

private:
    struct Thread {
        pid_t tid;
        std::string call;  // the system call it waits in, with its arguments, or "running"
        long switches;     // times it has given up or been taken off the processor
        bool operator==(const Thread&) const = default;
    };
    std::vector<Thread> look() const;
    bool atRest(const std::vector<Thread>& threads, std::chrono::milliseconds horizon) const;
    bool unreadEvents() const;

    _XDisplay* own_;
    int gameConnection_;
    pid_t self_ = 0;  // the watching thread
    std::vector<Thread> last_;
};
