#include <QApplication>

#include "app/Unit1.h"
#include "app/desktop_identity.h"

int main(int argc, char* argv[]) {
    // The game takes no command line: only the program's own name reaches the toolkit.
    int toolkitArgc = argc > 0 ? 1 : 0;
    QApplication application(toolkitArgc, argv);
    ApplyDesktopIdentity(application);
    TForm1 Form1;
    Form1.show();
    return QApplication::exec();
}
