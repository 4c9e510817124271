// The canvas beside the baseline it replaced: the deepest opening's figures (the rectangles the
// game draws when a board without mines is opened from its corner), drawn by the canvas and by
// the toolkit's painter three ways, on the same bitmap from the same start.
// Usage: canvas_baseline_bench [Google Benchmark flags]   times of each way
//        canvas_baseline_bench --count WAY                one drawing of the figures, for
//                                                         callgrind (--collect-atstart=no)
//        canvas_baseline_bench --figures                  the figures' numbers, as JSON
// Every way must leave the bitmap the canvas leaves, pixel for pixel, or the program fails.
#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/Unit1.h"
#include "platform/runtime/message.h"
#include "platform/runtime/random.h"
#include "tests/support/board_geometry.h"

namespace {

// One rectangle as the game drew it, with the pen and brush it was drawn with.
struct Figure {
    int x1, y1, x2, y2;
    QRgb pen;
    std::optional<QRgb> fill;
};

std::vector<Figure>* recording = nullptr;

}  // namespace

// The game's own calls of the canvas's rectangle, seen on their way by the linker's --wrap: the
// figures are taken from the game as it draws, not rebuilt beside it.
extern "C" void __real__ZN7TCanvas9RectangleEiiii(TCanvas* canvas, int X1, int Y1, int X2, int Y2);
extern "C" void __wrap__ZN7TCanvas9RectangleEiiii(TCanvas* canvas, int X1, int Y1, int X2, int Y2) {
    if (recording) {
        const std::optional<QRgb> fill =
            canvas->Brush.Style == bsSolid ? std::optional<QRgb>(0xff000000u | canvas->Brush.Color)
                                           : std::nullopt;
        recording->push_back({X1, Y1, X2, Y2, 0xff000000u | canvas->Pen.Color, fill});
    }
    __real__ZN7TCanvas9RectangleEiiii(canvas, X1, Y1, X2, Y2);
}

