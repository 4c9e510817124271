#include "platform/form.h"

#include <QApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>

#include "platform/accessibility.h"
#include "platform/close_box_watch.h"
#include "platform/image.h"
#include "platform/palette.h"

namespace {

TForm* mainForm = nullptr;

}  // namespace

TForm::TForm() : QWidget(nullptr) {
    if (!mainForm) mainForm = this;
    // The focus coming to a window that a message box blocks brings the box forward, so that it
    // is never lost behind or apart from the window it blocks. This runs once the focus change
    // is through: on Wayland the toolkit asks the compositor to activate the newly focused window
    // before, and the later request wins.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* focused) {
        QWidget* box = QApplication::activeModalWidget();
        if (!focused || focused != windowHandle() || !box || box == this) return;
        box->raise();
        box->activateWindow();
    });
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

void TForm::showEvent(QShowEvent* event) {
    // The native window exists by now but is not yet exposed, so no paint request is missed.
    if (!closeBox_ && windowHandle()) {
        windowHandle()->installEventFilter(this);
        // No meta-object of its own, so findChildren<TImage*> would match every widget.
        for (QWidget* child : findChildren<QWidget*>())
            if (auto* image = dynamic_cast<TImage*>(child)) images_.append(image);
        closeBox_ = std::make_unique<CloseBoxWatch>(*this);
    }
    QWidget::showEvent(event);
}

bool TForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == windowHandle()) {
        switch (event->type()) {
            case QEvent::Expose:
                if (windowHandle()->isExposed() && OnPaint) OnPaint(this);
                break;
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseMove:
                for (TImage* image : images_)
                    image->RouteWindowMouse(*static_cast<QMouseEvent*>(event));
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
                for (TImage* image : images_) image->RouteWindowMouse(move);
                break;
            }
            default:
                break;
        }
    }
    return QWidget::eventFilter(watched, event);
}
