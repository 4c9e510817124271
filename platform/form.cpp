#include "platform/form.h"

#include <QMouseEvent>
#include <QWindow>

#include "platform/accessibility.h"
#include "platform/close_box_watch.h"
#include "platform/colors.h"
#include "platform/image.h"

TForm::TForm() : QWidget(nullptr) {
    RegisterAccessibleRoles();
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    QPalette face = palette();
    face.setColor(QPalette::Window, ToQColor(clBtnFace));
    setPalette(face);
    setAutoFillBackground(true);
}

TForm::~TForm() = default;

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
            default:
                break;
        }
    }
    return QWidget::eventFilter(watched, event);
}
