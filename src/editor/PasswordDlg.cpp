/*
 * Builds the password prompt. The constructor creates the labels, the masked edit and the two
 * buttons, and connects OK and Storno to accept and reject. It also registers each control's help
 * context. FormCreate then sets the font and the engraved colour, lays the controls out and
 * centres the dialog. setPrompt writes the text into both labels and lays them out again, because
 * the prompt's width can widen the dialog. typed returns whatever the edit currently holds.
 */
#include "editor/PasswordDlg.h"

#include "data/EntryDocument.h"
#include "editor/MaskedEdit.h"
#include "help/ContextHelp.h"
#include "help/HelpContexts.h"
#include "panel/IsTahomaInstalled.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace {
// The layout at design time, in pixels.
constexpr int kWidth = 313;
constexpr int kHeight = 105;
constexpr int kMargin = 10;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
constexpr int kMaxPasswordLength = 32;
} // namespace

TPasswordDlg::TPasswordDlg(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("PasswordDlg"));
    setWindowTitle(EntryDocumentTexts::kPasswordCaption);

    // Label2 lies under Label1, one pixel right and down, in the highlight colour of
    // buttons: the text looks engraved.
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    // Label2 is created first, so Label1, created later, is stacked above it. Only the one-pixel
    // offset edge of Label2 shows, which gives the engraved look.
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Password = new QLineEdit(this);
    Password->setObjectName(QStringLiteral("Password"));
    MakeMaskedEdit(Password, kMaxPasswordLength);
    OKBtn = new QPushButton(PasswordDlgTexts::kOk, this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(PasswordDlgTexts::kCancel, this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    setHelpContext(Password, HelpContext::PasswordEdit);
    setHelpContext(OKBtn, HelpContext::PasswordOKBtn);
    setHelpContext(CancelBtn, HelpContext::PasswordCancelBtn);
    enableContextHelp(this);

    // FormCreate lays out the empty labels first. setPrompt then lays them out again with the real
    // text, so the final size fits the prompt.
    FormCreate();
    setPrompt(EntryDocumentTexts::kPasswordPrompt);
}

void TPasswordDlg::FormCreate()
{
    // The font is set before PlaceControls, because every size the layout computes comes from the
    // current font's metrics.
    if (IsTahomaInstalled()) {
        QFont f = font();
        f.setFamily(QStringLiteral("Tahoma"));
        setFont(f);
    }
    QPalette engraved = Label2->palette();
    // The dialog's Light colour becomes Label2's text colour, so the offset copy reads as a
    // highlight.
    engraved.setColor(QPalette::WindowText, palette().color(QPalette::Light));
    Label2->setPalette(engraved);

    PlaceControls();

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // Centring uses the size PlaceControls has just fixed. A 313 px wide dialog on a 1920 px
        // area starting at 0 gets x = (1920 - 313) / 2 = 803.
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
    Password->setFocus();
}

void TPasswordDlg::setPrompt(const QString& text)
{
    Label1->setText(text);
    Label2->setText(text);
    PlaceControls();
}

void TPasswordDlg::PlaceControls()
{
    // The designed places; larger text makes the lines and buttons as large as it needs.
    const int labelHeight = qMax(fontMetrics().height() + 2, Label1->sizeHint().height());
    const int buttonWidth = qMax(kButtonWidth, qMax(OKBtn->sizeHint().width(), CancelBtn->sizeHint().width()));
    // The dialog keeps the designed 313 px unless the label or the buttons need more. Two 75 px
    // buttons need 75 * 2 + 10 + 20 = 180 px, so the width stays 313. A label 400 px wide gives
    // 401 + 20 = 421.
    const int width = qMax(kWidth, qMax(Label1->sizeHint().width() + 1, 2 * buttonWidth + kMargin) + 2 * kMargin);
    const int inner = width - 2 * kMargin;
    Label1->setGeometry(kMargin, kMargin, inner, labelHeight);
    Label2->setGeometry(kMargin + 1, kMargin + 1, inner, labelHeight);
    const int editTop = kMargin + labelHeight + 6;
    const int editHeight = qMax(21, Password->sizeHint().height());
    Password->setGeometry(kMargin, editTop, inner, editHeight);
    const int buttonsTop = editTop + editHeight + 10;
    const int buttonHeight = qMax(kButtonHeight, OKBtn->sizeHint().height());
    CancelBtn->setGeometry(width - kMargin - buttonWidth, buttonsTop, buttonWidth, buttonHeight);
    // OK sits directly left of Storno. With width 313 and 75 px buttons, Storno starts at 228 and
    // OK at 313 - 170 + 10 = 153.
    OKBtn->setGeometry(width - 2 * (kMargin + buttonWidth) + kMargin, buttonsTop, buttonWidth, buttonHeight);
    // The height never drops below the designed 105. With a 17 px label and a 21 px edit, editTop
    // is 33, buttonsTop is 64, and 64 + 25 + 10 = 99, so the height is 105.
    setFixedSize(width, qMax(kHeight, buttonsTop + buttonHeight + kMargin));
}

QString TPasswordDlg::typed() const
{
    return Password->text();
}
