#include "app/Unit1.h"
#include "app/desktop_identity.h"
#include "platform/runtime/application.h"

int main(int argc, char* argv[]) {
    // The game takes no command line: only the program's own name reaches the toolkit.
    int toolkitArgc = argc > 0 ? 1 : 0;
    TApplication Application(toolkitArgc, argv);
    ApplyDesktopIdentity();
    TForm1 Form1;
    Form1.show();
    return Application.Run();
}
