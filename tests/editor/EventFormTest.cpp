/*
 * Drives the overview window end to end through the editor fixture. Most tests write the public
 * and private data files (or a package file), open the form, feed it keys, clicks and help events,
 * and then check the grid's cells, cursor, status text, modified flag, window geometry and the
 * bytes left on disk. Prompts are checked through a scripted prompter: expectMessage and
 * expectPassword queue an expected prompt with the answer to give, and done() is checked after the
 * action that should have shown them. Recovery tests point the fixture's recovery pointer at a
 * real store and fire the recovery timer by hand. Package tests reuse the same fixture and call
 * OpenPackage after open(false).
 */
#include "EditorFixture.h"
#include "data/PasswordLock.h"
#include "editor/ComboPopupForm.h"
#include "editor/ElidedLabel.h"
#include "editor/FormPosSaver.h"
#include "help/ContextHelp.h"
#include "help/HelpContexts.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

namespace {

// Short names for the grid's column indexes. Two argument orders are in use: the fixture's
// cell(row, column) and table().setCell take the row first, while the grid's CellRect takes the
// column first, as in CellRect(F, row).
constexpr int D = EntryTable::ColDate;
constexpr int T = EntryTable::ColType;
constexpr int N = EntryTable::ColName;
constexpr int F = EntryTable::ColFlag;

// Fixture for the overview form; the package tests below derive from it, so both share open(), the
// scripted prompter and the data paths.
class EventFormTest : public EditorTest {
protected:
    // Two public birthdays and a private event, as stored.
    void someEntries()
    {
        // Written as two public records and one private one. Once opened, the grid lists the
        // public rows first, then the private one, then one empty row, so tests using this start
        // with 4 rows and a count of 3.
        writePublic({ Entry(QDate(1950, 3, 5), akBirthday, QStringLiteral("Jan Novák")),
            Entry(QDate(1948, 7, 1), akBirthday, QStringLiteral("Eva Malá")) });
        writePrivate({ Entry(QDate(2001, 1, 1), akEvent, QStringLiteral("Svatba")) });
    }
    // Reads the label's full text rather than what is drawn, so the checks do not depend on how
    // much of the status fits the window width.
    QString status() const { return child<TElidedLabel>("StatusText")->fullText(); }
};

TEST_F(EventFormTest, OpensWithThePublicThenThePrivateEntriesAndTheCursorInTheEmptyLastRow)
{
    someEntries();
    open();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Přehled výročí"));
    // Three entries plus the empty row that ends the grid; the cursor starts in that row's date
    // cell with its line editor focused.
    ASSERT_EQ(rows(), 4);
    EXPECT_EQ(table().row(0), (TEntryRow { "5.3.1950", "narozeniny", "Jan Novák", "PUBLIC" }));
    EXPECT_EQ(table().row(2), (TEntryRow { "1.1.2001", "událost", "Svatba", "PRIVATE" }));
    EXPECT_TRUE(table().row(3).isBlank());
    EXPECT_EQ(row(), 3);
    EXPECT_EQ(col(), D);
    EXPECT_TRUE(editor()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), editor());
    // The count covers entries only: the empty last row is not counted, so 3 here.
    EXPECT_EQ(status(), QStringLiteral("Počet záznamů: 3"));
    EXPECT_FALSE(form->isModified());
    EXPECT_FALSE(child<QWidget>("PasswordPanel")->isVisible());
    EXPECT_EQ(table().columnCount(), 4);
    // The header: fixed sections over the columns, "Osobní" spanning the scroll bar.
    auto* header = child<QHeaderView>("Header");
    EXPECT_EQ(header->height(), 18);
    // The four section widths must add up exactly to the grid width, so changing one designed
    // column width needs the others adjusted to keep this equality.
    int sections = 0;
    for (int s = 0; s < 4; ++s)
        sections += header->sectionSize(s);
    EXPECT_EQ(sections, grid()->width());
    // As designed, but for a date column the font needs wider (dateColumnGrowth()).
    EXPECT_EQ(grid()->width(), 385 + dateColumnGrowth());
    EXPECT_EQ(grid()->rowHeight(0), 18);
    // The date cell is 64 px plus the font growth wide and 17 px tall inside an 18 px row, one
    // pixel less each way, the pixel the grid line takes; that gives the designed 65 px column
    // checked in the date-column test.
    EXPECT_EQ(grid()->CellRect(D, 0).size(), QSize(64 + dateColumnGrowth(), 17));
}

TEST_F(EventFormTest, TypingIntoTheLastRowStartsAPublicBirthday)
{
    open();
    // Typing the first character into the empty last row turns it into an entry: kind birthday,
    // flag public, a new empty row appended (2 rows), and the count and the modified flag update
    // at once, before the cell is left.
    type(QStringLiteral("5"));
    EXPECT_EQ(cell(0, D), QStringLiteral("5"));
    EXPECT_EQ(cell(0, T), QStringLiteral("narozeniny"));
    EXPECT_EQ(cell(0, F), QStringLiteral("PUBLIC"));
    EXPECT_EQ(rows(), 2);
    EXPECT_EQ(status(), QStringLiteral("Počet záznamů: 1"));
    EXPECT_TRUE(form->isModified());
}

