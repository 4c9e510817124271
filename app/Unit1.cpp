// The main window: its designed layout and the handlers of the window and its buttons.
#include "app/Unit1.h"

#include <functional>

#include "platform/controls/align_layout.h"
#include "platform/controls/bounds.h"
#include "platform/controls/fonts.h"

namespace {

// Designed at 96 dpi: the window's font is 8 points, 11 pixels high.
constexpr int FormFontPixels = 11;

}  // namespace

TForm1::TForm1() {
    buildLayout();
    OnPaint = std::bind_front(&TForm1::FormPaint, this);
    btnStart->OnClick = std::bind_front(&TForm1::btnStartClick, this);
    btnClose->OnClick = std::bind_front(&TForm1::btnCloseClick, this);
    btnShow->OnClick = std::bind_front(&TForm1::btnShowClick, this);
    img1->OnMouseMove = std::bind_front(&TForm1::img1MouseMove, this);
    img1->OnMouseUp = std::bind_front(&TForm1::img1MouseUp, this);
    FormCreate(this);  // the form's creation: the first game is dealt before anything shows
}

void TForm1::buildLayout() {
    setWindowTitle(QStringLiteral("Dravik"));
    setFont(FormFont(FormFontPixels));
    move(192, 107);
    resize(502, 403);

    pnl1 = new TPanel(this, QStringLiteral("pnl1"));
    SetBounds(pnl1, 0, 0, 502, 359);
    pnl2 = new TPanel(this);
    SetBounds(pnl2, 0, 359, 502, 44);

    btnStart = new TButton(pnl2, QStringLiteral("開始"));
    SetBounds(btnStart, 328, 8, 75, 25);
    btnClose = new TButton(pnl2, QStringLiteral("關閉"));
    SetBounds(btnClose, 416, 8, 75, 25);

    img1 = new TImage(pnl1);
    SetBounds(img1, 1, 1, 375, 357);

    btnShow = new TButton(pnl2, QStringLiteral("秀"));
    SetBounds(btnShow, 88, 8, 75, 25);
    btnShow->Visible = false;

    pnl3 = new TPanel(pnl1);
    SetBounds(pnl3, 376, 1, 125, 357);

    lbl1 = new TLabel(pnl3, QStringLiteral("炸彈總數"));
    SetBounds(lbl1, 8, 16, 65, 13);
    edt2 = new TEdit(pnl3, QStringLiteral("51"));
    SetBounds(edt2, 72, 13, 33, 21);
    lbl2 = new TLabel(pnl3, QStringLiteral("發現數量    "));
    SetBounds(lbl2, 8, 48, 60, 13);
    lbl2->FitWidthToCaption();
    edt3 = new TEdit(pnl3, QStringLiteral("0"));
    SetBounds(edt3, 72, 45, 33, 21);
    edt3->SetReadOnly(true);

    // Screen readers name each counter box by the caption beside it.
    lbl1->setBuddy(edt2);
    lbl2->setBuddy(edt3);
    img1->setAccessibleName(QStringLiteral("棋盤"));

    auto* formAlign = new TAlignLayout(this);
    formAlign->addWidget(pnl1, alClient);
    formAlign->addWidget(pnl2, alBottom);
    auto* boardAlign = new TAlignLayout(pnl1);
    boardAlign->addWidget(img1, alClient);
    boardAlign->addWidget(pnl3, alRight);

    setTabOrder(edt2, edt3);
    setTabOrder(edt3, btnStart);
    setTabOrder(btnStart, btnClose);
    setTabOrder(btnClose, btnShow);
    edt2->setFocus();  // the first stop of the tab order starts with the focus
}

void TForm1::FormCreate(TObject* /*Sender*/) {
    btnStartClick(nullptr);
}

void TForm1::btnStartClick(TObject* /*Sender*/) {
    edt2->SetReadOnly(true);
    edt3->SetText(QStringLiteral("0"));
    Lost = false;
    ClearBoom();
    GrawBom();
    // The brush is clear, and so white, here: the solid pass wipes every cell white.
    img1->Canvas().Brush.Style = bsSolid;
    PrintWord();
    img1->Canvas().Brush.Style = bsClear;
}

void TForm1::btnCloseClick(TObject* /*Sender*/) {
    close();
}

void TForm1::btnShowClick(TObject* /*Sender*/) {
    ShowWord();
}

void TForm1::FormPaint(TObject* /*Sender*/) {
    PrintWord();
}
