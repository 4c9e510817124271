// Conversions and the random source behind the deal.
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <vector>

#include "platform/runtime/conversions.h"
#include "platform/runtime/random.h"
#include "support/toolkit_printers.h"

namespace {

TEST(Conversions, TextAndNumbers) {
    const struct {
        const char* text;
        int value;
    } cases[] = {{"51", 51}, {"0", 0}, {"256", 256}, {"-3", -3}, {"", 0}, {"5x", 0}, {"炸", 0}};
    // Text that is not wholly a number gives 0, so "5x" is 0 rather than 5, and a caller cannot
    // tell it from a real "0".
    for (const auto& c : cases) EXPECT_EQ(StrToInt(QString::fromUtf8(c.text)), c.value) << c.text;
    // Plain decimal digits, whatever the locale's own.
    EXPECT_EQ(IntToStr(0).toStdString(), "0");
    EXPECT_EQ(IntToStr(51).toStdString(), "51");
    EXPECT_EQ(IntToStr(-3).toStdString(), "-3");
}

TEST(RandomNumbers, DrawsCoverTheWholeRangeAndNothingElse) {
    Randomize();
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int draw = Random(16);
        ASSERT_GE(draw, 0);
        ASSERT_LT(draw, 16);
        seen.insert(draw);
    }
    // The asserts above keep draws within 0 to 15, so 16 distinct values means each one came up;
    // 2000 draws make a miss by chance negligible.
    EXPECT_EQ(seen.size(), 16u);
}

TEST(RandomNumbers, RandomizeReseedsFromTheClock) {
    const auto draws = [] {
        std::vector<int> d;
        for (int i = 0; i < 12; ++i) d.push_back(Random(16));
        return d;
    };
    Randomize();
    const auto first = draws();
    Randomize();
    // Twelve draws have 16^12 possible sequences, so a match means both calls, made moments apart,
    // got the same seed.
    EXPECT_NE(draws(), first);
}

TEST(RandomNumbers, AScriptPlaysBackInOrderAndOutlivesRandomize) {
    ScopedRandomSource script(std::vector<int>{3, 0, 15});
    Randomize();
    EXPECT_EQ(Random(16), 3);
    EXPECT_EQ(Random(16), 0);
    EXPECT_EQ(Random(16), 15);
    // Three values were scripted, so a fourth draw throws instead of starting over or falling back
    // to random numbers.
    EXPECT_THROW(Random(16), std::out_of_range);
}

TEST(RandomNumbers, AScriptedDrawOutOfRangeIsRejected) {
    // 16 is the first value past Random(16)'s range of 0 to 15.
    ScopedRandomSource script(std::vector<int>{16});
    EXPECT_THROW(Random(16), std::out_of_range);
}

}  // namespace
