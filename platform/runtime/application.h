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
    // no screen), it says in one line what is missing and ends the program with status 1.
    TApplication(int& argc, char** argv);
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    // Runs the message loop until the last window closes; the program's exit status.
    int Run();

private:
    class ScreenCheck : public QObject {
    protected:
        bool eventFilter(QObject* watched, QEvent* event) override;
    };

    std::unique_ptr<QApplication> toolkit_;
    ScreenCheck screenCheck_;
    QTranslator toolkitTexts_;
};
