// The vCard import on arbitrary bytes, then the properties that every imported entry is
// a dated birthday, anniversary or yearly event with a name of one line, that every
// skipped contact is named with a reason, and that importing into the list that already
// holds the entries adds nothing.
#include "FuzzSupport.h"
#include "data/VCard.h"
#include "platform/DayNumber.h"
#include "platform/Error.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    IcsImport first;
    try {
        first = ReadVCard(bytes);
    } catch (const DatorkaError& e) {
        FUZZ_CHECK(!e.message().isEmpty());
        return 0;
    }
    for (const TAnniversary& e : first.entries) {
        FUZZ_CHECK(e.Kind == akBirthday || e.Kind == akAnniversary || e.Kind == akEvent);
        FUZZ_CHECK(DayNumber::inRange(DayNumber::toDate(e.Date)));
        FUZZ_CHECK(e.Kind != akEvent || DayNumber::toDate(e.Date).year() == kVcfNoYear);
        FUZZ_CHECK(!e.Name.trimmed().isEmpty() && !e.Name.contains(u'\n') && !e.Name.contains(u'\r'));
    }
    for (const IcsSkipped& s : first.skipped)
        FUZZ_CHECK(!s.summary.isEmpty() && !s.reason.isEmpty());
    const IcsImport again = ReadVCard(bytes, first.entries);
    FUZZ_CHECK(again.entries.isEmpty());
    FUZZ_CHECK(again.skipped.size() >= first.skipped.size());
    return 0;
}
