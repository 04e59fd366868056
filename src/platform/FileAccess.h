#pragma once
#include "platform/Error.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

// The most a data or settings file may hold. No real list comes near it (100,000
// entries take about 3 MB); a larger file is refused before it is read, so a link to
// /dev/zero or a sparse file of gigabytes cannot fill the memory.
inline constexpr qint64 kMaxDataFileSize = 64 * 1024 * 1024;

// What a path names, links followed.
enum class FileKind { Missing, Regular, Folder, Fifo, Device, Socket, Other };

// The reason shown for a path that is there but is no regular file ("It is a folder,
// not a file."), and for a file over the limit.
QString NotAFileReason(FileKind kind);
QString TooLargeReason(qint64 limit);
// The system's reason for an error number in Czech: the reasons a user meets with files
// in the program's words (the system's own catalogue is often not installed), the rest
// as the system says them.
QString SystemErrorReason(int error);

// The platform's messages about files: %s the path, then the system's reason.
namespace FileAccessTexts {
inline const QString kCannotOpenFile = QStringLiteral("Soubor „%s“ nelze otevřít. %s");
inline const QString kCannotCreateFile = QStringLiteral("Soubor „%s“ nelze vytvořit. %s");
inline const QString kCannotWriteFile = QStringLiteral("Do souboru „%s“ nelze zapsat. %s");
inline const QString kCannotDeleteFile = QStringLiteral("Soubor „%s“ nelze odstranit. %s");
inline const QString kCannotRenameFile = QStringLiteral("Soubor „%s“ nelze přejmenovat na „%s“. %s");
// The reasons of the file checks.
inline const QString kMissing = QStringLiteral("Soubor nebo složka neexistuje.");
inline const QString kAccessDenied = QStringLiteral("Přístup byl odepřen.");
inline const QString kReadOnlyFileSystem = QStringLiteral("Disk je připojen jen pro čtení.");
inline const QString kNoSpace = QStringLiteral("Na disku není volné místo.");
inline const QString kQuota = QStringLiteral("Byla překročena disková kvóta.");
inline const QString kExists = QStringLiteral("Soubor již existuje.");
inline const QString kNotAFolder = QStringLiteral("Část cesty není složka.");
inline const QString kIsAFolder = QStringLiteral("Je to složka.");
inline const QString kNameTooLong = QStringLiteral("Název souboru je příliš dlouhý.");
inline const QString kTooManyLinks = QStringLiteral("Cesta vede přes příliš mnoho odkazů.");
inline const QString kInputOutput = QStringLiteral("Chyba při čtení nebo zápisu na disk.");
inline const QString kBusy = QStringLiteral("Soubor nebo zařízení je právě používáno.");
inline const QString kTooManyOpen = QStringLiteral("Je otevřeno příliš mnoho souborů.");
inline const QString kOtherDisk = QStringLiteral("Soubor nelze přesunout na jiný disk.");
inline const QString kFolder = QStringLiteral("Je to složka, ne soubor.");
inline const QString kFifo = QStringLiteral("Je to pojmenovaná roura (FIFO), ne soubor.");
inline const QString kDevice = QStringLiteral("Je to zařízení, ne soubor.");
inline const QString kSocket = QStringLiteral("Je to soket, ne soubor.");
inline const QString kNotRegular = QStringLiteral("Není to obyčejný soubor.");
inline const QString kTooLarge
    = QStringLiteral("Soubor je větší než %d MB, víc, než potřebuje jakýkoli seznam výročí.");
inline const QString kForeignLink = QStringLiteral("Je to symbolický odkaz, který patří jinému uživateli.");
inline const QString kReadOnly = QStringLiteral("Soubor je jen pro čtení: nesmíte jej měnit.");
} // namespace FileAccessTexts

// A file being written. Each step reports failure with a reason in errorString().
class WritableFile {
public:
    explicit WritableFile(QString path)
        : FPath(std::move(path))
    {
    }
    virtual ~WritableFile() = default;
    const QString& path() const { return FPath; }
    virtual bool write(QByteArrayView data) = 0;
    // Pushes the written bytes through every cache down to the disk.
    virtual bool flush() = 0;
    virtual bool close() = 0;
    virtual QString errorString() const = 0;

private:
    QString FPath;
};

// A file being read from the start, a part at a time.
class ReadableFile {
public:
    virtual ~ReadableFile() = default;
    // Up to `size` bytes into `buffer`: their number, 0 at the end, -1 on an error.
    virtual qint64 read(char* buffer, qint64 size) = 0;
    virtual QString errorString() const = 0;
};

// The file operations that reading and replacing files need, so that tests can make any
// one of them fail (or stop dead, as a killed process does). Every failing call gives
// the reason in `error`.
class FileAccess {
public:
    virtual ~FileAccess() = default;

    virtual FileKind kind(const QString& path) const = 0;
    // Anything at all is there (a folder or a FIFO too: reading it says what it is).
    bool exists(const QString& path) const { return kind(path) != FileKind::Missing; }
    // The bytes of a regular file of at most `limit` bytes. Anything else is not read
    // (and never opened in a way that could wait for a writer): the error says what it is.
    virtual bool readAll(const QString& path, QByteArray& out, QString& error, qint64 limit = kMaxDataFileSize) = 0;
    // A regular file opened to be read a part at a time, of any size (the same checks as
    // readAll). By default the whole file is read at once.
    virtual std::unique_ptr<ReadableFile> openForReading(const QString& path, QString& error);

