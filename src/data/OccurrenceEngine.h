#pragma once
#include "platform/FileSystem.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class Clock;
class FileAccess;
class DataFileLocations;
class RegistryRoot;

// Which way a walk through the days goes (the search): a day outside the occurrence
// window starts the next window there (forward) or ends it there (backward).
enum class WalkDirection { Forward, Backward };

// One dated line of the occurrence lists: its text and the date key (month × 256 + day).
struct Occurrence {
    QString text;
    std::int32_t key = 0;
    bool operator==(const Occurrence&) const = default;
};

// The lines' texts and the messages of a file that cannot be read.
namespace OccurrenceEngineTexts {
inline const QString kWrongBirthYear = QStringLiteral("%s [špatný rok narození]");
inline const QString kWrongAnniversaryYear = QStringLiteral("%s [špatný rok výročí]");
inline const QString kInvalidPackage = QStringLiteral("Neplatný formát balíčku");
inline const QString kInvalidDataFile = QStringLiteral("Neplatný formát datového souboru");
inline const QString kCannotLoadPackage = QStringLiteral("Nelze načíst balíček „%s“: %s");
inline const QString kCannotLoadDataFile = QStringLiteral("Nelze načíst datový soubor „%s“: %s");
} // namespace OccurrenceEngineTexts

// Turns the stored anniversaries of the public and private data files and of every
// enabled package into the lines of each day, for an occurrence window of 250 days
// that starts at a reference date; the window decides which reminders are listed and
// for which year ages and ordinals are counted.
//
// A reload keeps, per file, what the file gave (cached by the file's identity, so an
// unchanged file is not parsed again) indexed by day of the year; the texts of a day
// are formed when that day is selected, in the order of the lines of FOccurrences.
class OccurrenceEngine {
public:
    static constexpr int kWindowDays = 250;
    // How many days after today the tray may look ahead.
    static constexpr int kMaxAheadDays = 30;

    // currentUser holds the packages' enabled flags; without it every package is read.
    // Every file is read through `files`.
    OccurrenceEngine(const Clock& clock, FileAccess& files, const RegistryRoot* currentUser = nullptr);
    ~OccurrenceEngine();

    // Fixed inputs: full paths (empty or missing files are skipped) and the packages
    // folder with a trailing delimiter (empty: no packages).
    void setDataFiles(const QString& publicFile, const QString& privateFile, const QString& packagesPath);
    // Inputs that may change while the program runs: every reload starts by asking
    // `locations` where the files are now (it must outlive the engine or be unset).
    void setLocations(const DataFileLocations* locations) { FLocations = locations; }
    // The folder of the cached subscribed calendars (empty: none are read). The entries
    // files of the enabled ones of the user's settings are read after the packages, as
    // read-only as they, and in the today-only pass too (the tray tells them).
    void setCalendarsFolder(const QString& folder) { FCalendarsFolder = folder; }
    // Runs between the today-only pass and the window pass of every reload; the tray
    // connects its refresh here.
    void setUpdateTrayIcon(std::function<void()> callback) { FUpdateTrayIcon = std::move(callback); }
    // The today-only pass covers today and the next `days` days (0..kMaxAheadDays), so
    // that the tray refresh can select those days as well without a reload.
    void setAheadDays(int days) { FAheadDays = std::clamp(days, 0, kMaxAheadDays); }
    int aheadDays() const { return FAheadDays; }

