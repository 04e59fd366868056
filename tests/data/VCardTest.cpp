// The vCard reader on small hand-written cards in the styles of the address books that
// write them: what each card becomes, what is skipped and why, what is refused.
#include "data/VCard.h"
#include "platform/DayNumber.h"
#include "platform/Error.h"

#include <gtest/gtest.h>

namespace {
// Builds a list entry the way the reader's results store it, with the date held as a day number
// cast to 32 bits and the last field left false.
TAnniversary entry(QDate date, TAnniversaryKind kind, const QString& name)
{
    return { static_cast<std::int32_t>(DayNumber::fromDate(date)), kind, name, false };
}

// Flattens a read result into comparable text lines, "kind;name;ISO date" for each entry and
// "vynechán;summary;reason" for each skipped card. All entries come before all skipped lines, so
// every expected list in the cases must keep that order.
QStringList shown(const IcsImport& r)
{
    QStringList out;
    for (const TAnniversary& e : r.entries)
        out.append(KindName(e.Kind) + u';' + e.Name + u';' + DayNumber::toDate(e.Date).toString(Qt::ISODate));
    for (const IcsSkipped& s : r.skipped)
        out.append(QStringLiteral("vynechán;") + s.summary + u';' + s.reason);
    return out;
}

// One parameterised case: the style label is streamed on failure to name the case, the file bytes
// go to ReadVCard unchanged, and the expected lines are what shown() must produce.
struct CardCase {
    const char* style;
    QByteArray file;
    QStringList expected;
};

// Cards without a year are expected as an event dated in year 2000 with " (narozeniny)" or "
// (výročí)" added to the name, while dated birthdays keep the plain name. For example, "--0412" is
// expected as "událost;Petra Dvořáková (narozeniny);2000-04-12".
const CardCase kCards[] = {
    { "phone, vCard 2.1 with quoted-printable UTF-8 and a soft line break",
        "BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:Nov=C3=A1k;Jan;;;\r\n"
        "FN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:Jan =\r\nNov=C3=A1k\r\nTEL;CELL;PREF:+420601000000\r\n"
        "BDAY:19750305\r\nEND:VCARD\r\n",
        { "narozeniny;Jan Novák;1975-03-05" } },
    { "phone, vCard 2.1 in Windows-1250 without a name line but N, 2.1's bare QUOTED-PRINTABLE",
        "BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=WINDOWS-1250;QUOTED-PRINTABLE:=8Akoda;Ji=F8=ED;;Ing.;Ph.D.\r\n"
        "BDAY:1960-11-30\r\nEND:VCARD\r\n",
        { "narozeniny;Ing. Jiří Škoda, Ph.D.;1960-11-30" } },
    { "old phone without a charset: Windows-1250 bytes",
        "BEGIN:VCARD\nVERSION:2.1\nN:\x8Akodov\xE1;Marie\nBDAY:19840229\nEND:VCARD\n",
        { "narozeniny;Marie Škodová;1984-02-29" } },
    { "Google Contacts, vCard 3.0: birthday without a year, folded name",
        "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Petra Dvo\r\n řáková\r\nN:Dvořáková;Petra;;;\r\nBDAY:--0412\r\n"
        "item1.EMAIL;TYPE=INTERNET:petra@example.cz\r\nEND:VCARD\r\n",
        { "událost;Petra Dvořáková (narozeniny);2000-04-12" } },
    { "Apple Contacts, vCard 3.0: the year 1604 with X-APPLE-OMIT-YEAR",
        "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Svoboda;Karel;;;\r\nFN:Karel Svoboda\r\n"
        "BDAY;X-APPLE-OMIT-YEAR=1604:1604-02-29\r\nitem2.X-ABDATE:2001-06-16\r\nEND:VCARD\r\n",
        { "událost;Karel Svoboda (narozeniny);2000-02-29" } },
    { "Apple Contacts: X-APPLE-OMIT-YEAR naming another year",
        "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Eva\r\nBDAY;X-APPLE-OMIT-YEAR=1900;VALUE=date:1900-07-01\r\n"
        "END:VCARD\r\n",
        { "událost;Eva (narozeniny);2000-07-01" } },
    { "Android: a date and time, an anniversary of Evolution",
        "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Tomáš Král\r\nBDAY:1990-01-31T00:00:00Z\r\n"
        "X-EVOLUTION-ANNIVERSARY:2015-09-12\r\nEND:VCARD\r\n",
        { "narozeniny;Tomáš Král;1990-01-31", "výročí;Tomáš Král (výročí);2015-09-12" } },
    { "Thunderbird, vCard 4.0: VALUE=date, --MMDD, ANNIVERSARY; the same date as X-ANNIVERSARY gives one entry",
        "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Lucie Malá\r\nBDAY;VALUE=DATE:--1224\r\n"
        "ANNIVERSARY;VALUE=DATE:20100522\r\nX-ANNIVERSARY:2010-05-22\r\nEND:VCARD\r\n",
        { "událost;Lucie Malá (narozeniny);2000-12-24", "výročí;Lucie Malá (výročí);2010-05-22" } },
    { "KAddressBook: the year 0000, an escaped comma in the name, an anniversary without a year",
        "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Novák\\, Jan\r\nBDAY:0000-08-15\r\nX-ANNIVERSARY:--0920\r\nEND:VCARD\r\n",
        { "událost;Novák, Jan (narozeniny);2000-08-15", "událost;Novák, Jan (výročí);2000-09-20" } },
    { "several cards, lower-case names, LF line ends, a blank line between",
        "begin:vcard\nversion:3.0\nfn:Anna\nbday:1999-12-31\nend:vcard\n\nBEGIN:VCARD\nVERSION:3.0\nFN:Ota\n"
        "BDAY:2000-01-01\nEND:VCARD\n",
        { "narozeniny;Anna;1999-12-31", "narozeniny;Ota;2000-01-01" } },
    { "skipped: no date, a date that is no date, a month without a day, no name",
        "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Bez data\r\nTEL:123\r\nEND:VCARD\r\n"
        "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Špatné datum\r\nBDAY:1985-02-30\r\nEND:VCARD\r\n"
        "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Jen měsíc\r\nBDAY:1985-02\r\nEND:VCARD\r\n"
        "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Text\r\nBDAY;VALUE=text:circa 1800\r\nEND:VCARD\r\n"
        "BEGIN:VCARD\r\nVERSION:3.0\r\nBDAY:1985-02-03\r\nEND:VCARD\r\n",
        { "vynechán;Bez data;nemá datum narození ani výročí", "vynechán;Špatné datum;'1985-02-30' není platné datum",
            "vynechán;Jen měsíc;'1985-02' není platné datum", "vynechán;Text;'circa 1800' není platné datum",
            "vynechán;(bez jména);chybí jméno" } },
    { "the same contact twice is taken once",
        "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Jan\r\nBDAY:1970-01-02\r\nEND:VCARD\r\n"
        "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Jan\r\nBDAY:1970-01-02\r\nEND:VCARD\r\n",
        { "narozeniny;Jan;1970-01-02", "vynechán;Jan;už je v seznamu" } },
    { "a contact carried inside another (AGENT) does not give its dates to the outer one",
        "BEGIN:VCARD\r\nVERSION:2.1\r\nFN:Šéf\r\nAGENT:BEGIN:VCARD\r\nFN:Asistentka\r\nBDAY:19800101\r\n"
        "END:VCARD\r\nBDAY:19500505\r\nEND:VCARD\r\n",
        { "narozeniny;Šéf;1950-05-05" } },
};

// Empty fixture: each test instance gets its card through GetParam().
class VCardCards : public ::testing::TestWithParam<CardCase> { };
} // namespace

