#include "ShellFakes.h"
#include "editor/DateEnterForm.h"
#include "shell/FindDialog.h"
#include "shell/MainForm.h"
#include "shell/SearchProgress.h"
#include "support/ModalWindow.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// 2025-03-05, a Wednesday: Kazimír in the Czech calendar (resources/namedays/cz.tsv).
const QDate kToday(2025, 3, 5);
const QDate kFirstDay(1, 1, 1);
const QDate kLastDay(9999, 12, 31);

class Navigation : public ::testing::Test, protected FormFakes {
protected:
    std::unique_ptr<TMainForm> form;

    void SetUp() override
    {
        clock.setToday(kToday);
        form = std::make_unique<TMainForm>(czechServices());
        log.clear();
    }
    void TearDown() override { EXPECT_TRUE(prompter.done()) << prompter.remaining() << " prompts not shown"; }

    void show()
    {
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    void setDisplayed(QDate day)
    {
        form->setTag(static_cast<int>(kToday.daysTo(day)));
        form->RenderDayPanel(false);
        log.clear();
    }
};

// The step items by their Tag; the first and the last day of the calendar are as far as
// they go.
TEST_F(Navigation, StepsMoveTheDisplayedDayWithinTheCalendar)
{
    struct Row {
        QDate displayed;
        const char* item;
        QDate expected;
    };
    const Row rows[] = {
        { kToday.addDays(3), "GoToPrevWeekItem", kToday.addDays(-4) },
        { kToday, "GoToYesterdayItem", kToday.addDays(-1) },
        { kToday, "GoToTomorrowDay", kToday.addDays(1) },
        { kToday, "GoToNextWeekItem", kToday.addDays(7) },
        { kToday.addDays(1000), "GoToTodayItem", kToday },
        { kToday.addDays(-20000), "GoToTodayItem", kToday },
        { kFirstDay, "GoToYesterdayItem", kFirstDay },
        { kFirstDay, "GoToPrevWeekItem", kFirstDay },
        { kFirstDay.addDays(3), "GoToPrevWeekItem", kFirstDay },
        { kFirstDay, "GoToTomorrowDay", kFirstDay.addDays(1) },
        { kLastDay, "GoToTomorrowDay", kLastDay },
        { kLastDay, "GoToNextWeekItem", kLastDay },
        { kLastDay.addDays(-2), "GoToNextWeekItem", kLastDay },
        { kLastDay, "GoToYesterdayItem", kLastDay.addDays(-1) },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.item) + " from " + row.displayed.toString(Qt::ISODate).toStdString());
        setDisplayed(row.displayed);
        action(*form, row.item)->trigger();
        EXPECT_EQ(form->DisplayedDate(), row.expected);
        EXPECT_EQ(form->Tag(), kToday.daysTo(row.expected));
        // Drawn once, and only when the day changed.
        const QStringList drawn = row.expected == row.displayed
            ? QStringList()
            : QStringList { QStringLiteral("render ") + row.expected.toString(Qt::ISODate) };
        EXPECT_EQ(log, drawn);
    }
}

TEST_F(Navigation, TheStepKeysWorkOnTheWidget)
{
    show();
    const std::pair<Qt::Key, int> keys[] = { { Qt::Key_Down, 1 }, { Qt::Key_PageDown, 8 }, { Qt::Key_Up, 7 },
        { Qt::Key_PageUp, 0 }, { Qt::Key_PageUp, -7 }, { Qt::Key_Home, 0 } };
    for (const auto& [key, tag] : keys) {
        QTest::keyClick(form.get(), key);
        EXPECT_EQ(form->Tag(), tag) << QKeySequence(key).toString().toStdString();
    }
}

// Ctrl+G: the picker opens on the displayed day; OK (or a double click) shows the day
// chosen, Storno changes nothing.
TEST_F(Navigation, TheDatePickerShowsTheChosenDay)
{
    show();
    setDisplayed(QDate(2025, 3, 8));
    const QDate chosen(2031, 7, 14);
    EXPECT_TRUE(UseModal<TDateEnterForm>([&] { QTest::keyClick(form.get(), Qt::Key_G, Qt::ControlModifier); },
        [&](TDateEnterForm& picker) {
            EXPECT_EQ(picker.windowTitle(), QStringLiteral("Vyberte datum"));
            EXPECT_EQ(picker.date(), QDate(2025, 3, 8));
            picker.setDate(chosen);
            child<QPushButton>(picker, "OkBtn")->click();
        }));
    EXPECT_EQ(form->DisplayedDate(), chosen);
    EXPECT_EQ(log, (QStringList { QStringLiteral("render 2031-07-14") }));

    log.clear();
    EXPECT_TRUE(UseModal<TDateEnterForm>([&] { action(*form, "GoToDateItem")->trigger(); },
        [&](TDateEnterForm& picker) {
            picker.setDate(QDate(1950, 1, 1));
            child<QPushButton>(picker, "CancelBtn")->click();
        }));
    EXPECT_EQ(form->DisplayedDate(), chosen);
    EXPECT_TRUE(log.isEmpty());
}

