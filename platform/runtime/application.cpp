#include "platform/runtime/application.h"

#include <QApplication>
#include <QByteArray>
#include <QEvent>
#include <QString>
#include <QThreadPool>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/runtime/no_window.h"
#include "platform/runtime/screen_fit.h"
#include "platform/runtime/session.h"
#include "platform/runtime/task_bar_label.h"
#include "platform/runtime/translations.h"

namespace {

// What the toolkit says while it starts, held back until it is known to have started.
struct HeldMessage {
    QtMsgType type;
    QByteArray file, function, category;
    int line;
    QString text;
};

void SayNoWindow(const QString& why) {
    std::fprintf(stderr, "dravik: cannot open the game's window: %s.\n", qUtf8Printable(why));
}

std::vector<HeldMessage> held;
const RuntimeFolder* runtimeFolder = nullptr;

void HoldStartupMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        // The toolkit found no platform to start: one line instead of its advice to reinstall,
        // and an ordinary exit instead of an abort and a core file.
        SayNoWindow(WhyNoWindow());
        std::_Exit(1);
    }
    if (runtimeFolder && runtimeFolder->Explains(text)) return;
    held.push_back({type, context.file, context.function, context.category, context.line, text});
}

}  // namespace

bool TApplication::FirstWindow::eventFilter(QObject* watched, QEvent* event) {
    // The first window to be shown is measured before it is mapped and painted: at a scale no
    // screen can show it at, the program ends there, before the toolkit allocates its pixels.
    // Otherwise it is the program's window in the task bar, labelled as such before it is mapped.
    if (event->type() != QEvent::Show) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || !widget->isWindow()) return false;
    qApp->removeEventFilter(this);
    if (const auto why = WhyNoScreenFits(widget->size())) {
        SayNoWindow(*why);
        std::_Exit(1);
    }
    LabelTaskBarEntry(*widget);
    return false;
}

TApplication::TApplication(int& argc, char** argv) {
    UseNoBusWhereThereIsNone();
    RuntimeFolder folder;
    runtimeFolder = &folder;
    const QtMessageHandler previous = qInstallMessageHandler(HoldStartupMessage);
    toolkit_ = std::make_unique<QApplication>(argc, argv);
    folder.Restore();
    runtimeFolder = nullptr;
    qInstallMessageHandler(previous);
    for (const HeldMessage& m : held)
        qt_message_output(m.type,
                          QMessageLogContext(m.file.constData(), m.line, m.function.constData(),
                                             m.category.constData()),
                          m.text);
    held.clear();
    qApp->installEventFilter(&firstWindow_);
    LoadToolkitTranslations(toolkitTexts_);
    // The toolkit's raster engine shares a large fill out among its pooled threads, as the
    // buttons' bevels are on a scaled screen, and a pooled thread left idle ends half a minute
    // later: wake-ups of a game with nothing to do. The few it makes wait for the next fill.
    QThreadPool::globalInstance()->setExpiryTimeout(-1);
}

TApplication::~TApplication() = default;

int TApplication::Run() {
    const int status = QApplication::exec();
    // Qt 6.4's Wayland plugin can hang for good while it is torn down: its event thread waits in
    // wl_display_read_events for a wake-up that never comes. The game keeps nothing, so on
    // Wayland it ends here and leaves the connection for the system to close.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
