#pragma once

#include <QAbstractNativeEventFilter>
#include <cstdint>

class QWidget;

// The close box of a window that a message box is blocking: the toolkit drops that request, but
// closing the window must still end the program. This closes the box and then the window.
// X11 only; elsewhere the toolkit's own handling stands.
class CloseBoxWatch : public QAbstractNativeEventFilter {
public:
    explicit CloseBoxWatch(QWidget& window);
    ~CloseBoxWatch() override;
    CloseBoxWatch(const CloseBoxWatch&) = delete;
    CloseBoxWatch& operator=(const CloseBoxWatch&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    QWidget& window_;
    void* connection_ = nullptr;  // the X connection, when there is one
    std::uint32_t protocols_ = 0;
    std::uint32_t deleteWindow_ = 0;
};
