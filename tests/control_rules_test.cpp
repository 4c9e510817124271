// The layout's rules for its controls hold by every route a change or a press can come by: a
// read-only box keeps its text, a control that is never shown does nothing, and while a message
// box is open the form's buttons wait.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMetaEnum>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>

#include "support/form_fixture.h"

namespace {

// Qt keeps the interface in its accessibility cache and owns it, so callers must not delete it.
QAccessibleInterface* Accessible(QWidget* widget) {
    return QAccessible::queryAccessibleInterface(widget);
}

struct Route {
    // Also the suffix of the test's name, so it has to be unique and made of letters and digits.
    const char* name;
    std::function<void(TEdit*)> tryChange;
    friend void PrintTo(const Route& route, std::ostream* os) { *os << route.name; }
};

// FormTest already brings testing::Test in, so the parameter comes from WithParamInterface;
// TestWithParam would add a second Test base.
class ReadOnlyBox : public FormTest, public testing::WithParamInterface<Route> {};

TEST_P(ReadOnlyBox, KeepsItsTextAndTheGameStillWritesIt) {
    ShowForm();
    form->activateWindow();
    // The window has to be active before setFocus can give a box the keyboard focus, so that the
    // routes act on a box in use.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    // Something to paste that neither box holds (they start at 51 and 0), so a paste that got
    // through would change the text.
    QApplication::clipboard()->setText(QStringLiteral("7"));
    for (TEdit* box : {form->edt2, form->edt3}) {
        const QString before = box->Text();
        box->setFocus();
        GetParam().tryChange(box);
        QApplication::processEvents();
        EXPECT_EQ(box->Text(), before)
            << (box == form->edt2 ? "the mine count" : "the found count");
    }
    // The program's own writes still go through.
    ReleaseOver({4, 4}, mbRight);
    // A right click on a covered cell adds a flag, which takes the found count from 0 to 1: the
    // box refuses the user's edits, not the program's.
    EXPECT_EQ(form->edt3->Text(), QStringLiteral("1"));
}

INSTANTIATE_TEST_SUITE_P(
    EveryRoute, ReadOnlyBox,
    testing::Values(
        Route{"Typing", [](TEdit* box) { QTest::keyClicks(box, QStringLiteral("9")); }},
        Route{"Deleting",
              [](TEdit* box) {
                  // End puts a character to the left of the caret for Backspace, and Home one to
                  // its right for Delete; at the wrong end the key would have nothing to remove.
                  QTest::keyClick(box, Qt::Key_End);
                  QTest::keyClick(box, Qt::Key_Backspace);
                  QTest::keyClick(box, Qt::Key_Home);
                  QTest::keyClick(box, Qt::Key_Delete);
              }},
        Route{"PastingAndCutting",
              [](TEdit* box) {
                  QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
                  box->selectAll();
                  QTest::keyClick(box, Qt::Key_X, Qt::ControlModifier);
                  // Calling the slots goes past the key handling, so a box that merely swallowed
                  // Ctrl+V and Ctrl+X would fail here.
                  box->paste();
                  box->cut();
              }},
        Route{"UndoingAndDeletingBySelection",
              [](TEdit* box) {
                  box->selectAll();
                  box->del();
                  box->undo();
                  // The redo matters: an undo that took back the deletion would leave the old text
                  // and hide it.
                  box->redo();
              }},
        Route{"InputMethod",
              [](TEdit* box) {
                  QInputMethodEvent commit;
                  commit.setCommitString(QStringLiteral("8"));
                  QApplication::sendEvent(box, &commit);
              }},
        Route{"DragAndDrop",
              [](TEdit* box) {
                  QMimeData data;
                  data.setText(QStringLiteral("3"));
                  // A drop belongs to a drag that has entered, so the enter goes first. The data
                  // has to outlive both events, which hold just a pointer to it.
                  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
                  QApplication::sendEvent(box, &enter);
                  QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
                  QApplication::sendEvent(box, &drop);
              }},
        Route{"AssistiveClientEditing",
              [](TEdit* box) {
                  QAccessibleEditableTextInterface* text = Accessible(box)->editableTextInterface();
                  ASSERT_NE(text, nullptr);
                  // If all three calls went through, 51 would turn into 1, then 21, then 1 again,
                  // and 0 would end as 1 too, so either box would show the change.
                  text->replaceText(0, static_cast<int>(box->Text().size()), QStringLiteral("1"));
                  text->insertText(0, QStringLiteral("2"));
                  text->deleteText(0, 1);
              }},
        Route{"AssistiveClientSettingTheValue",
              [](TEdit* box) {
                  // The text ends empty if both writes take effect and at 50 if just the first
                  // does; neither equals 51 or 0.
                  Accessible(box)->setText(QAccessible::Value, QStringLiteral("50"));
                  Accessible(box)->setText(QAccessible::Value, QString());
              }}),
    [](const testing::TestParamInfo<Route>& info) { return info.param.name; });

using ControlRules = FormTest;

TEST_F(ControlRules, TheHiddenButtonIsNoPartOfTheAccessibleTreeAndDoesNothing) {
    ShowForm();
    QAccessibleInterface* panel = Accessible(form->pnl2);
    QStringList names;
    // Walks the panel's accessible children in order, so the comparison fixes the order of the two
    // buttons as well as their names.
    for (int i = 0; i < panel->childCount(); ++i) names << panel->child(i)->text(QAccessible::Name);
    EXPECT_EQ(names, (QStringList{QStringLiteral("開始"), QStringLiteral("關閉")}));
    EXPECT_EQ(panel->indexOfChild(Accessible(form->btnShow)), -1);

    // Reached anyway, its press does nothing: the board stays covered.
    Accessible(form->btnShow)
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::pressAction());
    form->btnShow->click();
    QTest::qWait(200);  // the accessible press is animated: it clicks after 100 ms
    // Checked any sooner, this would pass before the delayed click could have done anything.
    EXPECT_TRUE(OpenedCells().empty());
}

