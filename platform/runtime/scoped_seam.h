#pragma once

#include <functional>
#include <utility>

// A test's stand-in for one of the program's own routes (the message box, the random generator),
// in place for as long as the object lives; the one it replaced comes back when it ends. The
// shipped program never makes one, so there the route is always its own. Each seam is a class of
// its own deriving from this, which also keeps the seams apart.
template <class Seam, class Signature>
class TScopedSeam {
public:
    using Handler = std::function<Signature>;

    explicit TScopedSeam(Handler handler)
        : previous_(std::exchange(Installed(), std::move(handler))) {}
    ~TScopedSeam() { Installed() = std::move(previous_); }
    TScopedSeam(const TScopedSeam&) = delete;
    TScopedSeam& operator=(const TScopedSeam&) = delete;

    // The stand-in in place, or none.
    static const Handler& Current() { return Installed(); }

private:
    static Handler& Installed() {
        static Handler handler;
        return handler;
    }

    Handler previous_;
};
