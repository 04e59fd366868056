/*
 * Checks the built help book through HelpBook. Each test makes a HelpBook from the folders to
 * search and a search-cache path, and calls open() first, reading error() when it fails. It then
 * asks for topic pages, file data, the file list or the search engine. Where a test must alter,
 * date or damage the book, it first copies the collection and book into a temporary folder, so the
 * copy under kBuilt is only read. The tests cover topic pages, links, completeness against the
 * sources, where the book is found, that reading writes nothing, the open errors and where the
 * search index lives.
 */
#include "help/HelpBook.h"
#include "help/HelpContexts.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHelpSearchEngine>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Folders set by the build: kBuilt holds the built Kalendo.qhc and Kalendo.qch, and kSources holds
// the source pages the book is checked against.
const QString kBuilt = QStringLiteral(DATORKA_HELP_FOLDER);
const QString kSources = QStringLiteral(DATORKA_HELP_SOURCES);

// SHA-256 of a file's whole content, used to show that a file is unchanged. A file that cannot be
// opened gives an empty array.
QByteArray digest(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// Copies the two files of the built book into folder, creating it and its parents first.
// ASSERT_TRUE only returns from this void function, so after a failed copy the caller carries on
// and fails through the recorded failure.
void copyBook(const QString& folder)
{
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const char* name : { "Kalendo.qhc", "Kalendo.qch" })
        ASSERT_TRUE(
            QFile::copy(QDir(kBuilt).filePath(QLatin1String(name)), QDir(folder).filePath(QLatin1String(name))));
}

// The last component of a help URL's path, so pages are compared by file name alone, whatever
// namespace and folder the URL carries.
QString pageName(const QUrl& url)
{
    return QFileInfo(url.path()).fileName();
}

TEST(HelpBook, EveryTopicContextOpensItsPageOfTheBuiltBook)
{
    // No search cache is given, since this test only reads pages.
    HelpBook book({ kBuilt }, QString());
    ASSERT_TRUE(book.open()) << book.error().toStdString();
    // Which page each topic context opens, and the heading the user sees there.
    const struct {
        int context;
        const char* page;
        const char* heading;
    } topics[] = {
        { 1, "prehled-vyroci.html", "<h1>Přehled výročí</h1>" },
        { 201, "vyber-data.html", "<h1>Výběr data</h1>" },
        { 500, "balicky.html", "<h1>Balíčky svátků a výročí</h1>" },
        { 600, "plocha.html", "<h1>Kalendář na ploše a jeho nabídka</h1>" },
        { 601, "kalendar.html", "<h1>Český a slovenský kalendář jmen</h1>" },
        { 602, "datove-soubory.html", "<h1>Datové soubory</h1>" },
        { 603, "zmena-data.html", "<h1>Změna data a hledání výročí</h1>" },
    };
    // Each context must count as a topic context and have a page. The heading check shows that the
    // page opened is the one with that content, not just a file of that name.
    for (const auto& topic : topics) {
        SCOPED_TRACE(topic.context);
        EXPECT_TRUE(IsTopicContext(topic.context));
        ASSERT_TRUE(book.hasTopic(topic.context));
        const QUrl url = book.topicPage(topic.context);
        EXPECT_EQ(pageName(url), QLatin1String(topic.page));
        EXPECT_TRUE(QString::fromUtf8(book.fileData(url)).contains(QString::fromUtf8(topic.heading)));
    }
    EXPECT_EQ(pageName(book.startPage()), QStringLiteral("index.html"));
    // A context without a page of its own opens the start page.
    EXPECT_FALSE(book.hasTopic(HelpContext::TypePickerList));
    EXPECT_EQ(book.topicPage(HelpContext::TypePickerList), book.startPage());
}

