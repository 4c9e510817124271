#pragma once

#include <QWidget>

class QDialog;

// The title bar a message box draws itself where the toolkit would otherwise draw it: on a Wayland
// compositor that leaves the title bars to its clients, whose title bar the toolkit draws with a
// minimise and a maximise button for every window. This one shows the box's title and a close
// button, nothing else; dragging it moves the box.
class TBoxTitleBar : public QWidget {
public:
    explicit TBoxTitleBar(QDialog& box);

    // Whether boxes need one of their own now: the toolkit draws the main window's title bar
    // itself.
    static bool Needed();
    // Its height for the box's font.
    int Height() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QRect closeButton() const;

    QDialog& box_;
    bool closing_ = false;  // pressed on the close button, and not yet released
};
