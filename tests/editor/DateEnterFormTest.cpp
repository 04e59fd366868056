#include "editor/DateEnterForm.h"
#include "help/ContextHelp.h"
#include "help/HelpContexts.h"
#include "platform/Error.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

template <class T> T* child(const QObject& window, const char* name)
{
    T* found = window.findChild<T*>(QString::fromLatin1(name));
    if (!found)
        throw std::runtime_error(name);
    return found;
}

// The view that draws the days of the month.
QTableView* daysView(const TDateEnterForm& form)
{
    return child<QCalendarWidget>(form, "Calendar")->findChild<QTableView*>();
}

TEST(DateEnterForm, TheWindowAndItsCalendar)
{
    TDateEnterForm form { Regional(Regional::Czech) };
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Vyberte datum"));
    const QCalendarWidget* calendar = child<QCalendarWidget>(form, "Calendar");
    EXPECT_EQ(calendar->minimumDate(), QDate(1900, 1, 1));
    EXPECT_EQ(calendar->maximumDate(), QDate(2999, 12, 31));
    EXPECT_EQ(calendar->verticalHeaderFormat(), QCalendarWidget::ISOWeekNumbers);
    EXPECT_EQ(calendar->firstDayOfWeek(), Qt::Monday);
    EXPECT_EQ(calendar->selectionMode(), QCalendarWidget::SingleSelection);
    QPushButton* ok = child<QPushButton>(form, "OkBtn");
    QPushButton* cancel = child<QPushButton>(form, "CancelBtn");
    EXPECT_EQ(ok->text(), QStringLiteral("OK"));
    EXPECT_TRUE(ok->isDefault());
    EXPECT_EQ(cancel->text(), QStringLiteral("Storno"));
    // Under the calendar, OK on the left.
    form.show();
    EXPECT_GT(ok->y(), calendar->geometry().bottom());
    EXPECT_LT(ok->x(), cancel->x());
    EXPECT_EQ(helpContext(calendar), HelpContext::DateCalendar);
    EXPECT_EQ(helpContext(ok), HelpContext::DateOkBtn);
    EXPECT_EQ(helpContext(cancel), HelpContext::DateCancelBtn);
    EXPECT_TRUE(hasHelpButton(&form));
}

// Month names in the nominative as a calendar page heads them, in the user's language;
// the week of 1 January 2026 is week 1.
TEST(DateEnterForm, NamesFollowTheRegionalSettings)
{
    struct Row {
        Regional::Language language;
        const char* month;
        const char* monday;
    };
    const Row rows[] = { { Regional::Czech, "březen", "po" }, { Regional::Slovak, "marec", "po" } };
    for (const Row& row : rows) {
        TDateEnterForm form { Regional(row.language) };
        form.setDate(QDate(2026, 3, 2));
        form.show();
        const auto* monthButton = child<QCalendarWidget>(form, "Calendar")
                                      ->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
        ASSERT_NE(monthButton, nullptr);
        EXPECT_EQ(monthButton->text(), QString::fromUtf8(row.month));
        const QAbstractItemModel* model = daysView(form)->model();
        EXPECT_EQ(model->data(model->index(0, 1)).toString(), QString::fromUtf8(row.monday));
        // 2 March 2026 is a Monday in week 10.
        const QModelIndex current = daysView(form)->currentIndex();
        EXPECT_EQ(model->data(model->index(current.row(), 0)).toString(), QStringLiteral("10"));
    }
}

TEST(DateEnterForm, DaysOutsideTheSpanAreRefused)
{
    struct Row {
        Regional::Language language;
        QDate date;
        const char* message; // empty: accepted
    };
    const Row rows[] = {
        { Regional::Czech, QDate(1899, 12, 31), "Datum je dřívější než nejmenší možné datum 1.1.1900." },
        { Regional::Czech, QDate(1, 1, 1), "Datum je dřívější než nejmenší možné datum 1.1.1900." },
        { Regional::Czech, QDate(3000, 1, 1), "Datum je pozdější než největší možné datum 31.12.2999." },
        { Regional::Slovak, QDate(3000, 1, 1), "Datum je pozdější než největší možné datum 31. 12. 2999." },
        { Regional::Czech, QDate(1900, 1, 1), "" },
        { Regional::Czech, QDate(2999, 12, 31), "" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.date.toString(Qt::ISODate).toStdString());
        TDateEnterForm form { Regional(row.language) };
        const QDate before = form.date();
        try {
            form.setDate(row.date);
            EXPECT_STREQ(row.message, "");
            EXPECT_EQ(form.date(), row.date);
        } catch (const DatorkaError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(row.message));
            EXPECT_EQ(form.date(), before);
        }
    }
}

