/*
 * Drives the main form through the end of a session while the anniversary overview holds unsaved
 * edits. A TerminationSignal turns a raised SIGTERM into a call of EndRequested, the scripted
 * prompter answers the save question, and the recovery store in the test folder keeps the edits
 * when nothing else does. ShowAtStart on a later form then offers the kept edits back or reports a
 * file it cannot read. Each case builds a fresh form with makeForm and resets it at the end, and
 * removes the public file and any recovery file so that no case sees another's leftovers.
 */
#include "ShellFakes.h"
#include "data/DataFile.h"
#include "data/OverviewRecovery.h"
#include "editor/EntryGrid.h"
#include "editor/EventForm.h"
#include "platform/TerminationSignal.h"
#include "shell/MainForm.h"
#include "support/Files.h"
#include "support/ModalWindow.h"
#include "support/TypeText.h"

#include <QLineEdit>
#include <QTest>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The question the overview asks when it is closed with edits; the prompter matches it by exact
// text, so any change to the wording must be made here too.
const QString kSaveQuestion = QStringLiteral("Přejete si uložit změny?");

// The widget as Kalendo wires it, with a recovery store in the test's folder and a quit
// that is only noted.
class SessionEndTest : public ::testing::Test, protected FormFakes {
protected:
    void SetUp() override
    {
        // Both data files lie in the test's temporary folder; publicNames reads back only the
        // public one.
        publicFile = stored.dir.filePath(QStringLiteral("verejne.dtx"));
        privateFile = stored.dir.filePath(QStringLiteral("osobni.dtx"));
        // "Upozornit předem" chosen before: its offer with the first entry is tested with
        // the overview command.
        stored.user().createKey(RegistryKeys::kProgram);
        stored.user().writeInteger(RegistryKeys::kProgram, QStringLiteral("AheadDays"), 0);
    }
    // Builds a form per case, so each case starts from a new window with no open overview.
    void makeForm()
    {
        TMainForm::Services s = czechServices();
        s.recovery = &recovery;
        // The quit is only logged, so the test process goes on and a case can check whether the
        // program asked to end.
        s.quitApplication = [this] { log.append(QStringLiteral("quit")); };
        form = std::make_unique<TMainForm>(std::move(s));
        // Files chosen since the start (as the Browse commands do).
        stored.settings.locations().setPublicDataFile(publicFile);
        stored.settings.locations().setPrivateDataFile(privateFile);
        form->show();
        // Cleared after show, so the log holds only what the case itself causes, such as the quit.
        log.clear();
    }
    // Types the date into the first row's editor, then moves to that row's name column and types
    // the name, which leaves one complete unsaved row.
    static void addEntry(TEventForm& editor, const QString& name)
    {
        auto* grid = editor.findChild<TEntryGrid*>(QStringLiteral("Seznam"));
        QTest::keyClicks(grid->InplaceEditor(), QStringLiteral("5.3.1990"));
        grid->setCurrentIndex(grid->model()->index(0, EntryTable::ColName));
        TypeText(grid->InplaceEditor(), name);
    }
    QStringList publicNames() const
    {
        QStringList names;
        // A missing file gives an empty list, so a case that saved nothing compares equal to {}.
        if (!QFile::exists(publicFile))
            return names;
        for (const TAnniversary& e : ReadDataFile(readFile(publicFile)).entries)
            names.append(e.Name);
        return names;
    }

    QString publicFile;
    QString privateFile;
    // The recovery file lies under "state/datorka" in the test folder; a file put at "state" makes
    // it impossible to write.
    OverviewRecovery recovery { LocalFileAccess::instance(), stored.dir.filePath(QStringLiteral("state/datorka")) };
    std::unique_ptr<TMainForm> form;
};

