#include "platform/message.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <utility>

namespace {

ScopedMessageSink::Sink& TestSink() {
    static ScopedMessageSink::Sink sink;
    return sink;
}

}  // namespace

QString ApplicationTitle(const QString& programPath) {
    const QString name = QFileInfo(programPath).fileName();
    const QString stem = name.left(name.indexOf(u'.'));
    if (stem.isEmpty()) return stem;
    return stem.left(1) + stem.mid(1).toLower();
}

std::unique_ptr<QMessageBox> MakeMessageBox(const QString& Text) {
    // No parent: the box centres on the screen rather than over the window.
    auto box = std::make_unique<QMessageBox>(
        QMessageBox::NoIcon, ApplicationTitle(QCoreApplication::applicationFilePath()), Text,
        QMessageBox::Ok);
    box->setWindowModality(Qt::ApplicationModal);
    box->button(QMessageBox::Ok)->setIcon(QIcon());  // no icon anywhere, not even on the button
    return box;
}

void ShowMessage(const QString& Text) {
    // Whatever was drawn just before the message stays visible behind it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    if (TestSink()) {
        TestSink()(Text);
        return;
    }
    MakeMessageBox(Text)->exec();
}

ScopedMessageSink::ScopedMessageSink(Sink sink)
    : previous_(std::exchange(TestSink(), std::move(sink))) {}

ScopedMessageSink::~ScopedMessageSink() {
    TestSink() = std::move(previous_);
}
