/*
 * Turns an existing line edit into a masked password field: a proxy style makes the mask character
 * an asterisk, and a validator refuses any input for which PasswordCanBeTyped is false.
 */
#include "editor/MaskedEdit.h"
#include "data/PasswordLock.h"

#include <QProxyStyle>
#include <QValidator>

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

class TypableValidator final : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override { return PasswordCanBeTyped(input) ? Acceptable : Invalid; }
};
} // namespace

void MakeMaskedEdit(QLineEdit* edit, int maxLength)
{
    auto* style = new AsteriskStyle;
    // The edit becomes the style's parent so the style is deleted with the edit, because
    // QWidget::setStyle does not take ownership of the style it is given.
    style->setParent(edit);
    edit->setStyle(style);
    edit->setEchoMode(QLineEdit::Password);
    edit->setMaxLength(maxLength);
    edit->setValidator(new TypableValidator(edit));
}