TEST_F(EventFormTest, AKeyInTheTypeColumnChoosesTheKindWhoseNameItStarts)
{
    // Each key picks the kind whose shown name begins with that letter. A key that starts no kind
    // still fills the flag, but adds no row and leaves the form unmodified, so a filled flag alone
    // does not make an entry.
    const struct {
        Qt::Key key;
        const char* type;
        const char* flag;
        int rowsAfter;
        bool modified;
    } cases[] = {
        { Qt::Key_N, "narozeniny", "PUBLIC", 2, true },
        { Qt::Key_V, "výročí", "PUBLIC", 2, true },
        { Qt::Key_S, "svátek", "PUBLIC", 2, true },
        // No kind starts with x: only the flag is filled in.
        { Qt::Key_X, "", "PUBLIC", 1, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // Each case reopens the form, so the previous case's kind does not carry over.
        open();
        moveTo(0, T);
        ASSERT_EQ(col(), T);
        // No line editor is shown in the type column: keys pressed there go to the grid, which
        // picks the kind.
        EXPECT_FALSE(editor()->isVisible());
        press(c.key);
        EXPECT_EQ(cell(0, T), QString::fromUtf8(c.type));
        EXPECT_EQ(cell(0, F), QString::fromUtf8(c.flag));
        EXPECT_EQ(rows(), c.rowsAfter);
        EXPECT_EQ(form->isModified(), c.modified);
    }
}

TEST_F(EventFormTest, TheDateCellTakesDigitsAndSeparatorsOnlyAndIsWrittenBackWhenLeft)
{
    // While typing, commas and slashes show as dots and letters are dropped; leading zeros stay as
    // typed until the cell is left, when the date is written back in the short form without them.
    const struct {
        const char* typed;
        const char* shown;
        const char* left;
    } cases[] = {
        { "5,3,1950", "5.3.1950", "5.3.1950" },
        { "5a,3b/1950x", "5.3.1950", "5.3.1950" },
        { "05.03.1950", "05.03.1950", "5.3.1950" },
        { "1/2/2000", "1.2.2000", "1.2.2000" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        open();
        type(QString::fromUtf8(c.typed));
        EXPECT_EQ(editor()->text(), QString::fromUtf8(c.shown));
        EXPECT_EQ(cell(0, D), QString::fromUtf8(c.shown));
        // Tab leaves the cell, which is when the date is parsed and rewritten; the cursor moves on
        // to the type column.
        press(Qt::Key_Tab);
        EXPECT_EQ(col(), T);
        EXPECT_EQ(cell(0, D), QString::fromUtf8(c.left));
    }
}

TEST_F(EventFormTest, ADateCellThatIsNoDateKeepsTheCursor)
{
    open();
    // A day its month does not have; it passes the character filter but fails parsing when the
    // cell is left.
    type(QStringLiteral("31.2.2005"));
    prompter.expectMessage(QStringLiteral("'31.2.2005' není platné datum"));
    // The message is shown on Tab and the move is cancelled: row, column, focus and the typed text
    // all stay, so the user can correct it in place.
    press(Qt::Key_Tab);
    EXPECT_TRUE(prompter.done());
    EXPECT_EQ(col(), D);
    EXPECT_EQ(row(), 0);
    EXPECT_EQ(QApplication::focusWidget(), editor());
    EXPECT_EQ(editor()->text(), QStringLiteral("31.2.2005"));
}

TEST_F(EventFormTest, AnIncompleteRowCannotBeLeft)
{
    someEntries();
    // Row 1 is a stored birthday; each case sets its kind, then clears one cell. A birthday needs
    // a name and an event needs a date, so the row is incomplete, and neither Up nor a move to
    // another row leaves it. No message is shown: the refusal is silent.
    const struct {
        const char* what;
        int column;
        const char* text;
        const char* type;
    } cases[] = {
        { "a date without a name", N, "", "narozeniny" },
        { "a name without a date", D, "", "událost" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        open();
        moveTo(1, c.column);
        ASSERT_EQ(row(), 1);
        // The kind is set straight in the table before clearing, so each case tests the rule for
        // that kind rather than for the stored birthday.
        table().setCell(1, T, QString::fromUtf8(c.type));
        editor()->selectAll();
        press(Qt::Key_Backspace);
        EXPECT_EQ(cell(1, c.column), QString());
        press(Qt::Key_Up);
        EXPECT_EQ(row(), 1) << "left silently";
        // A move to the empty last row is refused the same way as the key press.
        moveTo(3, D);
        EXPECT_EQ(row(), 1);
        EXPECT_TRUE(prompter.shown().isEmpty());
    }
    // A name day needs no date.
    open();
    // A name day whose date is cleared is still complete, so Up moves on to row 0.
    moveTo(1, D);
    table().setCell(1, T, QStringLiteral("svátek"));
    editor()->selectAll();
    press(Qt::Key_Backspace);
    press(Qt::Key_Up);
    EXPECT_EQ(row(), 0);
}

TEST_F(EventFormTest, AnEmptiedRowIsRemovedAndAMoveDownLandsOnTheRowBelowIt)
{
    someEntries();
    open();
    // Row 1 is emptied in two steps, name first, then date; a move within the row (Left) does not
    // count as leaving it, so the half-empty row is not refused.
    moveTo(1, N);
    editor()->selectAll();
    press(Qt::Key_Backspace);
    press(Qt::Key_Left); // to the type column: the row is not left yet
    moveTo(1, D);
    editor()->selectAll();
    press(Qt::Key_Backspace);
    // Still 4 rows: an emptied row is removed only when the cursor leaves it.
    EXPECT_EQ(rows(), 4);
    // Down leaves the empty row, which is removed; the private entry moves up into index 1 and the
    // cursor lands on it instead of skipping a row. The count drops to 2.
    press(Qt::Key_Down);
    EXPECT_EQ(rows(), 3);
    EXPECT_EQ(row(), 1);
    EXPECT_EQ(cell(1, N), QStringLiteral("Svatba"));
    EXPECT_EQ(status(), QStringLiteral("Počet záznamů: 2"));
    // The empty last row stays even when it is left empty.
    moveTo(2, D);
    // Up from the empty last row does not remove it: 3 rows remain.
    press(Qt::Key_Up);
    EXPECT_EQ(rows(), 3);
}

TEST_F(EventFormTest, LeavingTheNameOfABirthdaySpellsTheFirstNameAsTheCalendarDoes)
{
    open();
    // The date comes first so the row is a complete birthday; two Tabs pass the type column to
    // reach the name.
    type(QStringLiteral("1.2.1990"));
    press(Qt::Key_Tab);
    press(Qt::Key_Tab);
    ASSERT_EQ(col(), N);
    type(QStringLiteral("jiri novak"));
    press(Qt::Key_Tab);
    // Leaving the name cell rewrites the first word with the spelling from the list of first
    // names, diacritics and capital included; the second word only gains its capital letter.
    EXPECT_EQ(cell(0, N), QStringLiteral("Jiří Novak"));
    EXPECT_EQ(col(), F);
}

TEST_F(EventFormTest, AnUnknownFirstNameIsAskedAbout)
{
    const QString question = QStringLiteral("Jméno 'Xyzq Abc' nebylo nalezeno v seznamu křestních jmen.");
    // The unknown first name asks with Ok and Cancel. Ok accepts the name and moves to the flag
    // column; Cancel keeps the cursor in the name column. The text is unchanged either way.
    for (const Answer answer : { Answer::Ok, Answer::Cancel }) {
        open();
        type(QStringLiteral("1.2.1990"));
        moveTo(0, N);
        type(QStringLiteral("Xyzq Abc"));
        prompter.expectMessage(question, answer, QList<Answer> { Answer::Ok, Answer::Cancel });
        press(Qt::Key_Tab);
        EXPECT_EQ(cell(0, N), QStringLiteral("Xyzq Abc"));
        EXPECT_EQ(col(), answer == Answer::Ok ? F : N);
    }
    EXPECT_TRUE(prompter.done());
    // Names of events are free text.
    open();
    type(QStringLiteral("1.2.1990"));
    moveTo(0, T);
    // U picks the event kind, whose names are not checked against the first names, so no question
    // is queued and Tab leaves the text as typed.
    press(Qt::Key_U);
    moveTo(0, N);
    type(QStringLiteral("xyzq"));
    press(Qt::Key_Tab);
    EXPECT_EQ(cell(0, N), QStringLiteral("xyzq"));
}

TEST_F(EventFormTest, TheFlagTogglesByClickAndBySpace)
{
    someEntries();
    open();
    // A click on the flag cell both moves the cursor there and toggles the flag, marking the form
    // modified; a second click toggles back and Space toggles again. Toggling adds no row, so
    // there are still 4.
    clickCell(0, F);
    EXPECT_EQ(col(), F);
    EXPECT_EQ(cell(0, F), QStringLiteral("PRIVATE"));
    EXPECT_TRUE(form->isModified());
    clickCell(0, F);
    EXPECT_EQ(cell(0, F), QStringLiteral("PUBLIC"));
    press(Qt::Key_Space);
    EXPECT_EQ(cell(0, F), QStringLiteral("PRIVATE"));
    EXPECT_EQ(rows(), 4);
    // On the last row a toggle starts a new row.
    clickCell(3, F);
    EXPECT_EQ(cell(3, F), QStringLiteral("PUBLIC"));
    EXPECT_EQ(rows(), 5);
}

TEST_F(EventFormTest, TheFlagIsDrawnAsACheckBox)
{
    someEntries();
    open();
    // The cursor is parked on the empty last row's date cell before the viewport is grabbed, away
    // from the flag cells measured.
    moveTo(3, D);
    const QImage shot = grid()->viewport()->grab().toImage();
    // Counts the pixels in a flag cell whose gray level is below 60, which tells an empty box from
    // a ticked one without depending on exact colours.
    const auto darkPixels = [&](int row) {
        const QRect r = grid()->CellRect(F, row);
        int dark = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                dark += qGray(shot.pixel(x, y)) < 60;
        return dark;
    };
    EXPECT_EQ(darkPixels(0), 0); // public: the empty box, no text
    EXPECT_GT(darkPixels(2), 10); // private: the tick
    EXPECT_EQ(darkPixels(3), 0); // the empty last row: nothing
}

TEST_F(EventFormTest, F4AndAltDownOpenTheTypePickerInTheTypeColumnOnly)
{
    someEntries();
    open();
    // The picker is a child found by object name; it exists from the opening and is only shown on
    // demand.
    auto* picker = form->findChild<TComboPopupForm*>(QStringLiteral("ComboPopupForm"));
    ASSERT_NE(picker, nullptr);
    // F4 in the date column, then in the name column, must not open the picker.
    press(Qt::Key_F4);
    EXPECT_FALSE(picker->isVisible()) << "date column";
    moveTo(0, N);
    press(Qt::Key_F4);
    EXPECT_FALSE(picker->isVisible()) << "name column";

    // F4 alone and Alt+Down both open it; each pass starts on row 1's type cell, where the combo
    // button is shown.
    for (const auto& [key, mods] : { std::pair { Qt::Key_F4, Qt::NoModifier }, { Qt::Key_Down, Qt::AltModifier } }) {
        moveTo(1, T);
        EXPECT_TRUE(child<QToolButton>("ComboBtn")->isVisible());
        press(key, mods);
        ASSERT_TRUE(picker->isVisible());
        const QRect cell = grid()->CellRect(T, 1);
        const QPoint cellTopLeft = grid()->viewport()->mapToGlobal(cell.topLeft());
        // The picker is placed in global coordinates from the cell's top left: one pixel to its
        // left, 16 px below, two pixels wider than the cell and 69 px tall. A cell at global (300,
        // 200) and 80 px wide gives a picker at (299, 216) of 82 × 69.
        EXPECT_EQ(picker->geometry(), QRect(cellTopLeft.x() - 1, cellTopLeft.y() + 16, cell.width() + 2, 69));
        // The list preselects the row's current kind: row 1 is a birthday, list row 0. Return on
        // the same kind closes the picker without marking the form modified.
        EXPECT_EQ(picker->ListBox->currentRow(), 0);
        QTest::keyClick(picker->ListBox, Qt::Key_Return);
        EXPECT_FALSE(picker->isVisible());
        EXPECT_FALSE(form->isModified());
    }
}

// The picker opens on a row the user has scrolled out of view: the row comes back as
// the last (or first) row shown and the picker opens under it, inside the grid.
TEST_F(EventFormTest, F4OnARowScrolledOutOfViewBringsItBack)
{
    // Thirty public birthdays, more than the grid shows, so a row can be scrolled out of view.
    QList<TAnniversary> many;
    for (int i = 0; i < 30; ++i)
        many.append(Entry(QDate(1950, 1, 1).addDays(i), akBirthday, QStringLiteral("Člověk %1").arg(i)));
    writePublic(many);
    struct Row {
        int row, top; // the cursor's row; the first row shown before F4
    };
    // Row 20 lies below the view when the top row is 0; row 2 lies above it when the top row is
    // 10.
    const Row rows[] = { { 20, 0 }, { 2, 10 } };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.row);
        open();
        auto* picker = form->findChild<TComboPopupForm*>(QStringLiteral("ComboPopupForm"));
        const int visible = grid()->VisibleRowCount();
        ASSERT_LT(visible, 20);
        moveTo(r.row, T);
        // setTopRow scrolls without moving the cursor, so the cursor's cell is off screen and the
        // combo button hidden before F4.
        grid()->setTopRow(r.top);
        QApplication::processEvents();
        EXPECT_FALSE(child<QToolButton>("ComboBtn")->isVisible());
        press(Qt::Key_F4);
        ASSERT_TRUE(picker->isVisible());
        // Below the rows shown it becomes the last one, above them the first.
        EXPECT_EQ(grid()->TopRow(), r.row > r.top ? r.row - visible + 1 : r.row);
        const QRect cell = grid()->CellRect(T, r.row);
        EXPECT_TRUE(grid()->viewport()->rect().contains(cell)) << "the row is shown whole";
        EXPECT_TRUE(child<QToolButton>("ComboBtn")->isVisible());
        QTest::keyClick(picker->ListBox, Qt::Key_Escape);
        // The form is dropped so the next case opens a new one.
        form.reset();
    }
}

TEST_F(EventFormTest, ThePickerWritesAtOnceAndEscPutsTheKindAndTheFlagBack)
{
    // One stored event; the picker opens on its kind, list row 2.
    writePublic({ Entry(QDate(2000, 5, 1), akEvent, QStringLiteral("Otevření")) });
    open();
    moveTo(0, T);
    auto* picker = form->findChild<TComboPopupForm*>(QStringLiteral("ComboPopupForm"));
    QTest::mouseClick(child<QToolButton>("ComboBtn"), Qt::LeftButton);
    ASSERT_TRUE(picker->isVisible());
    EXPECT_EQ(picker->ListBox->currentRow(), 2);
    // Each move in the list writes the kind into the cell at once and marks the form modified; Esc
    // then restores the kind and the flag from before the picker opened and clears the modified
    // flag.
    QTest::keyClick(picker->ListBox, Qt::Key_Down);
    EXPECT_EQ(cell(0, T), QStringLiteral("připomenutí"));
    EXPECT_TRUE(form->isModified());
    QTest::keyClick(picker->ListBox, Qt::Key_Escape);
    EXPECT_FALSE(picker->isVisible());
    EXPECT_EQ(cell(0, T), QStringLiteral("událost"));
    EXPECT_FALSE(form->isModified());
}

TEST_F(EventFormTest, ThePickerOnTheLastRowSetsTheTypeOnly)
{
    // On the empty last row nothing is preselected (row −1). Clicking item 4 closes the picker and
    // sets the kind only: unlike typing, the flag stays empty and no row is appended.
    open();
    moveTo(0, T);
    press(Qt::Key_F4);
    auto* picker = form->findChild<TComboPopupForm*>(QStringLiteral("ComboPopupForm"));
    ASSERT_TRUE(picker->isVisible());
    EXPECT_EQ(picker->ListBox->currentRow(), -1);
    QListWidget* list = picker->ListBox;
    const QRect item = list->visualItemRect(list->item(4));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
    EXPECT_FALSE(picker->isVisible());
    EXPECT_EQ(cell(0, T), QStringLiteral("svátek"));
    EXPECT_EQ(cell(0, F), QString());
    EXPECT_EQ(rows(), 1);
}

TEST_F(EventFormTest, AClickIntoTheGridClosesThePickerKeepingTheKind)
{
    someEntries();
    open();
    moveTo(0, T);
    press(Qt::Key_F4);
    auto* picker = form->findChild<TComboPopupForm*>(QStringLiteral("ComboPopupForm"));
    ASSERT_TRUE(picker->isVisible());
    // Down from the birthday's list row 0 selects list row 1, which the cell takes at once.
    QTest::keyClick(picker->ListBox, Qt::Key_Down);
    // A click on another cell closes the picker keeping the chosen kind, where Esc would restore
    // it, and also moves the cursor to the clicked cell.
    clickCell(1, N);
    EXPECT_FALSE(picker->isVisible());
    EXPECT_EQ(cell(0, T), QStringLiteral("výročí"));
    // The click that closed the picker also puts the cursor where it went.
    EXPECT_EQ(row(), 1);
    EXPECT_EQ(col(), N);
}

// Where the desktop does not hand the closing press on (X11), the picker gets it alone.
TEST_F(EventFormTest, APressThatOnlyThePickerGetsStillMovesTheCursor)
{
    someEntries();
    open();
    moveTo(0, T);
    press(Qt::Key_F4);
    auto* picker = form->findChild<TComboPopupForm*>(QStringLiteral("ComboPopupForm"));
    ASSERT_TRUE(picker->isVisible());
    // The press is built by hand at the centre of row 2's name cell, in the picker's own
    // coordinates; the assertion below ensures that point lies outside the picker.
    const QPoint global = grid()->viewport()->mapToGlobal(grid()->CellRect(N, 2).center());
    const QPoint local = picker->mapFromGlobal(global);
    ASSERT_FALSE(picker->rect().contains(local));
    QMouseEvent pressed(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // Sent straight to the picker, so the grid never gets the press itself: the picker has to
    // close and pass the position on for the cursor to end in that cell.
    QApplication::sendEvent(picker, &pressed);
    EXPECT_FALSE(picker->isVisible());
    EXPECT_EQ(row(), 2);
    EXPECT_EQ(col(), N);
}

TEST_F(EventFormTest, HeaderClicksSortStablyWithoutMarkingTheListModified)
{
    // Entries chosen to show the tie-breaks: two share day and month in different years, two share
    // a name, and one name day has no date.
    writePublic({ Entry(QDate(1950, 3, 5), akBirthday, QStringLiteral("Petr")),
        Entry({}, akNameDay, QStringLiteral("Jana")), Entry(QDate(1948, 3, 5), akBirthday, QStringLiteral("Adam")),
        Entry(QDate(1950, 1, 2), akEvent, QStringLiteral("Adam")),
        Entry(QDate(2001, 1, 1), akAnniversary, QStringLiteral("Zoo")) });
    open();
    auto* header = child<QHeaderView>("Header");
    // Names of all rows but the empty last one, joined by commas.
    const auto names = [&] {
        QStringList out;
        for (int r = 0; r + 1 < rows(); ++r)
            out.append(cell(r, N));
        return out.join(u',');
    };
    // The clicks are applied in sequence on the same form, so each order starts from the one
    // before; the flag section leaves the name order from the previous click as it is.
    const struct {
        int section;
        const char* order;
    } cases[] = {
        { 0, "Jana,Zoo,Adam,Adam,Petr" }, // name days first, then month, day, year
        { 1, "Adam,Petr,Zoo,Adam,Jana" }, // kinds, then dates
        { 2, "Adam,Adam,Jana,Petr,Zoo" }, // names; the two Adams by date
        { 3, "Adam,Adam,Jana,Petr,Zoo" }, // "Osobní" does not sort
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.section);
        // Each click lands 5 px into the section, at y 9, half the 18 px header.
        const int x = header->sectionViewportPosition(c.section) + 5;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, 9));
        EXPECT_EQ(names(), QString::fromUtf8(c.order));
        // Reordering rows is not an edit: the modified flag stays clear after each click.
        EXPECT_FALSE(form->isModified());
    }
}

