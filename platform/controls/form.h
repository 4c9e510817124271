#pragma once

#include <QEvent>
#include <QList>
#include <QPointer>
#include <QSize>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "platform/controls/mouse.h"

class QDialog;
class QScreen;
class TImage;

// A top-level window. OnPaint runs only when the window system asks for the window to be drawn
// (first show, uncovering, restoring), never because a child repainted itself. Its colours are
// the layout's whatever the desktop's theme, and it keeps its size in logical pixels when it
// moves to a screen of another scale. It opens where it was put if the whole of it fits on that
// screen, else as near there as it does fit; when a screen shrinks or goes away and it no longer
// fits on the screen it is then on, it moves as little as it must to fit there again.
//
// While it shows a box of its own, no input reaches its controls by any route, and a click on it
// brings the box forward; its close box still ends the program, closing the box first. The
// window holds the rule itself rather than leaving it to the toolkit's modality, which drops a
// close request for a blocked window, on X11 and, from Qt 6.5, on Wayland too.
class TForm : public QWidget {
public:
    TForm();
    ~TForm() override;

    // The program's main window: the first form made, while it lives. Message boxes belong to it.
    static TForm* MainForm();

    std::function<void(TObject* Sender)> OnPaint;

    // Shows the box, one of this window's own, and returns once it is dismissed.
    void ShowBox(QDialog& box);
    // The box being shown, or none.
    QDialog* ShownBox() const { return box_; }

    // The form whose window holds the control, if that window is a form.
    static TForm* Of(const QWidget* control);
    // An image on the form, handed its window's pointer events from now on: each joins as it
    // is made.
    void AddImage(TImage* image);

    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void bringBoxForward();
    void watchScreen(QScreen* screen);
    void fitAfterScreenChange();

    QList<QPointer<TImage>> images_;  // an image gone is left out
    bool watching_ = false;           // the native window's events, from the first show
    QDialog* box_ = nullptr;
    bool closeAfterBox_ = false;
    QSize logicalSize_;  // as of the last resize at an unchanged scale
    qreal scale_ = 0;
    // Fitted to its screen before its native window is made, with the window alone; again at
    // the first exposure, by when the window manager has framed it; and, if its frame was not
    // known yet, once more at the move that follows. In that order.
    enum class Opening { NotShown, Framing, LateFrame, Placed } opening_ = Opening::NotShown;
    QTimer screenChange_;  // runs from each step of a screen change until the change is through
    void placeAsItOpens(QEvent::Type happened);
};
