#include "data/OccurrenceEngine.h"

#include "data/AnniversaryKind.h"
#include "data/DataFile.h"
#include "data/DataFileLocations.h"
#include "data/Subscriptions.h"
#include "platform/Clock.h"
#include "platform/DayNumber.h"
#include "platform/Error.h"
#include "platform/FileAccess.h"
#include "platform/Registry.h"
#include "platform/ValueStream.h"

#include <QDir>
#include <algorithm>
#include <optional>

using namespace OccurrenceEngineTexts;

namespace {
constexpr int kSlots = 366;
// An index larger than this no longer stays in the processor's cache between two days.
constexpr std::size_t kPrefetchAbove = std::size_t(1) << 20;

// A tag no data file has before its entry list.
struct UnknownHeaderTag { };

// The year of the first day on or after `from` on which a yearly entry of the month
// and day is shown.
int firstYearOnOrAfter(QDate from, int month, int day)
{
    const int year = from.year();
    return OccurrenceEngine::yearlyDay(month, day, year) >= from ? year : year + 1;
}

void skipBytes(ValueReader& reader, int n)
{
    for (int i = 0; i < n; ++i)
        reader.readByte();
}

// Passes over whatever a data file carries before its entry list (the password
// record, the header date) without reading it.
void skipHeader(ValueReader& reader)
{
    for (;;) {
        switch (reader.peekTag()) {
        case 0:
        case 8:
        case 9:
            reader.readTag();
            break;
        case 2:
        case 3:
        case 4:
        case 5:
        case 6:
        case 12:
        case 18:
        case 20:
            reader.skipValue();
            break;
        case 15:
            reader.readTag();
            skipBytes(reader, 4);
            break;
        case 16:
        case 17:
        case 19:
            reader.readTag();
            skipBytes(reader, 8);
            break;
        case 1:
            reader.readListBegin();
            return;
        case -1:
            reader.readTag(); // the data ended: the reader's error
            return;
        default:
            throw UnknownHeaderTag();
        }
    }
}
} // namespace

struct OccurrenceEngine::FileData {
    FileSystem::FileIdentity identity;
    // Entries that can give a line (kinds 0 to 3 with a date of the calendar), ordered by
    // day slot and within a slot by file order: slotStart[s] .. slotStart[s + 1]. Their
    // names lie in one block in the same order, so a walk through the days reads
    // memory front to back instead of jumping between scattered strings, which at
    // 100,000 entries no cache holds.
    struct Record {
        std::uint32_t nameAt; // in names
        std::uint32_t nameLength;
        QDate date;
        std::uint32_t fileIndex; // position in the file's order
        std::int16_t year; // of the date, kept for the ages counted at every selection
        std::int8_t kind;
    };
    std::vector<Record> records;
    std::array<std::uint32_t, kSlots + 1> slotStart {};
    QString names;
    QStringList watched;
    std::optional<QString> error; // what ended the reading early
    std::optional<SlotSet> only; // the slots indexed, when not all are
    bool unknownHeaderTag = false; // the error is an unknown tag before the list

    struct Read { // an entry as read, in file order
        QString name;
        QDate date;
        std::int16_t year; // of the date, and its day slot: the calendar's arithmetic once
        std::int16_t slot;
        std::int8_t kind;
    };
    void index(const std::vector<Read>& read)
    {
        slotStart.fill(0);
        qsizetype length = 0;
        for (const Read& r : read) {
            ++slotStart[static_cast<size_t>(r.slot) + 1];
            length += r.name.size();
        }
        for (int s = 0; s < kSlots; ++s)
            slotStart[s + 1] += slotStart[s];
        std::vector<std::uint32_t> order(read.size());
        std::array<std::uint32_t, kSlots> fill {};
        std::copy(slotStart.begin(), slotStart.end() - 1, fill.begin());
        for (std::uint32_t i = 0; i < read.size(); ++i)
            order[fill[static_cast<size_t>(read[i].slot)]++] = i;
        records.clear();
        records.reserve(read.size());
        names.clear();
        names.reserve(length);
        for (const std::uint32_t i : order) {
            const Read& r = read[i];
            records.push_back({ static_cast<std::uint32_t>(names.size()), static_cast<std::uint32_t>(r.name.size()),
                r.date, i, r.year, r.kind });
            names.append(r.name);
        }
    }
    QStringView nameView(const Record& r) const { return QStringView(names).sliced(r.nameAt, r.nameLength); }
};