TEST_F(EventFormTest, SortingWithAnIncompleteRowIsRefused)
{
    someEntries();
    open();
    // A date typed into the last row makes an entry with no name, which is incomplete.
    type(QStringLiteral("1.1.2020"));
    prompter.expectMessage(QStringLiteral("Nejprve dokončete záznam a teprve potom nastavte třídění"));
    auto* header = child<QHeaderView>("Header");
    // The header click is refused with the message and the rows keep their stored order, the first
    // stored birthday still on top.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(100, 9));
    EXPECT_TRUE(prompter.done());
    EXPECT_EQ(cell(0, N), QStringLiteral("Jan Novák"));
}

TEST_F(EventFormTest, InsertPutsAnEmptyRowAtTheCursorAndDeleteRemovesTheRow)
{
    someEntries();
    open();
    moveTo(1, N);
    // Insert puts a blank row at the cursor's index, pushing the old row 1 down to 2, and puts the
    // cursor in its date cell; the form is modified and the count already includes the blank row
    // (4).
    press(Qt::Key_Insert);
    EXPECT_EQ(rows(), 5);
    EXPECT_TRUE(table().row(1).isBlank());
    EXPECT_EQ(cell(2, N), QStringLiteral("Eva Malá"));
    EXPECT_EQ(row(), 1);
    EXPECT_EQ(col(), D);
    EXPECT_TRUE(form->isModified());
    EXPECT_EQ(status(), QStringLiteral("Počet záznamů: 4"));

    moveTo(2, N);
    // Leaving the inserted row while still blank removes it, like any emptied row.
    EXPECT_EQ(rows(), 4) << "the inserted row, left empty, went away";
    // Ctrl+Delete removes the cursor's row; the private entry moves up into index 1 and the cursor
    // goes to the date column.
    press(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(rows(), 3);
    EXPECT_EQ(cell(1, N), QStringLiteral("Svatba"));
    EXPECT_EQ(col(), D);
}

TEST_F(EventFormTest, InsertWithAnIncompleteRowDoesNothing)
{
    someEntries();
    open();
    // The date makes the last row an incomplete entry and appends an empty row, giving 5. Insert
    // then neither inserts nor moves the cursor, and shows no message, unlike the refused sort.
    type(QStringLiteral("1.1.2020"));
    press(Qt::Key_Insert);
    EXPECT_EQ(rows(), 5);
    EXPECT_EQ(row(), 3);
    EXPECT_TRUE(prompter.shown().isEmpty());
}

TEST_F(EventFormTest, DeletingInTheEmptyLastRowChangesNoEntryButMarksTheListModified)
{
    someEntries();
    open();
    // Ctrl+Delete on the empty last row removes no entry (still 4 rows, the private entry at index
    // 2), yet the form counts as modified.
    press(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(rows(), 4);
    EXPECT_EQ(cell(2, N), QStringLiteral("Svatba"));
    EXPECT_TRUE(form->isModified());
}

TEST_F(EventFormTest, TheCloseQuestion)
{
    // Yes saves and closes, No closes without saving, Cancel keeps the window open. Only the
    // public file gains the new birthday (3 entries instead of 2); the private file keeps its one
    // entry in every case.
    const struct {
        Answer answer;
        bool closed;
        bool saved;
    } cases[] = { { Answer::Yes, true, true }, { Answer::No, true, false }, { Answer::Cancel, false, false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.answer));
        someEntries();
        open();
        // The new entry is built in two steps: a date in the empty last row, where the cursor
        // starts, then its name.
        type(QStringLiteral("5.3.2025"));
        moveTo(3, N);
        type(QStringLiteral("Marie Dvořáková"));
        prompter.expectMessage(QStringLiteral("Přejete si uložit změny?"), c.answer,
            QList<Answer> { Answer::Yes, Answer::No, Answer::Cancel });
        // close() asks the question; the scripted answer decides, and form.reset() at the end of
        // the case drops the window whatever the answer.
        form->close();
        EXPECT_TRUE(prompter.done());
        EXPECT_EQ(form->isVisible(), !c.closed);
        const QList<TAnniversary> stored = entriesOf(locations.paths.publicDataFile);
        EXPECT_EQ(stored.size(), c.saved ? 3 : 2);
        if (c.saved) {
            EXPECT_EQ(stored.last(), Entry(QDate(2025, 3, 5), akBirthday, QStringLiteral("Marie Dvořáková")));
        }
        EXPECT_EQ(entriesOf(locations.paths.privateDataFile).size(), 1);
        form.reset();
    }
}

TEST_F(EventFormTest, AnUnchangedListClosesWithoutAQuestionAndEscClosesToo)
{
    someEntries();
    open();
    // With no edit, Esc closes the form and no question is queued or shown.
    press(Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(prompter.shown().isEmpty());
}

// Loading moves the cursor under the grid's editor; none of that is an edit.
TEST_F(EventFormTest, OpeningAndClosingWithoutAnEditNeverAsks)
{
    // All nine pairs of public and private states are opened and closed with Esc.
    enum class Public { Missing, Empty, Entries };
    enum class Private { Empty, Entries, NameDay };
    const QList<TAnniversary> birthdays { Entry(QDate(1950, 3, 5), akBirthday, QStringLiteral("Jan Novák")),
        Entry(QDate(1948, 7, 1), akBirthday, QStringLiteral("Eva Malá")) };
    for (const Public pub : { Public::Missing, Public::Empty, Public::Entries }) {
        for (const Private priv : { Private::Empty, Private::Entries, Private::NameDay }) {
            SCOPED_TRACE(testing::Message() << "public " << int(pub) << ", private " << int(priv));
            // The public file is removed first so the missing case really has none; the other
            // cases write it again.
            QFile::remove(locations.paths.publicDataFile);
            if (pub != Public::Missing)
                writePublic(pub == Public::Entries ? birthdays : QList<TAnniversary> {});
            // More rows than the grid shows before its window is laid out.
            QList<TAnniversary> own;
            if (priv != Private::Empty) {
                for (int day = 1; day <= 6; ++day)
                    own.append(Entry(QDate(2001, 1, day), akEvent, QStringLiteral("Událost %1").arg(day)));
            }
            // An undated name day put first among the private entries.
            if (priv == Private::NameDay)
                own.insert(0, Entry({}, akNameDay, QStringLiteral("Jana")));
            writePrivate(own);
            // Byte snapshots before opening: after Esc both files must be byte for byte the same,
            // and a missing public file must not be created.
            const QByteArray publicBefore = QFile::exists(locations.paths.publicDataFile)
                ? readFile(locations.paths.publicDataFile)
                : QByteArray();
            const QByteArray privateBefore = readFile(locations.paths.privateDataFile);
            // Earlier prompts are counted, so only prompts shown by this pass make the sizes
            // differ.
            const qsizetype promptsBefore = prompter.shown().size();
            open();
            EXPECT_FALSE(form->isModified());
            press(Qt::Key_Escape);
            EXPECT_EQ(prompter.shown().size(), promptsBefore);
            EXPECT_FALSE(form->isVisible());
            EXPECT_EQ(QFile::exists(locations.paths.publicDataFile), pub != Public::Missing);
            if (pub != Public::Missing) {
                EXPECT_EQ(readFile(locations.paths.publicDataFile), publicBefore);
            }
            EXPECT_EQ(readFile(locations.paths.privateDataFile), privateBefore);
            form.reset();
        }
    }
}

TEST_F(EventFormTest, ClosingWithABadDateKeepsTheWindowOpen)
{
    open();
    type(QStringLiteral("40.1.2020"));
    // Yes to the save question starts the save, which stops on the invalid date with its message,
    // so the window stays open and the public file, missing before, is still not created.
    prompter.expectMessage(QStringLiteral("Přejete si uložit změny?"), Answer::Yes);
    prompter.expectMessage(QStringLiteral("'40.1.2020' není platné datum"));
    form->close();
    EXPECT_TRUE(prompter.done());
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(QFile::exists(locations.paths.publicDataFile));
}

TEST_F(EventFormTest, TheHeightSnapsToWholeRowsAndTheWidthIsFixed)
{
    open();
    // The part of the form's height that is not grid rows; it stays constant through the resizes
    // below.
    const int fixed = form->height() - grid()->viewport()->height();
    // The viewport already holds a whole number of rows at the first opening.
    EXPECT_EQ(grid()->viewport()->height() % grid()->rowPitch(), 0);
    const int width = form->width();
    // The designed 401 is the grid's designed 385 plus 16, grown by the same amount as the date
    // column.
    EXPECT_EQ(width, 401 + dateColumnGrowth());
    for (const int asked : { 300, 311, 500, 10 }) {
        SCOPED_TRACE(asked);
        // Each asked size also asks 50 px more width, which the form refuses.
        form->resize(width + 50, asked);
        QApplication::processEvents();
        EXPECT_EQ(form->width(), width);
        const int rowsShown = (form->height() - fixed) / grid()->rowPitch();
        EXPECT_EQ((form->height() - fixed) % grid()->rowPitch(), 0);
        // Heights above the fixed part plus two rows end on whole rows within half a row pitch of
        // the asked height (9 px with an 18 px pitch); smaller ones, such as 10, stop at two rows.
        if (asked > fixed + 2 * grid()->rowPitch()) {
            EXPECT_LE(std::abs(form->height() - asked), grid()->rowPitch() / 2);
        } else {
            EXPECT_EQ(rowsShown, 2);
        }
    }
    // The window manager is told, so a resize by the mouse ends on whole rows too.
    ASSERT_NE(form->windowHandle(), nullptr);
    // The window handle gets a size increment of one row pitch vertically and a base size of the
    // fixed width and non-row height, so a resize by the mouse also stops on whole rows.
    EXPECT_EQ(form->windowHandle()->sizeIncrement(), QSize(1, grid()->rowPitch()));
    EXPECT_EQ(form->windowHandle()->baseSize(), QSize(width, fixed));
}

// The date column holds the widest date of the user's format whole, in the window's
// font, and is never narrower than designed; the window is as wide as its grid.
TEST_F(EventFormTest, TheDateColumnFitsEveryDateOfTheRegionalFormat)
{
    struct Row {
        Regional::Language language;
        QDate date;
    };
    // Three dates the date column must show whole, in the two languages.
    const Row rows[] = { { Regional::Czech, QDate(2000, 12, 28) }, { Regional::Slovak, QDate(2000, 10, 20) },
        { Regional::Slovak, QDate(2888, 12, 28) } };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.date.toString(Qt::ISODate).toStdString());
        // Each case replaces the fixture's regional settings before the file is written and the
        // form opened.
        regional = Regional(r.language);
        writePublic({ Entry(r.date, akBirthday, QStringLiteral("Jan Novák")) });
        open();
        const QString shown = cell(0, 0);
        EXPECT_EQ(shown, regional.formatShortDate(r.date));
        // The text starts 2 px into the cell; the grid line is the column's last pixel.
        EXPECT_LE(2 + grid()->fontMetrics().horizontalAdvance(shown), grid()->columnWidth(0) - 1);
        // The column never drops below the designed 65 px, even when the dates would fit in less.
        EXPECT_GE(grid()->columnWidth(0), 65);
        // The form is 16 px wider than its grid, as in the fixed-width test, where 385 + 16 = 401
        // with no growth.
        EXPECT_EQ(form->width(), grid()->width() + 16);
        form.reset();
    }
}

