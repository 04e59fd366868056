#include "ShellFakes.h"
#include "data/DataFile.h"
#include "editor/EntryGrid.h"
#include "editor/EventForm.h"
#include "shell/MainForm.h"
#include "shell/NoticeCommands.h"
#include "support/ModalWindow.h"
#include "support/TypeText.h"

#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

class OverviewCommandTest : public ::testing::Test, protected FormFakes {
protected:
    void SetUp() override
    {
        publicFile = stored.dir.filePath(QStringLiteral("verejne.dtx"));
        privateFile = stored.dir.filePath(QStringLiteral("osobni.dtx"));
        form = std::make_unique<TMainForm>(czechServices());
        // Files chosen since the start (as the Browse commands do).
        stored.settings.locations().setPublicDataFile(publicFile);
        stored.settings.locations().setPrivateDataFile(privateFile);
        form->show();
        log.clear();
    }

    // Presses a key on the widget; `user` works in the editor the key opened.
    bool whileOpen(Qt::Key key, Qt::KeyboardModifiers mods, const std::function<void(TEventForm&)>& user)
    {
        // The widget's keys work while it is the active window.
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        return UseModal<TEventForm>([&] { QTest::keyClick(form.get(), key, mods); },
            [&](TEventForm& editor) {
                user(editor);
                if (editor.isVisible())
                    editor.close();
            });
    }

    QString publicFile;
    QString privateFile;
    std::unique_ptr<TMainForm> form;
};

TEST_F(OverviewCommandTest, EnterOfEitherKeyboardOpensTheOverviewAndTheWidgetReloadsAfterIt)
{
    for (const auto& [key, mods] :
        { std::pair { Qt::Key_Return, Qt::NoModifier }, std::pair { Qt::Key_Enter, Qt::KeypadModifier } }) {
        log.clear();
        EXPECT_TRUE(whileOpen(key, mods, [](TEventForm& editor) {
            EXPECT_EQ(editor.windowTitle(), QStringLiteral("Přehled výročí"));
            EXPECT_TRUE(editor.isModal());
        }));
        EXPECT_EQ(log, (QStringList { "reload 2025-03-05", "render 2025-03-05" }));
    }
    EXPECT_TRUE(prompter.shown().isEmpty());
}

// The first entry of the lists also brings the offer to look a week ahead (once): "Ano"
// stores 7 days, which the reload after it uses.
TEST_F(OverviewCommandTest, ABirthdayAddedForTodayIsStoredBeforeTheWidgetReloads)
{
    prompter.expectMessage(QStringLiteral("Přejete si uložit změny?"), Answer::Yes)
        .expectMessage(NoticeTexts::kOfferNotice, Answer::Yes);
    prompter.onShown = [this](const ScriptedPrompter::Shown&) { log.append(QStringLiteral("question")); };
    EXPECT_TRUE(whileOpen(Qt::Key_Return, Qt::NoModifier, [](TEventForm& editor) {
        auto* grid = editor.findChild<TEntryGrid*>(QStringLiteral("Seznam"));
        QTest::keyClicks(grid->InplaceEditor(), QStringLiteral("5.3.1990"));
        grid->setCurrentIndex(grid->model()->index(0, EntryTable::ColName));
        TypeText(grid->InplaceEditor(), QStringLiteral("Kazimír Novák"));
    }));
    EXPECT_TRUE(prompter.done());
    EXPECT_EQ(log, (QStringList { "question", "question", "reload 2025-03-05", "render 2025-03-05" }));
    EXPECT_EQ(
        stored.user().readInteger(RegistryKeys::kProgram, QStringLiteral("AheadDays")), NoticeTexts::kOfferedDays);
    EXPECT_EQ(occurrences.aheadDays, NoticeTexts::kOfferedDays);
    QFile saved(publicFile);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QList<TAnniversary> entries = ReadDataFile(saved.readAll()).entries;
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries.first().Name, QStringLiteral("Kazimír Novák"));
    EXPECT_EQ(entries.first().Kind, akBirthday);
    EXPECT_TRUE(QFile::exists(privateFile));
}

// The offer comes once: "Ne" stores 0, and the next change asks nothing; a user whose
// lists hold entries when the program starts keeps the tray as it was and is not asked.
TEST_F(OverviewCommandTest, TheOfferToLookAheadComesOnceAndNotToAUserWithEntries)
{
    prompter.expectMessage(QStringLiteral("Přejete si uložit změny?"), Answer::Yes)
        .expectMessage(NoticeTexts::kOfferNotice, Answer::No);
    EXPECT_TRUE(whileOpen(Qt::Key_Return, Qt::NoModifier, [](TEventForm& editor) {
        auto* grid = editor.findChild<TEntryGrid*>(QStringLiteral("Seznam"));
        QTest::keyClicks(grid->InplaceEditor(), QStringLiteral("5.3.1990"));
        grid->setCurrentIndex(grid->model()->index(0, EntryTable::ColName));
        TypeText(grid->InplaceEditor(), QStringLiteral("Kazimír Novák"));
    }));
    EXPECT_TRUE(prompter.done());
    EXPECT_EQ(stored.user().readInteger(RegistryKeys::kProgram, QStringLiteral("AheadDays")), 0);
    EXPECT_TRUE(whileOpen(Qt::Key_Return, Qt::NoModifier, [](TEventForm&) {}));
    EXPECT_TRUE(prompter.done()) << "asked again";

    // The next start of a user of an older version, whose lists hold the entry already.
    form.reset();
    stored.user().deleteValue(RegistryKeys::kProgram, QStringLiteral("AheadDays"));
    stored.user().writeString(RegistryKeys::kProgram, QStringLiteral("PrivateDataFile"), privateFile);
    stored.machine().createKey(RegistryKeys::kProgram);
    stored.machine().writeString(RegistryKeys::kProgram, QStringLiteral("PublicDataFile"), publicFile);
    form = std::make_unique<TMainForm>(czechServices());
    form->show();
    EXPECT_EQ(stored.user().readInteger(RegistryKeys::kProgram, QStringLiteral("AheadDays")), 0);
    EXPECT_TRUE(whileOpen(Qt::Key_Return, Qt::NoModifier, [](TEventForm&) {}));
    EXPECT_TRUE(prompter.done());
    EXPECT_EQ(prompter.shown().size(), 2) << "the first save question and the offer, nothing since";
}
} // namespace
