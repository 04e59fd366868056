#pragma once
#include <QMainWindow>
#include <QTextBrowser>
#include <QUrl>

class HelpBook;
class QAction;
class QHelpContentWidget;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QTabWidget;

namespace HelpWindowTexts {
inline const QString kTitle = QStringLiteral("Nápověda – Datorka");
inline const QString kPageTitle = QStringLiteral("%s – Datorka");
inline const QString kContents = QStringLiteral("&Obsah");
inline const QString kSearch = QStringLiteral("&Hledat");
inline const QString kNavigation = QStringLiteral("Navigace");
inline const QString kBack = QStringLiteral("Zpět");
inline const QString kForward = QStringLiteral("Vpřed");
inline const QString kHome = QStringLiteral("Úvod");
inline const QString kQueryHint = QStringLiteral("Hledaná slova");
inline const QString kFind = QStringLiteral("Na&jít");
inline const QString kContentsName = QStringLiteral("Obsah nápovědy");
inline const QString kPageName = QStringLiteral("Stránka nápovědy");
inline const QString kResultsName = QStringLiteral("Nalezené stránky");
inline const QString kNoSearch = QStringLiteral("Hledání není k dispozici: rejstřík nápovědy nelze vytvořit.");
inline const QString kSearching = QStringLiteral("Hledám…");
inline const QString kNothingFound = QStringLiteral("Nic nebylo nalezeno.");
inline const QString kFound = QStringLiteral("Nalezené stránky: %d");
} // namespace HelpWindowTexts

// Shows the pages of the help book; links inside the book are loaded from it.
class HelpBrowser final : public QTextBrowser {
    Q_OBJECT
public:
    explicit HelpBrowser(HelpBook& book, QWidget* parent = nullptr);
    QVariant loadResource(int type, const QUrl& name) override;

private:
    HelpBook& FBook;
};

// The help window: the book's contents and a search on the left, the page on the right,
// back, forward and the start page in the tool bar.
class HelpWindow final : public QMainWindow {
    Q_OBJECT
public:
    // The book must be open and outlive the window.
    explicit HelpWindow(HelpBook& book, QWidget* parent = nullptr);

    void showPage(const QUrl& url);
    QUrl currentPage() const;
    HelpBrowser* browser() const { return FBrowser; }
    QHelpContentWidget* contents() const { return FContents; }
    QAction* backAction() const { return FBack; }
    QAction* forwardAction() const { return FForward; }
    QAction* homeAction() const { return FHome; }

    // Searches the book; the results appear in the search tab.
    void search(const QString& text);
    QListWidget* searchResults() const { return FResults; }

Q_SIGNALS:
    // The search has listed its results.
    void searchFinished(int hits);

private:
    QWidget* createSearchTab();
    void runSearch();
    void listResults(int hits);
    void pageChanged(const QUrl& url);

    HelpBook& FBook;
    HelpBrowser* FBrowser = nullptr;
    QHelpContentWidget* FContents = nullptr;
    QTabWidget* FTabs = nullptr;
    QLineEdit* FQuery = nullptr;
    QListWidget* FResults = nullptr;
    QLabel* FSearchState = nullptr;
    QAction* FBack = nullptr;
    QAction* FForward = nullptr;
    QAction* FHome = nullptr;
    QString FPendingQuery;
    bool FSearchReady = false;
    bool FIndexing = false;
};
