#pragma once
#include <QKeySequence>

// Menu shortcuts are written as the numbers the menu tables use: a virtual key code plus
// 0x2000 for Shift, 0x4000 for Ctrl and 0x8000 for Alt (16468 = Ctrl+T, 8313 = Shift+F10).
// Unknown key codes give an empty sequence.
QKeySequence VclShortCut(int value);
