#pragma once
#include <cstdint>

// One channel of the blend of a text pixel over the skin as the formula gives it: the
// geometric mean t^(3/4) * k^(1/4), rounded, 0 where either is 0. The build writes the
// table of every pair from this function (tools/blend_table_gen.cpp), so the program
// never computes it at run time and cannot disagree with it.
std::uint8_t BlendChannel(int text, int skin);
