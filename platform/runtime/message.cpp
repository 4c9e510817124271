#include "platform/runtime/message.h"

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QSpacerItem>
#include <utility>

#include "platform/controls/form.h"
#include "platform/controls/palette.h"
#include "platform/runtime/box_title_bar.h"
#include "platform/runtime/box_window_type.h"

namespace {

// Room for what a title bar puts beside the title: the close button, the window menu, and on
// Wayland the toolkit's own decoration with its buttons.
constexpr int TitleBarButtons = 150;

// The edge a box draws round itself where it has no other frame; its title bar lies within it.
constexpr QMargins EdgeWidth{1, 1, 1, 0};

// A box is not minimised or maximised: once minimised, nothing on screen would show why the board
// takes no clicks. Where it draws its own title bar, it is a dialog of a kind the toolkit draws
// no frame for on Wayland, yet not frameless: a compositor is told of a frameless window's
// decorations not at all, and cage answers such a dialog with nothing, so that it never shows.
constexpr Qt::WindowFlags BoxFlags = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint |
                                     Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                     Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
constexpr Qt::WindowFlags OwnTitleBarFlags = Qt::Sheet;

// A message box that belongs to the main window, and so stays with it on every window manager
// and compositor, but centres on the screen rather than over the window.
class TMessageBox : public QMessageBox {
public:
    TMessageBox(const QString& title, const QString& text, QWidget* owner)
        : QMessageBox(QMessageBox::NoIcon, title, text, QMessageBox::NoButton, owner, BoxFlags),
          titleBar_(new TBoxTitleBar(*this)) {
        // Wide enough for its title beside the title bar's buttons, or the title shrinks to
        // a letter.
        if (auto* grid = qobject_cast<QGridLayout*>(layout()))
            grid->addItem(
                new QSpacerItem(
                    QFontMetrics(QApplication::font()).horizontalAdvance(title) + TitleBarButtons,
                    0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                grid->rowCount(), 0, 1, grid->columnCount());
        // The toolkit's own OK would first look its icon up in the desktop's icon theme and
        // decode it, most of the box's cost, only to have it taken off again: no icon anywhere.
        auto* ok = new QPushButton(QCoreApplication::translate("QPlatformTheme", "OK"));
        addButton(ok, QMessageBox::AcceptRole);
        setDefaultButton(ok);
        setEscapeButton(ok);
    }

    // Between two messages there is no box at all, to the window system or to an assistive
    // client; the widgets stay, and the next message makes a window for them again, in the normal
    // state: a window manager that maximised the last box anyway passes nothing on to the next.
    void LetGoOfWindow() {
        setWindowState(Qt::WindowNoState);
        destroy();
    }

    void setVisible(bool visible) override {
        // Decided before the window is made, which its frame is part of.
        if (visible && !isVisible()) useOwnTitleBar(TBoxTitleBar::Needed());
        QMessageBox::setVisible(visible);
    }

protected:
    void showEvent(QShowEvent* event) override {
        // The window exists by now, but is not mapped yet.
        if (!event->spontaneous()) DescribeBoxToWindowManager(*this);
        QMessageBox::showEvent(event);  // the box settles its own size here, as its minimum
        leaveSizeToCompositor();
        // A box restored with its window is shown again by the window system, where it was.
        if (event->spontaneous()) return;
        // Placed by its inside, not by its frame: the window manager tells the frame's size only
        // once a box has been on screen, and every box must come to the same place, at its own
        // size, whatever size the last one was given.
        const QRect area = screen()->availableGeometry();
        const QSize own = minimumSize();
        setGeometry(QRect(area.center() - QPoint(own.width() / 2, own.height() / 2), own));
        keepContentInPlace();
    }
    bool event(QEvent* event) override {
        // At a layout request the toolkit's box fits its window to its content again; a size the
        // window system has given it stays.
        if (event->type() == QEvent::LayoutRequest && size() != minimumSize()) {
            const bool handled = QDialog::event(event);
            keepContentInPlace();
            return handled;
        }
        const bool handled = QMessageBox::event(event);
        if (event->type() == QEvent::LayoutRequest) leaveSizeToCompositor();
        return handled;
    }
    void resizeEvent(QResizeEvent* event) override {
        QMessageBox::resizeEvent(event);
        keepContentInPlace();
    }
    // Some window managers minimise a window whenever a program asks, offered or not. The box
    // comes back at once, unless the window it blocks went with it.
    void changeEvent(QEvent* event) override {
        QMessageBox::changeEvent(event);
        if (event->type() != QEvent::WindowStateChange || !isMinimized()) return;
        QMetaObject::invokeMethod(
            this,
            [this] {
                const QWidget* blocked = TForm::MainForm();
                if (isVisible() && isMinimized() && !(blocked && blocked->isMinimized()))
                    showNormal();
            },
            Qt::QueuedConnection);
    }
    void paintEvent(QPaintEvent* event) override {
        QMessageBox::paintEvent(event);
        // With no frame from anyone else, an edge of its own against the window behind it.
        if (titleBar_->isHidden()) return;
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }

private:
    void useOwnTitleBar(bool own) {
        setWindowFlags(own ? OwnTitleBarFlags : BoxFlags);
        titleBar_->setVisible(own);
        setContentsMargins(0, own ? titleBar_->Height() : 0, 0, 0);
    }
    // A Wayland compositor may maximise any window or make it fill the screen, and the window must
    // then take the size it is given: the box has a minimum size only there. (The toolkit would
    // hold a window to its maximum size even then, and weston ends a program that does so.)
    void leaveSizeToCompositor() {
        if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
            setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    // Whatever size the window is given, its content stays where the box's own size puts it,
    // rather than spreading over a maximised window.
    void keepContentInPlace() {
        const QRect own(QPoint(), minimumSize());
        titleBar_->setGeometry(QRect(QPoint(), QSize(own.width(), titleBar_->Height())) -
                               EdgeWidth);
        if (size() != own.size() && layout()) layout()->setGeometry(own - contentsMargins());
    }

    TBoxTitleBar* titleBar_;
};

}  // namespace

QString ApplicationTitle(const QString& programPath) {
    const QString name = QFileInfo(programPath).fileName();
    const QString stem = name.left(name.indexOf(u'.'));
    if (stem.isEmpty()) return stem;
    return stem.left(1) + stem.mid(1).toLower();
}

std::unique_ptr<QMessageBox> MakeMessageBox(const QString& Text) {
    TForm* owner = TForm::MainForm();
    auto box = std::make_unique<TMessageBox>(
        ApplicationTitle(QCoreApplication::applicationFilePath()), Text, owner);
    box->setPalette(LayoutPalette());
    if (owner) box->setFont(owner->font());
    return box;
}

void ShowMessage(const QString& Text) {
    // Whatever was drawn just before the message stays visible behind it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    if (ScopedMessageSink::Current()) {
        ScopedMessageSink::Current()(Text);
        return;
    }
    // Building a box is most of what a message costs, so the main window keeps the box of its
    // last message, as its child, and shows it again with the next text.
    TForm* owner = TForm::MainForm();
    if (!owner) {
        // With no window to block, the toolkit's own modality is all there is to it.
        const std::unique_ptr<QMessageBox> box = MakeMessageBox(Text);
        box->setWindowModality(Qt::ApplicationModal);
        box->exec();
        return;
    }
    // Every box is made by MakeMessageBox, so a box of the window is one of ours.
    auto* box = static_cast<TMessageBox*>(
        owner->findChild<QMessageBox*>(QString(), Qt::FindDirectChildrenOnly));
    if (!box) box = static_cast<TMessageBox*>(MakeMessageBox(Text).release());
    box->setText(Text);
    owner->ShowBox(*box);
    box->LetGoOfWindow();
}
