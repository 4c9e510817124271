#pragma once

#include <QObject>
#include <QTranslator>
#include <memory>

class QApplication;

// The application object: the toolkit, started the way the game needs it, and its message loop.
class TApplication {
public:
    // Starts the toolkit for a game that keeps nothing between runs: it launches no message bus
    // and makes no runtime folder of its own. Where no window can be shown at all (no display,
    // an unreachable one, no platform plugin, or a scale at which the first window shown would fit
    // no screen), it says in one line what is missing and ends the program with status 1. The
    // first window shown is the program's window in the task bar, labelled with the application
    // title.
    TApplication(int& argc, char** argv);
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    // Runs the message loop until the last window closes; the program's exit status.
    int Run();

private:
    // Checks the first window shown against the screens, and labels its task-bar entry.
    class FirstWindow : public QObject {
    protected:
        bool eventFilter(QObject* watched, QEvent* event) override;
    };

    std::unique_ptr<QApplication> toolkit_;
    FirstWindow firstWindow_;
    QTranslator toolkitTexts_;
};