TEST_F(EventFormTest, ALoadThatFailsPartWayNamesTheFileAndNeverWritesOverIt)
{
    writePublic({ Entry(QDate(1950, 3, 5), akBirthday, QStringLiteral("Jan Novák")) });
    // Two records, then the file ends in the middle of the third.
    QByteArray damaged = WriteDataFile(std::nullopt, std::nullopt,
        { Entry(QDate(2001, 1, 1), akEvent, QStringLiteral("Svatba")),
            Entry(QDate(2002, 2, 2), akEvent, QStringLiteral("Stěhování")) });
    damaged.chop(1);
    damaged.append("\x03\x10", 2);
    writeFile(locations.paths.privateDataFile, damaged);
    // The load error names the private file's full path; it is queued before open() because the
    // message is shown while the form loads.
    prompter.expectMessage(QStringLiteral("Chyba při čtení dat\r\n\r\nSoubor \"%1\" se nepodařilo celý načíst. Přehled "
                                          "jej proto nepřepíše, aby se neztratily záznamy, které nebyly načteny.")
                               .arg(locations.paths.privateDataFile));
    open();
    EXPECT_TRUE(prompter.done());
    // The load keeps what it read: one public entry, both readable private ones and the empty row,
    // 4 rows.
    EXPECT_EQ(rows(), 4);
    // The status names only the file name of the file not read wholly; its full path is in the
    // tooltip.
    EXPECT_TRUE(status().contains(QStringLiteral("Nenačteno celé, neukládá se: osobni.dtx"))) << status().toStdString();
    // The tooltip names the file with its folder.
    auto* label = child<TElidedLabel>("StatusText");
    EXPECT_TRUE(label->toolTip().endsWith(locations.paths.privateDataFile)) << label->toolTip().toStdString();

    type(QStringLiteral("1.1.2020"));
    moveTo(3, N);
    type(QStringLiteral("Jana Nová"));
    // After Yes, a second message says the damaged file was not saved and the window stays open;
    // the public file is still written with its new entry (2 entries), and the private file keeps
    // exactly its damaged bytes.
    prompter.expectMessage(QStringLiteral("Přejete si uložit změny?"), Answer::Yes);
    prompter.expectMessage(QStringLiteral("Soubor \"%1\" se nepodařilo celý načíst. Uložením by se ztratily záznamy, "
                                          "které nebyly načteny, proto nebyl uložen.")
                               .arg(locations.paths.privateDataFile));
    form->close();
    EXPECT_TRUE(prompter.done());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(entriesOf(locations.paths.publicDataFile).size(), 2) << "the other file is saved";
    EXPECT_EQ(readFile(locations.paths.privateDataFile), damaged);
}

