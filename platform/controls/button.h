#pragma once

#include <QPushButton>
#include <QString>
#include <functional>

#include "platform/controls/mouse.h"
#include "platform/controls/visible_property.h"

// A push button. OnClick runs when the player presses it, by the pointer, Space, Return or Enter,
// or an assistive client, but never while the button is hidden, nor while a message box is open.
class TButton : public QPushButton {
public:
    TButton(QWidget* parent, const QString& caption);

    TVisibleProperty Visible{*this};

    std::function<void(TObject* Sender)> OnClick;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool takesPresses() const;
};