QDate OccurrenceEngine::yearlyDay(int month, int day, int year)
{
    if (month == 2 && day == 29 && !QDate::isLeapYear(year))
        return QDate(year, 2, 28);
    return QDate(year, month, day);
}

int OccurrenceEngine::daySlot(int month, int day)
{
    static constexpr std::array<int, 13> before { 0, 0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335 };
    return before[static_cast<size_t>(month)] + day - 1;
}

OccurrenceEngine::OccurrenceEngine(const Clock& clock, FileAccess& files, const RegistryRoot* currentUser)
    : FClock(clock)
    , FFiles(files)
    , FCurrentUser(currentUser)
{
}

OccurrenceEngine::~OccurrenceEngine() = default;

void OccurrenceEngine::setDataFiles(const QString& publicFile, const QString& privateFile, const QString& packagesPath)
{
    FPublicDataFile = publicFile;
    FPrivateDataFile = privateFile;
    FPackagesPath = packagesPath;
}

void OccurrenceEngine::clearPass()
{
    FSources.clear();
    FWatchedNames.clear();
    FWatchedStale = false;
}

std::shared_ptr<const OccurrenceEngine::FileData> OccurrenceEngine::fileData(
    const QString& path, const FileSystem::FileIdentity& id)
{
    auto cached = FFileCache.find(path);
    // A file indexed for fewer days than now needed is read again.
    const auto enough
        = [this](const FileData& data) { return !data.only || (FPartial && (FCovered & ~*data.only).none()); };
    if (cached != FFileCache.end() && cached->data->identity == id && enough(*cached->data)) {
        cached->generation = FGeneration;
        return cached->data;
    }
    // Only a regular file within the size limit is read: a FIFO would block the widget and
    // a link to /dev/zero would fill the memory.
    QByteArray bytes;
    QString error;
    if (!FFiles.readAll(path, bytes, error))
        throw DatorkaError(formatMessage(FileAccessTexts::kCannotOpenFile, { QDir::toNativeSeparators(path), error }));

    auto data = std::const_pointer_cast<FileData>(parseFile(bytes, FPartial ? &FCovered : nullptr));
    data->identity = id;
    FFileCache.insert(path, { data, FGeneration });
    return data;
}

std::shared_ptr<const OccurrenceEngine::FileData> OccurrenceEngine::parseFile(QByteArrayView bytes, const SlotSet* only)
{
    auto data = std::make_shared<FileData>();
    if (only)
        data->only = *only;
    std::vector<FileData::Read> read;
    try {
        ValueReader reader(bytes);
        skipHeader(reader);
        while (!reader.endOfList()) {
            const std::int32_t day = reader.readInteger();
            int kind = akBirthday;
            if (reader.peekTag() == ValueTag::Int8)
                kind = reader.readInteger();
            // A day number outside the calendar has no day and month: no line.
            const QDate date = DayNumber::toDate(day);
            int year = 0, month = 0, dayOfMonth = 0;
            date.getDate(&year, &month, &dayOfMonth);
            const int slot = date.isValid() ? daySlot(month, dayOfMonth) : -1;
            const bool shown = slot >= 0 && (!only || only->test(static_cast<size_t>(slot)));
            if (!shown && kind != akBirthday && kind != akNameDay) {
                // Neither watched nor a line of the days asked for: its name is not
                // decoded (a name that is no string still ends the reading).
                reader.skipString();
                continue;
            }
            // A name that is no valid text hides its own record only.
            const std::optional<QString> text = reader.readStringIfText();
            if (!text)
                continue;
            const QString& name = *text;
            if (kind == akBirthday || kind == akNameDay)
                data->watched.append(name);
            if (kind < akBirthday || kind > akReminder)
                continue;
            if (shown)
                read.push_back({ name, date, static_cast<std::int16_t>(year), static_cast<std::int16_t>(slot),
                    static_cast<std::int8_t>(kind) });
        }
        reader.readListEnd();
    } catch (const UnknownHeaderTag&) {
        data->error = kInvalidPackage;
        data->unknownHeaderTag = true;
    } catch (const DatorkaError& e) {
        data->error = e.message();
    }
    data->index(read);
    return data;
}