// One file fails to load; after each sequence of edits and "Ano", every entry the user
// kept is in one of the two files: the one that failed is left as it was, the other holds
// the rest.
TEST_F(EventFormTest, WithOneFileNotReadNoEditSequenceLosesAnEntry)
{
    const QString jan = QStringLiteral("Jan Novák");
    const QString eva = QStringLiteral("Eva Malá");
    const QString svatba = QStringLiteral("Svatba");
    const QString stehovani = QStringLiteral("Stěhování");
    const QString nova = QStringLiteral("Jana Nová");
    const QString moveRefused = QStringLiteral("Soubor \"%1\" se nepodařilo celý načíst a neukládá se. Záznamy proto "
                                               "nelze přesouvat mezi osobními a veřejnými.");
    const QString saveQuestion = QStringLiteral("Přejete si uložit změny?");
    const QString notSaved = QStringLiteral("Soubor \"%1\" se nepodařilo celý načíst. Uložením by se ztratily "
                                            "záznamy, které nebyly načteny, proto nebyl uložen.");
    // A file whose records after the given ones cannot be read.
    const auto damaged = [](std::optional<double> header, const QList<TAnniversary>& entries) {
        // Writes the given entries, then drops the last byte and appends two others, as in the
        // previous test, so nothing after the given entries can be read.
        QByteArray bytes = WriteDataFile(std::nullopt, header, entries);
        bytes.chop(1);
        bytes.append("\x03\x10", 2);
        return bytes;
    };
    // Adds a birthday: the date typed into the empty last row appends a new empty row, so the new
    // entry is then at rows() − 2 for its name.
    const auto newEntry = [this] {
        moveTo(rows() - 1, D);
        type(QStringLiteral("1.1.2020"));
        moveTo(rows() - 2, N);
        type(QStringLiteral("Jana Nová"));
    };
    // Rows: the public ones (Jan Novák, Eva Malá), then the private ones (Svatba, and
    // Stěhování when the private file is the damaged one).
    const struct {
        // Ticking or unticking a flag would move an entry between the files, which is refused
        // while one file is not read wholly; a new entry leads to the save question and a
        // not-saved message. expected lists the damaged file's readable entries plus what the
        // other file holds after the close.
        const char* sequence;
        bool publicDamaged;
        std::function<void()> edit;
        QStringList prompts; // after the load's error; %1 the damaged file
        QStringList expected; // the union of the entries on disk, sorted
    } cases[] = {
        { "public entry ticked private", false, [this] { clickCell(0, F); }, { moveRefused },
            { eva, jan, stehovani, svatba } },
        { "private entry unticked", true, [this] { clickCell(2, F); }, { moveRefused }, { eva, jan, svatba } },
        { "unreadable file's entry moved", false, [this] { clickCell(2, F); }, { moveRefused },
            { eva, jan, stehovani, svatba } },
        { "new entry, public file damaged", true, newEntry, { saveQuestion, notSaved }, { eva, jan, nova, svatba } },
        { "new entry, private file damaged", false, newEntry, { saveQuestion, notSaved },
            { eva, jan, nova, stehovani, svatba } },
        { "new entry, then ticked", false,
            [&] {
                newEntry();
                clickCell(rows() - 2, F);
            },
            { moveRefused, saveQuestion, notSaved }, { eva, jan, nova, stehovani, svatba } },
        { "edited, then moved", true,
            [&] {
                newEntry();
                clickCell(2, F);
            },
            { moveRefused, saveQuestion, notSaved }, { eva, jan, nova, svatba } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sequence);
        const QList<TAnniversary> publicEntries { Entry(QDate(1950, 3, 5), akBirthday, jan),
            Entry(QDate(1948, 7, 1), akBirthday, eva) };
        const QList<TAnniversary> privateEntries { Entry(QDate(2001, 1, 1), akEvent, svatba) };
        const QList<TAnniversary> lostPart { Entry(QDate(2002, 2, 2), akEvent, stehovani) };
        QString damagedFile;
        QByteArray damagedBytes;
        QStringList readable; // the entries of the damaged file that can be read
        if (c.publicDamaged) {
            damagedFile = locations.paths.publicDataFile;
            // With the public file damaged its header value is passed through; the private file,
            // when damaged, has none. In both, readable lists every entry passed to damaged(),
            // since the damage comes after them.
            damagedBytes = damaged(38353.0, publicEntries);
            readable = { jan, eva };
            writePrivate(privateEntries);
        } else {
            writePublic(publicEntries);
            damagedFile = locations.paths.privateDataFile;
            damagedBytes = damaged(std::nullopt, privateEntries + lostPart);
            readable = { svatba, stehovani };
        }
        writeFile(damagedFile, damagedBytes);
        // An expected message with empty text is queued for the load error before open(); the
        // listed prompts are queued after it, as the prompts field says.
        prompter.expectMessage(QString());
        open();
        // The save question is answered Yes and used as it stands; every other prompt gets the
        // damaged file's path for %1 and is answered Ok.
        for (const QString& prompt : c.prompts)
            prompter.expectMessage(prompt == saveQuestion ? prompt : prompt.arg(damagedFile),
                prompt == saveQuestion ? Answer::Yes : Answer::Ok);
        c.edit();
        form->close();
        EXPECT_TRUE(prompter.done()) << prompter.messages().join(u'\n').toStdString();
        form.reset();

        // Whatever the sequence, the damaged file's bytes are unchanged after the close.
        EXPECT_EQ(readFile(damagedFile), damagedBytes) << "the file not read wholly is never written";
        // The union starts with the damaged file's readable names, since that file is not written,
        // and adds every name read back from the other file; sorted, it must equal expected, so an
        // entry missing from both shows up as a difference.
        QStringList onDisk = readable;
        const QString other = c.publicDamaged ? locations.paths.privateDataFile : locations.paths.publicDataFile;
        for (const TAnniversary& e : entriesOf(other))
            onDisk.append(e.Name);
        onDisk.sort();
        EXPECT_EQ(onDisk, c.expected);
        // A new prompter for the next case, so leftover expectations do not carry over.
        prompter = ScriptedPrompter();
    }
}

