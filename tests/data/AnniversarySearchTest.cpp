#include "data/AnniversarySearch.h"
#include "calendar/NameDayCalendar.h"

#include <QMap>
#include <gtest/gtest.h>
#include <optional>

namespace {

// The match test of one text. Expected values follow the rules of the search: case
// ignored, accents kept, whole words judged on the first occurrence only.
TEST(SearchText, MatchTest)
{
    struct Row {
        const char* typed;
        bool whole;
        const char* text;
        bool matches;
    };
    const Row rows[] = {
        { "jan", false, "Jan", true },
        { "JAN", false, "jan", true },
        { "jiri", false, "Jiří", false }, // no folding of accents
        { "jiří", false, "JIŘÍ", true }, // "ř" becomes "Ř", never "R"
        { "čestmír", false, "Čestmír", true },
        { "Jan", false, "Jana", true },
        { "Jan", true, "Jana", false },
        { "Jan", true, "Jan Novák [40.]", true },
        { "Jan", true, "Marie a Jan", true },
        { "Jan", true, "Jana a Jan", false }, // the first occurrence fails; later ones are not looked at
        { "Jan", true, "Janě", false }, // an accented letter is a letter
        { "Jan", true, "Jan2", true }, // a digit is not
        { "Jan", true, "(Jan)", true },
        { "40.", true, "Jan Novák [40.]", true },
        { "40.", false, "Jan Novák [140.]", true },
        { "40.", true, "Jan Novák [140.]", true }, // digits do not make a word
        { "Novák [4", false, "Jan Novák [40.]", true },
        { "štědrý", false, "Adam a Eva Štědrý den", true },
        { "Eva Štědrý", false, "Adam a Eva Štědrý den", true },
        { "", false, "Jan", false }, // an empty text occurs nowhere
        { "x", false, "", false },
        { "straße", false, "STRASSE", false }, // "ß" keeps its single letter
        { "straße", true, "Alte Straße", true },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.typed) + " in " + row.text);
        EXPECT_EQ(
            SearchText(QString::fromUtf8(row.typed), row.whole).Matches(QString::fromUtf8(row.text)), row.matches);
    }
}

// Accents typed as combining characters match the stored letters, and the other way round.
TEST(SearchText, ComposedAndDecomposedAccentsMatch)
{
    const QString composed = QStringLiteral("Jiří");
    const QString decomposed = composed.normalized(QString::NormalizationForm_D);
    ASSERT_NE(composed, decomposed);
    EXPECT_TRUE(SearchText(decomposed, true).Matches(composed));
    EXPECT_TRUE(SearchText(composed, true).Matches(QStringLiteral("Pan ") + decomposed));
    EXPECT_FALSE(SearchText(QStringLiteral("Jir"), true).Matches(decomposed));
}

// Anniversary lines by day, standing in for the engine; records how it was asked.
struct Lines {
    QMap<QDate, QStringList> byDay;
    QList<WalkDirection> directions;
    int asked = 0;
    QStringList none;
    AnniversarySearch::DayEntries source()
    {
        return [this](QDate day, WalkDirection direction) -> const QStringList& {
            ++asked;
            directions.append(direction);
            auto it = byDay.constFind(day);
            return it == byDay.cend() ? none : *it;
        };
    }
};

class Search : public ::testing::Test {
protected:
    void SetUp() override
    {
        calendar.setCalendar(NameDayCalendar::Czech);
        calendar.LoadCalendar();
    }
    NameDayCalendar calendar;
};

// Czech name days and holidays from resources/namedays/cz.tsv and resources/holidays:
// Jana 24 May, Jan 24 June, Jiří 24 April, Adam a Eva + Štědrý den 24 December, "mistr
// Jan Hus" 6 July, Velký pátek a holiday from 2016.
TEST_F(Search, Walks)
{
    struct Row {
        const char* what;
        const char* text;
        bool whole;
        bool down;
        QDate from;
        QMap<QDate, QStringList> lines;
        std::optional<QDate> found;
    };
    const QDate march5(2025, 3, 5);
    const Row rows[] = {
        { "the displayed day is skipped", "Výlet", false, true, march5,
            { { march5, { "Výlet" } }, { march5.addYears(1), { "Výlet" } } }, march5.addYears(1) },
        { "backward starts with the day before", "Výlet", false, false, march5,
            { { march5.addDays(-1), { "Výlet" } }, { march5.addDays(1), { "Výlet" } } }, march5.addDays(-1) },
        { "case is ignored", "jan", false, true, QDate(2025, 6, 1), {}, QDate(2025, 6, 24) },
        { "accents count", "jiří", false, true, QDate(2025, 1, 1), {}, QDate(2025, 4, 24) },
        { "part of a word", "Jan", false, true, QDate(2025, 5, 1), {}, QDate(2025, 5, 24) },
        { "whole words pass over Jana", "Jan", true, true, QDate(2025, 5, 1), {}, QDate(2025, 6, 24) },
        { "Jana's day matches through its line", "Jan", true, true, QDate(2025, 5, 1),
            { { QDate(2025, 5, 24), { "Jan Novák [40.]" } } }, QDate(2025, 5, 24) },
        { "any line of the day", "Jan", true, true, QDate(2025, 5, 1),
            { { QDate(2025, 5, 10), { "Jan Novák [40.]", "Janek Dvořák [12.]" } } }, QDate(2025, 5, 10) },
        { "the later line", "Jan", true, true, QDate(2025, 5, 1),
            { { QDate(2025, 5, 10), { "Janek Dvořák [12.]", "Jan Novák [40.]" } } }, QDate(2025, 5, 10) },
        { "a failed first occurrence in a line", "Jan", true, true, QDate(2025, 5, 1),
            { { QDate(2025, 5, 10), { "Jana a Jan" } } }, QDate(2025, 6, 24) },
        { "a holiday text with a name", "Jan", false, true, QDate(2025, 6, 25), {}, QDate(2025, 7, 6) },
        { "the age shown", "40.", false, true, QDate(2025, 1, 1),
            { { QDate(2025, 9, 1), { "Eva [39.]" } }, { QDate(2025, 10, 1), { "Petr [40.]" } } }, QDate(2025, 10, 1) },
        { "the short holiday text", "štědrý", false, true, QDate(2025, 1, 1), {}, QDate(2025, 12, 24) },
        { "name day and holiday in one text", "Eva Štědrý", false, true, QDate(2025, 1, 1), {}, QDate(2025, 12, 24) },
        { "holidays by the law of the year", "Velký pátek", false, true, QDate(2014, 1, 1), {}, QDate(2016, 3, 25) },
        { "backward by the law of the year", "Velký pátek", false, false, QDate(2017, 1, 1), {}, QDate(2016, 3, 25) },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Lines lines;
        lines.byDay = row.lines;
        AnniversarySearch search(
            calendar, lines.source(), { QString::fromUtf8(row.text), row.whole, row.down, row.from });
        const AnniversarySearch::Result result = search.Run();
        EXPECT_EQ(result.found, row.found);
        EXPECT_FALSE(result.tenYearsAsked);
        if (row.found) {
            EXPECT_EQ(result.examined, std::abs(row.from.daysTo(*row.found)));
        }
        const WalkDirection expected = row.down ? WalkDirection::Forward : WalkDirection::Backward;
        for (WalkDirection d : std::as_const(lines.directions))
            EXPECT_EQ(d, expected);
    }
}

