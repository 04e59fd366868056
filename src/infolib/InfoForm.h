#pragma once
#include <QDialog>

class QPushButton;
class QTabWidget;
class QTextBrowser;
class QUrl;

// The library's texts, UTF-8. Each use copies them (QString::fromUtf8): the library is
// unloaded after every use, and a QStringLiteral would leave text pointing into it.
namespace InfoFormTexts {
inline constexpr const char* kCaption = "O aplikaci...";
inline constexpr const char* kInformation = "Informace";
inline constexpr const char* kOk = "OK";
inline constexpr const char* kUnknownError = "Neznámá chyba.";
inline constexpr const char* kCannotShow = "Okno „O aplikaci...“ nelze zobrazit.\n";
} // namespace InfoFormTexts

// The "O aplikaci..." window. No Q_OBJECT on purpose: the library is unloaded after
// every use, so it registers no meta-types and leaves nothing behind in Qt's tables.
class TInfoForm final : public QDialog {
public:
    explicit TInfoForm(QWidget* owner);

    QPushButton* Button1 = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QTextBrowser* wwDBRichEdit1 = nullptr;

    // Only web and mail links leave the window; anything else (file:, custom schemes)
    // is ignored, so a page can never start a program or open a local file.
    static bool IsOpenableLink(const QUrl& url);

    void reject() override; // Esc closes with the same result as OK
};

// The info library's own copy of the "Tahoma" test, with its own cache.
bool IsTahomaInstalled();
// The rich text of the "Informace" page.
QString InfoPageHtml();
