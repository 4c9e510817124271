// Prints the lightness (0 to 255) of the window colour that the desktop's theme gives a plain
// toolkit window, so that a test can tell that a theme it sets up is in effect.
#include <QApplication>
#include <QPalette>
#include <cstdio>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    std::printf("%d\n", QApplication::palette().color(QPalette::Window).lightness());
    return 0;
}