namespace {

struct Work {
    std::vector<Figure> before;  // from the board's first drawing to the opening
    std::vector<Figure> opening;
    QImage result;  // the game's bitmap after the opening
};

// The game's window drawing a new game, an empty board and the deepest opening, with the pointer
// moved onto the corner cell and released there, as the player does.
const Work& TheWork() {
    static const Work work = [] {
        Work w;
        recording = &w.before;
        std::mt19937 generator(1);
        ScopedRandomSource random(
            [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(generator); });
        ScopedMessageSink sink([](const QString&) {});
        TForm1 form;
        form.ClearBoom();
        form.img1->Canvas().Brush.Style = bsSolid;
        form.PrintWord();
        form.img1->Canvas().Brush.Style = bsClear;
        // Worked out as the program is compiled: GCC 16 takes the point, made as it runs, for
        // uninitialised here.
        constexpr designed::Point corner = designed::CellMiddle(designed::Side, designed::Side);
        form.img1MouseMove(form.img1, 0, corner.x, corner.y);
        recording = &w.opening;
        form.img1MouseUp(form.img1, mbLeft, 0, corner.x, corner.y);
        recording = nullptr;
        w.result = form.img1->Canvas().Bitmap().copy();
        return w;
    }();
    return work;
}

constexpr QSize BitmapSize(designed::Img1.width, designed::Img1.height);

// A way of drawing the figures onto a bitmap of the game's size.
class Way {
public:
    virtual ~Way() = default;
    virtual void Draw(const std::vector<Figure>& figures) = 0;
    virtual QImage Bitmap() const = 0;
};

class OnCanvas : public Way {
public:
    OnCanvas() {
        canvas_.OnChange = [this](const QRect&) { ++changes; };
    }
    void Draw(const std::vector<Figure>& figures) override {
        for (const Figure& f : figures) {
            canvas_.Pen.Color = f.pen & 0xffffffu;
            canvas_.Brush.Style = f.fill ? bsSolid : bsClear;
            if (f.fill) canvas_.Brush.Color = *f.fill & 0xffffffu;
            __real__ZN7TCanvas9RectangleEiiii(&canvas_, f.x1, f.y1, f.x2, f.y2);
        }
    }
    QImage Bitmap() const override { return canvas_.Bitmap(); }
    int changes = 0;

private:
    TCanvas canvas_{BitmapSize};
};

// The box from (x1, y1) to (x2, y2) exclusive: an aliased one-pixel outline drawn by the painter
// covers one pixel more across and down than the rectangle it is given.
QRect Outline(const Figure& f) {
    return QRect(f.x1, f.y1, f.x2 - f.x1 - 1, f.y2 - f.y1 - 1);
}

class OnImage : public Way {
public:
    OnImage() : image_(BitmapSize, QImage::Format_RGB32) { image_.fill(Qt::white); }
    QImage Bitmap() const override { return image_; }

protected:
    static void Set(QPainter& painter, const Figure& f) {
        painter.setPen(QPen(QColor::fromRgb(f.pen), 0));
        painter.setBrush(f.fill ? QBrush(QColor::fromRgb(*f.fill)) : QBrush(Qt::NoBrush));
    }
    QImage image_;
};

// As a canvas on the painter would draw: a painter begun and ended for each figure.
class PainterPerFigure : public OnImage {
public:
    void Draw(const std::vector<Figure>& figures) override {
        for (const Figure& f : figures) {
            QPainter painter(&image_);
            Set(painter, f);
            painter.drawRect(Outline(f));
        }
    }
};

// One painter for all the figures, each a rectangle with its pen and brush.
class OnePainter : public OnImage {
public:
    void Draw(const std::vector<Figure>& figures) override {
        QPainter painter(&image_);
        for (const Figure& f : figures) {
            Set(painter, f);
            painter.drawRect(Outline(f));
        }
    }
};

// One painter, the cheapest of its figures: a filled rectangle for the inside and each side.
class PainterFillRect : public OnImage {
public:
    void Draw(const std::vector<Figure>& figures) override {
        QPainter painter(&image_);
        for (const Figure& f : figures) {
            const QRect box(QPoint(f.x1, f.y1), QPoint(f.x2 - 1, f.y2 - 1));
            const QColor pen = QColor::fromRgb(f.pen);
            if (f.fill) painter.fillRect(box.adjusted(1, 1, -1, -1), QColor::fromRgb(*f.fill));
            painter.fillRect(QRect(box.topLeft(), QSize(box.width(), 1)), pen);
            painter.fillRect(QRect(box.bottomLeft(), QSize(box.width(), 1)), pen);
            painter.fillRect(QRect(box.topLeft(), QSize(1, box.height())), pen);
            painter.fillRect(QRect(box.topRight(), QSize(1, box.height())), pen);
        }
    }
};

const std::vector<std::pair<const char*, std::function<std::unique_ptr<Way>()>>>& Ways() {
    static const std::vector<std::pair<const char*, std::function<std::unique_ptr<Way>()>>> ways = {
        {"canvas", [] { return std::make_unique<OnCanvas>(); }},
        {"painter_per_figure", [] { return std::make_unique<PainterPerFigure>(); }},
        {"painter", [] { return std::make_unique<OnePainter>(); }},
        {"painter_fill_rect", [] { return std::make_unique<PainterFillRect>(); }},
    };
    return ways;
}

// A way ready to draw the opening: the board as it stood before, drawn the same way.
std::unique_ptr<Way> Prepared(const std::function<std::unique_ptr<Way>()>& make) {
    std::unique_ptr<Way> way = make();
    way->Draw(TheWork().before);
    return way;
}

void Check(const char* name) {
    for (const auto& [way, make] : Ways()) {
        if (std::strcmp(way, name) != 0) continue;
        std::unique_ptr<Way> drawn = Prepared(make);
        drawn->Draw(TheWork().opening);
        if (drawn->Bitmap().convertToFormat(QImage::Format_RGB32) !=
            TheWork().result.convertToFormat(QImage::Format_RGB32)) {
            std::fprintf(stderr, "canvas_baseline_bench: %s does not draw what the game drew\n",
                         name);
            std::exit(1);
        }
    }
}

void Measure(benchmark::State& state, const std::function<std::unique_ptr<Way>()>& make) {
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<Way> way = Prepared(make);
        state.ResumeTiming();
        way->Draw(TheWork().opening);
        benchmark::DoNotOptimize(way);
    }
}

}  // namespace

int main(int argc, char** argv) {
    int toolkitArgc = 1;
    QApplication application(toolkitArgc, argv);
    for (const auto& [way, make] : Ways()) Check(way);
    if (argc == 2 && std::strcmp(argv[1], "--figures") == 0) {
        OnCanvas canvas;
        canvas.Draw(TheWork().before);
        canvas.changes = 0;
        canvas.Draw(TheWork().opening);
        std::printf("{\"figures\": %zu, \"changing\": %d}\n", TheWork().opening.size(),
                    canvas.changes);
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "--count") == 0) {
        for (const auto& [way, make] : Ways()) {
            if (std::strcmp(way, argv[2]) != 0) continue;
            std::unique_ptr<Way> drawn = Prepared(make);
            CALLGRIND_TOGGLE_COLLECT;
            drawn->Draw(TheWork().opening);
            CALLGRIND_TOGGLE_COLLECT;
            return 0;
        }
        std::fprintf(stderr, "no way %s\n", argv[2]);
        return 2;
    }
    for (const auto& [way, make] : Ways())
        benchmark::RegisterBenchmark(way, Measure, make)->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
