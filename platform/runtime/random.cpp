/*
 * Draws come from one generator shared by every caller, unless a scripted source is installed,
 * which then answers them and makes reseeding do nothing.
 */
#include "platform/runtime/random.h"

#include <chrono>
#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>

namespace {

// Until Randomize seeds it, the generator has the library's fixed default seed, so its draws
// repeat from run to run.
std::mt19937& Generator() {
    static std::mt19937 generator;
    return generator;
}

}  // namespace

void Randomize() {
    if (ScopedRandomSource::Current()) return;
    const std::int64_t ticks = ScopedSeedClock::Current()
                                   ? ScopedSeedClock::Current()()
                                   : std::chrono::steady_clock::now().time_since_epoch().count();
    // Only the low 32 bits count: a reading of 4294967301 seeds as 5.
    Generator().seed(static_cast<std::uint32_t>(ticks));
}

int Random(int n) {
    // Tested first, so an empty range uses up no scripted draw and never reaches the distribution,
    // which needs 0 <= n - 1.
    if (n <= 0) return 0;
    if (ScopedRandomSource::Current()) return ScopedRandomSource::Current()(n);
    return std::uniform_int_distribution<int>(0, n - 1)(Generator());
}

ScopedRandomSource::ScopedRandomSource(std::vector<int> draws)
    : TScopedSeam([draws = std::move(draws), next = std::size_t{0}](int n) mutable {
          if (next >= draws.size()) throw std::out_of_range("the scripted draws ran out");
          // The position moves on before the range check, so a rejected draw is spent too.
          const int draw = draws[next++];
          if (draw < 0 || draw >= n)
              throw std::out_of_range("scripted draw " + std::to_string(draw) + " is not below " +
                                      std::to_string(n));
          return draw;
      }) {}
