#include "platform/runtime/box_window_type.h"

#include <xcb/xcb.h>
#include <QGuiApplication>
#include <QWidget>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

namespace {

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, FreeReply>;

enum AtomName {
    SupportingWmCheck,
    WmName,
    Utf8String,
    WindowType,
    TypeToolbar,
    TypeDialog,
    State,
    StateModal,
    StateSkipTaskbar,
    MotifHints,
    Atoms
};
constexpr std::array<const char*, Atoms> AtomNames = {"_NET_SUPPORTING_WM_CHECK",
                                                      "_NET_WM_NAME",
                                                      "UTF8_STRING",
                                                      "_NET_WM_WINDOW_TYPE",
                                                      "_NET_WM_WINDOW_TYPE_TOOLBAR",
                                                      "_NET_WM_WINDOW_TYPE_DIALOG",
                                                      "_NET_WM_STATE",
                                                      "_NET_WM_STATE_MODAL",
                                                      "_NET_WM_STATE_SKIP_TASKBAR",
                                                      "_MOTIF_WM_HINTS"};

// _MOTIF_WM_HINTS: which of its fields count, what the window manager may do to the window, and
// what its frame shows.
constexpr std::uint32_t MotifFunctionsGiven = 1, MotifDecorationsGiven = 2;
constexpr std::uint32_t MotifMove = 4, MotifClose = 32;
constexpr std::uint32_t MotifBorder = 2, MotifTitle = 8, MotifMenu = 16;

// One window's property, or nothing.
ReplyPtr<xcb_get_property_reply_t> Property(xcb_connection_t* c, xcb_window_t window,
                                            xcb_atom_t property, xcb_atom_t type) {
    return ReplyPtr<xcb_get_property_reply_t>(
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, type, 0, 64), nullptr));
}

// The name the running window manager gives itself, as EWMH has it published.
std::string_view WindowManagerName(xcb_connection_t* c, xcb_window_t root,
                                   const std::array<xcb_atom_t, Atoms>& atom,
                                   ReplyPtr<xcb_get_property_reply_t>& holder) {
    const auto check = Property(c, root, atom[SupportingWmCheck], XCB_ATOM_WINDOW);
    if (!check || check->format != 32 || xcb_get_property_value_length(check.get()) < 4) return {};
    const auto wm = *static_cast<const xcb_window_t*>(xcb_get_property_value(check.get()));
    holder = Property(c, wm, atom[WmName], atom[Utf8String]);
    if (!holder || holder->format != 8) return {};
    return {static_cast<const char*>(xcb_get_property_value(holder.get())),
            static_cast<std::size_t>(xcb_get_property_value_length(holder.get()))};
}

}  // namespace

void DescribeBoxToWindowManager(QWidget& box) {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !x11 || !x11->connection())
        return;
    xcb_connection_t* c = x11->connection();
    const auto window = static_cast<xcb_window_t>(box.winId());
    // Every question goes out before the first answer is awaited: one round trip, not nine.
    std::array<xcb_intern_atom_cookie_t, Atoms> cookies{};
    for (std::size_t i = 0; i < Atoms; ++i)
        cookies[i] = xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(AtomNames[i])),
                                     AtomNames[i]);
    const xcb_get_geometry_cookie_t geometry = xcb_get_geometry(c, window);
    std::array<xcb_atom_t, Atoms> atom{};
    for (std::size_t i = 0; i < Atoms; ++i) {
        const ReplyPtr<xcb_intern_atom_reply_t> reply(
            xcb_intern_atom_reply(c, cookies[i], nullptr));
        atom[i] = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }
    // Modal to the window manager as to the player: the window keeps its input from its controls
    // itself, so the toolkit, which marks only the windows it blocks for, would not say so. Part
    // of the window it blocks, so no task-bar entry of its own, from which it could be brought
    // back alone. The toolkit adds its own states to these as it maps the box.
    const std::array<xcb_atom_t, 2> states = {atom[StateModal], atom[StateSkipTaskbar]};
    xcb_change_property(c, XCB_PROP_MODE_APPEND, window, atom[State], XCB_ATOM_ATOM, 32,
                        states.size(), states.data());
    // It may be moved and closed, nothing else: the toolkit offers resizing to every window, and
    // some window managers take that as leave to maximise it or make it fill the screen.
    const std::array<std::uint32_t, 5> motif = {MotifFunctionsGiven | MotifDecorationsGiven,
                                                MotifMove | MotifClose,
                                                MotifBorder | MotifTitle | MotifMenu, 0, 0};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atom[MotifHints], atom[MotifHints], 32,
                        motif.size(), motif.data());
    const ReplyPtr<xcb_get_geometry_reply_t> where(xcb_get_geometry_reply(c, geometry, nullptr));
    if (!where) {
        xcb_flush(c);
        return;
    }
    ReplyPtr<xcb_get_property_reply_t> name;
    if (WindowManagerName(c, where->root, atom, name) == "Openbox") {
        const std::array<xcb_atom_t, 2> types = {atom[TypeToolbar], atom[TypeDialog]};
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atom[WindowType], XCB_ATOM_ATOM, 32,
                            types.size(), types.data());
    }
    xcb_flush(c);
}
