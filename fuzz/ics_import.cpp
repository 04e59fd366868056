// The iCalendar import on arbitrary bytes, then the properties that every imported entry
// is a dated anniversary the widget can show or the name day of a person (no date of its
// own), that an export of what was read imports again to the same entries (but those
// after the last year libical writes and the name days, which only the watched calendar
// carries; the export counts both), and that importing it into the list that already
// holds them adds nothing.
#include "FuzzSupport.h"
#include "data/ICalendar.h"
#include "platform/DayNumber.h"
#include "platform/Error.h"

#include <QTimeZone>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    const QDate today(2024, 6, 15);
    IcsImport first;
    try {
        first = ReadICalendar(QByteArrayView(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)), today);
    } catch (const DatorkaError& e) {
        FUZZ_CHECK(!e.message().isEmpty());
        return 0;
    }
    for (const TAnniversary& e : first.entries) {
        if (e.Kind == akNameDay) {
            FUZZ_CHECK(e.Date == 0);
        } else {
            FUZZ_CHECK(e.Kind == akBirthday || e.Kind == akAnniversary || e.Kind == akEvent || e.Kind == akReminder);
            FUZZ_CHECK(DayNumber::inRange(DayNumber::toDate(e.Date)));
        }
        FUZZ_CHECK(!e.Name.trimmed().isEmpty() && !e.Name.contains(u'\n'));
    }
    for (const IcsSkipped& s : first.skipped)
        FUZZ_CHECK(!s.summary.isEmpty() && !s.reason.isEmpty());

    IcsExportOptions options;
    options.stamp = QDateTime(today, QTime(12, 0), QTimeZone::utc());
    const IcsExport exported = WriteICalendar({ { IcsOrigin::Private, {}, first.entries } }, options);
    QList<TAnniversary> written;
    qsizetype nameDays = 0;
    for (const TAnniversary& e : first.entries) {
        if (e.Kind == akNameDay)
            ++nameDays;
        else if (DayNumber::toDate(e.Date).year() <= kIcsLastYear)
            written.append(e);
    }
    FUZZ_CHECK(exported.events == written.size());
    FUZZ_CHECK(exported.nameDayEntries == nameDays);
    FUZZ_CHECK(exported.afterLastYear == first.entries.size() - nameDays - written.size());
    const IcsImport again = ReadICalendar(exported.bytes, today);
    FUZZ_CHECK(again.skipped.isEmpty());
    FUZZ_CHECK(again.entries == written);
    FUZZ_CHECK(ReadICalendar(exported.bytes, today, written).entries.isEmpty());
    return 0;
}
