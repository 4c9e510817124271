#pragma once

#include <QPushButton>
#include <QString>
#include <functional>

#include "platform/mouse.h"

// A push button. OnClick runs when the player presses it.
class TButton : public QPushButton {
public:
    TButton(QWidget* parent, const QString& caption);

    std::function<void(TObject* Sender)> OnClick;
};
