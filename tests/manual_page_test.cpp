// The manual page speaks of the window as the program shows it: every caption and every message,
// taken from the running game itself.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#include "support/form_fixture.h"

namespace {

using ManualPage = FormTest;

TEST_F(ManualPage, NamesEveryCaptionAndMessageOfTheGame) {
    QFile file(QStringLiteral(DRAVIK_MANUAL_PAGE_SOURCE));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << DRAVIK_MANUAL_PAGE_SOURCE;
    const QString page = QString::fromUtf8(file.readAll());

    // The three messages, as the game shows them: a loss, a win, and a verdict with a number.
    SetMines({{3, 3}});
    ReleaseOver({3, 3}, mbLeft);
    form->btnStartClick(nullptr);
    form->edt2->SetText(QStringLiteral("1"));
    SetMines({{3, 3}});
    ReleaseOver({3, 3}, mbRight);
    form->btnStartClick(nullptr);
    form->edt2->SetText(QStringLiteral("1"));
    SetMines({{3, 3}});
    ReleaseOver({4, 4}, mbRight);
    ASSERT_EQ(messages.size(), 3);

    QStringList texts = {form->windowTitle(),
                         form->lbl1->text(),
                         form->lbl2->text(),
                         form->btnStart->text(),
                         form->btnClose->text(),
                         messages[0],
                         messages[1],
                         messages[2].remove(QRegularExpression(QStringLiteral("[0-9]+$")))};
    for (const QString& text : texts)
        EXPECT_TRUE(page.contains(text.trimmed()))
            << "the page does not name \"" << text.toStdString() << "\"";
}

}  // namespace
