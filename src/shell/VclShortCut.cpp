/*
 * Turns a menu-table shortcut number into a Qt key sequence: the low byte picks the key, and three
 * higher bits add Shift, Ctrl and Alt.
 */
#include "shell/VclShortCut.h"

QKeySequence VclShortCut(int value)
{
    // Zero and negative numbers mean no shortcut.
    if (value <= 0)
        return {};
    // Bits above the low byte other than the three modifier bits are ignored.
    const int vk = value & 0xFF;
    int key = 0;
    // Letters and digits use their own character codes; 112 to 135 are taken as F1 to F24 in
    // order, so 8304 (0x2000 + 112) gives Shift+F1.
    if (vk >= 'A' && vk <= 'Z')
        key = Qt::Key_A + (vk - 'A');
    else if (vk >= '0' && vk <= '9')
        key = Qt::Key_0 + (vk - '0');
    else if (vk >= 112 && vk <= 135)
        key = Qt::Key_F1 + (vk - 112);
    else {
        // Any other code outside this table gives an empty sequence, with modifiers or without.
        switch (vk) {
        case 8:
            key = Qt::Key_Backspace;
            break;
        case 9:
            key = Qt::Key_Tab;
            break;
        case 13:
            key = Qt::Key_Return;
            break;
        case 27:
            key = Qt::Key_Escape;
            break;
        case 32:
            key = Qt::Key_Space;
            break;
        case 33:
            key = Qt::Key_PageUp;
            break;
        case 34:
            key = Qt::Key_PageDown;
            break;
        case 35:
            key = Qt::Key_End;
            break;
        case 36:
            key = Qt::Key_Home;
            break;
        case 37:
            key = Qt::Key_Left;
            break;
        case 38:
            key = Qt::Key_Up;
            break;
        case 39:
            key = Qt::Key_Right;
            break;
        case 40:
            key = Qt::Key_Down;
            break;
        case 45:
            key = Qt::Key_Insert;
            break;
        case 46:
            key = Qt::Key_Delete;
            break;
        default:
            return {};
        }
    }
    int modifiers = 0;
    if (value & 0x2000)
        modifiers |= Qt::SHIFT;
    if (value & 0x4000)
        modifiers |= Qt::CTRL;
    if (value & 0x8000)
        modifiers |= Qt::ALT;
    return QKeySequence(key | modifiers);
}