// The whole list is compared, so a missing, extra or reordered entry fails the case just as a
// wrong value does.
TEST_P(VCardCards, BecomeTheseEntries)
{
    const CardCase& c = GetParam();
    EXPECT_EQ(shown(ReadVCard(c.file)), c.expected) << c.style;
}

// Creates one test per element of kCards, in array order.
INSTANTIATE_TEST_SUITE_P(Styles, VCardCards, ::testing::ValuesIn(kCards));

TEST(VCard, AnEntryTheListHoldsIsSkippedNamedWithItsReason)
{
    // Two valid cards, one dated and one without a year, both matching entries passed in as
    // already present.
    const QByteArray file = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Jan Novák\r\nBDAY:1975-03-05\r\nEND:VCARD\r\n"
                            "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Eva\r\nBDAY:--0101\r\nEND:VCARD\r\n";
    // The name in its decomposed form is the same name.
    const QList<TAnniversary> existing { entry(QDate(1975, 3, 5), akBirthday, QStringLiteral("Jan Nova\u0301k")),
        entry(QDate(kVcfNoYear, 1, 1), akEvent, QStringLiteral("Eva (narozeniny)")) };
    // Both cards are expected as skipped with the reason "už je v seznamu". Jan matches although
    // the existing name is written with a combining accent. Eva matches the stored year-less event
    // with its " (narozeniny)" suffix.
    EXPECT_EQ(shown(ReadVCard(file, existing)),
        QStringList({ "vynechán;Jan Novák;už je v seznamu", "vynechán;Eva (narozeniny);už je v seznamu" }));
    // Another kind on the same day is another entry.
    const QList<TAnniversary> other { entry(QDate(1975, 3, 5), akAnniversary, QStringLiteral("Jan Novák")) };
    // The existing entry has the same name and day but the anniversary kind, so nothing matches
    // and both cards are read as entries.
    EXPECT_EQ(ReadVCard(file, other).entries.size(), 2);
}