void OccurrenceEngine::AddFileOccurrences(const QString& path, QDate r, FileRole role)
{
    const std::optional<FileSystem::FileIdentity> id = FileSystem::identify(path);
    if (!id || id->isDirectory)
        return;
    std::shared_ptr<const FileData> data = fileData(path, *id);
    FSources.push_back({ data, r, FWindowStart, FWindowEnd });
    FWatchedStale = true;
    if (!data->error)
        return;
    // The user must know which file to mend; the private file is no package.
    const QString where = QDir::toNativeSeparators(path);
    if (role != FileRole::DataFile)
        throw DatorkaError(formatMessage(kCannotLoadPackage, { where, *data->error }));
    throw DatorkaError(
        formatMessage(kCannotLoadDataFile, { where, data->unknownHeaderTag ? kInvalidDataFile : *data->error }));
}

const QStringList& OccurrenceEngine::packageFiles(const QString& folder)
{
    const auto id = FileSystem::identify(folder);
    if (FListing.folder == folder && FListing.identity == id)
        return FListing.files;
    FListing = { folder, id, PackageFiles(FFiles, folder) };
    return FListing.files;
}

void OccurrenceEngine::ReloadOccurrences(QDate x)
{
    reload(x, false);
}

void OccurrenceEngine::ReloadFirstPicture(QDate x)
{
    try {
        reload(x, true);
    } catch (const DatorkaError&) {
        // A file that fails is read as a full reload reads it, which fails the same way:
        // every line before the failure is there, and the failure is told once.
        reload(x, false);
        throw;
    }
}

void OccurrenceEngine::CompleteLines()
{
    if (FPartial)
        reload(FWindowStart, false);
}

struct OccurrenceEngine::PreparedFiles {
    QHash<QString, std::shared_ptr<const FileData>> files; // by path, read in full
};

OccurrenceEngine::PrepareJob OccurrenceEngine::PrepareCompleteLines() const
{
    if (!FPartial)
        return {};
    struct Pending {
        QString path;
        FileSystem::FileIdentity identity;
    };
    std::vector<Pending> pending;
    for (auto it = FFileCache.cbegin(); it != FFileCache.cend(); ++it)
        if (it->data->only)
            pending.push_back({ it.key(), it->data->identity });
    FileAccess* files = &FFiles;
    return [files, pending = std::move(pending)] {
        auto prepared = std::make_shared<PreparedFiles>();
        for (const Pending& p : pending) {
            // A file changed since the first picture is left to the engine's own reading.
            const std::optional<FileSystem::FileIdentity> now = FileSystem::identify(p.path);
            if (!now || *now != p.identity)
                continue;
            QByteArray bytes;
            QString error;
            if (!files->readAll(p.path, bytes, error))
                continue;
            auto data = std::const_pointer_cast<FileData>(parseFile(bytes));
            data->identity = p.identity;
            prepared->files.insert(p.path, std::move(data));
        }
        return std::shared_ptr<const PreparedFiles>(std::move(prepared));
    };
}

void OccurrenceEngine::CompleteLinesFrom(const std::shared_ptr<const PreparedFiles>& prepared)
{
    if (!FPartial)
        return;
    if (prepared) {
        for (auto it = prepared->files.cbegin(); it != prepared->files.cend(); ++it) {
            const auto cached = FFileCache.find(it.key());
            if (cached != FFileCache.end() && cached->data->only && cached->data->identity == it.value()->identity)
                cached->data = it.value();
        }
    }
    reload(FWindowStart, false);
}