    // Where a write to `path` lands: a symbolic link is followed to the file it names
    // (a data file kept in a synced folder through a link stays there). Fails for a link
    // that belongs to another user, who could point it at any of the user's files.
    virtual bool writeTarget(const QString& path, QString& target, QString& error)
    {
        (void)error;
        target = path;
        return true;
    }
    // Empty when the file at `path` may be replaced by the user (or nothing is there);
    // otherwise the reason: it is read-only, or it is no regular file.
    virtual QString replaceRefusal(const QString& path) const = 0;
    // A new, empty file in the folder of `prefix` whose name starts with `prefix` and that
    // no other file had: created exclusively, never through a link, so nothing planted
    // under a guessable name is written through. It takes the permissions (and group,
    // where allowed) of the file at `likeFile` when there is one.
    virtual std::unique_ptr<WritableFile> createUnique(const QString& prefix, const QString& likeFile, QString& error)
        = 0;
    // A second name, starting with `prefix`, for the file at `existing`, which stays as it
    // is: a hard link, or a copy where the file system has none. The new name.
    virtual std::optional<QString> duplicate(const QString& existing, const QString& prefix, QString& error) = 0;
    // Puts the file `from` in the place of `to` in one step: `to` names the old file or
    // the new one at every moment.
    virtual bool replace(const QString& from, const QString& to, QString& error) = 0;
    virtual bool remove(const QString& path, QString& error) = 0;
    // The names of the regular files (hidden ones too, links as what they name) in
    // `folder` that end with `suffix`, letter case ignored, in order of name.
    virtual QStringList fileNames(const QString& folder, const QString& suffix) const = 0;
    // A new file at exactly `path` with `bytes`, made only when nothing has that name and
    // never through a link; a file that could not be written whole is removed again.
    virtual bool createNew(const QString& path, QByteArrayView bytes, QString& error) = 0;
    // Gives the file `from` the name `to`, refused when anything has that name already.
    virtual bool rename(const QString& from, const QString& to, QString& error) = 0;
    // Lets only the owner read and write the file at `path` (a file of unsaved entries
    // kept for the next start). Where files have no such permissions it does nothing.
    virtual bool makeOwnerOnly(const QString& path, QString& error)
    {
        (void)path;
        (void)error;
        return true;
    }
    // Makes the renames in the folder of `path` durable; a folder that cannot be synced
    // is no failure of the caller.
    virtual void syncFolder(const QString& path) { (void)path; }
    // Removes what saves that were killed left in the folder of the prefixes (all in one
    // folder): files named as createUnique names them for one of `prefixes`, or for any
    // "NAME.$$$", that are older than a day, regular files (never a link) and the user's
    // own. What cannot be removed stays; no save fails for it.
    virtual void removeLeftovers(const QStringList& prefixes) { (void)prefixes; }
};

// A replace that failed: which step, for which file, and why; message() is the
// platform's message for it.
class FileWriteError : public DatorkaError {
public:
    enum Step { Refused, Create, Write, Backup, Replace };
    FileWriteError(Step step, QString file, QString reason, QString message);
    Step step() const { return FStep; }
    const QString& file() const { return FFile; }
    const QString& reason() const { return FReason; }

private:
    Step FStep;
    QString FFile;
    QString FReason;
};

// Names next to the file being replaced: the prefix of its temporary files and the
// backup (empty: no backup is kept).
struct ReplaceNames {
    QString temporaryPrefix;
    QString backup;
    // The new file is the owner's alone (0600) before anything is written into it.
    bool ownerOnly = false;
};

// Replaces the contents of the file at `path` (links followed) with `bytes` so that the
// name holds the old or the new contents at every moment, also when the process is
// killed or the disk is full: a new file with a unique name is written, flushed to the
// disk and then renamed over the old one. With a backup name, the old file first gets
// that second name (a hard link or a copy; it is never moved away). The new file keeps
// the old one's permissions. A file the user may not write, or that is no regular file,
// is refused. Raises FileWriteError; then the old file and its backup are as they were
// and no temporary file is left.
void ReplaceFileContents(FileAccess& fs, const QString& path, QByteArrayView bytes,
    const std::function<ReplaceNames(const QString& target)>& namesFor);

// The real disk.
class LocalFileAccess final : public FileAccess {
public:
    FileKind kind(const QString& path) const override;
    bool readAll(const QString& path, QByteArray& out, QString& error, qint64 limit = kMaxDataFileSize) override;
    std::unique_ptr<ReadableFile> openForReading(const QString& path, QString& error) override;
    bool writeTarget(const QString& path, QString& target, QString& error) override;
    QString replaceRefusal(const QString& path) const override;
    std::unique_ptr<WritableFile> createUnique(const QString& prefix, const QString& likeFile, QString& error) override;
    std::optional<QString> duplicate(const QString& existing, const QString& prefix, QString& error) override;
    bool replace(const QString& from, const QString& to, QString& error) override;
    bool remove(const QString& path, QString& error) override;
    QStringList fileNames(const QString& folder, const QString& suffix) const override;
    bool createNew(const QString& path, QByteArrayView bytes, QString& error) override;
    bool rename(const QString& from, const QString& to, QString& error) override;
    bool makeOwnerOnly(const QString& path, QString& error) override;
    void syncFolder(const QString& path) override;
    void removeLeftovers(const QStringList& prefixes) override;

    // The one instance the program needs.
    static LocalFileAccess& instance();
};
