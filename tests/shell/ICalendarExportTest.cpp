/*
 * Tests the form's iCalendar export command. Each test writes data files into a temporary folder
 * and points the stored settings at them. It scripts the save dialog's answer and any messages on
 * the fake prompter, triggers "ExportICalendarItem", then reads the written .ics file. The fixture
 * takes the clock, prompter, log and settings from FormFakes, and the folder helpers path, write
 * and read from TestFolder.
 */
#include "ShellFakes.h"
#include "data/DataFile.h"
#include "platform/DayNumber.h"
#include "shell/MainForm.h"
#include "support/Files.h"

#include <QDir>
#include <QFile>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace {
TAnniversary entry(QDate date, TAnniversaryKind kind, const QString& name)
{
    // Name days are written with day number 0, so the null QDate that callers pass for them is
    // never converted; every other kind stores the day number of its date.
    return { kind == akNameDay ? 0 : static_cast<std::int32_t>(DayNumber::fromDate(date)), kind, name, false };
}

class ICalendarExportTest : public ::testing::Test, protected FormFakes, protected TestFolder {
protected:
    std::unique_ptr<TMainForm> form;

    void SetUp() override
    {
        form = std::make_unique<TMainForm>(czechServices());
        clock.setNow(QDateTime(QDate(2025, 3, 5), QTime(14, 30), QTimeZone::utc()));
    }
    void useDataFiles()
    {
        // Both data files are only written after construction, so the form's start-up does not
        // read them.
        stored.settings.locations().setPublicDataFile(path("verejne.dtx"));
        stored.settings.locations().setPrivateDataFile(path("osobni.dtx"));
    }
};
} // namespace

TEST_F(ICalendarExportTest, ThePublicAndPrivateEntriesWithTheWatchedNameDays)
{
    write("verejne.dtx",
        WriteDataFile(std::nullopt, 38353.0,
            { entry(QDate(1950, 3, 5), akBirthday, "Jan Novák"), entry(QDate(2025, 4, 1), akReminder, "Daně") }));
    write("osobni.dtx", WriteDataFile(std::nullopt, std::nullopt, { entry({}, akNameDay, "Horymír") }));
    useDataFiles();
    prompter.expectFile(path("kalendar.ics"));
    // The log is cleared after construction, so the empty-log check below sees only what the
    // export did.
    log.clear();
    action(*form, "ExportICalendarItem")->trigger();
    EXPECT_TRUE(prompter.done());
    ASSERT_EQ(prompter.shown().size(), 1) << prompter.messages().join(u'\n').toStdString();
    const FileDialogRequest& dialog = prompter.shown().first().request;
    EXPECT_EQ(dialog.mode, FileDialogRequest::Save);
    EXPECT_EQ(dialog.caption, "Export do kalendáře (iCalendar)");
    EXPECT_EQ(dialog.fileName, "Svátky a výročí.ics");
    EXPECT_EQ(dialog.filter, "Kalendář iCalendar (*.ics);;Všechny soubory (*.*)");
    EXPECT_EQ(dialog.defaultSuffix, "ics");

    const QByteArray ics = read("kalendar.ics");
    // Three stored entries yield four events because Jan Novák's birthday adds an event for his
    // name day as well.
    EXPECT_EQ(ics.count("BEGIN:VEVENT"), 4);
    for (const char* line : { "SUMMARY:Jan Novák – narozeniny\r\n", "SUMMARY:Daně\r\n", "SUMMARY:Svátek: Jan Novák\r\n",
             "SUMMARY:Svátek: Horymír\r\n", "DTSTAMP:20250305T143000Z\r\n" })
        EXPECT_TRUE(ics.contains(line)) << line;
    // Exporting changes nothing else: no reload, no drawing.
    EXPECT_TRUE(log.isEmpty()) << log.join(u'\n').toStdString();

    // With the Slovak calendar the titles are Slovak, as its panel is; it has no day for
    // Horymír.
    action(*form, "CalendarSlovakItem")->trigger();
    prompter.expectFile(path("kalendar-sk.ics"))
        .expectMessage(QStringLiteral("Kalendář je uložen, nejsou v něm však\r\n"
                                      "záznamy typu svátek se jménem, které v kalendáři svátků nemá den: 1."));
    action(*form, "ExportICalendarItem")->trigger();
    EXPECT_TRUE(prompter.done());
    const QByteArray slovak = read("kalendar-sk.ics");
    for (const char* line : { "SUMMARY:Jan Novák – narodeniny\r\n", "SUMMARY:Daně\r\n" })
        EXPECT_TRUE(slovak.contains(line)) << line << slovak.toStdString();
    // No summary contains "Svátek" here, so the name day events do not carry the Czech title once
    // the Slovak calendar is chosen.
    EXPECT_FALSE(slovak.contains("Svátek")) << slovak.toStdString();
}

TEST_F(ICalendarExportTest, WhatIsLeftOutIsSaid)
{
    const QByteArray unread = QByteArray::fromHex("0300010209060158"); // a newer program's kind 9
    write("verejne.dtx",
        WriteDataFile(std::nullopt, std::nullopt,
            { entry(QDate(1950, 3, 5), akBirthday, "Jan"), entry(QDate(3200, 1, 1), akReminder, "Daleko"),
                entry({}, akNameDay, "Qwerty") },
            { unread }));
    useDataFiles();
    prompter.expectFile(path("kalendar.ics"))
        .expectMessage(QStringLiteral("Kalendář je uložen, nejsou v něm však\r\n"
                                      "záznamy, kterým tato verze nerozumí: verejne.dtx (1),\r\n"
                                      "záznamy s datem po roce 3000: 1,\r\n"
                                      "záznamy typu svátek se jménem, které v kalendáři svátků nemá den: 1."));
    action(*form, "ExportICalendarItem")->trigger();
    EXPECT_TRUE(prompter.done());
    // The reminder after year 3000, the name without a day and the unread raw entry are left out.
    // That leaves Jan's birthday and his name day: 2 events.
    EXPECT_EQ(read("kalendar.ics").count("BEGIN:VEVENT"), 2);
}

TEST_F(ICalendarExportTest, CancelAndFailureWriteNothing)
{
    // Two bytes that are not a readable data file.
    write("verejne.dtx", QByteArray::fromHex("0102"));
    useDataFiles();
    // The first run answers the save dialog with a cancel, so the command ends with no file and no
    // scripted message.
    prompter.expectFile(std::nullopt);
    action(*form, "ExportICalendarItem")->trigger();
    // A data file that cannot be read ends the command with its message.
    prompter.expectFile(path("kalendar.ics"))
        .expectMessage(QDir::toNativeSeparators(path("verejne.dtx")) + QStringLiteral(": Chyba při čtení dat"));
    action(*form, "ExportICalendarItem")->trigger();
    EXPECT_TRUE(prompter.done());
    // The read error aborts the export before anything is written, although a target path was
    // chosen.
    EXPECT_FALSE(QFile::exists(path("kalendar.ics")));
}
