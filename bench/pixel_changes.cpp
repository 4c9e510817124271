/*
 * Defines three xcb drawing calls under their own names, so that calls bound to these definitions
 * pass through here before reaching the X library. Each wrapper looks up the real function once,
 * forwards its arguments unchanged, then notes the hand-over: natively as a time that Last
 * returns, under valgrind as a callgrind dump once DumpEachUnder has set a label. Two atomics hold
 * this state, so drawing and asking may happen on different threads.
 */
#include "pixel_changes.h"

#include <dlfcn.h>
#include <valgrind/callgrind.h>
#include <xcb/xcb.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {

std::atomic<const char*> dumpLabel{nullptr};
std::atomic<PixelChanges::Clock::rep> last{0};

// The X library's own function. The toolkit's window-system plugin brings the shared-memory
// library in a scope of its own, which the next-object lookup does not search.
template <typename Function>
Function* Real(const char* name) {
    void* found = dlsym(RTLD_NEXT, name);
    // RTLD_NOLOAD gives a handle only for a library already in the process, so this never brings
    // in another copy. The handle stays open, which keeps the found address valid.
    for (const char* library : {"libxcb-shm.so.0", "libxcb.so.1"}) {
        if (found) break;
        if (void* handle = dlopen(library, RTLD_LAZY | RTLD_NOLOAD)) found = dlsym(handle, name);
    }
    if (!found) {
        std::fprintf(stderr, "reactions benchmark: no %s in the X libraries\n", name);
        std::abort();
    }
    return reinterpret_cast<Function*>(found);
}

// What a hand-over adds to the game's own instructions: a load and a client request.
void HandedOver() {
    // Under valgrind no time is stored, so Last keeps its initial value there; without a label
    // nothing is dumped either.
    if (RUNNING_ON_VALGRIND) {
        if (const char* label = dumpLabel.load(std::memory_order_relaxed))
            CALLGRIND_DUMP_STATS_AT(label);
        return;
    }
    last.store(PixelChanges::Clock::now().time_since_epoch().count(), std::memory_order_relaxed);
}

}  // namespace

namespace PixelChanges {

// Only the pointer is kept, so the string must outlive every later hand-over; null stops the
// dumps.
void DumpEachUnder(const char* label) {
    dumpLabel.store(label);
}

// Gives the clock's epoch, a count of zero, until a first hand-over is recorded.
Clock::time_point Last() {
    return Clock::time_point(Clock::duration(last.load()));
}

}  // namespace PixelChanges

extern "C" {

// The shared-memory extension's call, declared here as its library's header is not installed.
xcb_void_cookie_t xcb_shm_put_image(xcb_connection_t* c, xcb_drawable_t drawable, xcb_gcontext_t gc,
                                    uint16_t total_width, uint16_t total_height, uint16_t src_x,
                                    uint16_t src_y, uint16_t src_width, uint16_t src_height,
                                    int16_t dst_x, int16_t dst_y, uint8_t depth, uint8_t format,
                                    uint8_t send_event, uint32_t shmseg, uint32_t offset) {
    static auto* real = Real<decltype(xcb_shm_put_image)>("xcb_shm_put_image");
    const xcb_void_cookie_t sent =
        real(c, drawable, gc, total_width, total_height, src_x, src_y, src_width, src_height, dst_x,
             dst_y, depth, format, send_event, shmseg, offset);
    // Noted once the real call has returned: the time marks the request given to the library, not
    // pixels seen on the screen.
    HandedOver();
    return sent;
}

xcb_void_cookie_t xcb_put_image(xcb_connection_t* c, uint8_t format, xcb_drawable_t drawable,
                                xcb_gcontext_t gc, uint16_t width, uint16_t height, int16_t dst_x,
                                int16_t dst_y, uint8_t left_pad, uint8_t depth, uint32_t data_len,
                                const uint8_t* data) {
    static auto* real = Real<decltype(xcb_put_image)>("xcb_put_image");
    const xcb_void_cookie_t sent =
        real(c, format, drawable, gc, width, height, dst_x, dst_y, left_pad, depth, data_len, data);
    HandedOver();
    return sent;
}

xcb_void_cookie_t xcb_copy_area(xcb_connection_t* c, xcb_drawable_t src_drawable,
                                xcb_drawable_t dst_drawable, xcb_gcontext_t gc, int16_t src_x,
                                int16_t src_y, int16_t dst_x, int16_t dst_y, uint16_t width,
                                uint16_t height) {
    static auto* real = Real<decltype(xcb_copy_area)>("xcb_copy_area");
    const xcb_void_cookie_t sent =
        real(c, src_drawable, dst_drawable, gc, src_x, src_y, dst_x, dst_y, width, height);
    HandedOver();
    return sent;
}

}  // extern "C"
