// An RGB picture in memory and the colours the picture sets are painted with.
#pragma once

#include <cstdint>
#include <vector>

namespace pictures {

struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
};

// Pixels row by row from the top, three bytes (R, G, B) each, no padding.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
};

}  // namespace pictures