bool OccurrenceEngine::covers(QDate date) const
{
    if (!FPartial || !date.isValid())
        return true;
    return FCovered.test(static_cast<size_t>(daySlot(date.month(), date.day())));
}

void OccurrenceEngine::reload(QDate x, bool firstPicture)
{
    FPartial = firstPicture && x.isValid();
    if (FPartial) {
        // The first picture's day and the days it lists after it, and the tray's days.
        FCovered.reset();
        const auto cover = [this](QDate from, int days) {
            for (QDate d = from; d.isValid() && days-- > 0; d = d.addDays(1)) {
                FCovered.set(static_cast<size_t>(daySlot(d.month(), d.day())));
                // 28 February of a common year shows the entries of 29 February too.
                if (d.month() == 2 && d.day() == 28)
                    FCovered.set(static_cast<size_t>(daySlot(2, 29)));
            }
        };
        cover(x, kFirstPictureDays);
        cover(FClock.today(), 1 + FAheadDays);
    }
    if (FLocations) {
        const DataFilePaths paths = FLocations->currentPaths();
        setDataFiles(paths.publicDataFile, paths.privateDataFile, paths.packagesPath);
    }
    ++FGeneration;
    // The today-only pass: the tray shows the two data files' lines of today and of the
    // days it looks ahead.
    const QDate today = FClock.today();
    FWindowStart = today;
    FWindowEnd = today.addDays(1 + FAheadDays);
    clearPass();
    FDayEntriesDate = QDate();
    FDayEntries.clear();
    AddFileOccurrences(FPublicDataFile, today);
    AddFileOccurrences(FPrivateDataFile, today);
    // The subscribed calendars are what an office shares today: the tray tells them too.
    addCalendars(today);
    // The tray refresh calls SelectDayEntries(today) and reads the lists just built.
    if (FUpdateTrayIcon)
        FUpdateTrayIcon();

    // The window pass.
    FWindowStart = x;
    FWindowEnd = x.addDays(kWindowDays);
    clearPass();
    AddFileOccurrences(FPublicDataFile, x);
    AddFileOccurrences(FPrivateDataFile, x);
    if (!FPackagesPath.isEmpty()) {
        QStringList packages;
        for (const QString& file : packageFiles(FPackagesPath))
            if (!FCurrentUser || isPackageEnabled(*FCurrentUser, file.left(file.size() - 4)))
                packages.append(file);
        for (const QString& file : std::as_const(packages)) {
            try {
                AddFileOccurrences(FPackagesPath + file, x, FileRole::Package);
            } catch (const DatorkaError&) {
                // A damaged package does not hide the others; what it gave stays.
            }
        }
    }
    addCalendars(x);
    FDayEntriesDate = QDate();
    FDayEntries.clear();

    // Files no longer read need not stay in memory.
    for (auto it = FFileCache.begin(); it != FFileCache.end();)
        it = it->generation == FGeneration ? std::next(it) : FFileCache.erase(it);
}

void OccurrenceEngine::addCalendars(QDate x)
{
    if (FCalendarsFolder.isEmpty() || !FCurrentUser)
        return;
    for (const Subscription& s : ReadSubscriptions(*FCurrentUser)) {
        if (!s.enabled)
            continue;
        try {
            AddFileOccurrences(CacheFilesFor(FCalendarsFolder, s.url).entriesFile, x, FileRole::Calendar);
        } catch (const DatorkaError&) {
            // A calendar whose cache cannot be read shows nothing; its refresh says why.
        }
    }
}