// The rest-day notes are not part of what the search reads; a text found nowhere ends
// after ten years when the answer is not to go on.
TEST_F(Search, AfterTenYearsTheQuestionComesOnce)
{
    struct Row {
        const char* what;
        const char* text;
        std::optional<bool> goOn; // unset: nobody to ask
        int stopAfter; // days after the question at which Storno comes
        int examined;
    };
    const Row rows[] = {
        { "the rest-day note is left out", "pracovního klidu", false, 0, 3653 },
        { "no folding of accents", "jiri", false, 0, 3653 },
        { "without anyone to ask", "jiri", std::nullopt, 0, 3653 },
        { "after OK it goes on without asking again", "jiri", true, 4000, 3653 + 4000 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Lines lines;
        AnniversarySearch search(
            calendar, lines.source(), { QString::fromUtf8(row.text), false, true, QDate(2025, 3, 5) });
        int questions = 0;
        int examinedAtQuestion = -1;
        int days = 0;
        search.beforeDay = [&](QDate) { ++days; };
        if (row.goOn) {
            search.continueAfterTenYears = [&] {
                ++questions;
                examinedAtQuestion = days;
                return *row.goOn;
            };
        }
        search.stopRequested = [&] { return examinedAtQuestion >= 0 && days == examinedAtQuestion + row.stopAfter; };
        const AnniversarySearch::Result result = search.Run();
        EXPECT_FALSE(result.found);
        EXPECT_TRUE(result.tenYearsAsked);
        EXPECT_EQ(questions, row.goOn ? 1 : 0);
        if (row.goOn) {
            EXPECT_EQ(examinedAtQuestion, AnniversarySearch::kTenYears);
        }
        EXPECT_EQ(result.examined, row.examined);
        EXPECT_EQ(lines.asked, row.examined); // no day matched by its own text
    }
}

// A day found while the stop is requested is still found; a day's lines are not read
// when its name day already matched.
TEST_F(Search, StopAfterTheDayAndLinesOnlyWhenNeeded)
{
    Lines lines;
    AnniversarySearch search(calendar, lines.source(), { QStringLiteral("Jan"), true, true, QDate(2025, 6, 20) });
    search.stopRequested = [] { return true; };
    AnniversarySearch::Result result = search.Run();
    EXPECT_FALSE(result.found);
    EXPECT_EQ(result.examined, 1);

    AnniversarySearch stopped(calendar, lines.source(), { QStringLiteral("Jan"), true, true, QDate(2025, 6, 23) });
    stopped.stopRequested = [] { return true; };
    lines.asked = 0;
    result = stopped.Run();
    EXPECT_EQ(result.found, QDate(2025, 6, 24));
    EXPECT_EQ(lines.asked, 0);
}

// The walk ends at the calendar's first and last day without failing and without the
// ten-year question.
TEST_F(Search, EndsAtTheEndsOfTheCalendar)
{
    struct Row {
        QDate from;
        bool down;
        int examined;
        QDate lastDay;
    };
    const Row rows[] = {
        { QDate(9999, 12, 25), true, 6, QDate(9999, 12, 31) },
        { QDate(9999, 12, 31), true, 0, QDate() },
        { QDate(1, 1, 3), false, 2, QDate(1, 1, 1) },
        { QDate(1, 1, 1), false, 0, QDate() },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.from.toString(Qt::ISODate).toStdString());
        Lines lines;
        AnniversarySearch search(calendar, lines.source(), { QStringLiteral("nikde"), false, row.down, row.from });
        QDate last;
        search.beforeDay = [&](QDate day) { last = day; };
        search.continueAfterTenYears = [] {
            ADD_FAILURE() << "asked";
            return true;
        };
        const AnniversarySearch::Result result = search.Run();
        EXPECT_FALSE(result.found);
        EXPECT_TRUE(result.endOfCalendar);
        EXPECT_EQ(result.examined, row.examined);
        EXPECT_EQ(last, row.lastDay);
    }
}

} // namespace
