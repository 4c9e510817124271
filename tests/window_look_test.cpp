// The window keeps the layout's look on every desktop: its colours under any theme's palette,
// its captions whole in any Traditional Chinese face, the keyboard on its buttons, and the
// toolkit's own texts in the window's language.
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "support/form_fixture.h"
#include "support/pixels.h"

namespace {

// Weighs the channels as qGray does, from 0 for black to 255 for white; a neutral grey keeps its
// own value, so (238, 238, 238) gives 238.
int Lightness(QRgb rgb) {
    return qGray(rgb);
}

// The pixels of an image that differ from its background: a caption's ink.
QRect InkOf(const QImage& image, QRgb background) {
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xffffffu) != (background & 0xffffffu))
                ink |= QRect(x, y, 1, 1);
    return ink;
}

// The lightness of the darkest pixel in the area.
int Darkest(const QImage& image, const QRect& area) {
    int darkest = 255;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            darkest = std::min(darkest, Lightness(image.pixel(x, y)));
    return darkest;
}

// The name ends up in the test's own name too, so it may hold only letters, digits and
// underscores. PrintTo lets a failure report show it instead of the palette's bytes.
struct Theme {
    const char* name;
    QPalette palette;
    friend void PrintTo(const Theme& theme, std::ostream* os) { *os << theme.name; }
};

QPalette Dark() {
    // The constructor derives the remaining roles from this one colour; the loop then sets the
    // listed ones in every colour group.
    QPalette dark(QColor(53, 53, 53));
    for (const auto& [role, colour] : {std::pair{QPalette::Window, QColor(53, 53, 53)},
                                       {QPalette::WindowText, QColor(238, 238, 238)},
                                       {QPalette::Base, QColor(30, 30, 30)},
                                       {QPalette::Text, QColor(238, 238, 238)},
                                       {QPalette::Button, QColor(60, 60, 60)},
                                       {QPalette::ButtonText, QColor(238, 238, 238)}})
        dark.setColor(role, colour);
    return dark;
}

QPalette LightOnLight() {
    // A pale theme whose texts are pale too, as a dark theme's texts land on the layout's panels.
    QPalette pale(QColor(240, 240, 240));
    // Only 5 levels from the face's 240: a caption that took this colour would fail the contrast
    // check.
    pale.setColor(QPalette::WindowText, QColor(245, 245, 245));
    pale.setColor(QPalette::Text, QColor(250, 250, 250));
    // A dark base under pale text, so a counter box that followed the theme would not come out
    // white.
    pale.setColor(QPalette::Base, QColor(90, 90, 90));
    return pale;
}

class WindowUnderATheme : public FormTest, public testing::WithParamInterface<Theme> {
protected:
    void SetUp() override {
        saved = QApplication::palette();
        // The theme has to be in force before the form is shown, as it would be on a user's
        // desktop.
        QApplication::setPalette(GetParam().palette);
        ShowForm();
    }
    // The application's palette is shared by the whole process, so without this the theme would
    // leak into the tests that run next.
    void TearDown() override { QApplication::setPalette(saved); }
    QPalette saved;
};

TEST_P(WindowUnderATheme, KeepsDarkCaptionsOnThePanelAndWhiteCounterBoxes) {
    for (TLabel* label : {form->lbl1, form->lbl2}) {
        const QImage shown = label->grab().toImage();
        const QRect ink = InkOf(shown, clBtnFace);
        // Stops here when nothing was drawn, since Darkest would answer 255 for the empty area and
        // blame the contrast instead.
        ASSERT_FALSE(ink.isEmpty()) << label->text().toStdString() << ": no caption to be seen";
        // The margin is 150 levels: on a panel of lightness 240 the caption's darkest pixel must
        // be below 90.
        EXPECT_LT(Darkest(shown, ink), Lightness(ToQColor(clBtnFace).rgb()) - 150)
            << label->text().toStdString() << ": the caption hardly stands out from the panel";
    }
    EXPECT_TRUE(ColourIs(form->pnl3->grab().toImage().pixel(60, 200) & 0xffffffu, clBtnFace));
    for (TEdit* box : {form->edt2, form->edt3}) {
        const QImage shown = box->grab().toImage();
        EXPECT_TRUE(ColourIs(shown.pixel(28, 10) & 0xffffffu, clWhite))
            << "the counter box is not white";
        // Covers x 3 to 29 and y 3 to 17, which keeps the box's outermost pixels out of the
        // search.
        EXPECT_LT(Darkest(shown, QRect(3, 3, 27, 15)), 100)
            << "the count is not dark on the white box";
    }
    const QImage button = form->btnStart->grab().toImage();
    EXPECT_GT(Lightness(button.pixel(8, 12)), 200) << "the button is not a standard light one";
}

INSTANTIATE_TEST_SUITE_P(Palettes, WindowUnderATheme,
                         testing::Values(Theme{"TheToolkitsOwn", QPalette()}, Theme{"Dark", Dark()},
                                         Theme{"PaleTextsOnPaleFaces", LightOnLight()}),
                         [](const testing::TestParamInfo<Theme>& info) { return info.param.name; });