TEST(VCard, FilesThatAreNoContactsOrGoBeyondTheLimitsAreRefused)
{
    // A valid card that the refusal cases use as a prefix or suffix, so the only fault in those
    // files is the one each case adds.
    const QByteArray card = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:A\r\nBDAY:1975-03-05\r\nEND:VCARD\r\n";
    struct Refused {
        const char* what;
        QByteArray file;
        QString message;
    };
    // The NOTE line carries kIcsMaxLineBytes payload bytes plus its "NOTE:" prefix, so it is over
    // the limit.
    const QByteArray longLine = "BEGIN:VCARD\r\nNOTE:" + QByteArray(kIcsMaxLineBytes, 'x') + "\r\nEND:VCARD\r\n";
    QByteArray folded = "BEGIN:VCARD\r\nNOTE:";
    // Writes kIcsMaxLineBytes / 1000 + 1 continuation lines of 1000 bytes each. Each physical line
    // is short, but once unfolded the logical line is longer than the limit. For example, a limit
    // of 2500 gives 3 chunks, which is 3000 bytes.
    for (qsizetype i = 0; i < kIcsMaxLineBytes / 1000 + 1; ++i)
        folded += "\r\n " + QByteArray(1000, 'y');
    folded += "\r\nEND:VCARD\r\n";
    // kIcsMaxComponentLines TEL lines plus the BEGIN and END lines push one card past its line
    // limit.
    QByteArray manyLines = "BEGIN:VCARD\r\n";
    for (int i = 0; i < kIcsMaxComponentLines; ++i)
        manyLines += "TEL:1\r\n";
    manyLines += "END:VCARD\r\n";
    // The loop runs with <=, which makes kIcsMaxComponents + 1 empty cards, one more than allowed.
    QByteArray manyCards;
    for (int i = 0; i <= kIcsMaxComponents; ++i)
        manyCards += "BEGIN:VCARD\r\nEND:VCARD\r\n";
    // The expected messages are built with formatMessage from the same limit constants, so the
    // test keeps working if a limit changes.
    const Refused cases[] = {
        { "empty", "", VCardTexts::kVcfNotVCard },
        { "a calendar", "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n", VCardTexts::kVcfNotVCard },
        { "text before the card", "Kontakty\r\n" + card, VCardTexts::kVcfNotVCard },
        { "a NUL byte", card + QByteArray(1, '\0'), VCardTexts::kVcfNotVCard },
        { "ends inside a card", card + "BEGIN:VCARD\r\nFN:B\r\n", VCardTexts::kVcfTruncated },
        { "a line too long", longLine,
            formatMessage(VCardTexts::kVcfLineTooLong, { QString::number(kIcsMaxLineBytes) }) },
        { "a folded line too long", folded,
            formatMessage(VCardTexts::kVcfLineTooLong, { QString::number(kIcsMaxLineBytes) }) },
        { "too many lines in a card", manyLines,
            formatMessage(VCardTexts::kVcfCardTooLarge,
                { QString::number(kIcsMaxComponentLines), QString::number(kIcsMaxComponentBytes),
                    QString::number(kIcsMaxNested) }) },
        { "too many cards", manyCards,
            formatMessage(VCardTexts::kVcfTooManyCards, { QString::number(kIcsMaxComponents) }) },
    };
    // Every case must throw DatorkaError. A normal return is recorded through ADD_FAILURE, and an
    // exception of any other type escapes the loop and fails the test.
    for (const Refused& r : cases) {
        try {
            ReadVCard(r.file);
            ADD_FAILURE() << r.what << ": read";
        } catch (const DatorkaError& e) {
            EXPECT_EQ(e.message(), r.message) << r.what;
        }
    }
}

TEST(VCard, StornoAfterACardStopsTheReadingAndProgressReachesTheEnd)
{
    // The file starts with a UTF-8 byte order mark. The progress total is expected to equal the
    // whole size, mark included.
    const QByteArray file = "\xEF\xBB\xBF"
                            "BEGIN:VCARD\r\nFN:A\r\nBDAY:1975-03-05\r\nEND:VCARD\r\n"
                            "BEGIN:VCARD\r\nFN:B\r\nBDAY:1975-03-06\r\nEND:VCARD\r\n";
    QList<qint64> seen;
    // The callback returns true to let reading go on, and it checks on every call that the total
    // is the file size.
    const IcsImport all = ReadVCard(file, {}, [&](qint64 done, qint64 total) {
        EXPECT_EQ(total, file.size());
        seen.append(done);
        return true;
    });
    EXPECT_EQ(all.entries.size(), 2);
    // Two cards are expected to give exactly two progress reports.
    ASSERT_EQ(seen.size(), 2);
    EXPECT_LT(seen.first(), seen.last());
    // The last report must equal the file size, so progress reaches the end even after the final
    // card.
    EXPECT_EQ(seen.last(), file.size());
    // A callback that returns false stops the reading with IcsCancelled instead of returning a
    // partial result.
    EXPECT_THROW(ReadVCard(file, {}, [](qint64, qint64) { return false; }), IcsCancelled);
}