// A displayed day outside the picker's span: its message in the error box, no picker
// left behind, the day unchanged.
TEST_F(Navigation, ADayOutsideThePickersSpanIsRefused)
{
    struct Row {
        QDate displayed;
        const char* message;
    };
    const Row rows[] = {
        { QDate(1899, 12, 31), "Datum je dřívější než nejmenší možné datum 1.1.1900." },
        { QDate(3000, 1, 1), "Datum je pozdější než největší možné datum 31.12.2999." },
    };
    for (const Row& row : rows) {
        setDisplayed(row.displayed);
        prompter.expectMessage(QString::fromUtf8(row.message));
        action(*form, "GoToDateItem")->trigger();
        EXPECT_EQ(prompter.shown().last().messageKind, MessageKind::Error);
        EXPECT_EQ(form->DisplayedDate(), row.displayed);
        EXPECT_EQ(form->findChildren<TDateEnterForm*>().size(), 0);
        EXPECT_TRUE(log.isEmpty());
    }
}

class Search : public Navigation {
protected:
    TFindDialog* findDialog() { return child<TFindDialog>(*form, "FindDlg"); }
    static TSearchProgressForm* progressWindow()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<TSearchProgressForm*>(w))
                return p;
        return nullptr;
    }
    // Opens the Find dialog, sets it up and presses its find-next button.
    void find(const QString& text, bool wholeWord = false, bool down = true)
    {
        action(*form, "GoToNameItem")->trigger();
        TFindDialog* dialog = findDialog();
        EXPECT_TRUE(dialog->isVisible());
        child<QLineEdit>(*dialog, "FindEdit")->setText(text);
        child<QCheckBox>(*dialog, "WholeWordCheck")->setChecked(wholeWord);
        child<QRadioButton>(*dialog, down ? "DownRadio" : "UpRadio")->setChecked(true);
        QTest::mouseClick(child<QPushButton>(*dialog, "FindNextBtn"), Qt::LeftButton);
    }
    // After a search: everything the search changed is back.
    void expectRestored()
    {
        EXPECT_TRUE(form->isEnabled());
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(progressWindow(), nullptr);
    }
    static QString tenYearsQuestion(const QString& text)
    {
        return QStringLiteral("Bylo prohledáno nejbližších deset let a nebyl nalezen žádný výskyt řetězce '") + text
            + QStringLiteral("'.\r\n\r\nPřejete si pokračovat ve vyhledávání?");
    }
};

TEST_F(Search, TheFindDialog)
{
    show();
    QTest::keyClick(form.get(), Qt::Key_F, Qt::ControlModifier);
    TFindDialog* dialog = findDialog();
    ASSERT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->isModal());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Najít"));
    // Down at first, whole words off, and no case box: case never counts.
    EXPECT_TRUE(child<QRadioButton>(*dialog, "DownRadio")->isChecked());
    EXPECT_FALSE(child<QCheckBox>(*dialog, "WholeWordCheck")->isChecked());
    EXPECT_EQ(dialog->findChildren<QCheckBox*>().size(), 1);
    QPushButton* findNext = child<QPushButton>(*dialog, "FindNextBtn");
    EXPECT_FALSE(findNext->isEnabled());
    QTest::keyClicks(child<QLineEdit>(*dialog, "FindEdit"), QStringLiteral("  "));
    EXPECT_FALSE(findNext->isEnabled());
    QTest::keyClicks(child<QLineEdit>(*dialog, "FindEdit"), QStringLiteral("Jan"));
    EXPECT_TRUE(findNext->isEnabled());
    QTest::mouseClick(child<QPushButton>(*dialog, "CancelBtn"), Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(occurrences.walkedDays, 0);
}