// SIGTERM (logout, shutdown) while the overview holds unsaved edits: the question comes,
// and no answer loses them.
TEST_F(SessionEndTest, ATerminationSignalAsksAndStornoNeitherQuitsNorDiscards)
{
    const struct {
        Answer answer;
        bool overviewOpen;
        bool quit;
        bool kept; // the recovery file holds the edits
        QStringList saved;
    } cases[] = {
        { Answer::Cancel, true, false, true, {} },
        { Answer::No, false, true, false, {} },
        { Answer::Yes, false, true, false, { QStringLiteral("Kazimír Novák") } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.answer));
        // Removing the file before each case means the saved names can only come from that case.
        QFile::remove(publicFile);
        makeForm();
        // Scoped to the loop body, so the signal handling ends with each case.
        TerminationSignal termination([this] { form->EndRequested(); });
        bool used = UseModal<TEventForm>([&] { action(*form, "KalendoItem")->trigger(); },
            [&](TEventForm& editor) {
                addEntry(editor, QStringLiteral("Kazimír Novák"));
                prompter.expectMessage(kSaveQuestion, c.answer);
                ::raise(SIGTERM);
                // The signal reaches the form through the event loop, so up to 20 rounds of 10 ms
                // are run until the scripted answer has been used.
                for (int i = 0; i < 20 && !prompter.done(); ++i)
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
                EXPECT_TRUE(prompter.done());
                EXPECT_EQ(editor.isVisible(), c.overviewOpen);
                EXPECT_EQ(log.contains(QStringLiteral("quit")), c.quit);
                EXPECT_EQ(recovery.exists(), c.kept);
                // With Cancel the overview stays open and the edits sit in the recovery file;
                // closing it with No afterwards discards them, which is why the recovery file is
                // gone after the modal ends.
                if (c.kept) {
                    const auto kept = recovery.read();
                    ASSERT_TRUE(kept.has_value());
                    ASSERT_EQ(kept->document.rows.size(), 1);
                    EXPECT_EQ(kept->document.rows.at(0).Name, QStringLiteral("Kazimír Novák"));
                    // The user closes it later and discards the edits.
                    prompter.expectMessage(kSaveQuestion, Answer::No);
                    editor.close();
                }
            });
        EXPECT_TRUE(used);
        EXPECT_TRUE(prompter.done());
        EXPECT_EQ(publicNames(), c.saved);
        EXPECT_FALSE(recovery.exists()) << "saved or discarded by the user: nothing left to offer";
        form.reset();
    }
}

// The user closed the overview and left its question open; the session ends meanwhile.
// The program ends with the edits kept for the next start, unless they cannot be kept.
TEST_F(SessionEndTest, ATerminationSignalWhileTheQuestionWaitsEndsWithTheEditsKept)
{
    // The kept case runs first; the second case makes keeping fail.
    for (const bool keepable : { true, false }) {
        SCOPED_TRACE(keepable ? "kept" : "cannot be kept");
        QFile::remove(publicFile);
        const QString stateFolder = stored.dir.filePath(QStringLiteral("state"));
        QDir(stateFolder).removeRecursively();
        // A folder is removed with removeRecursively and a file with QFile::remove; both calls are
        // needed because either may stand at that path.
        QFile::remove(stateFolder);
        if (!keepable)
            writeFile(stateFolder, "a file where the folder should be");
        makeForm();
        TerminationSignal termination([this] { form->EndRequested(); });
        bool used = UseModal<TEventForm>([&] { action(*form, "KalendoItem")->trigger(); },
            [&](TEventForm& editor) {
                addEntry(editor, QStringLiteral("Kazimír Novák"));
                // SIGTERM arrives while the save question is on screen, and the events are run
                // there so the end request is handled before the question returns.
                prompter.onShown = [](const ScriptedPrompter::Shown&) {
                    ::raise(SIGTERM);
                    for (int i = 0; i < 20; ++i)
                        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
                };
                // What a message box closed under the user answers.
                prompter.expectMessage(kSaveQuestion, Answer::Cancel);
                editor.close();
                // Cleared so that the second close below does not raise the signal again.
                prompter.onShown = nullptr;
                EXPECT_TRUE(prompter.done());
                // When the edits cannot be kept, the overview stays open and the program does not
                // end. The user then saves with Yes, so the name reaches the public file.
                EXPECT_EQ(editor.isVisible(), !keepable);
                EXPECT_EQ(recovery.exists(), keepable);
                if (keepable) {
                    const auto kept = recovery.read();
                    ASSERT_TRUE(kept.has_value());
                    ASSERT_EQ(kept->document.rows.size(), 1);
                    EXPECT_EQ(kept->document.rows.at(0).Name, QStringLiteral("Kazimír Novák"));
                } else {
                    prompter.expectMessage(kSaveQuestion, Answer::Yes);
                    editor.close();
                }
            });
        EXPECT_TRUE(used);
        // The quit can come after the modal has ended, so a few event rounds are run before
        // checking for it.
        for (int i = 0; i < 5 && !log.contains(QStringLiteral("quit")); ++i)
            QCoreApplication::processEvents();
        EXPECT_EQ(log.contains(QStringLiteral("quit")), keepable);
        EXPECT_TRUE(prompter.done());
        EXPECT_EQ(publicNames(), keepable ? QStringList {} : QStringList { QStringLiteral("Kazimír Novák") });
        form.reset();
        // Removes the kept file so the next case does not find it.
        if (keepable)
            recovery.remove();
    }
}

