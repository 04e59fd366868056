#pragma once
// How the skin picture is laid out, shared by the skin generator and the program.

// Size of the skin and of the widget's window.
constexpr int kSkinWidth = 246;
constexpr int kSkinHeight = 276;

// The palette is divided: index 0 is the transparent magenta, 1 .. kSkinFirstPaperIndex - 1
// the board and the clip, kSkinFirstPaperIndex .. 255 the paper sheet. Tests use the
// division to check that the text lands on paper.
constexpr int kSkinTransparentIndex = 0;
constexpr int kSkinFirstPaperIndex = 96;