// The found day becomes the displayed day; during the search the widget takes no
// input, the cursor is busy and the progress window shows the month being searched.
TEST_F(Search, FindsTheNextDayAndShowsIt)
{
    show();
    setDisplayed(QDate(2025, 3, 28));
    occurrences.linesOn = { { QDate(2025, 3, 28), { "Výlet na hory" } }, { QDate(2025, 4, 2), { "Výlet na hory" } } };
    QStringList seen;
    occurrences.onWalk = [&](QDate day, WalkDirection direction) {
        EXPECT_EQ(direction, WalkDirection::Forward);
        EXPECT_FALSE(form->isEnabled());
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BusyCursor);
        EXPECT_FALSE(findDialog()->isVisible());
        TSearchProgressForm* progress = progressWindow();
        ASSERT_NE(progress, nullptr);
        EXPECT_TRUE(progress->isVisible());
        EXPECT_EQ(progress->windowTitle(), QStringLiteral("Hledám výročí"));
        EXPECT_EQ(progress->size(), QSize(147, 66));
        EXPECT_TRUE(progress->findChild<FindAnimation*>()->isPlaying());
        seen.append(day.toString(Qt::ISODate) + u' ' + progress->monthText());
    };
    find(QStringLiteral("výlet"));
    // Month names as a calendar page heads them.
    EXPECT_EQ(seen,
        (QStringList { "2025-03-29 březen 2025", "2025-03-30 březen 2025", "2025-03-31 březen 2025",
            "2025-04-01 duben 2025", "2025-04-02 duben 2025" }));
    EXPECT_EQ(form->DisplayedDate(), QDate(2025, 4, 2));
    EXPECT_EQ(log, (QStringList { QStringLiteral("render 2025-04-02") }));
    EXPECT_FALSE(findDialog()->isVisible());
    EXPECT_TRUE(prompter.shown().isEmpty());
    expectRestored();

    // The dialog keeps its text and options, and the next search starts from the day
    // found last.
    action(*form, "GoToNameItem")->trigger();
    EXPECT_EQ(child<QLineEdit>(*findDialog(), "FindEdit")->text(), QStringLiteral("výlet"));
    EXPECT_EQ(child<QLineEdit>(*findDialog(), "FindEdit")->selectedText(), QStringLiteral("výlet"));
    seen.clear();
    occurrences.linesOn.insert(QDate(2025, 4, 4), { "Výlet" });
    QTest::mouseClick(child<QPushButton>(*findDialog(), "FindNextBtn"), Qt::LeftButton);
    EXPECT_EQ(seen.first(), QStringLiteral("2025-04-03 duben 2025"));
    EXPECT_EQ(form->DisplayedDate(), QDate(2025, 4, 4));
}

TEST_F(Search, UpSearchesThePast)
{
    show();
    occurrences.linesOn = { { kToday.addDays(-40), { "Jan Novák [40.]", "Janek Dvořák [12.]" } },
        { kToday.addDays(40), { "Jan Novák [40.]" } } };
    QList<WalkDirection> directions;
    occurrences.onWalk = [&](QDate, WalkDirection direction) { directions.append(direction); };
    find(QStringLiteral("jan"), true, false);
    EXPECT_EQ(form->DisplayedDate(), kToday.addDays(-40));
    EXPECT_EQ(directions, QList<WalkDirection>(40, WalkDirection::Backward));
    expectRestored();
    // The dialog remembers the direction and whole words.
    EXPECT_TRUE(child<QRadioButton>(*findDialog(), "UpRadio")->isChecked());
    EXPECT_TRUE(child<QCheckBox>(*findDialog(), "WholeWordCheck")->isChecked());
}

// Storno, Esc and the title bar's close button all stop the search after the day being
// examined; "Hledaný text nebyl nalezen" follows and the displayed day stays.
TEST_F(Search, StornoEscAndCloseStopTheSearch)
{
    const std::pair<const char*, std::function<void(TSearchProgressForm&)>> ways[] = {
        { "Storno", [](TSearchProgressForm& p) { child<QPushButton>(p, "StornoBtn")->click(); } },
        { "Esc", [](TSearchProgressForm& p) { QTest::keyClick(&p, Qt::Key_Escape); } },
        { "close button", [](TSearchProgressForm& p) { p.close(); } },
    };
    show();
    for (const auto& [name, stop] : ways) {
        SCOPED_TRACE(name);
        occurrences.walkedDays = 0;
        // On the 100th day the user stops; the search sees it after that day.
        occurrences.onWalk = [&, &stop = stop](QDate, WalkDirection) {
            if (occurrences.walkedDays == 100)
                QTimer::singleShot(0, [&] { stop(*progressWindow()); });
        };
        prompter.expectMessage(QStringLiteral("Hledaný text nebyl nalezen"));
        find(QStringLiteral("nikde"));
        EXPECT_EQ(occurrences.walkedDays, 101);
        EXPECT_EQ(prompter.shown().last().caption, QStringLiteral("Datorka"));
        EXPECT_EQ(prompter.shown().last().messageKind, MessageKind::Information);
        EXPECT_EQ(form->DisplayedDate(), kToday);
        EXPECT_TRUE(log.isEmpty());
        expectRestored();
    }
}

