#pragma once

#include <QList>
#include <QWidget>
#include <functional>
#include <memory>

#include "platform/mouse.h"

class CloseBoxWatch;
class TImage;

// A top-level window. OnPaint runs only when the window system asks for the window to be drawn
// (first show, uncovering, restoring), never because a child repainted itself.
class TForm : public QWidget {
public:
    TForm();
    ~TForm() override;

    std::function<void(TObject* Sender)> OnPaint;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<TImage*> images_;
    std::unique_ptr<CloseBoxWatch> closeBox_;  // made with the watching, at the first show
};
