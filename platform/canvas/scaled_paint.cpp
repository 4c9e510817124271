#include "platform/canvas/scaled_paint.h"

#include <QPaintEngine>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// Four or eight pixels in one of the processor's vector registers, loaded and stored wherever
// they lie.
using Quad = std::uint32_t __attribute__((vector_size(16), aligned(4), may_alias));
using Oct = std::uint32_t __attribute__((vector_size(32), aligned(4), may_alias));

Quad Load(const QRgb* at) {
    return *reinterpret_cast<const Quad*>(at);
}

void Store(QRgb* at, Quad four) {
    *reinterpret_cast<Quad*>(at) = four;
}

// On x86 the widest loops are built twice, for processors with 256-bit vectors and for the rest,
// and the program picks one as it starts.
#if defined(__x86_64__)
#define DRAVIK_WIDE_VECTORS __attribute__((target_clones("avx2", "default")))
#else
#define DRAVIK_WIDE_VECTORS
#endif

// 200 %: each pixel twice across, into two device rows, eight pixels at a time.
DRAVIK_WIDE_VECTORS
void DoubleRow(const QRgb* __restrict source, int count, QRgb* top, QRgb* bottom) {
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        // Kept within the loop: a wide vector passed to a function would change the calling
        // convention between the two builds.
        const Oct eight = *reinterpret_cast<const Oct*>(source + i);
        const Oct low = __builtin_shufflevector(eight, eight, 0, 0, 1, 1, 2, 2, 3, 3);
        const Oct high = __builtin_shufflevector(eight, eight, 4, 4, 5, 5, 6, 6, 7, 7);
        *reinterpret_cast<Oct*>(top + 2 * i) = low;
        *reinterpret_cast<Oct*>(top + 2 * i + 8) = high;
        *reinterpret_cast<Oct*>(bottom + 2 * i) = low;
        *reinterpret_cast<Oct*>(bottom + 2 * i + 8) = high;
    }
    for (; i < count; ++i)
        top[2 * i] = top[2 * i + 1] = bottom[2 * i] = bottom[2 * i + 1] = source[i];
}

// The fractional scales of the usual settings, each a turn of bitmap pixels whose blocks follow
// one pattern, written four bitmap pixels at a time with overlapping stores. `source` starts a
// turn; each returns how many bitmap pixels it wrote, leaving the rest for the caller.

// 125 %: of four pixels the first is two wide: a a b c d.
int FiveFourths(const QRgb* source, int count, QRgb* top, QRgb* bottom) {
    int i = 0;
    for (; i + 4 <= count; i += 4, top += 5, bottom += 5) {
        const Quad four = Load(source + i);
        Store(top, four);
        Store(top + 1, four);
        Store(bottom, four);
        Store(bottom + 1, four);
    }
    return i;
}

// 150 %: of two pixels the first is two wide: a a b c c d. The stores reach two pixels past the
// turn, which the next turn writes again, so the last turn is left to the caller.
int ThreeHalves(const QRgb* source, int count, QRgb* top, QRgb* bottom) {
    int i = 0;
    for (; i + 5 <= count; i += 4, top += 6, bottom += 6) {
        const Quad four = Load(source + i);
        const Quad low = __builtin_shufflevector(four, four, 0, 0, 1, 2);
        const Quad high = __builtin_shufflevector(four, four, 2, 3, 3, 3);
        Store(top, low);
        Store(top + 4, high);
        Store(bottom, low);
        Store(bottom + 4, high);
    }
    return i;
}

// 175 %: of four pixels the first three are two wide: a a b b c c d. The stores reach one pixel
// past the turn, which the next turn writes again, so the last turn is left to the caller.
int SevenFourths(const QRgb* source, int count, QRgb* top, QRgb* bottom) {
    int i = 0;
    for (; i + 5 <= count; i += 4, top += 7, bottom += 7) {
        const Quad four = Load(source + i);
        const Quad low = __builtin_shufflevector(four, four, 0, 0, 1, 1);
        const Quad high = __builtin_shufflevector(four, four, 2, 2, 3, 3);
        Store(top, low);
        Store(top + 4, high);
        Store(bottom, low);
        Store(bottom + 4, high);
    }
    return i;
}

