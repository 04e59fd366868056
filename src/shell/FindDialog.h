#pragma once
#include <QDialog>
#include <QString>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace FindDialogTexts {
inline const QString kCaption = QStringLiteral("Najít");
inline const QString kText = QStringLiteral("&Najít:");
inline const QString kWholeWord = QStringLiteral("Pouze &celá slova");
inline const QString kDirection = QStringLiteral("Směr");
inline const QString kUp = QStringLiteral("Na&horu");
inline const QString kDown = QStringLiteral("&Dolů");
inline const QString kFindNext = QStringLiteral("Na&jít další");
inline const QString kCancel = QStringLiteral("Storno");
} // namespace FindDialogTexts

// The Find dialog of the widget: the text, "whole words only" and the direction, with
// find-next and cancel. It is modeless and lives as long as the window that owns it, so
// the text and the options stay from one search to the next. Case is always ignored,
// so it has no case box.
class TFindDialog final : public QDialog {
    Q_OBJECT
public:
    explicit TFindDialog(QWidget* owner);

    // Shows the dialog (modeless) with its text selected and returns at once.
    void Execute();

    QString FindText() const;
    void setFindText(const QString& text);
    bool WholeWord() const; // frWholeWord
    bool Down() const; // frDown: forward in time

Q_SIGNALS:
    // The find-next button (OnFind).
    void Find();

private:
    void UpdateButtons();

    QLineEdit* FindEdit = nullptr;
    QCheckBox* WholeWordCheck = nullptr;
    QRadioButton* UpRadio = nullptr;
    QRadioButton* DownRadio = nullptr;
    QPushButton* FindNextBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    bool FPlaced = false;
};
