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

#include "tests/support/board_geometry.h"

namespace {

using namespace designed;

QRect Designed(Box b) {
    return {b.x, b.y, b.width, b.height};
}

QFrame* Panel(QWidget* parent, Box box) {
    auto* panel = new QFrame(parent);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setGeometry(Designed(box));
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
    window.move(Form1.x, Form1.y);
    window.resize(ClientArea.width, ClientArea.height);

    QFrame* board = Panel(&window, Pnl1);
    QFrame* buttons = Panel(&window, Pnl2);
    QFrame* side = Panel(board, Pnl3);
    if (withImage) {
        QPixmap blank(Img1.width, Img1.height);
        blank.fill(Qt::white);
        auto* image = new QLabel(board);
        image->setGeometry(Designed(Img1));
        image->setPixmap(blank);
    }
    (new QLabel(QStringLiteral("炸彈總數"), side))->setGeometry(Designed(Lbl1));
    // The counts' digits in the system's face for the Latin one, as the game shows them, and the
    // boxes read-only, as the game's are once it has started: an editable box with the focus
    // would blink its caret.
    QFont digits;
    digits.setFamilies(QStringList{QFontInfo(QFont(QStringLiteral("MS Sans Serif"))).family()} +
                       font.families());
    digits.setPixelSize(11);
    auto* total = new QLineEdit(QStringLiteral("51"), side);
    total->setGeometry(Designed(Edt2));
    total->setFont(digits);
    total->setReadOnly(true);
    (new QLabel(QStringLiteral("發現數量    "), side))->setGeometry(Designed(Lbl2));
    auto* found = new QLineEdit(QStringLiteral("0"), side);
    found->setGeometry(Designed(Edt3));
    found->setFont(digits);
    found->setReadOnly(true);
    (new QPushButton(QStringLiteral("開始"), buttons))->setGeometry(Designed(BtnStart));
    (new QPushButton(QStringLiteral("關閉"), buttons))->setGeometry(Designed(BtnClose));
    window.show();
    return QApplication::exec();
}
