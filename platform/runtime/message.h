#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <utility>

#include "platform/runtime/scoped_seam.h"

class QMessageBox;

// Shows Text in a modal box with one OK button and returns once the player dismisses it. The main
// window keeps the box for its next message; between messages the box has no window.
void ShowMessage(const QString& Text);

// The box ShowMessage shows: centred on the screen at its own size, no icon, one OK button, titled
// with the application title. It belongs to the main window (a box of it, modal, never minimised
// on its own), so it must be gone before the main window is. Where the toolkit would draw its
// title bar, with buttons to minimise and maximise it, the box draws its own; whatever size a
// window manager or compositor gives it, its content stays where its own size puts it.
std::unique_ptr<QMessageBox> MakeMessageBox(const QString& Text);

// The program's file name without its directory, cut at the first dot, with its first character
// kept and the rest in lower case.
QString ApplicationTitle(const QString& programPath);

// Tests take the messages for as long as one of these lives, instead of a modal box.
class ScopedMessageSink : public TScopedSeam<ScopedMessageSink, void(const QString& Text)> {
public:
    using Sink = Handler;
    explicit ScopedMessageSink(Sink sink) : TScopedSeam(std::move(sink)) {}
};
