#pragma once
#include "data/EntryTable.h"
#include "data/PasswordLock.h"
#include "data/TextExchange.h"
#include "platform/Error.h"

#include <QStringList>
#include <functional>

class Clock;
class DataFileLocations;
class FileAccess;
class Prompter;
class Regional;

// A record of a loaded data file that this version cannot read (a newer program's
// kind, a date outside 0001..9999, a name that is no valid text). It is never shown or
// edited: every save that writes the rows of its flag writes it back byte for byte,
// after the entries, so nothing the file held is lost.
struct UnreadRecord {
    QByteArray bytes;
    QString flag; // "PUBLIC" or "PRIVATE", as the rows of the same load
    QString file; // the file it was read from, as a clean absolute path
};

// A load stopped by EntryDocument::keepLoading.
struct EntryLoadCancelled { };

// What the overview window edits, without the window: the rows, the lock, the header
// date, and the loading and saving of data and text files. The window binds its grid
// to table(), its lock check box and password edit to the lock, and calls the
// operations below; the export commands use it without any window.
class EntryDocument {
public:
    EntryDocument(const Regional& regional, const Clock& clock, Prompter& prompter, FileAccess& fs,
        DataFileLocations* locations = nullptr);

    EntryTable& table() { return FTable; }
    const EntryTable& table() const { return FTable; }

    // Empties the list and the unread records (nothing happens while a load runs) and
    // forgets failed loads.
    void ClearRows();

    // Appends the entries of a data file or, for ".txt"/".csv", a text file as rows
    // before the empty last row, flagged "PUBLIC" when isPublic, else "PRIVATE".
    // A missing file adds nothing. takeHeaderDate: the file's header date (today when
    // it has none or is missing) becomes the header date. Failures raise DatorkaError;
    // the rows read before stay. A password prompt that is not confirmed ends silently.
    void LoadEntries(const QString& file, bool isPublic, bool takeHeaderDate);
    // Asked every kEntriesPerQuestion entries (or lines) while a file loads, with their
    // number so far; false stops the load with EntryLoadCancelled, and the list keeps
    // only what it had before that file.
    std::function<bool(qint64 entries)> keepLoading;
    static constexpr int kEntriesPerQuestion = 2048;
    // Writes the rows chosen by the flags through a temporary file and a backup.
    void SaveEntries(const QString& file, bool withPrivate, bool withPublic);
    // Overview mode: the public then the private data file. Package mode: the package.
    // False when the user declined the warning about an empty password (nothing saved;
    // the window then puts the focus into the password edit).
    bool SaveChanges();
    // Writes the chosen rows as text lines, replacing the file. The result says how
    // they were written (TextExportNotice gives the window's message).
    TextExport ExportEntries(const QString& file, bool withPrivate, bool withPublic);

    // The records kept unread by the loads since the last ClearRows, in loading order.
    // A window shows KeptUnreadText() in its status line; saving needs nothing more.
    const QList<UnreadRecord>& unreadRecords() const { return FUnread; }
    int unreadCount(const QString& file) const;
    // "Záznamy, kterým tato verze nerozumí, zůstanou beze změny: Datorka.dtx (2)";
    // empty when there are none.
    QString KeptUnreadText() const;

    // Files whose entries were not all read (a failure or a declined password part-way
    // through their load). Saving over such a file would drop the entries that were not
    // read, so SaveEntries refuses it.
    const QStringList& failedLoads() const { return FFailedLoads; }
    bool loadFailed(const QString& file) const;

    // The lock: when set, every save writes a password record (empty for an empty
    // password, otherwise its digest). The password itself is kept in memory only.
    bool locked() const { return FLocked; }
    void setLocked(bool on);
    const QString& password() const { return FPassword; }
    void setPassword(const QString& password);

    double headerDate() const { return FHeaderDate; }
    void setHeaderDate(double day) { FHeaderDate = day; }
    // Package mode when not empty.
    const QString& packageFile() const { return FPackageFile; }
    void setPackageFile(const QString& file);