TEST_F(EventFormTest, UnsavedEditsAreKeptASecondAfterAnEditUntilSavedOrDiscarded)
{
    // A real recovery store in the test folder replaces the fixture's recovery pointer for this
    // test.
    OverviewRecovery store(LocalFileAccess::instance(), dir.filePath(QStringLiteral("state/datorka")));
    recovery = &store;
    const struct {
        // Yes and No end with the recovery file removed; Cancel keeps it, since the edits are
        // still unsaved.
        Answer answer;
        bool kept; // the recovery file is there after the close question
    } cases[] = { { Answer::Yes, false }, { Answer::No, false }, { Answer::Cancel, true } };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.answer));
        someEntries();
        open();
        auto* timer = child<QTimer>("RecoveryTimer");
        // Before any edit the timer is idle.
        EXPECT_FALSE(timer->isActive()) << "an unchanged list is not kept";
        type(QStringLiteral("5.3.2025"));
        moveTo(3, N);
        type(QStringLiteral("Marie Dvořáková"));
        // An edit starts the timer; its timeout signal is invoked directly so the test does not
        // wait out the second.
        ASSERT_TRUE(timer->isActive());
        QMetaObject::invokeMethod(timer, "timeout");
        const auto kept = store.read();
        ASSERT_TRUE(kept.has_value());
        // The kept copy is stamped with the fixture clock's time.
        EXPECT_EQ(kept->savedAt, clock.now());
        // The kept document holds the grid rows with their flags, in grid order, the new entry
        // last.
        QStringList names;
        for (const TEntryRow& r : kept->document.rows)
            names.append(r.Name + u'/' + r.Flag);
        EXPECT_EQ(names,
            QStringList({ QStringLiteral("Jan Novák/PUBLIC"), QStringLiteral("Eva Malá/PUBLIC"),
                QStringLiteral("Svatba/PRIVATE"), QStringLiteral("Marie Dvořáková/PUBLIC") }));

        prompter.expectMessage(QStringLiteral("Přejete si uložit změny?"), c.answer);
        form->close();
        EXPECT_TRUE(prompter.done());
        EXPECT_EQ(store.exists(), c.kept);
        form.reset();
        // Destroying the form after the answer neither removes nor writes the file.
        EXPECT_EQ(store.exists(), c.kept) << "closing the window changes nothing more";
        // Cleanup so the next case starts without a kept file.
        if (store.exists())
            store.remove();
    }
}

TEST_F(EventFormTest, KeptEditsComeBackMarkedChangedAndAreSavedWithEverything)
{
    someEntries();
    OverviewRecovery store(LocalFileAccess::instance(), dir.filePath(QStringLiteral("state/datorka")));
    recovery = &store;
    OverviewRecovery::Kept kept;
    kept.savedAt = QDateTime(QDate(2025, 3, 4), QTime(22, 10));
    // The kept rows differ from the files: only the private event and a new public birthday.
    kept.document.rows = { { QStringLiteral("1.1.2001"), KindName(akEvent), QStringLiteral("Svatba"), PrivateFlag() },
        { QStringLiteral("9.9.1999"), KindName(akBirthday), QStringLiteral("Petr Malý"), PublicFlag() } };
    kept.document.headerDate = 38353.0;
    store.write(kept);

    open();
    // Restoring replaces the loaded rows with the kept ones and marks the form modified: two kept
    // rows plus the empty row, with the cursor in that empty row (row 2).
    form->RestoreRecovery(kept);
    EXPECT_TRUE(form->isModified());
    EXPECT_EQ(rows(), 3);
    EXPECT_EQ(cell(1, N), QStringLiteral("Petr Malý"));
    EXPECT_EQ(row(), 2) << "the cursor in the new row";
    prompter.expectMessage(QStringLiteral("Přejete si uložit změny?"), Answer::Yes);
    form->close();
    EXPECT_TRUE(prompter.done());
    // Saving splits the rows by flag: the public file now holds only the kept birthday, the stored
    // ones gone with the replaced rows, and the private file the event; the kept file is then
    // removed.
    EXPECT_EQ(entriesOf(locations.paths.publicDataFile),
        QList<TAnniversary>({ Entry(QDate(1999, 9, 9), akBirthday, QStringLiteral("Petr Malý")) }));
    EXPECT_EQ(entriesOf(locations.paths.privateDataFile),
        QList<TAnniversary>({ Entry(QDate(2001, 1, 1), akEvent, QStringLiteral("Svatba")) }));
    EXPECT_FALSE(store.exists()) << "saved: nothing is left to offer";
}

TEST_F(EventFormTest, EditsKeptFromAnEarlierRunAreNotWrittenOverByAnotherWindow)
{
    someEntries();
    OverviewRecovery store(LocalFileAccess::instance(), dir.filePath(QStringLiteral("state/datorka")));
    recovery = &store;
    // A kept file from an earlier run is in place before this window opens; its bytes are read as
    // a baseline.
    OverviewRecovery::Kept earlier;
    earlier.savedAt = QDateTime(QDate(2025, 3, 1), QTime(8, 0));
    earlier.document.rows
        = { { QStringLiteral("2.2.2002"), KindName(akAnniversary), QStringLiteral("Dřívější"), PublicFlag() } };
    store.write(earlier);
    const QByteArray before = readFile(store.file());
    open();
    type(QStringLiteral("5.3.2025"));
    moveTo(3, N);
    type(QStringLiteral("Marie Dvořáková"));
    // The timer fires after an edit, yet the file keeps the earlier bytes: this window does not
    // write over kept edits it did not restore.
    QMetaObject::invokeMethod(child<QTimer>("RecoveryTimer"), "timeout");
    EXPECT_EQ(readFile(store.file()), before);
    prompter.expectMessage(QStringLiteral("Přejete si uložit změny?"), Answer::No);
    form->close();
    // Answering No discards this window's edits, not the earlier kept file.
    EXPECT_EQ(readFile(store.file()), before) << "discarding this window's edits leaves the earlier ones";
}