// After ten years without a hit the question comes once, with the progress window
// hidden; OK goes on until Storno, Cancel ends with "not found".
TEST_F(Search, TheTenYearQuestion)
{
    show();
    struct Row {
        Answer answer;
        int walked;
    };
    for (const Row row : { Row { Answer::Cancel, 3653 }, Row { Answer::Ok, 3653 + 500 } }) {
        SCOPED_TRACE(row.answer == Answer::Ok ? "OK" : "Cancel");
        occurrences.walkedDays = 0;
        occurrences.onWalk = [&](QDate, WalkDirection) {
            if (occurrences.walkedDays == 3653 + 500)
                child<QPushButton>(*progressWindow(), "StornoBtn")->click();
        };
        bool progressShownAtQuestion = true;
        prompter.onShown = [&](const ScriptedPrompter::Shown& shown) {
            if (shown.caption == QStringLiteral("Text nebyl nalezen"))
                progressShownAtQuestion = progressWindow() && progressWindow()->isVisible();
        };
        prompter
            .expectMessage(tenYearsQuestion(QStringLiteral("Nikde")), row.answer, { { Answer::Ok, Answer::Cancel } })
            .expectMessage(QStringLiteral("Hledaný text nebyl nalezen"));
        const int before = static_cast<int>(prompter.shown().size());
        find(QStringLiteral("Nikde"));
        EXPECT_EQ(occurrences.walkedDays, row.walked);
        ASSERT_EQ(prompter.shown().size(), before + 2);
        const ScriptedPrompter::Shown& question = prompter.shown().at(before);
        EXPECT_EQ(question.caption, QStringLiteral("Text nebyl nalezen"));
        EXPECT_EQ(question.messageKind, MessageKind::Warning);
        EXPECT_FALSE(progressShownAtQuestion);
        EXPECT_EQ(form->DisplayedDate(), kToday);
        expectRestored();
    }
}

// An error in the middle (a damaged data file met by a reload) ends the search: the
// window and the cursor are restored, the error is shown, the day stays.
TEST_F(Search, AnErrorEndsTheSearchAndRestoresTheWindow)
{
    show();
    occurrences.onWalk = [&](QDate day, WalkDirection) {
        if (day == kToday.addDays(300))
            throw DatorkaError(QStringLiteral("Soubor není datovým souborem programu Datorka."));
    };
    prompter.expectMessage(QStringLiteral("Soubor není datovým souborem programu Datorka."));
    find(QStringLiteral("nikde"));
    EXPECT_EQ(prompter.shown().last().messageKind, MessageKind::Error);
    EXPECT_EQ(form->DisplayedDate(), kToday);
    expectRestored();
}

// The last day of the calendar ends a search forward as "not found", without a failure.
TEST_F(Search, TheLastDayOfTheCalendarEndsTheSearch)
{
    show();
    setDisplayed(kLastDay.addDays(-10));
    prompter.expectMessage(QStringLiteral("Hledaný text nebyl nalezen"));
    find(QStringLiteral("nikde"));
    EXPECT_EQ(occurrences.walkedDays, 10);
    EXPECT_EQ(form->DisplayedDate(), kLastDay.addDays(-10));
    expectRestored();
}

// Quitting from the tray while a search runs ends the search too, without its message.
TEST_F(Search, QuittingEndsARunningSearch)
{
    show();
    occurrences.onWalk = [&](QDate, WalkDirection) {
        if (occurrences.walkedDays == 50)
            form->close();
    };
    find(QStringLiteral("nikde"));
    EXPECT_EQ(occurrences.walkedDays, 50);
    EXPECT_TRUE(prompter.shown().isEmpty());
    expectRestored();
}

} // namespace
