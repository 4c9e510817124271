#include "platform/button.h"

TButton::TButton(QWidget* parent, const QString& caption) : QPushButton(caption, parent) {
    connect(this, &QPushButton::clicked, this, [this] {
        if (OnClick) OnClick(this);
    });
}
