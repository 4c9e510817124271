// A leak in an event handler, reached through the toolkit's event dispatch as every handler of
// the game is. The sanitizer build must report it: a suppression that matched the toolkit's
// frames would hide every leak the game's handlers could make.
#include <QApplication>
#include <QTimer>

char* volatile leaked = nullptr;

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QTimer::singleShot(0, [] {
        leaked = new char[4096];
        leaked = nullptr;
        QApplication::quit();
    });
    return QApplication::exec();
}
