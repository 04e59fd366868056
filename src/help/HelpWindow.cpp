/*
 * Shows the help book in a main window, with the contents tree and a search tab on the left and a
 * browser on the right. HelpBrowser serves qthelp URLs from the book and leaves other schemes to
 * QTextBrowser. Every page change goes through the browser's source. The browser's history signals
 * drive the back and forward actions, and pageChanged keeps the contents selection and the window
 * title in step with the page. The search index is built lazily on the first search. A query made
 * while indexing runs is held back until indexingFinished, and the results are listed on
 * searchingFinished.
 */
#include "help/HelpWindow.h"
#include "help/HelpBook.h"
#include "platform/Error.h"

#include <QAction>
#include <QApplication>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpSearchEngine>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTextDocument>
#include <QToolBar>
#include <QVBoxLayout>

HelpBrowser::HelpBrowser(HelpBook& book, QWidget* parent)
    : QTextBrowser(parent)
    , FBook(book)
{
    setObjectName(QStringLiteral("HelpBrowser"));
    setOpenLinks(true);
    setOpenExternalLinks(false);
}

QVariant HelpBrowser::loadResource(int type, const QUrl& name)
{
    // Pages, images and style sheets of the book arrive as qthelp URLs and are read from the book.
    // HTML and style sheets are returned as UTF-8 text, while other resources such as images get
    // the raw bytes.
    if (name.scheme() == QLatin1String("qthelp")) {
        const QByteArray bytes = FBook.fileData(name);
        if (type == QTextDocument::HtmlResource || type == QTextDocument::StyleSheetResource)
            return QString::fromUtf8(bytes);
        return bytes;
    }
    return QTextBrowser::loadResource(type, name);
}

HelpWindow::HelpWindow(HelpBook& book, QWidget* parent)
    : QMainWindow(parent)
    , FBook(book)
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(HelpWindowTexts::kTitle);
    // The window is not deleted when it is closed, so its owner can show it again with its history
    // intact.
    setAttribute(Qt::WA_DeleteOnClose, false);

    FBrowser = new HelpBrowser(book, this);
    // The contents tree is the help engine's own widget; addTab below puts it into the tab widget.
    FContents = book.engine()->contentWidget();
    FContents->setObjectName(QStringLiteral("HelpContents"));
    FContents->setHeaderHidden(true);
    FContents->setAccessibleName(HelpWindowTexts::kContentsName);
    FBrowser->setAccessibleName(HelpWindowTexts::kPageName);

    FTabs = new QTabWidget(this);
    FTabs->addTab(FContents, HelpWindowTexts::kContents);
    FTabs->addTab(createSearchTab(), HelpWindowTexts::kSearch);

    auto* splitter = new QSplitter(this);
    splitter->addWidget(FTabs);
    splitter->addWidget(FBrowser);
    // Only the page side grows when the window is resized. The left side starts at 270 px wide and
    // the page at 590 px.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({ 270, 590 });
    setCentralWidget(splitter);

    QToolBar* bar = addToolBar(HelpWindowTexts::kNavigation);
    bar->setObjectName(QStringLiteral("HelpToolBar"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    FBack = bar->addAction(style()->standardIcon(QStyle::SP_ArrowBack), HelpWindowTexts::kBack);
    FBack->setShortcut(QKeySequence::Back);
    // Back and forward start disabled and then follow the browser's backwardAvailable and
    // forwardAvailable signals, which are connected below.
    FBack->setEnabled(false);
    FForward = bar->addAction(style()->standardIcon(QStyle::SP_ArrowForward), HelpWindowTexts::kForward);
    FForward->setShortcut(QKeySequence::Forward);
    FForward->setEnabled(false);
    FHome = bar->addAction(style()->standardIcon(QStyle::SP_DirHomeIcon), HelpWindowTexts::kHome);
    FHome->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Home));
    // Esc closes the window, as it closes the popups and dialogs it comes from; the
    // window that asked for help stays as it was.
    auto* close = new QAction(this);
    close->setShortcut(QKeySequence(Qt::Key_Escape));
    // With a window context, Esc acts only while this window is active.
    close->setShortcutContext(Qt::WindowShortcut);
    addAction(close);
    connect(close, &QAction::triggered, this, &QWidget::close);
    connect(FBack, &QAction::triggered, FBrowser, &QTextBrowser::backward);
    connect(FForward, &QAction::triggered, FBrowser, &QTextBrowser::forward);
    // Home goes through showPage, which ignores an empty start URL.
    connect(FHome, &QAction::triggered, this, [this] { showPage(FBook.startPage()); });
    connect(FBrowser, &QTextBrowser::backwardAvailable, FBack, &QAction::setEnabled);
    connect(FBrowser, &QTextBrowser::forwardAvailable, FForward, &QAction::setEnabled);
    connect(FBrowser, &QTextBrowser::sourceChanged, this, &HelpWindow::pageChanged);

    connect(FContents, &QHelpContentWidget::linkActivated, this, &HelpWindow::showPage);
    // A topic opens at a single click, as links do; Enter and a double click still work.
    connect(FContents, &QTreeView::clicked, this, [this](const QModelIndex& index) {
        // A single click opens the clicked item's URL the same way linkActivated does.
        if (const QHelpContentItem* item = FBook.engine()->contentModel()->contentItemAt(index))
            showPage(item->url());
    });
    // The contents are read in the background; open them fully once they are there.
    connect(book.engine()->contentModel(), &QHelpContentModel::contentsCreated, FContents, [this] {
        FContents->expandAll();
        // Contents that arrive after a page is shown could not select that page earlier, so the
        // selection and title are refreshed now.
        pageChanged(FBrowser->source());
    });
    // This covers a contents model that is already filled when the window is built.
    FContents->expandAll();

    QSize size(880, 620);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
    resize(size);
}

