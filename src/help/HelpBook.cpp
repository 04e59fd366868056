/*
 * Finds the help collection and answers page lookups in it. The constructor keeps the folder list
 * and names the first folder's collection path as a provisional answer. open searches the folders
 * in order and sets up a read-only engine. It keeps that engine only after checking the registered
 * book, its file and the "contents" page. Until open succeeds, every page query returns an empty
 * URL. searchEngine builds a second engine, once, over a fresh copy of the collection in the
 * search folder.
 */
#include "help/HelpBook.h"
#include "help/HelpContexts.h"
#include "platform/Error.h"
#include "platform/FileSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHelpEngine>
#include <QHelpLink>
#include <QHelpSearchEngine>

namespace {
const QString kContentsId = QStringLiteral("contents");

QString shownPath(const QString& path)
{
    // Paths in error messages are cleaned and shown with the platform's own separators.
    return QDir::toNativeSeparators(QDir::cleanPath(path));
}
} // namespace

QStringList HelpBook::defaultFolders(const QString& programFolder)
{
    const QDir program(programFolder);
    // For a program folder /opt/x/bin this gives /opt/x/bin, /opt/x/share/datorka/help and
    // /opt/share/datorka/help.
    return { QDir::cleanPath(program.absolutePath()),
        QDir::cleanPath(program.absoluteFilePath(QStringLiteral("../share/datorka/help"))),
        QDir::cleanPath(program.absoluteFilePath(QStringLiteral("../../share/datorka/help"))) };
}

HelpBook::HelpBook(QStringList folders, QString searchFolder)
    : FFolders(std::move(folders))
    , FSearchFolder(std::move(searchFolder))
{
    // With an empty folder list the collection path stays empty, and open fails with kNotFound
    // listing no folders.
    if (!FFolders.isEmpty())
        FCollectionFile = QDir(FFolders.first()).filePath(QLatin1String(kCollectionName));
}

HelpBook::~HelpBook() = default;

bool HelpBook::open()
{
    // After a successful open, further calls return at once and leave the error text untouched.
    if (FEngine)
        return true;
    FError.clear();
    QString found;
    for (const QString& folder : FFolders) {
        const QString candidate = QDir(folder).filePath(QLatin1String(kCollectionName));
        if (QFileInfo(candidate).isFile()) {
            found = candidate;
            break;
        }
    }
    if (found.isEmpty()) {
        QStringList places;
        for (const QString& folder : FFolders)
            places << shownPath(folder);
        FError = formatMessage(HelpBookTexts::kNotFound, { QString::fromLatin1(kCollectionName), places.join(u'\n') });
        return false;
    }
    // The found path is recorded before the remaining checks, so collectionFile names this file
    // even when those checks fail.
    FCollectionFile = found;

    auto engine = std::make_unique<QHelpEngine>(found);
    // An installed collection lies in a folder the user cannot write; nothing is stored.
    engine->setReadOnly(true);
    if (!engine->setupData() || engine->registeredDocumentations().isEmpty()) {
        FError = formatMessage(HelpBookTexts::kDamaged, { shownPath(found) });
        return false;
    }
    const QString book = engine->documentationFileName(engine->registeredDocumentations().constFirst());
    if (!QFileInfo(book).isFile()) {
        FError = formatMessage(HelpBookTexts::kNoBook, { shownPath(book) });
        return false;
    }
    const QList<QHelpLink> start = engine->documentsForIdentifier(kContentsId);
    // A collection counts as usable only if the "contents" identifier resolves to a page whose
    // data is not empty.
    if (start.isEmpty() || engine->fileData(start.constFirst().url).isEmpty()) {
        FError = formatMessage(HelpBookTexts::kDamaged, { shownPath(book) });
        return false;
    }
    // The engine is stored only after every check passes. A failed open therefore leaves isOpen
    // false, and the next open starts over.
    FEngine = std::move(engine);
    return true;
}

QUrl HelpBook::pageFor(const QString& id) const
{
    if (!FEngine)
        return {};
    const QList<QHelpLink> links = FEngine->documentsForIdentifier(id);
    // When an identifier lists several pages, the first one is used.
    return links.isEmpty() ? QUrl() : links.constFirst().url;
}

QUrl HelpBook::startPage() const
{
    return pageFor(kContentsId);
}

bool HelpBook::hasTopic(int context) const
{
    return !pageFor(HelpTopicId(context)).isEmpty();
}

QUrl HelpBook::topicPage(int context) const
{
    const QUrl page = pageFor(HelpTopicId(context));
    // A context without its own page falls back to the start page. That is empty as well when the
    // book is not open.
    return page.isEmpty() ? startPage() : page;
}

QByteArray HelpBook::fileData(const QUrl& url) const
{
    return FEngine ? FEngine->fileData(url) : QByteArray();
}

QList<QUrl> HelpBook::files() const
{
    if (!FEngine)
        return {};
    QList<QUrl> all;
    for (const QString& ns : FEngine->registeredDocumentations())
        all += FEngine->files(ns, QString());
    return all;
}

QHelpSearchEngine* HelpBook::searchEngine()
{
    // The copy is made at most once per HelpBook; later calls reuse the engine built on it.
    if (FSearchCopy)
        return FSearchCopy->searchEngine();
    // The folder is the user's own and closed to others: the index is removed below, and
    // a link planted in its place would have it remove whatever the link points to.
    QString error;
    if (!FEngine || FSearchFolder.isEmpty() || !FileSystem::makePrivateFolder(FSearchFolder, error))
        return nullptr;
    // A fresh copy each run: it refers to the book by path, and the book may have moved
    // or changed since the last run.
    const QString copy = QDir(FSearchFolder).filePath(QLatin1String(kCollectionName));
    // The old copy and the .Kalendo folder beside it are deleted first, so the index is built
    // against the current book.
    QFile::remove(copy);
    FileSystem::removeTree(QDir(FSearchFolder).filePath(QStringLiteral(".Kalendo")));
    // A failed copy or setup returns null and leaves FSearchCopy empty, so the next call tries
    // again.
    if (!FEngine->copyCollectionFile(copy))
        return nullptr;
    auto engine = std::make_unique<QHelpEngine>(copy);
    if (!engine->setupData())
        return nullptr;
    FSearchCopy = std::move(engine);
    return FSearchCopy->searchEngine();
}
