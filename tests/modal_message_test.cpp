// The real message boxes during play: modal, and shown over a board that is already drawn.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <vector>

#include "support/form_fixture.h"

namespace {

// Takes a picture of the game window, as the screen holds it, the moment a message box shows.
class ScreenAtMessage : public QObject {
public:
    explicit ScreenAtMessage(TForm1& form) : form_(form) { qApp->installEventFilter(this); }
    ~ScreenAtMessage() override { qApp->removeEventFilter(this); }
    QImage picture;
    QString text;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && picture.isNull())
            if (auto* box = qobject_cast<QMessageBox*>(watched)) {
                text = box->text();
                picture = form_.screen()
                              ->grabWindow(form_.winId())
                              .toImage()
                              .convertToFormat(QImage::Format_RGB32);
            }
        return false;
    }

private:
    TForm1& form_;
};

class ModalMessages : public FormTest {
protected:
    // The colour a picture of the window shows at a point of the board.
    QRgb ShownOnBoard(const QImage& picture, designed::Point onBoard) {
        const QPoint at = form->img1->mapTo(form.get(), QPoint(onBoard.x, onBoard.y));
        return picture.pixel(at) & 0xffffffu;
    }
};

TEST_F(ModalMessages, TheRevealIsOnScreenBeforeTheBoxAndClicksWaitUntilItCloses) {
    ShowForm();
    SetMines({{3, 3}, {9, 9}});
    ScopedMessageSink realBoxes({});
    ScreenAtMessage screen(*form);
    WhenTheBoxOpens([&](QDialog* box) {
        // Clicks on the board while the box is open: a flag and a second loss, if they got in.
        QTest::mouseClick(form->windowHandle(), Qt::RightButton, {}, OnCell({9, 9}));
        QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {}, OnCell({9, 9}));
        if (box) QTest::keyClick(box, Qt::Key_Return);
    });
    QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {}, OnCell({3, 3}));

    EXPECT_TRUE(boxWasOpen);
    EXPECT_EQ(screen.text, QStringLiteral("被炸死囉!!"));
    ASSERT_FALSE(screen.picture.isNull());
    EXPECT_TRUE(ColourIs(ShownOnBoard(screen.picture, designed::MineRingTop(3, 3)), clMaroon));
    EXPECT_FALSE(form->Board(9, 9).Flagged);
    EXPECT_EQ(form->edt3->Text(), QStringLiteral("0"));
    EXPECT_EQ(ShownBox(), nullptr);

    // Once it is dismissed, play goes on.
    QTest::mouseClick(form->windowHandle(), Qt::RightButton, {}, OnCell({9, 9}));
    EXPECT_TRUE(form->Board(9, 9).Flagged);
    EXPECT_EQ(form->edt3->Text(), QStringLiteral("1"));
}

TEST_F(ModalMessages, TheNewFlagAndCountAreOnScreenBeforeTheVerdict) {
    ShowForm();
    SetMines({{3, 3}});
    form->edt2->SetText(QStringLiteral("1"));
    ScopedMessageSink realBoxes({});
    ScreenAtMessage screen(*form);
    WhenTheBoxOpens([](QDialog* box) {
        if (box) QTest::keyClick(box, Qt::Key_Return);
    });
    QTest::mouseClick(form->windowHandle(), Qt::RightButton, {}, OnCell({3, 3}));
    EXPECT_EQ(screen.text, QStringLiteral("您成功了!!"));
    ASSERT_FALSE(screen.picture.isNull());
    EXPECT_TRUE(ColourIs(ShownOnBoard(screen.picture, designed::OnTheStaff(3, 3, 6)), clBlue));
    const QImage count =
        screen.picture.copy(QRect(form->edt3->mapTo(form.get(), QPoint(0, 0)), form->edt3->size()));
    EXPECT_EQ(count, form->edt3->grab().toImage().convertToFormat(QImage::Format_RGB32));
}

}  // namespace

TEST_F(ModalMessages, EachMessageShowsTheKeptBoxWithItsTextAndLeavesNoWindowBehind) {
    ShowForm();
    ScopedMessageSink realBoxes({});
    struct Shown {
        QWidget* box;
        QString text;
        bool centred;
    };
    std::vector<Shown> shown;
    const auto showAndDismiss = [&](const QString& text) {
        QTimer::singleShot(50, [&] {
            auto* box = qobject_cast<QMessageBox*>(ShownBox());
            ASSERT_NE(box, nullptr);
            const QPoint centre = box->screen()->availableGeometry().center();
            shown.push_back(
                {box, box->text(), (box->geometry().center() - centre).manhattanLength() <= 4});
            QTest::keyClick(box, Qt::Key_Return);
        });
        ShowMessage(text);
    };
    showAndDismiss(QStringLiteral("被炸死囉!!"));
    showAndDismiss(QStringLiteral("您只還差 3"));

    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, QStringLiteral("被炸死囉!!"));
    EXPECT_EQ(shown[1].text, QStringLiteral("您只還差 3"));
    EXPECT_TRUE(shown[0].centred && shown[1].centred);
    EXPECT_EQ(shown[0].box, shown[1].box);  // made once
    // Between messages the box has no window: nothing for the window system or a screen reader.
    EXPECT_EQ(shown[1].box->windowHandle(), nullptr);
    for (QWindow* window : QGuiApplication::topLevelWindows())
        EXPECT_NE(window->title(), shown[1].box->windowTitle()) << "a box's window outlived it";
}