struct Pattern {
    int numerator, denominator;
    std::vector<int> widths;  // of one turn's pixels, from its start
};

}  // namespace

bool TScaledPaint::Serves(const QTransform& device) {
    return device.type() == QTransform::TxScale && device.m11() == device.m22() && device.m11() > 1;
}

void TScaledPaint::Axis::Fit(int pixels, qreal origin, qreal scale) {
    // Every device pixel the bitmap touches at all, so that whatever part of them the toolkit
    // gives the control is filled; one the bitmap only grazes at its edge takes the edge's pixel.
    from = static_cast<int>(std::floor(origin));
    const int to = static_cast<int>(std::ceil(origin + scale * pixels));  // exclusive
    source.resize(static_cast<std::size_t>(std::max(0, to - from)));
    first.assign(static_cast<std::size_t>(pixels) + 1, static_cast<int>(source.size()));
    for (int d = static_cast<int>(source.size()) - 1; d >= 0; --d) {
        const int x = std::clamp(static_cast<int>(std::floor((from + d + 0.5 - origin) / scale)), 0,
                                 pixels - 1);
        source[static_cast<std::size_t>(d)] = x;
        first[static_cast<std::size_t>(x)] = d;
    }
}

void TScaledPaint::fit(QSize bitmap, const QTransform& device) {
    const qreal scale = device.m11();
    const QPointF origin(device.dx(), device.dy());
    if (bitmap == bitmapSize_ && scale == scale_ && origin == origin_) return;
    bitmapSize_ = bitmap;
    scale_ = scale;
    origin_ = origin;
    columns_.Fit(bitmap.width(), origin.x(), scale);
    rows_.Fit(bitmap.height(), origin.y(), scale);

    kernel_ = Kernel::Counted;
    whole_ = scale == std::floor(scale) ? static_cast<int>(scale) : 0;
    const int inner = bitmap.width() - 1;  // the edge pixels may take a grazed device pixel more
    if (whole_ > 0) {
        bool regular = true;
        for (int x = 1; x < inner && regular; ++x) regular = columns_.Count(x) == whole_;
        if (regular) kernel_ = whole_ == 2 ? Kernel::Double : Kernel::Whole;
        return;
    }
    static const std::pair<Pattern, Kernel> patterns[] = {
        {{5, 4, {2, 1, 1, 1}}, Kernel::FiveFourths},
        {{3, 2, {2, 1}}, Kernel::ThreeHalves},
        {{7, 4, {2, 2, 2, 1}}, Kernel::SevenFourths},
    };
    for (const auto& [pattern, kernel] : patterns) {
        if (std::abs(scale * pattern.denominator - pattern.numerator) > 1e-9) continue;
        const int turn = pattern.denominator;
        for (int phase = 0; phase < turn; ++phase) {
            bool matches = true;
            for (int x = 1; x < inner && matches; ++x)
                matches =
                    columns_.Count(x) ==
                    pattern.widths[static_cast<std::size_t>(((x - phase) % turn + turn) % turn)];
            if (matches) {
                kernel_ = kernel, phase_ = phase, period_ = turn;
                return;
            }
        }
    }
}

void TScaledPaint::widen(const QRgb* source, int first, int last, QRgb* top, QRgb* bottom) const {
    const auto counted = [&](int x) {
        const int width = columns_.Count(x);
        std::fill_n(top, width, source[x]);
        std::fill_n(bottom, width, source[x]);
        top += width, bottom += width;
    };
    // The bitmap's edge pixels may take a grazed device pixel more than the pattern's.
    int x = first;
    if (x == 0) counted(x++);
    const int inner = std::min(last, bitmapSize_.width() - 2);
    const auto advance = [&](int done) {
        const int width = columns_.first[static_cast<std::size_t>(x + done)] -
                          columns_.first[static_cast<std::size_t>(x)];
        top += width, bottom += width, x += done;
    };
    switch (kernel_) {
        case Kernel::Double:
            if (x <= inner) {
                DoubleRow(source + x, inner - x + 1, top, bottom);
                advance(inner - x + 1);
            }
            break;
        case Kernel::Whole:
            for (; x <= inner; ++x, top += whole_, bottom += whole_) {
                std::fill_n(top, whole_, source[x]);
                std::fill_n(bottom, whole_, source[x]);
            }
            break;
        case Kernel::FiveFourths:
        case Kernel::ThreeHalves:
        case Kernel::SevenFourths: {
            while (x <= inner && (x - phase_) % period_ != 0) counted(x++);
            const auto kernel = kernel_ == Kernel::FiveFourths   ? FiveFourths
                                : kernel_ == Kernel::ThreeHalves ? ThreeHalves
                                                                 : SevenFourths;
            if (x <= inner) advance(kernel(source + x, inner - x + 1, top, bottom));
            break;
        }
        case Kernel::Counted:
            break;
    }
    while (x <= last) counted(x++);
}