TEST_F(SessionEndTest, TheNextStartOffersTheKeptEdits)
{
    // The date and time in the text come from kept.savedAt below, 4 March 2025 at 22:10.
    const QString question
        = QStringLiteral("Při posledním ukončení programu zůstaly v přehledu výročí neuložené změny.\n\n"
                         "Obnovit neuložené změny z 4. 3. 2025 22:10?\n\n"
                         "„Ne“ je zahodí, „Storno“ je ponechá do příštího spuštění.");
    OverviewRecovery::Kept kept;
    kept.savedAt = QDateTime(QDate(2025, 3, 4), QTime(22, 10));
    kept.document.rows
        = { { QStringLiteral("9.9.1999"), KindName(akBirthday), QStringLiteral("Petr Malý"), PublicFlag() } };
    const struct {
        Answer answer;
        bool opened;
        bool kept;
        QStringList saved;
    } cases[] = {
        { Answer::Yes, true, false, { QStringLiteral("Petr Malý") } },
        { Answer::No, false, false, {} },
        { Answer::Cancel, false, true, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.answer));
        QFile::remove(publicFile);
        // Written before the form is built, so ShowAtStart finds it.
        recovery.write(kept);
        makeForm();
        // The offer has three buttons. Yes opens the overview with the kept row and saves it; No
        // discards the row; Cancel keeps the file for the next start.
        prompter.expectMessage(question, c.answer, QList<Answer> { Answer::Yes, Answer::No, Answer::Cancel });
        const bool opened = UseModal<TEventForm>(
            [&] {
                form->ShowAtStart();
                for (int i = 0; i < 5 && !prompter.done(); ++i)
                    QCoreApplication::processEvents();
            },
            [&](TEventForm& editor) {
                // Restored rows count as unsaved, so closing asks the save question, which this
                // case answers with Yes.
                EXPECT_TRUE(editor.isModified());
                EXPECT_EQ(editor.document().table().cell(0, EntryTable::ColName), QStringLiteral("Petr Malý"));
                prompter.expectMessage(kSaveQuestion, Answer::Yes);
                editor.close();
            });
        EXPECT_EQ(opened, c.opened);
        EXPECT_TRUE(prompter.done());
        EXPECT_EQ(recovery.exists(), c.kept);
        EXPECT_EQ(publicNames(), c.saved);
        if (recovery.exists())
            recovery.remove();
        form.reset();
    }
}

TEST_F(SessionEndTest, AKeptFileThatCannotBeReadIsNamedAndStays)
{
    // Content that cannot be read as kept edits, which the start must report by file name.
    writeFile(recovery.file(), "{ not what was kept");
    makeForm();
    prompter.expectMessage(QStringLiteral("Soubor neuložených změn „%1“ nelze přečíst: není to soubor neuložených "
                                          "změn této verze programu.")
                               .arg(recovery.file()));
    form->ShowAtStart();
    for (int i = 0; i < 5 && !prompter.done(); ++i)
        QCoreApplication::processEvents();
    EXPECT_TRUE(prompter.done());
    // The unreadable file is left exactly as it was.
    EXPECT_EQ(readFile(recovery.file()), QByteArray("{ not what was kept"));
}

} // namespace
