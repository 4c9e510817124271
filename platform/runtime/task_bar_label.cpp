#include "platform/runtime/task_bar_label.h"

#include <xcb/xcb.h>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QWidget>
#include <algorithm>
#include <cstdint>

#include "platform/runtime/message.h"

void LabelTaskBarEntry(QWidget& window) {
    const QString title = ApplicationTitle(QCoreApplication::applicationFilePath());
    window.setWindowIconText(title);  // the toolkit's own icon name, where the platform has one
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !x11 || !x11->connection())
        return;
    // The older name is Latin-1 text: a title that needs more is left to the newer one.
    if (!std::all_of(title.begin(), title.end(), [](QChar c) { return c.unicode() < 0x100; }))
        return;
    const QByteArray name = title.toLatin1();
    xcb_connection_t* c = x11->connection();
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window.winId()),
                        XCB_ATOM_WM_ICON_NAME, XCB_ATOM_STRING, 8,
                        static_cast<std::uint32_t>(name.size()), name.constData());
    xcb_flush(c);
}
