// The look of each picture set: square colours and how the two sides' pieces are painted.
#pragma once

#include "pictures/image.h"

namespace pictures {

struct ColourScheme {
    Rgb light_square;
    Rgb dark_square;
    Rgb white_body;
    Rgb white_line;             // outline and inner detail of White's pieces
    double white_line_width;    // outline, pixels, centred on the glyph's edge
    double white_detail_width;  // inner detail lines, pixels
    Rgb black_body;
    Rgb black_detail;         // inner detail lines of Black's pieces
    Rgb black_edge;           // thin rim that keeps Black's pieces visible on dark squares
    double black_edge_width;  // pixels, centred on the glyph's edge
};

// Classic wood: the set every program shows first.
inline constexpr ColourScheme kWoodScheme = {
    .light_square = {0xf0, 0xd9, 0xb5},
    .dark_square = {0xb5, 0x88, 0x63},
    .white_body = {0xff, 0xff, 0xff},
    .white_line = {0x1a, 0x1a, 0x1a},
    .white_line_width = 1.8,
    .white_detail_width = 1.1,
    .black_body = {0x14, 0x14, 0x14},
    .black_detail = {0xe8, 0xe8, 0xe8},
    .black_edge = {0xf4, 0xf0, 0xe6},
    .black_edge_width = 2.0,
};

// Green and cream, so that switching sets is plainly visible.
inline constexpr ColourScheme kGreenScheme = {
    .light_square = {0xee, 0xee, 0xd2},
    .dark_square = {0x76, 0x96, 0x56},
    .white_body = {0xfa, 0xfa, 0xf4},
    .white_line = {0x30, 0x30, 0x30},
    .white_line_width = 2.2,
    .white_detail_width = 1.3,
    .black_body = {0x26, 0x26, 0x2a},
    .black_detail = {0xd0, 0xd0, 0xc8},
    .black_edge = {0xe6, 0xe6, 0xdc},
    .black_edge_width = 1.6,
};

}  // namespace pictures
