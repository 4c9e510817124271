#pragma once

#include <chrono>

// The game's pixels on their way to the X server. This program defines the X library's three
// calls that send pixels into a drawable (a shared-memory image, an image, a copy), ahead of the
// library itself, so every frame the toolkit hands over passes here and is noted, then sent on.
namespace PixelChanges {

using Clock = std::chrono::steady_clock;

// Under callgrind, every hand-over from now on dumps the counts so far under this label (a
// measured span's), until it is set again; nullptr for none.
void DumpEachUnder(const char* label);

// The last hand-over outside callgrind; the clock's epoch if none yet.
Clock::time_point Last();

}  // namespace PixelChanges
