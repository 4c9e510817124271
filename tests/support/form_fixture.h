#pragma once

#include <gtest/gtest.h>

#include <QDialog>
#include <QImage>
#include <QStringList>
#include <QTimer>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "app/Unit1.h"
#include "platform/runtime/message.h"
#include "platform/runtime/random.h"
#include "support/board_geometry.h"
#include "support/toolkit_printers.h"

// A game window dealt by the game's own generator from a test's clock, with the messages collected
// instead of shown.
class FormTest : public testing::Test {
protected:
    FormTest();

    // The board canvas as it is now.
    const QImage& Bitmap() { return form->img1->Canvas().Bitmap(); }
    // A copy of the board canvas with pixels of its own, for "nothing changed" checks that must
    // not depend on how the canvas shares its pixels.
    QImage BitmapCopy() { return Bitmap().copy(); }
    TCanvas& Canvas() { return form->img1->Canvas(); }
    // Shows the window and waits until the window system has exposed it.
    void ShowForm();
    // Window coordinates of the middle of a cell, for events that take the window system's path.
    QPoint OnCell(TCellPos cell) {
        const designed::Point middle = designed::CellMiddle(cell.Col, cell.Row);
        return form->img1->mapTo(form.get(), QPoint(middle.x, middle.y));
    }
    QPoint OnCell(int col, int row) { return OnCell(TCellPos{col, row}); }
    // The player releasing a button over the middle of a cell.
    void ReleaseOver(TCellPos cell, TMouseButton button) {
        const designed::Point middle = designed::CellMiddle(cell.Col, cell.Row);
        form->img1MouseUp(form->img1, button, 0, middle.x, middle.y);
    }
    // The message box the window shows now, or none.
    QDialog* ShownBox() const { return form->ShownBox(); }
    // Once the next action has opened its real message box, runs `meanwhile` with it, inside the
    // box's own event loop; boxWasOpen tells afterwards whether a box was open then.
    void WhenTheBoxOpens(std::function<void(QDialog*)> meanwhile) {
        QTimer::singleShot(50, [this, meanwhile] {
            QDialog* box = ShownBox();
            boxWasOpen = box != nullptr;
            meanwhile(box);
        });
    }
    bool boxWasOpen = false;
    // The cells that are uncovered or flagged.
    std::vector<TCellPos> OpenedCells() const;
    // Replaces the dealt board: every cell empty, then a mine on each given cell, counted.
    void SetMines(std::initializer_list<TCellPos> mines);

    // The game's own generator, reseeded by every deal from a clock of the test's own that moves
    // on by one at each reading: every deal is one the shipped game makes, and the same in every
    // run. A test sets the moment of its next deal here.
    std::int64_t clockTicks = 20261218;
    ScopedSeedClock clock{[this] { return clockTicks++; }};
    QStringList messages;
    ScopedMessageSink sink{[this](const QString& text) { messages << text; }};
    std::unique_ptr<TForm1> form = std::make_unique<TForm1>();
};

// The deal's invariant: exactly `mines` cells hold a mine, every other cell counts its mined
// neighbours, and no cell is uncovered or flagged.
testing::AssertionResult IsFreshDeal(const TBoard& board, int mines);

// The cells holding a mine, or with `mined` false those without one, column by column.
std::vector<TCellPos> Mines(const TBoard& board, bool mined = true);

// Which cells are uncovered or flagged, indexed [Col - 1][Row - 1].
using TOpenMap = std::array<std::array<bool, designed::Side>, designed::Side>;
// What uncovering a covered cell without a mine leaves open, by a plain flood fill: the cell, and
// if it is blank, every cell joined to it through blank cells that were covered, with all their
// neighbours. A cell open already, a flagged one too, is not gone through.
TOpenMap OpenAfterUncovering(const TBoard& board, TCellPos cell);
// The board's open cells are exactly those of the map.
testing::AssertionResult OpenAsIn(const TBoard& board, const TOpenMap& expected);