void OccurrenceEngine::EnsureWindow(QDate d, WalkDirection direction)
{
    if (FWindowStart.isValid() && d >= FWindowStart && d < FWindowEnd)
        return;
    if (direction == WalkDirection::Forward || !d.isValid()) {
        ReloadOccurrences(d);
        return;
    }
    // The window ends at d. It does not reach before 1 January 0001: the calendar has
    // no year 0, and the year of a line is counted from the window's start.
    const QDate first = DayNumber::toDate(DayNumber::kMin);
    const QDate start = d.addDays(-(kWindowDays - 1));
    ReloadOccurrences(d < first ? d : std::max(start, first));
}

QString OccurrenceEngine::lineText(const Source& source, int record, int occurrenceYear) const
{
    const FileData::Record& r = source.data->records[static_cast<size_t>(record)];
    const QStringView name = source.data->nameView(r);
    switch (r.kind) {
    case akBirthday:
    case akAnniversary: {
        const int ordinal = occurrenceYear - r.year;
        if (ordinal >= 0) {
            // "name [40.]" in one allocation: a search forms every line of ten years.
            char16_t digits[12];
            int n = 0;
            for (int v = ordinal; n == 0 || v > 0; v /= 10)
                digits[n++] = static_cast<char16_t>(u'0' + v % 10);
            QString text(name.size() + n + 4, Qt::Uninitialized);
            QChar* out = std::copy(name.begin(), name.end(), text.data());
            *out++ = u' ';
            *out++ = u'[';
            while (n > 0)
                *out++ = QChar(digits[--n]);
            *out++ = u'.';
            *out = u']';
            return text;
        }
        // A walk into the past meets many of these: the text is put together directly.
        static const std::array<std::pair<QString, QString>, 2> around = [] {
            const auto split = [](const QString& text) {
                const qsizetype at = text.indexOf(QStringLiteral("%s"));
                return std::pair { text.left(at), text.mid(at + 2) };
            };
            return std::array { split(kWrongBirthYear), split(kWrongAnniversaryYear) };
        }();
        const auto& [before, after] = around[r.kind == akBirthday ? 0 : 1];
        QString text;
        text.reserve(before.size() + name.size() + after.size());
        text.append(before).append(name).append(after);
        return text;
    }
    case akEvent:
        return name.toString();
    case akReminder:
        return r.date >= source.windowStart && r.date < source.windowEnd ? name.toString() : QString();
    default:
        return QString();
    }
}

