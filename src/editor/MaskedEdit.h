#pragma once
#include <QLineEdit>

// A password edit that shows every typed character as "*", whatever the style's own mask
// character is, and takes at most `maxLength` characters, none of them a control
// character (PasswordCanBeTyped): pasted text holding one is refused as a whole.
void MakeMaskedEdit(QLineEdit* edit, int maxLength);
