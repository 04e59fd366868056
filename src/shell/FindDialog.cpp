/*
 * Builds the modeless Find dialog and hands its text and options to the caller. The constructor
 * lays out the controls and keeps Find next enabled only while the text holds more than spaces.
 * Execute() shows the dialog and centres it the first time. On Find() the caller reads FindText(),
 * WholeWord() and Down() to run the search.
 */
#include "shell/FindDialog.h"
#include "help/ContextHelp.h"
#include "help/HelpContexts.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

// These window flags leave only a title and a close button.
TFindDialog::TFindDialog(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FindDlg"));
    setWindowTitle(FindDialogTexts::kCaption);
    setModal(false);
    setHelpContext(this, HelpContext::GoToMenu);

    auto* label = new QLabel(FindDialogTexts::kText, this);
    FindEdit = new QLineEdit(this);
    FindEdit->setObjectName(QStringLiteral("FindEdit"));
    FindEdit->setMinimumWidth(200);
    label->setBuddy(FindEdit);

    WholeWordCheck = new QCheckBox(FindDialogTexts::kWholeWord, this);
    WholeWordCheck->setObjectName(QStringLiteral("WholeWordCheck"));

    auto* direction = new QGroupBox(FindDialogTexts::kDirection, this);
    direction->setObjectName(QStringLiteral("DirectionGroup"));
    UpRadio = new QRadioButton(FindDialogTexts::kUp, direction);
    UpRadio->setObjectName(QStringLiteral("UpRadio"));
    DownRadio = new QRadioButton(FindDialogTexts::kDown, direction);
    DownRadio->setObjectName(QStringLiteral("DownRadio"));
    DownRadio->setChecked(true); // forward in time at first
    auto* directionLayout = new QHBoxLayout(direction);
    directionLayout->addWidget(UpRadio);
    directionLayout->addWidget(DownRadio);

    FindNextBtn = new QPushButton(FindDialogTexts::kFindNext, this);
    FindNextBtn->setObjectName(QStringLiteral("FindNextBtn"));
    FindNextBtn->setDefault(true);
    CancelBtn = new QPushButton(FindDialogTexts::kCancel, this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));

    // Row 0 holds the label and the text box spanning two columns, and row 1 the check box and the
    // direction group. Column 3 holds the button stack across both rows.
    auto* grid = new QGridLayout(this);
    grid->addWidget(label, 0, 0);
    grid->addWidget(FindEdit, 0, 1, 1, 2);
    grid->addWidget(WholeWordCheck, 1, 0, 1, 2, Qt::AlignBottom);
    grid->addWidget(direction, 1, 2);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(FindNextBtn);
    buttons->addWidget(CancelBtn);
    buttons->addStretch();
    grid->addLayout(buttons, 0, 3, 2, 1);
    // SetFixedSize sizes the dialog to its contents and keeps the user from resizing it.
    grid->setSizeConstraint(QLayout::SetFixedSize);

    connect(FindEdit, &QLineEdit::textChanged, this, &TFindDialog::UpdateButtons);
    // The trimmed test repeats the rule in UpdateButtons, so Find() never goes out for blank text.
    connect(FindNextBtn, &QPushButton::clicked, this, [this] {
        if (!FindText().trimmed().isEmpty())
            Q_EMIT Find();
    });
    // Esc and the close button do the same.
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    // Sets the button's state for the initial empty text, before any keystroke.
    UpdateButtons();
}

void TFindDialog::UpdateButtons()
{
    // A text of spaces alone would match nearly every day.
    FindNextBtn->setEnabled(!FindText().trimmed().isEmpty());
}

void TFindDialog::Execute()
{
    if (!FPlaced) {
        // First shown in the middle of the screen; later where the user left it.
        adjustSize();
        // Centres on the owner's screen, or on the dialog's own screen when it has no owner,
        // within the area free of panels. For example, a 1920×1040 free area at 0,0 has its centre
        // at 959,519, so a 400×150 dialog moves to 759,444.
        if (QScreen* screen = parentWidget() ? parentWidget()->screen() : this->screen()) {
            const QRect area = screen->availableGeometry();
            move(area.center() - QPoint(width() / 2, height() / 2));
        }
        FPlaced = true;
    }
    show();
    raise();
    activateWindow();
    // With the old text selected, a new search can be typed straight over it.
    FindEdit->setFocus();
    FindEdit->selectAll();
}

QString TFindDialog::FindText() const
{
    return FindEdit->text();
}

void TFindDialog::setFindText(const QString& text)
{
    FindEdit->setText(text);
}

bool TFindDialog::WholeWord() const
{
    return WholeWordCheck->isChecked();
}

bool TFindDialog::Down() const
{
    return DownRadio->isChecked();
}