// A double click on a day closes the picker as OK with that day; Esc is Storno.
TEST(DateEnterForm, DoubleClickChoosesTheDay)
{
    TDateEnterForm form { Regional(Regional::Czech) };
    form.setDate(QDate(2025, 3, 5));
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QTableView* view = daysView(form);
    // The same weekday a week later.
    const QModelIndex later = view->currentIndex().siblingAtRow(view->currentIndex().row() + 1);
    const QPoint at = view->visualRect(later).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.date(), QDate(2025, 3, 12));

    TDateEnterForm other { Regional(Regional::Czech) };
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    QTest::keyClick(&other, Qt::Key_Escape);
    EXPECT_EQ(other.result(), QDialog::Rejected);
}

// A double click on a day of the previous or the next month (drawn grey) chooses that
// day, although its first click has already turned the page.
TEST(DateEnterForm, DoubleClickOnAGreyDayChoosesIt)
{
    struct Row {
        int row, column; // a cell of December 2026's page
        QDate day;
    };
    // December 2026 starts on a Tuesday: Monday 30 November leads its first week, and its
    // last week ends with 1-3 January 2027.
    const Row rows[] = { { 1, 1, QDate(2026, 11, 30) }, { 5, 7, QDate(2027, 1, 3) } };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.day.toString(Qt::ISODate).toStdString());
        TDateEnterForm form { Regional(Regional::Czech) };
        form.setDate(QDate(2026, 12, 15));
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        QTableView* view = daysView(form);
        const QModelIndex cell = view->model()->index(row.row, row.column);
        ASSERT_EQ(view->model()->data(cell).toInt(), row.day.day());
        const QPoint at = view->visualRect(cell).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
        EXPECT_EQ(form.result(), QDialog::Accepted);
        EXPECT_EQ(form.date(), row.day);
    }
}

// A date typed over the field is read in the user's format: Enter takes a good one; a
// text that is no date, or a day the picker cannot show, keeps the picker open and says
// why in Czech.
TEST(DateEnterForm, TypedDatesAreReadInTheRegionalFormat)
{
    struct Row {
        Regional::Language language;
        const char* typed;
        QDate chosen; // invalid: refused
        const char* error;
    };
    const Row rows[] = {
        { Regional::Czech, "24.12.2026", QDate(2026, 12, 24), "" },
        { Regional::Czech, "5.3.1950", QDate(1950, 3, 5), "" },
        { Regional::Czech, "05. 03. 1950", QDate(1950, 3, 5), "" },
        { Regional::Slovak, "20. 10. 2000", QDate(2000, 10, 20), "" },
        { Regional::Slovak, "1.1.2999", QDate(2999, 1, 1), "" },
        { Regional::Czech, "31.2.2026", QDate(), "Toto není datum." },
        { Regional::Czech, "21.12", QDate(), "Toto není datum." },
        { Regional::Slovak, "pondeli", QDate(), "Toto není datum." },
        { Regional::Czech, "31.12.1899", QDate(), "Datum je dřívější než nejmenší možné datum 1.1.1900." },
        { Regional::Slovak, "1. 1. 3000", QDate(), "Datum je pozdější než největší možné datum 31. 12. 2999." },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
        TDateEnterForm form { Regional(row.language) };
        form.setDate(QDate(2026, 6, 15));
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        auto* edit = child<QLineEdit>(form, "DateEdit");
        EXPECT_EQ(edit->text(), Regional(row.language).formatShortDate(QDate(2026, 6, 15)));
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromUtf8(row.typed));
        QTest::keyClick(edit, Qt::Key_Return);
        const auto* error = child<QLabel>(form, "ErrorLabel");
        if (row.chosen.isValid()) {
            EXPECT_EQ(form.result(), QDialog::Accepted);
            EXPECT_EQ(form.date(), row.chosen);
        } else {
            EXPECT_TRUE(form.isVisible());
            EXPECT_EQ(form.date(), QDate(2026, 6, 15));
            EXPECT_TRUE(error->isVisible());
            EXPECT_TRUE(error->text().startsWith(QString::fromUtf8(row.error))) << error->text().toStdString();
        }
    }
}

// Digits typed while the calendar has the focus start a typed date; choosing a day on the
// calendar shows it in the field.
TEST(DateEnterForm, DigitsOnTheCalendarGoToTheField)
{
    TDateEnterForm form { Regional(Regional::Czech) };
    form.setDate(QDate(2026, 6, 15));
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QTableView* view = daysView(form);
    auto* edit = child<QLineEdit>(form, "DateEdit");
    QTest::keyClick(view, Qt::Key_Right);
    EXPECT_EQ(edit->text(), QStringLiteral("16.6.2026"));
    QTest::keyClicks(view, QStringLiteral("2"));
    EXPECT_TRUE(edit->hasFocus());
    QTest::keyClicks(edit, QStringLiteral("4.12.2026"));
    EXPECT_EQ(edit->text(), QStringLiteral("24.12.2026"));
    EXPECT_EQ(child<QCalendarWidget>(form, "Calendar")->selectedDate(), QDate(2026, 12, 24));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.date(), QDate(2026, 12, 24));
}

} // namespace
