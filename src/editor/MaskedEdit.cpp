#include "editor/MaskedEdit.h"

#include <QProxyStyle>

namespace {
class AsteriskStyle final : public QProxyStyle {
public:
    int styleHint(
        StyleHint hint, const QStyleOption* option, const QWidget* widget, QStyleHintReturn* returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};
} // namespace

void MakeMaskedEdit(QLineEdit* edit, int maxLength)
{
    auto* style = new AsteriskStyle;
    style->setParent(edit);
    edit->setStyle(style);
    edit->setEchoMode(QLineEdit::Password);
    edit->setMaxLength(maxLength);
}