    // Rebuilds the lists for a window starting at x, after a today-only pass of the two
    // data files that the tray refresh reads. A failure of a data file ends the reload
    // and reaches the caller; a package's failure is swallowed.
    void ReloadOccurrences(QDate x);
    // The same reload for a first picture: of the lines, only those of x and the days the
    // panel lists after it and of the tray's days are read (the watched names all), so a
    // large file costs the start little. Any other day asked for, the lines of the whole
    // window, or CompleteLines read the rest first: what a caller gets never differs
    // from a full reload.
    void ReloadFirstPicture(QDate x);
    // Reads what ReloadFirstPicture left out; nothing when the lines are complete.
    void CompleteLines();
    bool linesComplete() const { return !FPartial; }
    // The heavy half of CompleteLines, to run on another thread: the files the first
    // picture read in part, read again in full and parsed. The job touches nothing of the
    // engine (only the FileAccess, which must allow a second thread: the real disk does);
    // its result goes to CompleteLinesFrom on the engine's thread, which takes each
    // file that is still the same and reads any other as CompleteLines() would. Null when
    // the lines are complete.
    struct PreparedFiles;
    using PrepareJob = std::function<std::shared_ptr<const PreparedFiles>()>;
    PrepareJob PrepareCompleteLines() const;
    void CompleteLinesFrom(const std::shared_ptr<const PreparedFiles>& prepared);
    // How many days from x on a first picture's reload reads.
    static constexpr int kFirstPictureDays = 32;
    // Reloads when d lies outside the window: for a window starting at d, or, walking
    // backward, for the window that ends at d (so a walk into the past reloads once per
    // window, as one into the future does). A day's lines do not depend on where in the
    // window it lies, so both give the same lines.
    void EnsureWindow(QDate d, WalkDirection direction = WalkDirection::Forward);
    // The lines of the date, in FOccurrences order; reloads when the date is outside
    // the window. A second call for the same date without a reload is free.
    const QStringList& SelectDayEntries(QDate date, WalkDirection direction = WalkDirection::Forward);
    enum class FileRole { DataFile, Package, Calendar };
    // Appends the lines and watched names of one file read for the reference date r.
    // A file that cannot be read raises DatorkaError naming it; the lines it gave
    // before the failure stay.
    void AddFileOccurrences(const QString& path, QDate r, FileRole role = FileRole::DataFile);

    // The names whose name day is highlighted: every birthday and name-day entry of
    // the last pass, in reading order.
    const QStringList& watchedNames() const;
    const QStringList& dayEntries() const { return FDayEntries; }
    // Every line of the last pass in reading order (built on request).
    QList<Occurrence> occurrences();
    QDate windowStart() const { return FWindowStart; }
    QDate windowEnd() const { return FWindowEnd; }
    QDate dayEntriesDate() const { return FDayEntriesDate; }

    // Forgets what the files gave, so that the next reload reads every file again.
    void clearFileCache();

    // The day of `year` on which a yearly entry (birthday, anniversary, event) of the
    // month and day is shown: its own day, and for 29 February in a common year 28
    // February, the last day of the month, as Czech and Slovak law count periods. The
    // age or ordinal is that year's. A reminder keeps its exact date.
    static QDate yearlyDay(int month, int day, int year);
    // Whether a yearly entry of the month and day is shown on the date.
    static bool showsYearlyOn(int month, int day, QDate date) { return yearlyDay(month, day, date.year()) == date; }

    // Date key and the index slot of a day of the year (0..365, leap-year layout).
    static std::int32_t dateKey(QDate d) { return d.month() * 256 + d.day(); }
    static int daySlot(int month, int day);

    struct FileData; // what one file gave
    // Reads the bytes of a data file: the entries until the end or the first failure,
    // whose message it keeps. Raises nothing.
    // `only` (the day slots to index): the lines of other days are passed over.
    using SlotSet = std::bitset<366>;
    static std::shared_ptr<const FileData> parseFile(QByteArrayView bytes, const SlotSet* only = nullptr);

private:
    struct Source {
        std::shared_ptr<const FileData> data;
        QDate reference;
        QDate windowStart;
        QDate windowEnd;
    };

    void clearPass();
    void reload(QDate x, bool firstPicture);
    bool covers(QDate date) const;
    std::shared_ptr<const FileData> fileData(const QString& path, const FileSystem::FileIdentity& id);
    void addCalendars(QDate x);
    const QStringList& packageFiles(const QString& folder);
    QString lineText(const Source& source, int record, int occurrenceYear) const;

    const Clock& FClock;
    FileAccess& FFiles;
    const RegistryRoot* FCurrentUser;
    const DataFileLocations* FLocations = nullptr;
    QString FPublicDataFile;
    QString FPrivateDataFile;
    QString FPackagesPath;
    QString FCalendarsFolder;
    std::function<void()> FUpdateTrayIcon;
    int FAheadDays = 0;

    std::vector<Source> FSources; // FOccurrences and FWatchedNames, by the files that gave them
    mutable QStringList FWatchedNames;
    mutable bool FWatchedStale = false;
    QStringList FDayEntries;
    QDate FWindowStart;
    QDate FWindowEnd;
    QDate FDayEntriesDate;
    // The last reload was a first picture's: only the slots of FCovered are indexed.
    bool FPartial = false;
    SlotSet FCovered;

    struct CachedFile {
        std::shared_ptr<const FileData> data;
        std::uint64_t generation = 0;
    };
    QHash<QString, CachedFile> FFileCache;
    struct CachedListing {
        QString folder;
        std::optional<FileSystem::FileIdentity> identity;
        QStringList files;
    } FListing;
    std::uint64_t FGeneration = 0;
};