    // Everything a save of the overview writes, for a recovery file of unsaved edits:
    // the rows (the empty last row left out), the records kept unread, the files not
    // read wholly, the header date and the lock (its digest, never the password).
    struct Snapshot {
        QList<TEntryRow> rows;
        QList<UnreadRecord> unread;
        QStringList failedLoads;
        double headerDate = 0;
        bool locked = false;
        QString lockDigest; // empty: no password
    };
    Snapshot snapshot() const;
    // Puts a snapshot in place of the list; the failed loads of both are kept, so no
    // file read partly then or now is written over. Marks the list modified.
    void restore(const Snapshot& snapshot);

    bool isLoading() const { return FLoading; }
    bool isModified() const { return FModified; }
    void setModified(bool on) { FModified = on; }

    // A text line that breaks the format: returns true to skip it and go on, false to
    // stop reading. Unset: the Abort/Ignore box through the prompter.
    using RejectedLineHandler = std::function<bool(int lineNumber, const QString& message, const QString& line)>;
    void setRejectedLineHandler(RejectedLineHandler handler) { FOnRejectedLine = std::move(handler); }

    static bool isTextFile(const QString& file);

private:
    void loadDataFile(const QString& file, bool isPublic, bool takeHeaderDate);
    void loadTextFile(const QString& file, bool isPublic);
    bool unlock(const QString& record);
    QByteArray readFile(const QString& file);
    void markFailed(const QString& file);
    static bool flagChosen(const QString& flag, bool withPrivate, bool withPublic);

    const Regional& FRegional;
    const Clock& FClock;
    Prompter& FPrompter;
    FileAccess& FFiles;
    DataFileLocations* FLocations;

    EntryTable FTable;
    bool FLocked = false;
    QString FPassword;
    // The digest of a restored lock whose password was not typed in this run.
    QString FLockDigest;
    double FHeaderDate = 0;
    QString FPackageFile;
    bool FLoading = false;
    bool FModified = false;
    QStringList FFailedLoads;
    QList<UnreadRecord> FUnread;
    RejectedLineHandler FOnRejectedLine;
};

namespace EntryDocumentTexts {
// Messages of the lock and of a refused save.
inline const QString kPackageLockedForGood = QStringLiteral("Tento balíček nelze upravovat");
inline const QString kWrongPassword = QStringLiteral("Zadané heslo nesouhlasí");
inline const QString kPasswordCaption = QStringLiteral("Ochrana balíčku");
inline const QString kPasswordPrompt = QStringLiteral("Vložte heslo opravňující vstup do balíčku:");
inline const QString kEmptyPasswordWarning = QStringLiteral(
    "Bylo zadáno nulové heslo. Pokud budete pokračovat, bude balíček uzamčen bez možnosti pozdější editace. "
    "Tento typ zámku je vhodný pouze pokud plánujete balíček šířit a přejete si zabránit jeho úpravám ze "
    "strany ostatních uživatelů. Přejete si pokračovat?");
inline const QString kKeptUnread = QStringLiteral("Záznamy, kterým tato verze nerozumí, zůstanou beze změny: %s");
inline const QString kNotAllRead
    = QStringLiteral("Soubor \"%s\" se nepodařilo celý načíst. Uložením by se ztratily záznamy, které nebyly načteny, "
                     "proto nebyl uložen.");
// One file of kKeptUnread: its name and how many records of it.
inline const QString kUnreadInFile = QStringLiteral("%s (%d)");
inline const QString kNoLocations = QStringLiteral("Umístění datových souborů není známo.");
} // namespace EntryDocumentTexts

// The password typed for a locked file is not its password: the file itself is sound,
// and the message says only that.
class WrongPasswordError final : public DatorkaError {
public:
    using DatorkaError::DatorkaError;
};