const QStringList& OccurrenceEngine::SelectDayEntries(QDate date, WalkDirection direction)
{
    if (date == FDayEntriesDate)
        return FDayEntries;
    // A reload started here runs the tray refresh, which selects today and leaves its
    // lines behind; they are replaced below.
    EnsureWindow(date, direction);
    if (!covers(date))
        CompleteLines();
    FDayEntriesDate = date;
    FDayEntries.clear();
    if (!date.isValid())
        return FDayEntries;
    const auto slot = static_cast<size_t>(daySlot(date.month(), date.day()));
    // On 28 February of a common year the yearly entries of 29 February are shown too.
    const bool withLeapDay = date.month() == 2 && date.day() == 28 && !QDate::isLeapYear(date.year());
    const auto leapSlot = static_cast<size_t>(daySlot(2, 29));
    // The sources of one pass share their reference date: the years are worked out once.
    QDate lastReference;
    int year = 0;
    int leapDayYear = 0;
    // A walk into the past reads the day blocks in falling order, which the processor
    // does not foresee: where the files outgrow its cache, the previous day's blocks are
    // fetched meanwhile.
    bool prefetch = false;
    if (direction == WalkDirection::Backward && slot > 0) {
        std::size_t indexBytes = 0;
        for (const Source& source : FSources)
            indexBytes += source.data->records.size() * sizeof(FileData::Record)
                + static_cast<std::size_t>(source.data->names.size()) * sizeof(QChar);
        prefetch = indexBytes > kPrefetchAbove;
    }
    for (const Source& source : FSources) {
        const FileData& data = *source.data;
        if (prefetch) {
            const std::uint32_t from = data.slotStart[slot - 1];
            const std::uint32_t to = data.slotStart[slot];
            if (from < to) {
                const char* records = reinterpret_cast<const char*>(data.records.data() + from);
                for (std::size_t at = 0; at < (to - from) * sizeof(FileData::Record); at += 64)
                    __builtin_prefetch(records + at);
                const FileData::Record& first = data.records[from];
                const FileData::Record& lastRecord = data.records[to - 1];
                const char* names = reinterpret_cast<const char*>(data.names.constData() + first.nameAt);
                const std::size_t bytes = (lastRecord.nameAt + lastRecord.nameLength - first.nameAt) * sizeof(QChar);
                for (std::size_t at = 0; at < bytes; at += 64)
                    __builtin_prefetch(names + at);
            }
        }
        std::uint32_t i = data.slotStart[slot];
        const std::uint32_t end = data.slotStart[slot + 1];
        std::uint32_t j = withLeapDay ? data.slotStart[leapSlot] : 0;
        const std::uint32_t leapEnd = withLeapDay ? data.slotStart[leapSlot + 1] : 0;
        if (i == end && j == leapEnd)
            continue;
        if (source.reference != lastReference) {
            lastReference = source.reference;
            year = firstYearOnOrAfter(source.reference, date.month(), date.day());
            leapDayYear = withLeapDay ? firstYearOnOrAfter(source.reference, 2, 29) : 0;
        }
        auto append = [&](std::uint32_t record, bool ownDay, int occurrenceYear) {
            const auto& r = data.records[record];
            // A reminder is shown on its own date only.
            if (r.kind == akReminder && (!ownDay || !(r.date >= source.windowStart && r.date < source.windowEnd)))
                return;
            FDayEntries.append(lineText(source, static_cast<int>(record), occurrenceYear));
        };
        if (!withLeapDay) {
            for (; i < end; ++i)
                append(i, true, year);
            continue;
        }
        // Both runs are in file order: merged, the lines keep it.
        while (i < end || j < leapEnd) {
            if (j >= leapEnd || (i < end && data.records[i].fileIndex < data.records[j].fileIndex))
                append(i++, true, year);
            else
                append(j++, false, leapDayYear);
        }
    }
    return FDayEntries;
}

const QStringList& OccurrenceEngine::watchedNames() const
{
    if (FWatchedStale) {
        // Most often one file holds all the birthdays: its list is shared, not copied,
        // and stays the same list from reload to reload while the file does (the name
        // days' look-up keeps its words as long as the list is the same).
        const QStringList* single = nullptr;
        qsizetype total = 0;
        int filesWithNames = 0;
        for (const Source& source : FSources) {
            if (source.data->watched.isEmpty())
                continue;
            single = &source.data->watched;
            total += single->size();
            ++filesWithNames;
        }
        if (filesWithNames == 1) {
            FWatchedNames = *single;
        } else {
            FWatchedNames.clear();
            FWatchedNames.reserve(total);
            for (const Source& source : FSources)
                FWatchedNames.append(source.data->watched);
        }
        FWatchedStale = false;
    }
    return FWatchedNames;
}

QList<Occurrence> OccurrenceEngine::occurrences()
{
    CompleteLines();
    QList<Occurrence> out;
    for (const Source& source : FSources) {
        // In file order.
        std::vector<std::uint32_t> inFileOrder(source.data->records.size());
        for (std::uint32_t at = 0; at < inFileOrder.size(); ++at)
            inFileOrder[source.data->records[at].fileIndex] = at;
        for (const std::uint32_t i : inFileOrder) {
            const auto& r = source.data->records[i];
            if (r.kind == akReminder && !(r.date >= source.windowStart && r.date < source.windowEnd))
                continue;
            const int year = firstYearOnOrAfter(source.reference, r.date.month(), r.date.day());
            const QDate shown = r.kind == akReminder ? r.date : yearlyDay(r.date.month(), r.date.day(), year);
            out.append({ lineText(source, static_cast<int>(i), year), dateKey(shown) });
        }
    }
    return out;
}

void OccurrenceEngine::clearFileCache()
{
    FFileCache.clear();
    FListing = {};
}
