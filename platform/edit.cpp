#include "platform/edit.h"

TEdit::TEdit(QWidget* parent, const QString& text) : QLineEdit(text, parent) {}
