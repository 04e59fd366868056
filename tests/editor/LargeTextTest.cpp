#include "support/LargeText.h"
#include "EditorFixture.h"
#include "data/AnniversaryKind.h"
#include "editor/ComboPopupForm.h"
#include "editor/DateEnterForm.h"
#include "editor/PasswordDlg.h"

#include <QHeaderView>
#include <QListWidget>

namespace {

// With the desktop's text made larger the editor's windows grow with it: every text has
// the room it needs, the overview's rows and columns follow the font.
class LargeTextTest : public EditorTest {
protected:
    // What of the overview's grid does not fit: a date, a kind or a name in its column, a
    // row's text in its height.
    QStringList clippedCells() const
    {
        QStringList clipped;
        const QFontMetrics fm = grid()->fontMetrics();
        if (grid()->rowHeight(0) < fm.height() + 2)
            clipped.append(QStringLiteral("row %1 < text %2").arg(grid()->rowHeight(0)).arg(fm.height()));
        for (int r = 0; r < rows(); ++r) {
            for (const int c : { EntryTable::ColDate, EntryTable::ColType, EntryTable::ColName }) {
                const QString text = cell(r, c);
                if (fm.horizontalAdvance(text) + 2 > grid()->columnWidth(c) - 1)
                    clipped.append(text);
            }
        }
        return clipped;
    }
};

TEST_F(LargeTextTest, TheOverviewItsPickersAndThePasswordPromptGrowWithTheText)
{
    // The widest date, every kind, a long name.
    writePublic({ Entry(QDate(2000, 12, 28), akReminder, QStringLiteral("Výročí svatby Jana Nováka")),
        Entry(QDate(1988, 11, 30), akAnniversary, QStringLiteral("Přijímací zkoušky")) });
    writePrivate({ Entry(QDate(1950, 3, 5), akBirthday, QStringLiteral("Jan Novák")),
        Entry(QDate(2001, 1, 1), akEvent, QStringLiteral("Sraz")), Entry({}, akNameDay, QStringLiteral("Lucie")) });

    // The designed sizes at the usual text size, as the other tests check them.
    open();
    const QSize usual = form->size();
    const int usualDatePickerText = TDateEnterForm(regional).fontMetrics().height();
    const int usualPitch = grid()->rowPitch();
    const int usualColumns[] = { grid()->columnWidth(0), grid()->columnWidth(1), grid()->columnWidth(2) };
    form.reset();

    for (const qreal factor : { 1.5, 2.0 }) {
        SCOPED_TRACE(factor);
        const LargeApplicationFont large(factor);
        open();
        EXPECT_EQ(ClippedReport(*form), "");
        EXPECT_EQ(clippedCells().join(QStringLiteral("; ")).toStdString(), "");
        EXPECT_GT(form->width(), usual.width());
        EXPECT_GT(grid()->rowPitch(), usualPitch);
        for (int c = 0; c < 3; ++c)
            EXPECT_GT(grid()->columnWidth(c), usualColumns[c]) << "column " << c;
        // The height still snaps to whole rows, at least two.
        EXPECT_EQ(grid()->viewport()->height() % grid()->rowPitch(), 0);
        EXPECT_GE(grid()->VisibleRowCount(), 2);

        // The type picker: every kind on a row of its own, whole.
        moveTo(0, EntryTable::ColType);
        press(Qt::Key_F4);
        auto* picker = form->findChild<TComboPopupForm*>(QStringLiteral("ComboPopupForm"));
        ASSERT_TRUE(picker->isVisible());
        QListWidget* list = picker->ListBox;
        const QFontMetrics fm = list->fontMetrics();
        EXPECT_GE(fm.height(), grid()->fontMetrics().height()) << "the picker's text is the grid's size";
        for (int i = 0; i < list->count(); ++i) {
            const QRect item = list->visualItemRect(list->item(i));
            EXPECT_GE(item.height(), fm.height()) << i;
            EXPECT_TRUE(list->viewport()->rect().contains(item)) << "kind " << i << " is shown whole";
            EXPECT_LE(fm.horizontalAdvance(list->item(i)->text()), item.width()) << i;
        }
        QTest::keyClick(list, Qt::Key_Escape);

        // In package mode the lock's line too.
        ASSERT_TRUE(form->OpenPackage(QStringLiteral("Rodina")));
        EXPECT_EQ(ClippedReport(*form), "");
        form.reset();

        TDateEnterForm dates(regional);
        dates.show();
        EXPECT_GT(dates.fontMetrics().height(), usualDatePickerText);
        EXPECT_EQ(ClippedReport(dates), "");
        TPasswordDlg password;
        password.show();
        EXPECT_EQ(ClippedReport(password), "");
    }
}

} // namespace
