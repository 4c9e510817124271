#include "platform/controls/form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QEnterEvent>
#include <QEventLoop>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>

#include <chrono>
#include <utility>

#include "platform/controls/accessibility.h"
#include "platform/controls/image.h"
#include "platform/controls/palette.h"
#include "platform/controls/placement.h"

namespace {

TForm* mainForm = nullptr;

// How long a screen change takes to be through: the toolkit tells of a screen's new size before
// the rest, the window manager moves the windows that went off a screen, and tells of the new
// free area last.
constexpr std::chrono::milliseconds ScreenChangeSettles{200};

// What a player does to a window, as opposed to what the window system does to it.
bool IsInput(QEvent::Type type) {
    switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Enter:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            return true;
        default:
            return false;
    }
}

}  // namespace

TForm::TForm() : QWidget(nullptr) {
    if (!mainForm) mainForm = this;
    // The focus coming to the window while it shows a box brings the box forward, so that it is
    // never lost behind or apart from the window. This runs once the focus change is through: on
    // Wayland the toolkit asks the compositor to activate the newly focused window before, and
    // the later request wins.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* focused) {
        if (focused && focused == windowHandle()) bringBoxForward();
    });
    // A screen that shrinks or goes away may leave the window out of reach: once the change is
    // through, the window is fitted again.
    screenChange_.setSingleShot(true);
    screenChange_.setInterval(ScreenChangeSettles);
    connect(&screenChange_, &QTimer::timeout, this, &TForm::fitAfterScreenChange);
    for (QScreen* screen : QGuiApplication::screens()) watchScreen(screen);
    connect(qApp, &QGuiApplication::screenAdded, this, &TForm::watchScreen);
    connect(qApp, &QGuiApplication::screenRemoved, &screenChange_, qOverload<>(&QTimer::start));
    RegisterAccessibleRoles();
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setPalette(LayoutPalette());
    setAutoFillBackground(true);
}

TForm::~TForm() {
    if (mainForm == this) mainForm = nullptr;
}

TForm* TForm::MainForm() {
    return mainForm;
}

void TForm::resizeEvent(QResizeEvent* event) {
    // The scale of the screen the window is on now: Qt 6.8 delivers the resize of a move to a
    // screen of another scale before the window's own ratio follows, while its screen already has.
    const qreal scale = screen() ? screen()->devicePixelRatio() : devicePixelRatioF();
    if (scale_ != 0 && scale != scale_ && logicalSize_.isValid() && size() != logicalSize_) {
        // The window went to a screen of another scale and the window system kept its size in
        // device pixels, which would cut the layout short or leave it lost in space: it keeps its
        // logical size instead.
        scale_ = scale;
        resize(logicalSize_);
    } else {
        scale_ = scale;
        logicalSize_ = size();
    }
    QWidget::resizeEvent(event);
}

void TForm::setVisible(bool visible) {
    if (visible) placeAsItOpens(QEvent::Show);
    QWidget::setVisible(visible);
}

void TForm::placeAsItOpens(QEvent::Type happened) {
    // Each step waits for its own event: the show, before the native window is made, when the
    // position given is that of the frame's top-left corner as the window manager draws it; the
    // first exposure, by when the window manager has framed the window; and, where the frame was
    // not known by then, the move with which the window manager puts the window in it.
    constexpr QEvent::Type awaited[] = {QEvent::Show, QEvent::Expose, QEvent::Move};
    if (opening_ == Opening::Placed || happened != awaited[static_cast<int>(opening_)]) return;
    KeepOnItsScreen(*this);
    if (opening_ == Opening::NotShown)
        opening_ = Opening::Framing;
    else if (opening_ == Opening::Framing && windowHandle()->frameMargins().isNull())
        opening_ = Opening::LateFrame;
    else
        opening_ = Opening::Placed;
}

void TForm::watchScreen(QScreen* screen) {
    for (const auto change : {&QScreen::geometryChanged, &QScreen::availableGeometryChanged})
        connect(screen, change, &screenChange_, qOverload<>(&QTimer::start));
}

void TForm::fitAfterScreenChange() {
    // Fitted as at opening, by the least move into the free area of the screen it is on now;
    // where it still fits, it stays. A window that fills its screen is the window system's to fit.
    if (!isVisible() ||
        windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    KeepOnItsScreen(*this);
}

void TForm::showEvent(QShowEvent* event) {
    // The native window exists by now but is not yet exposed, so no paint request is missed.
    if (!watching_ && windowHandle()) {
        watching_ = true;
        // At a scale such as 150 % the toolkit gives the window manager a resize step of two
        // device pixels counted from a base size of -2: fluxbox then makes the window 65534
        // pixels wide. Counted from nothing, the step does no harm.
        windowHandle()->setBaseSize(QSize(0, 0));
        windowHandle()->installEventFilter(this);
        connect(windowHandle(), &QWindow::screenChanged, &screenChange_,
                qOverload<>(&QTimer::start));
    }
    QWidget::showEvent(event);
}

TForm* TForm::Of(const QWidget* control) {
    return control ? dynamic_cast<TForm*>(control->window()) : nullptr;
}

void TForm::AddImage(TImage* image) {
    images_.append(image);
}

void TForm::ShowBox(QDialog& box) {
    box_ = &box;
    box.setModal(false);  // a message box asks the toolkit for modality of its own accord
    box.show();
    QEventLoop loop;
    connect(&box, &QDialog::finished, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::DialogExec);
    box_ = nullptr;
    // Closed while the box was up: the window follows once the handler that showed the box
    // has returned.
    if (std::exchange(closeAfterBox_, false))
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void TForm::closeEvent(QCloseEvent* event) {
    if (box_) {
        event->ignore();
        closeAfterBox_ = true;
        box_->reject();
        return;
    }
    QWidget::closeEvent(event);
}

void TForm::bringBoxForward() {
    if (!box_) return;
    box_->raise();
    box_->activateWindow();
}

bool TForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == windowHandle() && box_ && IsInput(event->type())) {
        // A press is the player reaching for the window: the box is what answers.
        if (event->type() == QEvent::MouseButtonPress) bringBoxForward();
        return true;
    }
    if (watched == windowHandle()) {
        switch (event->type()) {
            case QEvent::Expose:
                if (!windowHandle()->isExposed()) break;
                placeAsItOpens(QEvent::Expose);
                if (OnPaint) OnPaint(this);
                break;
            case QEvent::Move:
                placeAsItOpens(QEvent::Move);
                // The window manager moving the window off a screen that went is part of the
                // change.
                if (screenChange_.isActive()) screenChange_.start();
                break;
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseMove:
                for (TImage* image : images_)
                    if (image) image->RouteWindowMouse(*static_cast<QMouseEvent*>(event));
                break;
            case QEvent::Enter: {
                // The pointer arriving is a move to where it arrived: a Wayland compositor tells
                // of the arrival alone, and the cell under the pointer must be outlined all the
                // same.
                const auto* enter = static_cast<QEnterEvent*>(event);
                const QMouseEvent move(QEvent::MouseMove, enter->position(), enter->scenePosition(),
                                       enter->globalPosition(), Qt::NoButton,
                                       QGuiApplication::mouseButtons(),
                                       QGuiApplication::keyboardModifiers());
                for (TImage* image : images_)
                    if (image) image->RouteWindowMouse(move);
                break;
            }
            default:
                break;
        }
    }
    return QWidget::eventFilter(watched, event);
}