QWidget* HelpWindow::createSearchTab()
{
    auto* tab = new QWidget(this);
    auto* layout = new QVBoxLayout(tab);
    FQuery = new QLineEdit(tab);
    FQuery->setObjectName(QStringLiteral("HelpQuery"));
    FQuery->setPlaceholderText(HelpWindowTexts::kQueryHint);
    FQuery->setClearButtonEnabled(true);
    auto* go = new QPushButton(HelpWindowTexts::kFind, tab);
    FSearchState = new QLabel(tab);
    FSearchState->setWordWrap(true);
    FResults = new QListWidget(tab);
    FResults->setObjectName(QStringLiteral("HelpResults"));
    FResults->setAccessibleName(HelpWindowTexts::kResultsName);
    FQuery->setAccessibleName(HelpWindowTexts::kQueryHint);
    layout->addWidget(FQuery);
    layout->addWidget(go);
    layout->addWidget(FSearchState);
    layout->addWidget(FResults, 1);
    connect(FQuery, &QLineEdit::returnPressed, this, &HelpWindow::runSearch);
    connect(go, &QPushButton::clicked, this, &HelpWindow::runSearch);
    // Each result item keeps its page URL under Qt::UserRole. Both activation (Enter or a double
    // click) and a single click open that URL.
    connect(FResults, &QListWidget::itemActivated, this,
        [this](QListWidgetItem* item) { showPage(item->data(Qt::UserRole).toUrl()); });
    connect(FResults, &QListWidget::itemClicked, this,
        [this](QListWidgetItem* item) { showPage(item->data(Qt::UserRole).toUrl()); });
    return tab;
}

void HelpWindow::showPage(const QUrl& url)
{
    // An empty URL is ignored, so the current page stays.
    if (url.isEmpty())
        return;
    FBrowser->setSource(url);
}

QUrl HelpWindow::currentPage() const
{
    return FBrowser->source();
}

void HelpWindow::pageChanged(const QUrl& url)
{
    // The index is invalid for a page that is not in the contents tree; the old selection then
    // stays.
    const QModelIndex index = FContents->indexOf(url);
    if (index.isValid())
        FContents->setCurrentIndex(index);
    const QString title = FBrowser->documentTitle();
    // An untitled page keeps the plain window title.
    setWindowTitle(title.isEmpty() ? HelpWindowTexts::kTitle : formatMessage(HelpWindowTexts::kPageTitle, { title }));
}

void HelpWindow::search(const QString& text)
{
    // Index 1 is the search tab, which the constructor adds second.
    FTabs->setCurrentIndex(1);
    FQuery->setText(text);
    runSearch();
}

void HelpWindow::runSearch()
{
    // Whitespace is collapsed, so a query of spaces only counts as empty and just clears the state
    // line.
    const QString query = FQuery->text().simplified();
    FResults->clear();
    if (query.isEmpty()) {
        FSearchState->clear();
        return;
    }
    QHelpSearchEngine* engine = FBook.searchEngine();
    if (!engine) {
        FSearchState->setText(HelpWindowTexts::kNoSearch);
        return;
    }
    // FSearchReady makes sure the connections and the reindexing happen only once; connecting
    // again would list each result twice.
    if (!FSearchReady) {
        // The first search builds the index of the book; the query waits for it.
        FSearchReady = true;
        FIndexing = true;
        connect(engine, &QHelpSearchEngine::indexingFinished, this, [this, engine] {
            FIndexing = false;
            if (!FPendingQuery.isEmpty())
                engine->search(std::exchange(FPendingQuery, QString()));
        });
        connect(engine, &QHelpSearchEngine::searchingFinished, this, &HelpWindow::listResults);
        engine->reindexDocumentation();
    }
    FSearchState->setText(HelpWindowTexts::kSearching);
    if (FIndexing)
        FPendingQuery = query;
    else
        engine->search(query);
}

void HelpWindow::listResults(int hits)
{
    QHelpSearchEngine* engine = FBook.searchEngine();
    FResults->clear();
    if (engine) {
        // Results 0 to hits are fetched, which is every result found.
        for (const QHelpSearchResult& result : engine->searchResults(0, hits)) {
            auto* item = new QListWidgetItem(result.title(), FResults);
            item->setData(Qt::UserRole, result.url());
            QString snippet = result.snippet();
            // The bold tags are removed and the whitespace collapsed, so the tooltip shows the
            // snippet as plain text on one line.
            snippet.remove(QStringLiteral("<b>")).remove(QStringLiteral("</b>"));
            item->setToolTip(snippet.simplified());
        }
    }
    FSearchState->setText(
        hits == 0 ? HelpWindowTexts::kNothingFound : formatMessage(HelpWindowTexts::kFound, { QString::number(hits) }));
    // The signal is emitted only after the list and the state line are filled.
    Q_EMIT searchFinished(hits);
}