TEST_F(EventFormTest, RecordsThisVersionCannotReadAreCountedAndKept)
{
    // A record of a kind from a newer version (7) between two birthdays.
    QByteArray bytes = WriteDataFile(std::nullopt, 38353.0,
        { Entry(QDate(1950, 3, 5), akBirthday, QStringLiteral("Jan")),
            Entry(QDate(1960, 4, 6), akBirthday, QStringLiteral("Eva")) });
    // The record's bytes are inserted before the file's last byte, after the written records.
    const QByteArray unknown = QByteArray::fromHex("0397470207060441484F4A");
    bytes.insert(bytes.size() - 1, unknown);
    writeFile(locations.paths.publicDataFile, bytes);
    open();
    // Two readable entries plus the empty row; the status counts 2 and names the file with one
    // record it cannot read.
    EXPECT_EQ(rows(), 3);
    EXPECT_EQ(status(),
        QStringLiteral("Počet záznamů: 2 — Záznamy, kterým tato verze nerozumí, zůstanou beze změny: verejne.dtx (1)"));
    moveTo(0, F);
    press(Qt::Key_Space); // Jan becomes private
    prompter.expectMessage(QStringLiteral("Přejete si uložit změny?"), Answer::Yes);
    form->close();
    EXPECT_FALSE(form->isVisible());
    // After the save the public file still contains the unread record's bytes as they were, while
    // the changed entry went to the private file.
    EXPECT_TRUE(readFile(locations.paths.publicDataFile).contains(unknown));
    EXPECT_EQ(entriesOf(locations.paths.privateDataFile).size(), 1);
}

TEST_F(EventFormTest, TypedTextIsKeptComposed)
{
    open();
    type(QStringLiteral("1.1.2000"));
    moveTo(0, N);
    // "Růžena" with the ring and the caron as combining characters.
    type(QString::fromUtf16(u"Ru\u030Az\u030Cena"));
    // The cell holds the precomposed form of the typed name.
    EXPECT_EQ(cell(0, N), QStringLiteral("Růžena"));
}

TEST_F(EventFormTest, ControlsCarryTheirHelpContexts)
{
    open();
    // Each control carries its own help context; the picker's list has one too, found through the
    // picker.
    EXPECT_EQ(helpContext(grid()), HelpContext::EventGrid);
    EXPECT_EQ(helpContext(child<QHeaderView>("Header")), HelpContext::EventHeader);
    EXPECT_EQ(helpContext(child<QCheckBox>("PasswordCheckBox")), HelpContext::EventPasswordCheckBox);
    EXPECT_EQ(helpContext(child<QLineEdit>("PasswordEdit")), HelpContext::EventPasswordEdit);
    EXPECT_EQ(helpContext(child<QStatusBar>("StatusBar")), HelpContext::EventStatusBar);
    auto* picker = form->findChild<TComboPopupForm*>(QStringLiteral("ComboPopupForm"));
    EXPECT_EQ(helpContext(picker->ListBox), HelpContext::TypePickerList);
    // The form also offers the window's help button.
    EXPECT_TRUE(hasHelpButton(form.get()));
}

TEST_F(EventFormTest, TheHelpCursorOnTheGridExplainsTheColumnUnderTheMouse)
{
    someEntries();
    open();
    const struct {
        // Over a cell the grid handles the help-cursor event itself; below the last row it does
        // not, and CallHelp is set instead.
        QPoint at; // in the grid's viewport
        bool handled;
    } cases[] = {
        { grid()->CellRect(N, 0).center(), true }, { grid()->CellRect(D, 1).center(), true },
        { QPoint(5, grid()->viewport()->height() - 3), false }, // below the last row
    };
    for (const auto& c : cases) {
        QCursor::setPos(grid()->viewport()->mapToGlobal(c.at));
        // The global mouse position is moved to the point before each event is sent.
        WindowHelpEvent help(8, HelpContext::EventGrid, true, false);
        QCoreApplication::sendEvent(form.get(), &help);
        EXPECT_EQ(help.Handled, c.handled);
        EXPECT_EQ(help.CallHelp, !c.handled);
        // The same event built with its last argument true, named f1 here, is left unhandled at
        // every point tested.
        WindowHelpEvent f1(8, HelpContext::EventGrid, true, true);
        QCoreApplication::sendEvent(form.get(), &f1);
        EXPECT_FALSE(f1.Handled) << "F1 opens the page";
    }
}

TEST_F(EventFormTest, ThePlaceIsKeptBetweenOpenings)
{
    open();
    // The placement is written when the form goes away and read back from the current user's
    // settings as a binary value recording the form's name and top-left position.
    form->move(20, 30);
    const int height = form->height();
    form.reset();
    const auto value = registry->currentUser().readBinary(
        QStringLiteral("\\Software\\Velmora\\Datorka"), QStringLiteral("DialogPos"));
    ASSERT_TRUE(value);
    const FormPlacement place = DecodeFormPlacement(*value);
    EXPECT_EQ(place.name, QStringLiteral("EventForm"));
    EXPECT_EQ(QPoint(place.left, place.top), QPoint(20, 30));
    // Reopened with open(false), the form comes back at the stored position and height.
    open(false);
    EXPECT_EQ(form->pos(), QPoint(20, 30));
    EXPECT_EQ(form->height(), height);
}

// The height snaps to whole rows, but never takes a maximised window out of its state.
TEST_F(EventFormTest, AMaximisedWindowStaysMaximisedAndOpensSoAgain)
{
    open();
    // The row snapping does not take the window out of its maximised state; the stored placement
    // carries a maximised flag and the next opening restores it.
    form->setWindowState(Qt::WindowMaximized);
    QApplication::processEvents();
    EXPECT_TRUE(form->isMaximized());
    form.reset();
    const auto value = registry->currentUser().readBinary(
        QStringLiteral("\\Software\\Velmora\\Datorka"), QStringLiteral("DialogPos"));
    ASSERT_TRUE(value);
    EXPECT_TRUE(DecodeFormPlacement(*value).maximised);
    open();
    QApplication::processEvents();
    EXPECT_TRUE(form->isMaximized());
}

// --- package mode -----------------------------------------------------------------------

class PackageModeTest : public EventFormTest {
protected:
    // The package opened by name below is read from this file in the test folder.
    QString packageFile() const { return dir.filePath(QStringLiteral("Rodina.imp")); }
};

TEST_F(PackageModeTest, AnOpenedPackageShowsItsNameItsLockAndThreeColumns)
{
    writeFile(packageFile(),
        WriteDataFile(
            std::nullopt, std::nullopt, { Entry(QDate(1980, 6, 1), akBirthday, QStringLiteral("Teta Věra")) }));
    // The form is opened with open(false) and measured, then switched to package mode; showForm()
    // shows it afterwards.
    open(false);
    const int heightBefore = form->height();
    ASSERT_TRUE(form->OpenPackage(QStringLiteral("Rodina")));
    showForm();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Balíček \"Rodina\""));
    EXPECT_TRUE(child<QWidget>("PasswordPanel")->isVisible());
    // Three columns in package mode: the flag column is not shown.
    EXPECT_EQ(table().columnCount(), 3);
    EXPECT_EQ(rows(), 2);
    EXPECT_EQ(cell(0, N), QStringLiteral("Teta Věra"));
    EXPECT_EQ(grid()->width(), 385 + dateColumnGrowth());
    // The name column takes what is left of the viewport after the date column and another 77 px,
    // so it narrows as the date column grows and the grid keeps the overview's width.
    EXPECT_EQ(grid()->columnWidth(2), grid()->viewport()->width() - grid()->columnWidth(0) - 77);
    EXPECT_EQ(form->packageFile(), packageFile());
    EXPECT_EQ(form->height(), heightBefore + 25) << "the lock panel above as many rows";
    EXPECT_FALSE(form->isModified());
    // No flag column to click: typing still makes public rows.
    type(QStringLiteral("2.2.2002"));
    // F still reads the flag though it is not shown: typing into the last row makes a public row
    // as in the overview.
    EXPECT_EQ(cell(1, F), QStringLiteral("PUBLIC"));
}

