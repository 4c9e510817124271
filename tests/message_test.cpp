// The message box the player sees, and the test seam in its place.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "platform/runtime/message.h"
#include "support/toolkit_printers.h"

namespace {

// The title keeps the first letter as it is and lowers the others: "DRAVIK" gives "Dravik", while
// "dRaViK" gives "dravik". Dots in a directory do not cut it, as "/home/a.b/dRaViK" shows.
TEST(ApplicationTitle, IsTheProgramNameCutAtTheFirstDotWithTheRestInLowerCase) {
    const struct {
        const char* path;
        const char* title;
    } cases[] = {{"/usr/games/dravik", "dravik"},
                 {"/opt/x/Dravik.exe", "Dravik"},
                 {"DRAVIK", "Dravik"},
                 {"/tmp/my.game.v2", "my"},
                 {"/home/a.b/dRaViK", "dravik"}};
    for (const auto& c : cases)
        EXPECT_EQ(ApplicationTitle(QString::fromUtf8(c.path)), c.title) << c.path;
}

TEST(MessageBox, HasTheTextOneOkButtonNoIconAndTheApplicationTitle) {
    const auto box = MakeMessageBox(QStringLiteral("您只還差 3"));
    EXPECT_EQ(box->text(), QStringLiteral("您只還差 3"));
    EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
    ASSERT_EQ(box->buttons().size(), 1);
    QAbstractButton* ok = box->buttons().first();
    EXPECT_EQ(ok->text().toStdString(), "確定");  // the toolkit's own text, translated
    EXPECT_EQ(box->buttonRole(ok), QMessageBox::AcceptRole);
    EXPECT_EQ(box->defaultButton(), ok);
    EXPECT_EQ(box->escapeButton(), ok);
    EXPECT_TRUE(ok->icon().isNull());
    // The running program here is the test binary, so its name is the title expected, not the
    // game's.
    EXPECT_EQ(box->windowTitle(), QStringLiteral("dravik_tests"));
    EXPECT_EQ(box->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(box->parentWidget(), nullptr);
}

TEST(MessageBox, IsCentredOnTheScreen) {
    const auto box = MakeMessageBox(QStringLiteral("被炸死囉!!"));
    box->show();
    // Until the window system has shown the window, its frame and place are not settled.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
    const QPoint centre = box->screen()->availableGeometry().center();
    // The distance is the horizontal and vertical offsets added together, so 4 leaves room for
    // rounding in both centres.
    EXPECT_LE((box->frameGeometry().center() - centre).manhattanLength(), 4);
}

TEST(ShowMessage, IsModalAndReturnsWhenDismissed) {
    QString shown;
    // Queued before the call below, because ShowMessage does not return while the box is open. The
    // timer fires inside the box's own event loop, reads the text and presses Return, which lets
    // the call finish.
    QTimer::singleShot(0, [&] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        shown = static_cast<QMessageBox*>(box)->text();
        QTest::keyClick(box, Qt::Key_Return);
    });
    ShowMessage(QStringLiteral("您成功了!!"));
    EXPECT_EQ(shown, QStringLiteral("您成功了!!"));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(ShowMessage, GoesToTheSinkWhileOneIsInstalled) {
    QStringList seen;
    {
        ScopedMessageSink sink([&](const QString& text) { seen << text; });
        // No timer waits to dismiss a box here: the call returns because the sink takes the text
        // instead.
        ShowMessage(QStringLiteral("被炸死囉!!"));
    }
    EXPECT_EQ(seen, QStringList{QStringLiteral("被炸死囉!!")});
}

}  // namespace
