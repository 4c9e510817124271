/*
 * Filters the application's native X events for a request to close one window, and, when a modal
 * widget is active, closes that widget first and the window after it. The filter is installed only
 * on the xcb platform with a connection at hand; otherwise connection_ stays null and the
 * destructor has nothing to remove. Returning false leaves an event to the toolkit, true ends its
 * handling here.
 */
#include "platform/close_box_watch.h"

#include <xcb/xcb.h>
#include <QApplication>
#include <QGuiApplication>
#include <QWidget>
#include <cstdlib>
#include <cstring>

namespace {

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

}  // namespace

CloseBoxWatch::CloseBoxWatch(QWidget& window) : window_(window) {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !x11 || !x11->connection())
        return;
    connection_ = x11->connection();
    qApp->installNativeEventFilter(this);
}

CloseBoxWatch::~CloseBoxWatch() {
    if (qApp && connection_) qApp->removeNativeEventFilter(this);
}

bool CloseBoxWatch::nativeEventFilter(const QByteArray& eventType, void* message,
                                      qintptr* /*result*/) {
    if (eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit of response_type marks an event sent by another client, so it is masked off
    // before the kind is compared.
    if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) return false;
    const auto* request = reinterpret_cast<const xcb_client_message_event_t*>(event);
    if (request->window != window_.winId()) return false;
    // Asked of the server only when a message first comes: start-up waits for no round trip.
    if (!protocols_) {
        protocols_ = Atom(static_cast<xcb_connection_t*>(connection_), "WM_PROTOCOLS");
        deleteWindow_ = Atom(static_cast<xcb_connection_t*>(connection_), "WM_DELETE_WINDOW");
    }
    if (request->type != protocols_ || request->data.data32[0] != deleteWindow_) return false;
    QWidget* box = QApplication::activeModalWidget();
    if (!box) return false;  // not blocked: the toolkit closes the window itself
    box->close();
    // Once the box's own event loop has returned, the window follows it.
    QWidget* window = &window_;
    // Queued with the window as context, so the close waits for the event loop and is dropped if
    // the window is destroyed first.
    QMetaObject::invokeMethod(
        window, [window] { window->close(); }, Qt::QueuedConnection);
    return true;
}
