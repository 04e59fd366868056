#pragma once
#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace PasswordDlgTexts {
inline const QString kOk = QStringLiteral("OK");
inline const QString kCancel = QStringLiteral("Storno");
} // namespace PasswordDlgTexts

// The prompt for a locked package's password: "Ochrana balíčku", a label with an
// engraved look, the masked edit, "OK" and "Storno". Fixed size, centred on the screen.
class TPasswordDlg final : public QDialog {
    Q_OBJECT
public:
    explicit TPasswordDlg(QWidget* parent = nullptr);

    // The question above the edit (both labels carry it).
    void setPrompt(const QString& text);
    QString typed() const;

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* Password = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

private:
    void FormCreate();
    // The controls where the design puts them, as large as their texts need.
    void PlaceControls();
};
