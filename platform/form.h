#pragma once

#include <QEvent>
#include <QList>
#include <QSize>
#include <QWidget>
#include <functional>
#include <memory>

#include "platform/mouse.h"

class CloseBoxWatch;
class TImage;

// A top-level window. OnPaint runs only when the window system asks for the window to be drawn
// (first show, uncovering, restoring), never because a child repainted itself. Its colours are
// the layout's whatever the desktop's theme, and it keeps its size in logical pixels when it
// moves to a screen of another scale. It opens where it was put if the whole of it fits on that
// screen, else as near there as it does fit.
class TForm : public QWidget {
public:
    TForm();
    ~TForm() override;

    // The program's main window: the first form made, while it lives. Message boxes belong to it.
    static TForm* MainForm();

    std::function<void(TObject* Sender)> OnPaint;

    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<TImage*> images_;
    std::unique_ptr<CloseBoxWatch> closeBox_;  // made with the watching, at the first show
    QSize logicalSize_;                        // as of the last resize at an unchanged scale
    qreal scale_ = 0;
    // Fitted to its screen before its native window is made, with the window alone; again at
    // the first exposure, by when the window manager has framed it; and, if its frame was not
    // known yet, once more at the move that follows. In that order.
    enum class Opening { NotShown, Framing, LateFrame, Placed } opening_ = Opening::NotShown;
    void placeAsItOpens(QEvent::Type happened);
};