TEST_F(ControlRules, TheScreenReaderStillReadsEveryCaptionAndBothCounters) {
    ShowForm();
    const auto name = [](QWidget* w) { return Accessible(w)->text(QAccessible::Name).trimmed(); };
    EXPECT_EQ(name(form->lbl1), QStringLiteral("炸彈總數"));
    EXPECT_EQ(name(form->lbl2), QStringLiteral("發現數量"));
    EXPECT_EQ(name(form->edt2), QStringLiteral("炸彈總數"));  // named by its caption
    EXPECT_EQ(name(form->edt3), QStringLiteral("發現數量"));
    EXPECT_EQ(Accessible(form->edt2)->text(QAccessible::Value), QStringLiteral("51"));
    EXPECT_EQ(Accessible(form->edt3)->text(QAccessible::Value), QStringLiteral("0"));
    EXPECT_EQ(name(form->btnStart), QStringLiteral("開始"));
    EXPECT_EQ(name(form->btnClose), QStringLiteral("關閉"));
}

TEST_F(ControlRules, EveryControlHasTheRoleAScreenReaderAnnouncesItAs) {
    ShowForm();
    const struct {
        const char* name;
        QWidget* control;
        QAccessible::Role role;
    } controls[] = {{"Form1", form.get(), QAccessible::Window},
                    {"pnl1", form->pnl1, QAccessible::Pane},
                    {"pnl2", form->pnl2, QAccessible::Pane},
                    {"pnl3", form->pnl3, QAccessible::Pane},
                    {"img1", form->img1, QAccessible::Graphic},
                    {"lbl1", form->lbl1, QAccessible::StaticText},
                    {"lbl2", form->lbl2, QAccessible::StaticText},
                    {"edt2", form->edt2, QAccessible::EditableText},
                    {"edt3", form->edt3, QAccessible::EditableText},
                    {"btnStart", form->btnStart, QAccessible::Button},
                    {"btnClose", form->btnClose, QAccessible::Button}};
    // Roles are compared by key name, so a failure prints Pane or Graphic instead of a number.
    const auto name = [](QAccessible::Role role) {
        return std::string(QMetaEnum::fromType<QAccessible::Role>().valueToKey(role));
    };
    for (const auto& c : controls)
        EXPECT_EQ(name(Accessible(c.control)->role()), name(c.role)) << c.name << "'s role";
    EXPECT_EQ(Accessible(form->img1)->text(QAccessible::Name).toStdString(), "棋盤");
}

TEST_F(ControlRules, WhileAMessageIsOpenTheButtonsWaitByEveryRoute) {
    ShowForm();
    SetMines({{3, 3}});
    ReleaseOver({9, 9}, mbRight);  // a flag, so that a new deal would show in the found count
    ScopedMessageSink realBoxes({});
    // Set up before the losing click, because that click doesn't return until the box is closed.
    WhenTheBoxOpens([&](QDialog* box) {
        for (TButton* button : {form->btnStart, form->btnClose}) {
            Accessible(button)->actionInterface()->doAction(
                QAccessibleActionInterface::pressAction());
            button->click();
        }
        // The accessible presses click after 100 ms; the box goes after that.
        QTimer::singleShot(300, [box] {
            if (box) QTest::keyClick(box, Qt::Key_Return);
        });
    });
    ReleaseOver({3, 3}, mbLeft);  // the loss: its box stays open until the timer dismisses it
    // If no box opened, the callback never ran and nothing was pressed, so the checks below would
    // prove nothing.
    ASSERT_TRUE(boxWasOpen);
    EXPECT_EQ(form->edt3->Text(), QStringLiteral("1")) << "開始 dealt a new game under the box";
    EXPECT_TRUE(form->Board(9, 9).Flagged);
    EXPECT_TRUE(form->isVisible()) << "關閉 closed the window under the box";

    // Once the box is gone the buttons work again, by the same routes.
    form->btnStart->click();
    // Dealing resets the found count from 1 to 0, which is why a count still at 1 above shows that
    // no deal happened.
    EXPECT_EQ(form->edt3->Text(), QStringLiteral("0"));
}

}  // namespace