TEST(HelpBook, EveryLinkInsideTheBookLeadsToAPageAndAnchorThatExist)
{
    HelpBook book({ kBuilt }, QString());
    ASSERT_TRUE(book.open()) << book.error().toStdString();
    // Captures the double-quoted value of every href or src attribute. Single-quoted or unquoted
    // values are not matched, so they go unchecked.
    const QRegularExpression link(QStringLiteral(R"re((?:href|src)\s*=\s*"([^"]*)")re"));
    // Breadth-first crawl from the start page. reached holds each page's URL string once it is
    // queued, so a page linked from many others is read once and cycles end.
    QSet<QString> reached { book.startPage().toString() };
    QList<QUrl> todo { book.startPage() };
    int links = 0;
    while (!todo.isEmpty()) {
        const QUrl page = todo.takeFirst();
        const QString html = QString::fromUtf8(book.fileData(page));
        for (auto it = link.globalMatch(html); it.hasNext();) {
            const QString target = it.next().captured(1);
            SCOPED_TRACE((pageName(page) + QStringLiteral(" → ") + target).toStdString());
            ++links;
            // Relative links resolve against the current page; a resolved scheme other than qthelp
            // means the link leaves the book.
            const QUrl resolved = page.resolved(QUrl(target));
            ASSERT_EQ(resolved.scheme(), QStringLiteral("qthelp")) << "a link out of the book";
            QUrl file = resolved;
            // The fragment is dropped so that the file itself is fetched; empty data means the
            // target file is absent.
            file.setFragment(QString());
            const QByteArray data = book.fileData(file);
            ASSERT_FALSE(data.isEmpty()) << "no such file in the book";
            if (resolved.hasFragment()) {
                // An anchor counts only as a literal id="…" attribute in the target file, so name=
                // anchors or single-quoted ids fail here.
                const QString anchor = QStringLiteral("id=\"%1\"").arg(resolved.fragment());
                EXPECT_TRUE(QString::fromUtf8(data).contains(anchor)) << "no such anchor";
            }
            // Only HTML targets are crawled further; stylesheets and images are checked to exist
            // but are not parsed.
            if (file.path().endsWith(QLatin1String(".html")) && !reached.contains(file.toString())) {
                reached.insert(file.toString());
                todo << file;
            }
        }
    }
    // A floor on the count keeps the test from passing with nothing checked, if the start page
    // came back empty or the pattern stopped matching.
    EXPECT_GT(links, 30);
    // Every page of the book can be reached from the start page.
    for (const QUrl& url : book.files()) {
        if (url.path().endsWith(QLatin1String(".html"))) {
            EXPECT_TRUE(reached.contains(url.toString())) << url.toString().toStdString();
        }
    }
}

TEST(HelpBook, TheBookHoldsEverySourcePage)
{
    HelpBook book({ kBuilt }, QString());
    ASSERT_TRUE(book.open()) << book.error().toStdString();
    // A set of file names, so one name in two folders of the book counts once.
    QSet<QString> inBook;
    for (const QUrl& url : book.files())
        inBook.insert(pageName(url));
    // Only the top level of kSources is listed, and only .html and .css files.
    const QStringList sources = QDir(kSources).entryList({ QStringLiteral("*.html"), QStringLiteral("*.css") });
    ASSERT_FALSE(sources.isEmpty());
    for (const QString& source : sources)
        EXPECT_TRUE(inBook.contains(source)) << source.toStdString();
    // With every source found, equal sizes mean the book holds no file name beyond these sources.
    EXPECT_EQ(inBook.size(), sources.size());
}

TEST(HelpBook, FoundNextToTheProgramOrWhereAnInstallPutsIt)
{
    // For a program in /opt/x/bin the search order is its own folder, then share/datorka/help
    // under its parent, then the same under its grandparent.
    EXPECT_EQ(HelpBook::defaultFolders(QStringLiteral("/opt/x/bin")),
        QStringList({ "/opt/x/bin", "/opt/x/share/datorka/help", "/opt/share/datorka/help" }));

    // Both layouts lead to one prefix. For prefix/bin the second candidate matches, and for
    // prefix/lib/datorka the parent is prefix/lib, so the third candidate, two levels up, does.
    for (const char* program : { "bin", "lib/datorka" }) {
        SCOPED_TRACE(program);
        QTemporaryDir prefix;
        ASSERT_TRUE(prefix.isValid());
        const QString programFolder = prefix.filePath(QLatin1String(program));
        ASSERT_TRUE(QDir().mkpath(programFolder));
        const QString installed = prefix.filePath(QStringLiteral("share/datorka/help"));
        copyBook(installed);
        HelpBook book(HelpBook::defaultFolders(programFolder), QString());
        ASSERT_TRUE(book.open()) << book.error().toStdString();
        // The collection must come from the installed copy; the program folder stays empty.
        EXPECT_EQ(QFileInfo(book.collectionFile()).absolutePath(), QFileInfo(installed).absoluteFilePath());
        EXPECT_FALSE(book.fileData(book.topicPage(500)).isEmpty());
    }
}

TEST(HelpBook, ReadingTheBookWritesNothing)
{
    QTemporaryDir folder;
    copyBook(folder.path());
    const QString collection = folder.filePath(QStringLiteral("Kalendo.qhc"));
    // Fingerprint taken before the book is opened and compared once the HelpBook is destroyed.
    const QByteArray before = digest(collection);
    // A copied book is newer than its registration; a writable engine would register it
    // again.
    QFile(folder.filePath(QStringLiteral("Kalendo.qch")))
        .setFileTime(QDateTime::currentDateTime().addDays(1), QFileDevice::FileModificationTime);
    {
        // Scoped so that the HelpBook and whatever it holds open are released before the files are
        // checked.
        HelpBook book({ folder.path() }, QString());
        ASSERT_TRUE(book.open()) << book.error().toStdString();
        EXPECT_FALSE(book.fileData(book.topicPage(1)).isEmpty());
    }
    EXPECT_EQ(digest(collection), before);
    // An exact listing that includes hidden entries, so opening may leave no journal, lock or
    // index file beside the book.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
        QStringList({ "Kalendo.qch", "Kalendo.qhc" }));
}

TEST(HelpBook, AMissingOrDamagedBookIsNamed)
{
    // Two empty folders: the not-found message must name the file and every folder searched.
    QTemporaryDir a;
    QTemporaryDir b;
    {
        HelpBook book({ a.path(), b.path() }, QString());
        EXPECT_FALSE(book.open());
        EXPECT_TRUE(book.error().contains(QStringLiteral("„Kalendo.qhc“ nebyl nalezen")));
        EXPECT_TRUE(book.error().contains(a.path()));
        EXPECT_TRUE(book.error().contains(b.path()));
    }
    // A collection that is no collection.
    QFile junk(a.filePath(QStringLiteral("Kalendo.qhc")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // 4096 bytes of 'x' under the collection's name make a file that exists but cannot be read as
    // a collection, which has its own message.
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    {
        HelpBook book({ a.path() }, QString());
        EXPECT_FALSE(book.open());
        EXPECT_EQ(book.error(),
            QStringLiteral("Soubor nápovědy „%1“ je poškozený nebo jej nelze číst.").arg(junk.fileName()));
    }
    // A collection without its book, then with a damaged one.
    QTemporaryDir c;
    copyBook(c.path());
    const QString bookFile = c.filePath(QStringLiteral("Kalendo.qch"));
    // The collection stays but its book is removed, which must be reported with the book's path.
    ASSERT_TRUE(QFile::remove(bookFile));
    {
        HelpBook book({ c.path() }, QString());
        EXPECT_FALSE(book.open());
        EXPECT_EQ(book.error(), QStringLiteral("Kniha nápovědy „%1“ nebyla nalezena.").arg(bookFile));
    }
    QFile damaged(bookFile);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // 2048 zero bytes as the book; only the path is required in the message, whatever the wording.
    damaged.write(QByteArray(2048, '\0'));
    damaged.close();
    {
        HelpBook book({ c.path() }, QString());
        EXPECT_FALSE(book.open());
        EXPECT_TRUE(book.error().contains(bookFile)) << book.error().toStdString();
    }
    // Put right, the next attempt opens it.
    ASSERT_TRUE(QFile::remove(bookFile));
    ASSERT_TRUE(QFile::copy(QDir(kBuilt).filePath(QStringLiteral("Kalendo.qch")), bookFile));
    // A fresh HelpBook over the same folder opens once the good book is back, so a failed open
    // leaves nothing that blocks the next.
    HelpBook book({ c.path() }, QString());
    EXPECT_TRUE(book.open()) << book.error().toStdString();
}

TEST(HelpBook, SearchFindsWordsWithoutTheirAccents)
{
    QTemporaryDir shipped;
    QTemporaryDir cache;
    copyBook(shipped.path());
    // Only here is a cache path given; this is where the search index is kept.
    HelpBook book({ shipped.path() }, cache.filePath(QStringLiteral("help")));
    ASSERT_TRUE(book.open());
    QHelpSearchEngine* search = book.searchEngine();
    ASSERT_NE(search, nullptr);
    QSignalSpy indexed(search, &QHelpSearchEngine::indexingFinished);
    // Indexing runs asynchronously, so the spy waits up to 20 seconds for indexingFinished before
    // any search.
    search->reindexDocumentation();
    ASSERT_TRUE(indexed.wait(20000));
    const struct {
        const char* query;
        const char* page;
    } cases[] = { { "heslo", "balicky.html" }, { "zaloha", "prehled-vyroci.html" }, { "PRIPOMENUTI", "plocha.html" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        // A new spy for each query, so a searchingFinished from an earlier query cannot end this
        // wait.
        QSignalSpy found(search, &QHelpSearchEngine::searchingFinished);
        search->search(QString::fromUtf8(c.query));
        ASSERT_TRUE(found.wait(20000));
        QStringList pages;
        // All results are fetched, from 0 up to the count, so the page may be anywhere in the
        // ranking.
        for (const QHelpSearchResult& result : search->searchResults(0, search->searchResultCount()))
            pages << pageName(result.url());
        EXPECT_TRUE(pages.contains(QLatin1String(c.page))) << pages.join(u' ').toStdString();
    }
    // The index lives with the user, not beside the shipped book.
    EXPECT_EQ(QDir(shipped.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size(), 2);
}

// The search index is removed and made anew in the cache at each start: a link planted
// there, in place of the index or of the whole folder, is removed, and what it points to
// stays as it was.
TEST(HelpBook, TheSearchCacheNeverFollowsALink)
{
    QTemporaryDir shipped;
    QTemporaryDir cache;
    copyBook(shipped.path());
    // A folder beside the help folder holding a file; if that file survives, no removal went
    // through a link.
    const QString victim = cache.filePath(QStringLiteral("victim"));
    ASSERT_TRUE(QDir().mkpath(victim));
    QFile kept(victim + QStringLiteral("/keep.txt"));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.write("data");
    kept.close();

    // Two rounds: first a link in place of the index inside a real help folder, then a link in
    // place of the help folder itself.
    for (const char* planted : { "help/.Kalendo", "help" }) {
        SCOPED_TRACE(planted);
        const QString folder = cache.filePath(QStringLiteral("help"));
        ASSERT_TRUE(QDir(folder).removeRecursively());
        const QString link = cache.filePath(QLatin1String(planted));
        // When the link itself takes the help folder's place, no real folder is made first.
        if (link != folder) {
            ASSERT_TRUE(QDir().mkpath(folder));
        }
        ASSERT_TRUE(QFile::link(victim, link));

        HelpBook book({ shipped.path() }, folder);
        ASSERT_TRUE(book.open());
        EXPECT_NE(book.searchEngine(), nullptr);
        // After open, the victim's file must be intact, and neither the folder nor the index entry
        // may be a link.
        EXPECT_TRUE(QFile::exists(victim + QStringLiteral("/keep.txt")));
        EXPECT_FALSE(QFileInfo(folder).isSymLink());
        EXPECT_FALSE(QFileInfo(folder + QStringLiteral("/.Kalendo")).isSymLink());
        // 0x0077 masks every group and other permission bit of QFileDevice::Permissions, so the
        // folder must give access to its owner alone.
        EXPECT_EQ(QFileInfo(folder).permissions() & 0x0077, 0) << "only the user may enter the cache";
    }
}
} // namespace
