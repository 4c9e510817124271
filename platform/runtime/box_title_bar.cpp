/*
 * Paints a title strip inside a dialog and turns left presses on it into closing or moving the
 * dialog's window. Painting and both mouse handlers take the button's square from one function, so
 * the drawn cross and the responsive area stay together. A press records whether it began on that
 * square, and the release decides by that record.
 */
#include "platform/runtime/box_title_bar.h"

#include <QDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>
#include <utility>

#include "platform/controls/form.h"

namespace {

// Room above and below the title, and the close button's cross within its square.
constexpr int TitlePadding = 6;
constexpr int CrossInset = 8;
constexpr qreal CrossPen = 1.5;

}  // namespace

TBoxTitleBar::TBoxTitleBar(QDialog& box) : QWidget(&box), box_(box) {
    // Hidden explicitly, so showing the box does not show the bar with it; it needs its own show.
    hide();
}

bool TBoxTitleBar::Needed() {
    // A compositor that draws title bars itself gives the toolkit's windows no frame to draw.
    const TForm* form = TForm::MainForm();
    // Also false until the main form has its native window, so the answer can change during
    // start-up.
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland")) && form &&
           form->windowHandle() && !form->windowHandle()->frameMargins().isNull();
}

int TBoxTitleBar::Height() const {
    return QFontMetrics(box_.font()).height() + 2 * TitlePadding;
}

QRect TBoxTitleBar::closeButton() const {
    // A square at the right end: a bar 300 wide and 28 high gives x from 272 to 299.
    return {width() - height(), 0, height(), height()};
}

void TBoxTitleBar::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Midlight));
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(0, height() - 1, width() - 1, height() - 1);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setFont(box_.font());
    // Inset equally on both sides, the title stays centred in the bar and clear of the button.
    painter.drawText(rect().adjusted(height(), 0, -height(), 0), Qt::AlignCenter,
                     box_.windowTitle());
    const QRect cross = closeButton().adjusted(CrossInset, CrossInset, -CrossInset, -CrossInset);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette().color(QPalette::WindowText), CrossPen));
    painter.drawLine(cross.topLeft(), cross.bottomRight());
    painter.drawLine(cross.bottomLeft(), cross.topRight());
}

void TBoxTitleBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    closing_ = closeButton().contains(event->position().toPoint());
    if (!closing_ && box_.windowHandle()) box_.windowHandle()->startSystemMove();
}

void TBoxTitleBar::mouseReleaseEvent(QMouseEvent* event) {
    // The exchange clears the mark wherever the release lands, so sliding off the button cancels
    // the close.
    if (event->button() != Qt::LeftButton || !std::exchange(closing_, false)) return;
    // As the compositor's own close would: the box's answer, as for Escape.
    if (closeButton().contains(event->position().toPoint())) box_.close();
}
