#include "EditorFixture.h"
#include "editor/ComboPopupForm.h"
#include "editor/DateEnterForm.h"
#include "support/Accessibility.h"

#include <QAccessible>
#include <QListWidget>
#include <QToolButton>

namespace {

class AccessibleNamesTest : public EditorTest { };

// Every control of the overview, the type picker and the date picker is named in Czech
// and has its role; the drawn ones (the flag's check boxes, the combo button) too.
TEST_F(AccessibleNamesTest, EveryControlIsNamedWithItsRole)
{
    writePublic({ Entry(QDate(1918, 10, 28), akAnniversary, QStringLiteral("Vznik republiky")) });
    writePrivate({ Entry(QDate(1950, 3, 5), akBirthday, QStringLiteral("Jan Novák")) });
    open();
    TDateEnterForm picker(regional);
    const struct {
        QWidget* window;
        std::vector<AccessibleRow> rows;
    } windows[] = {
        { form.get(),
            { { "Přehled výročí", QAccessible::Dialog }, { "Uzamknout", QAccessible::CheckBox },
                { "Heslo", QAccessible::EditableText }, { "Seznam svátků a výročí", QAccessible::Table },
                { "Datum", QAccessible::ColumnHeader }, { "Typ", QAccessible::ColumnHeader },
                { "Jméno, výročí", QAccessible::ColumnHeader }, { "Osobní", QAccessible::ColumnHeader },
                { "1", QAccessible::RowHeader }, { "Nový záznam", QAccessible::RowHeader },
                { "Datum: 5.3.1950", QAccessible::Cell }, { "Typ: narozeniny", QAccessible::Cell },
                { "Jméno, výročí: Jan Novák", QAccessible::Cell }, { "Datum: 28.10.1918", QAccessible::Cell },
                { "Osobní", QAccessible::Cell }, { "Počet záznamů: 2", QAccessible::StaticText } } },
        { &picker,
            { { "Vyberte datum", QAccessible::Dialog }, { "Kalendář", QAccessible::Table },
                { "Předchozí měsíc", QAccessible::Button }, { "Následující měsíc", QAccessible::Button },
                { "Rok", QAccessible::SpinBox }, { "Datum", QAccessible::EditableText }, { "OK", QAccessible::Button },
                { "Storno", QAccessible::Button } } },
    };
    for (const auto& w : windows)
        expectNamed(*w.window, w.rows);

    // The flag column's drawn check boxes are check boxes to a screen reader: ticked for
    // the private entry, not for the public one, and no box on the empty last row.
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(grid());
    ASSERT_NE(table, nullptr);
    QAccessibleTableInterface* cells = table->tableInterface();
    ASSERT_NE(cells, nullptr);
    const int last = rows() - 1;
    for (int r = 0; r <= last; ++r) {
        QAccessibleInterface* flag = cells->cellAt(r, EntryTable::ColFlag);
        ASSERT_NE(flag, nullptr);
        const bool isPrivate = cell(r, EntryTable::ColFlag) == PrivateFlag();
        EXPECT_EQ(bool(flag->state().checkable), r != last) << r;
        EXPECT_EQ(bool(flag->state().checked), isPrivate) << r;
    }
}

// Where the program speaks Slovak, the date picker (its months and days Slovak for a
// Slovak user) is named in Slovak too; the program's own buttons keep their captions.
TEST_F(AccessibleNamesTest, TheDatePickerOfASlovakUserIsNamedInSlovak)
{
    const Regional slovak(Regional::Slovak);
    TDateEnterForm picker(slovak);
    expectNamed(picker,
        { { "Vyberte datum", QAccessible::Dialog }, { "Kalendár", QAccessible::Table },
            { "Predchádzajúci mesiac", QAccessible::Button }, { "Nasledujúci mesiac", QAccessible::Button },
            { "Rok", QAccessible::SpinBox }, { "Dátum", QAccessible::EditableText }, { "OK", QAccessible::Button },
            { "Storno", QAccessible::Button } });
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(&picker);
    EXPECT_EQ(findAccessible(root, QStringLiteral("Kalendář"), QAccessible::Table), nullptr);
    EXPECT_EQ(findAccessible(root, QStringLiteral("Předchozí měsíc"), QAccessible::Button), nullptr);
}

// The combo button is a drop-down button, expanded while the type picker shows, whose
// list names the kinds.
TEST_F(AccessibleNamesTest, TheComboButtonOpensThePickerAndSaysSo)
{
    writePrivate({ Entry(QDate(1950, 3, 5), akBirthday, QStringLiteral("Jan Novák")) });
    open();
    moveTo(0, EntryTable::ColType);
    auto* button = child<QToolButton>("ComboBtn");
    ASSERT_TRUE(button->isVisible());
    QAccessibleInterface* combo = QAccessible::queryAccessibleInterface(button);
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->text(QAccessible::Name), QStringLiteral("Vybrat typ"));
    EXPECT_EQ(combo->role(), QAccessible::ButtonDropDown);
    EXPECT_TRUE(combo->state().expandable);
    EXPECT_FALSE(combo->state().expanded);

    ASSERT_NE(combo->actionInterface(), nullptr);
    combo->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    auto* popup = form->findChild<TComboPopupForm*>();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_TRUE(combo->state().expanded);
    expectNamed(*popup,
        { { "Výběr typu", QAccessible::Client }, { "Typ výročí", QAccessible::List },
            { "narozeniny", QAccessible::ListItem }, { "svátek", QAccessible::ListItem } });
    press(Qt::Key_Escape);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_FALSE(combo->state().expanded);
    EXPECT_EQ(cell(0, EntryTable::ColType), QStringLiteral("narozeniny"));
}

} // namespace
