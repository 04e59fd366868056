#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <memory>

class QHelpEngine;
class QHelpSearchEngine;

namespace HelpBookTexts {
inline const QString kNotFound
    = QStringLiteral("Soubor nápovědy „%s“ nebyl nalezen. Program ho hledal ve složkách:\n%s");
inline const QString kDamaged = QStringLiteral("Soubor nápovědy „%s“ je poškozený nebo jej nelze číst.");
inline const QString kNoBook = QStringLiteral("Kniha nápovědy „%s“ nebyla nalezena.");
} // namespace HelpBookTexts

// The help book: the collection Kalendo.qhc (with the book Kalendo.qch it registers),
// looked up in a list of folders and opened read-only, so an installed copy is never
// written. Pages are found by the identifiers of the topic contexts.
class HelpBook {
public:
    static constexpr auto kCollectionName = "Kalendo.qhc";

    // Where the collection is looked for, in this order: the program's folder (the build
    // folder), then share/datorka/help beside the folder of an installed program
    // (<prefix>/bin or <prefix>/lib/datorka).
    static QStringList defaultFolders(const QString& programFolder);

    // `searchFolder`: a folder the user may write, for the search index.
    HelpBook(QStringList folders, QString searchFolder);
    ~HelpBook();
    HelpBook(const HelpBook&) = delete;
    HelpBook& operator=(const HelpBook&) = delete;

    // Opens the collection when it is not open yet. On failure error() says which file is
    // missing or cannot be read, and the next call tries again.
    bool open();
    bool isOpen() const { return FEngine != nullptr; }
    QString error() const { return FError; }
    // The collection file in use, or the first place it was looked for.
    QString collectionFile() const { return FCollectionFile; }
    QStringList folders() const { return FFolders; }

    QHelpEngine* engine() const { return FEngine.get(); }
    QUrl startPage() const;
    // The page of a topic context; the start page when the book has none for it.
    QUrl topicPage(int context) const;
    // Whether the book has its own page for the context.
    bool hasTopic(int context) const;
    QByteArray fileData(const QUrl& url) const;
    // Every file of the book.
    QList<QUrl> files() const;

    // The full-text search over the book. The index is built in a copy of the collection
    // in the search folder, since the collection's own folder may not be writable; null
    // when the copy cannot be made. The caller builds the index (reindexDocumentation).
    QHelpSearchEngine* searchEngine();

private:
    QUrl pageFor(const QString& id) const;

    QStringList FFolders;
    QString FSearchFolder;
    QString FCollectionFile;
    QString FError;
    std::unique_ptr<QHelpEngine> FEngine;
    std::unique_ptr<QHelpEngine> FSearchCopy;
};
