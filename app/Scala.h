#pragma once
// The design's pictures at another density. A whole scale repeats each
// pixel, so nothing blurs; any other resamples smoothly: between the two
// nearest pixels when it grows, over the pixels it covers when it shrinks.
#include <cstdint>
#include <vector>

namespace noce {

// Pixels of four channels each, rows top to bottom, alpha premultiplied
// (so every channel is averaged alike), from w × h to W × H.
std::vector<std::uint8_t> Scala(const std::uint8_t* pixel, int w, int h, int W, int H);

}  // namespace noce