TEST_F(PackageModeTest, ALockWithAnEmptyPasswordIsWarnedAbout)
{
    // A package written as raw bytes with no lock; its bytes are compared afterwards to see
    // whether it was written.
    writeFile(packageFile(), QByteArray::fromHex("0100"));
    const QString warning = EntryDocumentTexts::kEmptyPasswordWarning;
    for (const Answer answer : { Answer::Cancel, Answer::Ok }) {
        open(false);
        ASSERT_TRUE(form->OpenPackage(QStringLiteral("Rodina")));
        showForm();
        auto* lock = child<QCheckBox>("PasswordCheckBox");
        auto* password = child<QLineEdit>("PasswordEdit");
        EXPECT_FALSE(password->isEnabled());
        // Ticking the lock enables the empty password edit and marks the form modified. On close,
        // Yes leads to the empty-password warning: Cancel keeps the window open with focus in the
        // password edit and the file unchanged; Ok saves, after which the file starts with
        // different bytes.
        QTest::mouseClick(lock, Qt::LeftButton);
        EXPECT_TRUE(password->isEnabled());
        EXPECT_TRUE(form->isModified());
        prompter.expectMessage(QStringLiteral("Přejete si uložit změny?"), Answer::Yes);
        prompter.expectMessage(warning, answer, QList<Answer> { Answer::Ok, Answer::Cancel });
        form->close();
        EXPECT_TRUE(prompter.done());
        if (answer == Answer::Cancel) {
            EXPECT_TRUE(form->isVisible());
            EXPECT_EQ(QApplication::focusWidget(), password);
            EXPECT_EQ(readFile(packageFile()), QByteArray::fromHex("0100"));
        } else {
            EXPECT_FALSE(form->isVisible());
            EXPECT_TRUE(readFile(packageFile()).startsWith(QByteArray::fromHex("0600")));
        }
        form.reset();
    }
}

TEST_F(PackageModeTest, ALockedPackageAsksForItsPasswordAndKeepsTheLock)
{
    writeFile(packageFile(),
        WriteDataFile(PasswordDigest(QStringLiteral("tajne")), std::nullopt,
            { Entry(QDate(1980, 6, 1), akBirthday, QStringLiteral("Teta Věra")) }));
    // Declined: nothing read, nothing to show.
    open(false);
    // A declined password prompt makes OpenPackage return false without throwing.
    prompter.expectPassword(std::nullopt);
    EXPECT_FALSE(form->OpenPackage(QStringLiteral("Rodina")));
    // A wrong password fails the opening with that message alone: the file is not damaged.
    open(false);
    prompter.expectPassword(QStringLiteral("jine"));
    // A wrong password throws instead of returning false, and the error carries only the password
    // message.
    try {
        form->OpenPackage(QStringLiteral("Rodina"));
        ADD_FAILURE() << "opened";
    } catch (const DatorkaError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Zadané heslo nesouhlasí"));
    }
    // The right one: the lock is set, the password in the edit, nothing modified.
    open(false);
    prompter.expectPassword(QStringLiteral("tajne"));
    ASSERT_TRUE(form->OpenPackage(QStringLiteral("Rodina")));
    EXPECT_TRUE(prompter.done());
    showForm();
    EXPECT_TRUE(child<QCheckBox>("PasswordCheckBox")->isChecked());
    EXPECT_EQ(child<QLineEdit>("PasswordEdit")->text(), QStringLiteral("tajne"));
    // The edit keeps the password but masks it, one asterisk per character.
    EXPECT_EQ(child<QLineEdit>("PasswordEdit")->displayText(), QStringLiteral("*****"));
    EXPECT_FALSE(form->isModified());
}

TEST_F(PackageModeTest, ANameThatLeadsOutOfTheFolderIsNoPackage)
{
    // Names that climb out of the folder, contain a separator, or are empty are all refused with
    // the same message, quoting the name as given.
    for (const char* name : { "../Rodina", "a/b", "..", "" }) {
        open(false);
        try {
            form->OpenPackage(QString::fromUtf8(name));
            ADD_FAILURE() << name;
        } catch (const DatorkaError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("'%1' není platný název balíčku.").arg(QString::fromUtf8(name)));
        }
    }
}

TEST_F(PackageModeTest, ThePasswordEditTakesWhatTheLockCanHold)
{
    writeFile(packageFile(), QByteArray::fromHex("0100"));
    open(false);
    ASSERT_TRUE(form->OpenPackage(QStringLiteral("Rodina")));
    showForm();
    QTest::mouseClick(child<QCheckBox>("PasswordCheckBox"), Qt::LeftButton);
    auto* password = child<QLineEdit>("PasswordEdit");
    // Forty characters are typed; only 32 are kept.
    QTest::keyClicks(password, QString(40, u'a'));
    EXPECT_EQ(password->text().size(), 32);
    password->clear();
    // The Cyrillic letter has no code page 1250 byte; the euro sign has one.
    TypeText(password, QStringLiteral("žluť€ж"));
    EXPECT_EQ(password->text(), QStringLiteral("žluť€"));
    // Nor a control character, which the password prompt could never type.
    password->clear();
    QGuiApplication::clipboard()->setText(QStringLiteral("tajné\theslo"));
    // A pasted text with a tab is refused whole rather than filtered: the edit stays empty.
    password->paste();
    EXPECT_EQ(password->text(), QString());
}

} // namespace

namespace {

// A package's unsaved edits are kept apart from the overview's and offered when the same
// package is opened next, after its password.
TEST_F(PackageModeTest, APackagesUnsavedEditsAreKeptAndOfferedAtItsNextOpening)
{
    OverviewRecovery store(LocalFileAccess::instance(), dir.filePath(QStringLiteral("state/datorka")));
    recovery = &store;
    // The package's kept file lies in the same state folder as the overview's, under a name
    // packageFileName derives from the package name.
    const QString packageKept
        = dir.filePath(QStringLiteral("state/datorka/") + OverviewRecovery::packageFileName(QStringLiteral("Rodina")));
    const QString question = QStringLiteral("V balíčku \"Rodina\" zůstaly při posledním ukončení programu neuložené "
                                            "změny.\n\nObnovit neuložené změny z 5. 3. 2025 0:00?\n\n„Ne“ je "
                                            "zahodí, „Storno“ je ponechá do příštího otevření balíčku.");
    const struct {
        // Yes restores the edit (2 entries, modified) and keeps the file until it is saved; No
        // discards it (1 entry); Cancel shows only the file's entry but keeps the kept file for
        // the next opening.
        Answer answer;
        int rowsShown; // entries in the window after the answer
        bool keptAfter; // until saved or discarded
    } cases[] = { { Answer::Yes, 2, true }, { Answer::No, 1, false }, { Answer::Cancel, 1, true } };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.answer));
        writeFile(packageFile(),
            WriteDataFile(PasswordDigest(QStringLiteral("tajne")), std::nullopt,
                { Entry(QDate(1980, 6, 1), akBirthday, QStringLiteral("Teta Věra")) }));
        open(false);
        prompter.expectPassword(QStringLiteral("tajne"));
        ASSERT_TRUE(form->OpenPackage(QStringLiteral("Rodina")));
        showForm();
        moveTo(1, D);
        type(QStringLiteral("2.2.2002"));
        moveTo(1, N);
        type(QStringLiteral("Strýc Karel"));
        // Firing the timer writes the package's kept file, not the overview's.
        QMetaObject::invokeMethod(child<QTimer>("RecoveryTimer"), "timeout");
        EXPECT_TRUE(QFile::exists(packageKept));
        EXPECT_FALSE(store.exists()) << "the overview's own file is another one";
        // The program ends without the question.
        form.reset();
        ASSERT_TRUE(QFile::exists(packageKept));

        open(false);
        prompter.expectPassword(QStringLiteral("tajne"));
        // The question comes after the password prompt, so a locked package's kept edits are
        // offered only once it is unlocked.
        prompter.expectMessage(question, c.answer, QList<Answer> { Answer::Yes, Answer::No, Answer::Cancel });
        ASSERT_TRUE(form->OpenPackage(QStringLiteral("Rodina")));
        EXPECT_TRUE(prompter.done());
        EXPECT_EQ(table().RecordCount(), c.rowsShown);
        EXPECT_EQ(form->isModified(), c.answer == Answer::Yes);
        EXPECT_EQ(QFile::exists(packageKept), c.keptAfter);
        if (c.answer == Answer::Yes) {
            // Saved with the password given at the opening.
            showForm();
            prompter.expectMessage(QStringLiteral("Přejete si uložit změny?"), Answer::Yes);
            form->close();
            EXPECT_TRUE(prompter.done());
            // After Yes and a save, the package holds both entries and still carries the digest of
            // the password given at the opening; the kept file is gone.
            const DataFileContents saved = ReadDataFile(readFile(packageFile()));
            EXPECT_EQ(saved.entries.size(), 2);
            EXPECT_EQ(saved.passwordRecord, PasswordDigest(QStringLiteral("tajne")));
            EXPECT_FALSE(QFile::exists(packageKept));
        }
        form.reset();
        // Removes any kept file so the next case starts without one.
        QFile::remove(packageKept);
    }
}

} // namespace