void TScaledPaint::writeRow(const QRgb* source, int from, int to, QRgb* top, QRgb* bottom) const {
    // A bitmap pixel cut by either end of the span is written pixel by pixel; the whole ones
    // between, block by block.
    const auto single = [&](int d) {
        const QRgb pixel = source[columns_.source[static_cast<std::size_t>(d)]];
        top[d - from] = pixel;
        bottom[d - from] = pixel;
    };
    const auto firstOf = [&](int x) { return columns_.first[static_cast<std::size_t>(x)]; };
    int d = from;
    const int head = columns_.source[static_cast<std::size_t>(from)];
    if (firstOf(head) != from)
        for (const int end = std::min(to, firstOf(head + 1) - 1); d <= end; ++d) single(d);
    if (d > to) return;
    const int first = columns_.source[static_cast<std::size_t>(d)];
    int last = columns_.source[static_cast<std::size_t>(to)];
    if (firstOf(last + 1) - 1 > to) --last;
    if (first <= last) {
        widen(source, first, last, top + (d - from), bottom + (d - from));
        d = firstOf(last + 1);
    }
    for (; d <= to; ++d) single(d);
}

void TScaledPaint::paintRect(const QImage& bitmap, QImage& target, const QRect& deviceRect) const {
    const QRect area = deviceRect.intersected(QRect(columns_.from, rows_.from,
                                                    static_cast<int>(columns_.source.size()),
                                                    static_cast<int>(rows_.source.size())));
    if (area.isEmpty()) return;
    uchar* pixels = target.bits();  // the device's own pixels: Paint made sure no copy shares them
    const qsizetype stride = target.bytesPerLine();
    const auto deviceRow = [&](int d) {
        return reinterpret_cast<QRgb*>(pixels + d * stride) + area.left();
    };
    const int from = area.left() - columns_.from, to = area.right() - columns_.from;
    const std::size_t bytes = static_cast<std::size_t>(area.width()) * sizeof(QRgb);
    const auto sourceRow = [&](int d) {
        return rows_.source[static_cast<std::size_t>(d - rows_.from)];
    };
    for (int d = area.top(); d <= area.bottom(); ++d) {
        const int y = sourceRow(d);
        if (d > area.top() && sourceRow(d - 1) == y) {
            std::memcpy(deviceRow(d), deviceRow(d - 1), bytes);  // the same bitmap row again
            continue;
        }
        QRgb* top = deviceRow(d);
        QRgb* bottom = top;
        if (d < area.bottom() && sourceRow(d + 1) == y) bottom = deviceRow(++d);
        writeRow(reinterpret_cast<const QRgb*>(bitmap.constScanLine(y)), from, to, top, bottom);
    }
}

bool TScaledPaint::Paint(QPainter& painter, const QImage& bitmap) {
    QPaintEngine* engine = painter.paintEngine();
    QPaintDevice* device = engine ? engine->paintDevice() : nullptr;
    if (!device || device->devType() != QInternal::Image || painter.hasClipping()) return false;
    auto* target = static_cast<QImage*>(device);
    const QImage::Format format = target->format();
    // Only pixels the device owns alone are written: a copy sharing them must never change.
    if ((format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
         format != QImage::Format_ARGB32_Premultiplied) ||
        !target->isDetached())
        return false;
    fit(bitmap.size(), painter.deviceTransform());
    const QRegion clip = engine->systemClip();  // device pixels, what the toolkit lets this paint
    if (clip.isEmpty()) {
        paintRect(bitmap, *target, target->rect());
        return true;
    }
    for (const QRect& rect : clip) paintRect(bitmap, *target, rect);
    return true;
}
