#pragma once
#include "calendar/NameDayCalendar.h"
#include "data/DataFile.h"
#include "data/DataFileLocations.h"
#include "editor/EntryGrid.h"
#include "editor/EventForm.h"
#include "platform/Clock.h"
#include "platform/DayNumber.h"
#include "platform/FileAccess.h"
#include "platform/Regional.h"
#include "platform/Registry.h"
#include "support/Files.h"
#include "support/ScriptedPrompter.h"
#include "support/TypeText.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

// Data files where the test says; saving asks nothing.
class FakeLocations final : public DataFileLocations {
public:
    DataFilePaths paths;
    DataFilePaths currentPaths() const override { return paths; }
    QString GetPublicDataFile() override { return paths.publicDataFile; }
    QString GetPrivateDataFile() override { return paths.privateDataFile; }
};

inline TAnniversary Entry(QDate date, TAnniversaryKind kind, const QString& name)
{
    TAnniversary e;
    e.Date = kind == akNameDay ? 0 : static_cast<std::int32_t>(DayNumber::fromDate(date));
    e.Kind = kind;
    e.Name = name;
    return e;
}

// An overview window over real files in a temporary folder, with a scripted prompter
// (an unexpected prompt fails the test), the Czech calendar and a fixed today.
class EditorTest : public ::testing::Test {
protected:
    EditorTest()
    {
        calendar.setCalendar(NameDayCalendar::Czech);
        calendar.LoadCalendar();
        locations.paths.publicDataFile = dir.filePath(QStringLiteral("verejne.dtx"));
        locations.paths.privateDataFile = dir.filePath(QStringLiteral("osobni.dtx"));
        locations.paths.packagesPath = dir.path() + u'/';
    }

    void writePublic(const QList<TAnniversary>& entries)
    {
        writeFile(locations.paths.publicDataFile, WriteDataFile(std::nullopt, 38353.0, entries));
    }
    void writePrivate(const QList<TAnniversary>& entries)
    {
        writeFile(locations.paths.privateDataFile, WriteDataFile(std::nullopt, std::nullopt, entries));
    }
    QList<TAnniversary> entriesOf(const QString& path) const { return ReadDataFile(readFile(path)).entries; }

    TEventForm::Services services()
    {
        TEventForm::Services s {
            .regional = regional, .clock = clock, .prompter = prompter, .files = LocalFileAccess::instance()
        };
        s.locations = &locations;
        s.calendar = &calendar;
        s.settings = registry.get();
        s.recovery = recovery;
        return s;
    }
    // Creates the window (which loads the files), shows it and makes it active.
    TEventForm& open(bool show = true)
    {
        form = std::make_unique<TEventForm>(services());
        if (show)
            showForm();
        return *form;
    }
    void showForm()
    {
        form->show();
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        grid()->setFocus();
        QApplication::processEvents();
    }

    TEntryGrid* grid() const { return child<TEntryGrid>("Seznam"); }
    // How much wider than its designed 64 px the date column is in the test's font.
    int dateColumnGrowth() const { return grid()->columnWidth(0) - 65; }
    QLineEdit* editor() const { return grid()->InplaceEditor(); }
    EntryTable& table() const { return form->document().table(); }
    QString cell(int row, int column) const { return table().cell(row, column); }
    int rows() const { return table().rows(); }
    int row() const { return grid()->Row(); }
    int col() const { return grid()->Col(); }

    template <class T> T* child(const char* name) const
    {
        T* found = form->findChild<T*>(QString::fromLatin1(name));
        if (!found) {
            ADD_FAILURE() << "no control " << name;
            throw std::runtime_error(name);
        }
        return found;
    }

    // Keys go where the user's keys go: to the widget with the focus.
    static QWidget* focused()
    {
        QWidget* w = QApplication::focusWidget();
        EXPECT_NE(w, nullptr);
        return w;
    }
    void type(const QString& text) { TypeText(focused(), text); }
    void press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(focused(), key, mods); }
    // The cursor to a cell as a click would move it (the window's checks run).
    void moveTo(int row, int column) { grid()->setCurrentIndex(table().index(row, column)); }
    void clickCell(int row, int column)
    {
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, grid()->CellRect(column, row).center());
    }

    QTemporaryDir dir;
    ScriptedPrompter prompter;
    FixedClock clock { QDate(2025, 3, 5) };
    Regional regional { Regional::Czech };
    NameDayCalendar calendar;
    std::unique_ptr<Registry> registry = Registry::inMemory();
    FakeLocations locations;
    std::unique_ptr<TEventForm> form;
    // Where unsaved edits are kept; none unless a test sets it.
    OverviewRecovery* recovery = nullptr;
};
