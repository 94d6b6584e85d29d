// The design's pictures at other densities.
#include <gtest/gtest.h>

#include <set>

#include "app/Scala.h"

namespace noce {
namespace {

using Pixel4 = std::vector<std::uint8_t>;

// A picture of one channel repeated in all four, row by row.
Pixel4 Grigi(const std::vector<int>& valori) {
    // Each value is pushed four times in a row, one byte per channel of the pixel.
    Pixel4 p;
    for (int v : valori)
        for (int c = 0; c < 4; ++c) p.push_back(static_cast<std::uint8_t>(v));
    return p;
}

// Whole factors copy each pixel into a block, and other factors keep pixel centres in line, so 2
// to 3 across puts the middle pixel midway and 0 and 255 give 128. Shrinking averages the covered
// pixels: 0,100 give 50 and 200,40 give 120. A flat 77 stays 77 right to the edges.
TEST(Scala, WholeScalesRepeatPixelsAndOthersBlendNeighboursWithoutDarkeningEdges) {
    struct Caso {
        const char* cosa;
        std::vector<int> sorgente;
        int w, h, W, H;
        std::vector<int> atteso;
    };
    const std::vector<Caso> casi = {
        {"twice: each pixel four times",
         {0, 255, 90, 30},
         2,
         2,
         4,
         4,
         {0, 0, 255, 255, 0, 0, 255, 255, 90, 90, 30, 30, 90, 90, 30, 30}},
        {"three times across only", {10, 200}, 2, 1, 6, 1, {10, 10, 10, 200, 200, 200}},
        {"the same size", {1, 2, 3, 4}, 2, 2, 2, 2, {1, 2, 3, 4}},
        // Centres kept in line: the middle pixel falls between the two.
        {"one and a half", {0, 255}, 2, 1, 3, 1, {0, 128, 255}},
        {"one and a quarter of a flat colour", {77, 77, 77, 77}, 4, 1, 5, 1, {77, 77, 77, 77, 77}},
        {"smaller: the average of what each covers", {0, 100, 200, 40}, 4, 1, 2, 1, {50, 120}},
        {"smaller by a third", {30, 30, 30}, 3, 1, 2, 1, {30, 30}},
    };
    for (const Caso& k : casi) {
        SCOPED_TRACE(k.cosa);
        EXPECT_EQ(Scala(Grigi(k.sorgente).data(), k.w, k.h, k.W, k.H), Grigi(k.atteso));
    }
    // A zero target width gives an empty result.
    EXPECT_TRUE(Scala(Grigi({1}).data(), 1, 1, 0, 3).empty());
}

// In premultiplied form a colour never exceeds its alpha. Green and blue must stay zero, and
// widening 2 pixels to 5 must yield alphas beyond the two in the source.
TEST(Scala, ChannelsStayApartAndTransparencyStaysPremultiplied) {
    // A half-transparent red beside a transparent pixel, premultiplied.
    const Pixel4 p = {128, 0, 0, 128, 0, 0, 0, 0};
    const Pixel4 s = Scala(p.data(), 2, 1, 5, 1);
    ASSERT_EQ(s.size(), 20u);
    std::set<int> alfa;
    for (std::size_t i = 0; i < s.size(); i += 4) {
        EXPECT_LE(s[i], s[i + 3]) << "a colour above its alpha at " << i / 4;
        EXPECT_EQ(s[i + 1], 0);
        EXPECT_EQ(s[i + 2], 0);
        alfa.insert(s[i + 3]);
    }
    EXPECT_GT(alfa.size(), 2u) << "a smooth edge between the two";
}

}  // namespace
}  // namespace noce
