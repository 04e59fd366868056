#include "editor/DateEnterForm.h"
#include "help/ContextHelp.h"
#include "help/HelpContexts.h"
#include "platform/Error.h"

#include <QCalendarWidget>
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
        { Regional::Czech, QDate(1899, 12, 31), "Date is less than minimum of 1.1.1900" },
        { Regional::Czech, QDate(1, 1, 1), "Date is less than minimum of 1.1.1900" },
        { Regional::Czech, QDate(3000, 1, 1), "Date exceeds maximum of 31.12.2999" },
        { Regional::Slovak, QDate(3000, 1, 1), "Date exceeds maximum of 31. 12. 2999" },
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

} // namespace