using WindowLook = FormTest;

TEST_F(WindowLook, CaptionsShowTheirGlyphsWhole) {
    ShowForm();
    for (TLabel* label : {form->lbl1, form->lbl2}) {
        // The caption drawn with all the room it wants, as the reference for its ink.
        QImage free(label->width() + 20, 60, QImage::Format_RGB32);
        free.fill(ToQColor(clBtnFace));
        {
            // The inner scope ends the painter before the image is read.
            QPainter painter(&free);
            painter.setFont(label->font());
            painter.setPen(Qt::black);
            // The point is the start of the baseline, so 30 rows above it and a margin at the left
            // leave the glyphs uncut.
            painter.drawText(QPoint(10, 30), label->text());
        }
        const QRect whole = InkOf(free, clBtnFace);
        const QImage shown = label->grab().toImage();
        const QRect ink = InkOf(shown, clBtnFace);
        EXPECT_EQ(label->height(), 13);
        // Sizes are compared, not positions, because the label and the reference place the text
        // differently.
        EXPECT_EQ(ink.height(), whole.height())
            << label->text().toStdString() << ": rows of the glyphs are cut";
        EXPECT_EQ(ink.width(), whole.width());
        EXPECT_GE(ink.top(), 0);
        EXPECT_LE(ink.bottom(), label->height() - 1);
    }
}

TEST_F(WindowLook, ReturnAndEnterPressAFocusedButtonAsSpaceDoes) {
    ShowForm();
    form->activateWindow();
    // Keyboard focus takes effect only in the active window, so the keys must wait for it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {{Qt::Key_Space, {}}, {Qt::Key_Return, {}}, {Qt::Key_Enter, Qt::KeypadModifier}};
    for (const auto& [key, modifiers] : keys) {
        // Puts back a count other than 0 on each pass; otherwise the second key would pass on the
        // 0 left by the first.
        form->edt3->SetText(QStringLiteral("5"));
        form->btnStart->setFocus();
        QTest::keyClick(form->btnStart, key, modifiers);
        EXPECT_EQ(form->edt3->Text(), QStringLiteral("0"))
            << "key " << key << " did not press 開始";
    }
    // This comes last because the press hides the form.
    form->btnClose->setFocus();
    QTest::keyClick(form->btnClose, Qt::Key_Return);
    EXPECT_FALSE(form->isVisible()) << "Return did not press 關閉";
}

TEST_F(WindowLook, TheMessageBoxIsABoxOfTheWindowWideEnoughForItsTitle) {
    ShowForm();
    const auto box = MakeMessageBox(QStringLiteral("被炸死囉!!"));
    box->show();
    // The native window, its transient parent and its position are read below, so the box must be
    // on the screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
    EXPECT_EQ(box->parentWidget(), form.get());
    EXPECT_EQ(box->windowHandle()->transientParent(), form->windowHandle());
    EXPECT_EQ(box->windowModality(), Qt::ApplicationModal);
    const Qt::WindowFlags flags = box->windowFlags();
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_GE(box->width(), box->fontMetrics().horizontalAdvance(box->windowTitle()) + 150);
    const QPoint centre = form->screen()->availableGeometry().center();
    // The distance is the sum of both offsets: 2 across and 2 down passes, 3 and 2 does not.
    EXPECT_LE((box->geometry().center() - centre).manhattanLength(), 4);
    // Its colours are the layout's too.
    EXPECT_EQ(box->palette().color(QPalette::Window), ToQColor(clBtnFace));
    box->close();
}

TEST_F(WindowLook, TheToolkitsOwnTextsAreTraditionalChinese) {
    ShowForm();
    const auto box = MakeMessageBox(QStringLiteral("您成功了!!"));
    // Fatal, because first() needs a list that is not empty.
    ASSERT_EQ(box->buttons().size(), 1);
    EXPECT_EQ(box->buttons().first()->text(), QStringLiteral("確定"));

    // The counter box's context menu, as a right click opens it.
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5),
                            form->edt2->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(form->edt2, &click);
    // The event has been handled by the time sendEvent returns, and the menu it opened is then the
    // active popup.
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QStringList texts;
    // An action's text may carry its shortcut after a tab, which varies by platform, so only the
    // part before it is kept: a "複製(&C)", tab, "Ctrl+C" becomes "複製(&C)".
    for (const QAction* action : menu->actions())
        if (!action->isSeparator()) texts << action->text().section(u'\t', 0, 0);
    // The whole list is compared, so an entry that edits the count, such as paste, would fail here
    // as well as an untranslated one.
    EXPECT_EQ(texts, (QStringList{QStringLiteral("複製(&C)"), QStringLiteral("全部選擇")}));
    EXPECT_EQ(menu->palette().color(QPalette::Window), ToQColor(clBtnFace));
    menu->close();
}

}  // namespace
