// The floor for start-up: the game's window, title, size, captions and controls built straight on
// the toolkit, with a blank image of the board's size and no game behind it.
// Usage: floor_window [--without-image]   (the bare layout, no image at all: the memory the
//                                          board's bitmap takes is then the game's alone)
#include <QApplication>
#include <QFont>
#include <QFontInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QStringList>
#include <cstring>

namespace {

QFrame* Panel(QWidget* parent, int x, int y, int w, int h) {
    auto* panel = new QFrame(parent);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setGeometry(x, y, w, h);
    return panel;
}

}  // namespace

int main(int argc, char* argv[]) {
    const bool withImage = !(argc == 2 && std::strcmp(argv[1], "--without-image") == 0);
    int toolkitArgc = argc > 0 ? 1 : 0;
    QApplication application(toolkitArgc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Dravik"));
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Noto Sans CJK TC")});
    font.setPixelSize(11);
    window.setFont(font);
    window.move(192, 107);
    window.resize(502, 403);

    QFrame* board = Panel(&window, 0, 0, 502, 359);
    QFrame* buttons = Panel(&window, 0, 359, 502, 44);
    QFrame* side = Panel(board, 376, 1, 125, 357);
    if (withImage) {
        QPixmap blank(375, 357);
        blank.fill(Qt::white);
        auto* image = new QLabel(board);
        image->setGeometry(1, 1, 375, 357);
        image->setPixmap(blank);
    }
    (new QLabel(QStringLiteral("炸彈總數"), side))->setGeometry(8, 16, 65, 13);
    // The counts' digits in the system's face for the Latin one, as the game shows them, and the
    // boxes read-only, as the game's are once it has started: an editable box with the focus
    // would blink its caret.
    QFont digits;
    digits.setFamilies(QStringList{QFontInfo(QFont(QStringLiteral("MS Sans Serif"))).family()} +
                       font.families());
    digits.setPixelSize(11);
    auto* total = new QLineEdit(QStringLiteral("51"), side);
    total->setGeometry(72, 13, 33, 21);
    total->setFont(digits);
    total->setReadOnly(true);
    (new QLabel(QStringLiteral("發現數量    "), side))->setGeometry(8, 48, 60, 13);
    auto* found = new QLineEdit(QStringLiteral("0"), side);
    found->setGeometry(72, 45, 33, 21);
    found->setFont(digits);
    found->setReadOnly(true);
    (new QPushButton(QStringLiteral("開始"), buttons))->setGeometry(328, 8, 75, 25);
    (new QPushButton(QStringLiteral("關閉"), buttons))->setGeometry(416, 8, 75, 25);
    window.show();
    return QApplication::exec();
}
