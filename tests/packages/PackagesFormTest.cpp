/*
 * Tests TPackagesForm, the window that lists, ticks, creates, renames, deletes and opens package
 * files. Each test writes package files and flags, then calls make() to build the form on the
 * temporary folder, the in-memory settings, the scripted prompter and the fault-injecting file
 * access. It acts through keys and mouse clicks, then reads back the result: captions through
 * shown(), files through filesThere(), flags through flag() and messages from the prompter. The
 * editPackage service only logs names and, when asked, throws an error.
 */
#include "packages/PackagesForm.h"
#include "help/ContextHelp.h"
#include "help/HelpContexts.h"
#include "platform/Error.h"
#include "platform/Registry.h"
#include "support/Accessibility.h"
#include "support/FailingFileAccess.h"
#include "support/Files.h"
#include "support/LargeText.h"
#include "support/ScriptedPrompter.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <cstring>
#include <gtest/gtest.h>

namespace {

// Each package's flag is stored under this key with the package's name as the value name. "1"
// marks a ticked package and "0" an unticked one.
const QString kFlags = RegistryKeys::join(RegistryKeys::kVendor, RegistryKeys::kPackagesSection);

// The packages window on a temporary packages folder, the user's settings in memory and
// the scripted prompter; the overview editor is a log of the packages it was asked for.
class PackagesFormTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // The trailing slash lets folder + name form a file path directly.
    QString folder = dir.path() + u'/';
    RegistryRoot user;
    ScriptedPrompter prompter;
    FailingFileAccess files;
    QStringList opened;
    // Both are read when editPackage runs, so a test can set them after make(). openFails throws
    // DatorkaError with its text, and openRaises rethrows any exception.
    std::optional<QString> openFails;
    std::exception_ptr openRaises;

    std::unique_ptr<TPackagesForm> make()
    {
        // folder is copied into Services here, so a test that moves the folder must do so before
        // calling make().
        TPackagesForm::Services s { .prompter = prompter, .files = files, .user = &user, .packagesPath = folder };
        s.editPackage = [this](QWidget*, const QString& name) {
            // The name is logged before any throw, so opened also records attempts that fail.
            opened.append(name);
            if (openFails)
                throw DatorkaError(*openFails);
            if (openRaises)
                std::rethrow_exception(openRaises);
        };
        auto form = std::make_unique<TPackagesForm>(std::move(s));
        form->show();
        return form;
    }
    // The last message: `what` failed, with the system's reason and where the folder is
    // changed.
    void expectToldWhy(const char* what)
    {
        ASSERT_FALSE(prompter.messages().isEmpty());
        const QString told = prompter.messages().constLast();
        // The expected message reads `what`, then ": ", then the system's reason, with the native
        // form of the folder path and the text "Umístění balíčků" somewhere in it.
        EXPECT_TRUE(told.startsWith(QString::fromUtf8(what) + QStringLiteral(": "))) << told.toStdString();
        // The message must be longer than the prefix and its separator, so some reason follows.
        EXPECT_GT(told.size(), qsizetype(std::strlen(what)) + 3) << "a reason";
        EXPECT_TRUE(told.contains(QDir::toNativeSeparators(folder))) << told.toStdString();
        EXPECT_TRUE(told.contains(QStringLiteral("Umístění balíčků"))) << told.toStdString();
    }
    // The default content is the same two bytes that a new package gets.
    void package(const QString& name, const QByteArray& bytes = QByteArrayLiteral("\x01\x00"))
    {
        writeFile(folder + name, bytes);
    }
    static QTreeWidget* list(const TPackagesForm& form) { return form.findChild<QTreeWidget*>("Seznam"); }
    static QPushButton* button(const TPackagesForm& form, const char* name)
    {
        return form.findChild<QPushButton*>(QString::fromLatin1(name));
    }
    // The list as the user sees it: captions in order, " [off]" after an unticked one.
    static QStringList shown(const TPackagesForm& form)
    {
        QStringList out;
        QTreeWidget* l = list(form);
        for (int i = 0; i < l->topLevelItemCount(); ++i)
            out.append(l->topLevelItem(i)->text(0)
                + (l->topLevelItem(i)->checkState(0) == Qt::Checked ? QString() : QStringLiteral(" [off]")));
        return out;
    }
    // "-" stands for a name with no stored value, which tells a removed flag apart from "0".
    QString flag(const QString& name) const { return user.readString(kFlags, name).value_or(QStringLiteral("-")); }
    QStringList filesThere() const
    {
        // Hidden and system entries are listed too, so dot-named packages count. Folders are left
        // out, and the names are sorted case-sensitively.
        return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }
    // Pending deleteLater deletions are flushed between the two event passes, which processEvents
    // alone leaves queued.
    static void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    static QLineEdit* editor(const TPackagesForm& form)
    {
        return form.findChild<QLineEdit*>(QStringLiteral("SeznamEditor"));
    }
    // Types a name into the open editor and ends the edit with `key`.
    static void type(TPackagesForm& form, const QString& name, Qt::Key key = Qt::Key_Return)
    {
        QLineEdit* e = editor(form);
        // The assertion returns only from type, after marking the test as failed.
        ASSERT_NE(e, nullptr) << "no name is being edited";
        e->setText(name);
        QTest::keyClick(e, key);
        settle();
    }
    static void select(TPackagesForm& form, const QString& caption)
    {
        const auto found = list(form)->findItems(caption, Qt::MatchExactly);
        // Captions must match exactly and occur once, so select never picks by prefix.
        ASSERT_EQ(found.size(), 1) << caption.toStdString();
        list(form)->setCurrentItem(found.first());
    }
};

TEST_F(PackagesFormTest, TheWindowAsTheUserSeesIt)
{
    auto form = make();
    EXPECT_EQ(form->windowTitle(), "Balíčky svátků a výročí");
    EXPECT_GE(form->width(), 335);
    EXPECT_GE(form->height(), 221);
    // Equal minimum and maximum sizes fix the window's size.
    EXPECT_EQ(form->minimumSize(), form->maximumSize()) << "not resized by the user";
    const auto* label = form->findChild<QLabel*>("SeznamLabel");
    const auto* engraved = form->findChild<QLabel*>("SeznamHighlightLabel");
    ASSERT_TRUE(label && engraved);
    EXPECT_EQ(label->text(), "Označte balíčky svátků a výročí, které smí program používat:");
    EXPECT_EQ(engraved->text(), label->text());
    // A copy of the label, one pixel down and to the right in the palette's Light colour, gives
    // the text its engraved look.
    EXPECT_EQ(engraved->pos(), label->pos() + QPoint(1, 1));
    EXPECT_EQ(engraved->palette().color(QPalette::WindowText), form->palette().color(QPalette::Light));
    EXPECT_EQ(label->buddy(), list(*form));
    // The whole label shows: the window is wide enough for it in any font.
    EXPECT_LE(label->sizeHint().width(), label->width());
    EXPECT_EQ(list(*form)->headerItem()->text(0), "Název balíčku");

    const struct {
        const char* name;
        const char* text;
        int help;
    } buttons[] = { { "NewBtn", "&Nový", 501 }, { "EditBtn", "&Upravit", 502 }, { "DeleteBtn", "&Vymazat", 503 },
        { "CloseBtn", "&Zavřít", 504 } };
    for (const auto& b : buttons) {
        ASSERT_NE(button(*form, b.name), nullptr) << b.name;
        EXPECT_EQ(button(*form, b.name)->text(), QString::fromUtf8(b.text));
        EXPECT_EQ(helpContext(button(*form, b.name)), b.help);
    }
    EXPECT_TRUE(button(*form, "EditBtn")->isDefault());
    EXPECT_EQ(helpContext(form.get()), HelpContext::Packages);
    EXPECT_EQ(helpContext(list(*form)), HelpContext::Packages);
    EXPECT_TRUE(hasHelpButton(form.get()));
}

// A screen reader finds the list by its name, each package as a check box item with its
// state, and the buttons by their captions.
TEST_F(PackagesFormTest, AScreenReaderFindsTheListAndItsCheckBoxes)
{
    package("Rodina.imp");
    package("Auto.imp");
    // Only Rodina gets "0". Auto has no flag, so its box starts checked.
    user.writeString(kFlags, "Rodina", "0");
    auto form = make();
    expectNamed(*form,
        { { "Balíčky svátků a výročí", QAccessible::Dialog }, { "Seznam balíčků", QAccessible::Tree },
            { "Název balíčku", QAccessible::ColumnHeader }, { "Auto", QAccessible::TreeItem },
            { "Rodina", QAccessible::TreeItem }, { "Nový", QAccessible::Button }, { "Upravit", QAccessible::Button },
            { "Vymazat", QAccessible::Button }, { "Zavřít", QAccessible::Button } });
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(form.get());
    const struct {
        const char* name;
        bool checked;
    } items[] = { { "Auto", true }, { "Rodina", false } };
    for (const auto& i : items) {
        QAccessibleInterface* item = findAccessible(root, QString::fromUtf8(i.name), QAccessible::TreeItem);
        ASSERT_NE(item, nullptr) << i.name;
        EXPECT_TRUE(item->state().checkable) << i.name;
        EXPECT_EQ(bool(item->state().checked), i.checked) << i.name;
    }
    EXPECT_EQ(findAccessible(root, QStringLiteral("Seznam balíčků"), QAccessible::Tree)->text(QAccessible::Description),
        PackagesTexts::kLabel);
}

TEST_F(PackagesFormTest, ListsEveryPackageFileSortedWithItsFlag)
{
    package("Rodina.imp");
    package("Auto.imp");
    package("Kolegové.IMP"); // the extension in any letter case, as the widget reads it
    package(".skryty.imp");
    package("Poškozený.imp", "not a data file"); // listed: it can still be renamed or deleted
    package("poznamky.txt");
    // A folder named like a package is not listed.
    ASSERT_TRUE(QDir(folder).mkdir("slozka.imp"));
    user.writeString(kFlags, "Rodina", "0");
    user.writeString(kFlags, "Auto", "1");
    auto form = make();
    // Captions drop the extension. ".skryty" sorts first because '.' comes before any letter.
    EXPECT_EQ(shown(*form), QStringList({ ".skryty", "Auto", "Kolegové", "Poškozený", "Rodina [off]" }));
    EXPECT_EQ(list(*form)->currentItem(), list(*form)->topLevelItem(0));
    EXPECT_TRUE(list(*form)->topLevelItem(0)->isSelected());
    // Focus is checked only if the window could become active, because activation can be refused.
    EXPECT_EQ(QApplication::focusWidget() == list(*form) || !form->isActiveWindow(), true);
    // Listing writes nothing.
    EXPECT_EQ(user.valueNames(kFlags).size(), 2);
}

TEST_F(PackagesFormTest, ANewPackageIsTickedTwoBytesLongAndItsFlagWritten)
{
    package("Auto.imp");
    auto form = make();
    QTest::mouseClick(button(*form, "NewBtn"), Qt::LeftButton);
    // The name mixes brackets, a space and accented letters, and all of it ends up in the file
    // name and the flag's name unchanged.
    type(*form, "Rodina (Novákovi) ěščřžýáíé");
    EXPECT_EQ(shown(*form), QStringList({ "Auto", "Rodina (Novákovi) ěščřžýáíé" }));
    EXPECT_EQ(readFile(folder + "Rodina (Novákovi) ěščřžýáíé.imp"), QByteArray("\x01\x00", 2));
    EXPECT_EQ(flag("Rodina (Novákovi) ěščřžýáíé"), "1");
    EXPECT_EQ(list(*form)->currentItem()->text(0), "Rodina (Novákovi) ěščřžýáíé");
    EXPECT_TRUE(prompter.shown().isEmpty());
    EXPECT_TRUE(form->isVisible());
}

// Each refused name: the message, and no file, no item, no flag for a new package; an
// existing package keeps its name, its file and its flag.
TEST_F(PackagesFormTest, RefusedNamesSayWhyAndLeaveNothingBehind)
{
    package("Auto.imp", "AUTO");
    package("Chata.imp");
    user.writeString(kFlags, "Auto", "0");
    const QString forbidden = QStringLiteral("\r\n\r\nV názvu balíčku se nesmí vyskytovat žádný z následujících "
                                             "znaků:\r\n\\ / : * ? \" < > |");
    const QString notAFile
        = QStringLiteral("\r\n\r\nNázev balíčku nesmí být \".\" ani \"..\" a nesmí končit mezerou ani tečkou.");
    const struct {
        QString name;
        QString message;
    } cases[] = {
        { QString(65, u'x'), "Nové jméno balíčku je příliš dlouhé (max. 64 znaků)" },
        { "", "Musíte zadat jméno balíčku" },
        { "a/b", "'a/b' není povolený název balíčku." + forbidden },
        { "..\\x", "'..\\x' není povolený název balíčku." + forbidden },
        { "co?", "'co?' není povolený název balíčku." + forbidden },
        { "..", "'..' není povolený název balíčku." + notAFile },
        { ".", "'.' není povolený název balíčku." + notAFile },
        { "konec.", "'konec.' není povolený název balíčku." + notAFile },
        { "mezera ", "'mezera ' není povolený název balíčku." + notAFile },
        { "Chata", "Balíček 'Chata' již existuje" },
    };
    auto form = make();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // A new package.
        prompter.expectMessage(c.message);
        // Insert starts a new row the same way NewBtn does.
        QTest::keyClick(list(*form), Qt::Key_Insert);
        type(*form, c.name);
        EXPECT_TRUE(prompter.done());
        EXPECT_EQ(prompter.shown().last().messageKind, MessageKind::Error);
        // A refused new name leaves no extra row and no extra file.
        EXPECT_EQ(shown(*form), QStringList({ "Auto [off]", "Chata" }));
        EXPECT_EQ(filesThere(), QStringList({ "Auto.imp", "Chata.imp" }));
        // A new name for an existing one.
        prompter.expectMessage(c.message);
        select(*form, "Auto");
        // F2 edits the current item's name.
        QTest::keyClick(list(*form), Qt::Key_F2);
        type(*form, c.name);
        EXPECT_TRUE(prompter.done());
        EXPECT_EQ(shown(*form), QStringList({ "Auto [off]", "Chata" }));
        EXPECT_EQ(readFile(folder + "Auto.imp"), "AUTO");
        EXPECT_EQ(flag("Auto"), "0");
        // Auto's flag is the only one, so a refused name never gets a flag.
        EXPECT_EQ(user.valueNames(kFlags), QStringList { "Auto" });
    }
    // 64 characters are enough.
    QTest::keyClick(list(*form), Qt::Key_Insert);
    type(*form, QString(64, u'x'));
    EXPECT_TRUE(QFile::exists(folder + QString(64, u'x') + ".imp"));
    EXPECT_TRUE(form->isVisible());
}

TEST_F(PackagesFormTest, EscCancelsTheEditWithoutClosingTheWindow)
{
    package("Auto.imp");
    auto form = make();
    QTest::mouseClick(button(*form, "NewBtn"), Qt::LeftButton);
    ASSERT_NE(editor(*form), nullptr);
    // The new row starts with an empty caption above Auto until a name is confirmed.
    EXPECT_EQ(shown(*form), QStringList({ "", "Auto" }));
    type(*form, "Rozepsaný", Qt::Key_Escape);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(shown(*form), QStringList({ "Auto" }));
    EXPECT_EQ(filesThere(), QStringList({ "Auto.imp" }));
    EXPECT_TRUE(user.valueNames(kFlags).isEmpty());

    // A rename cancelled: the old name stays.
    select(*form, "Auto");
    QTest::keyClick(list(*form), Qt::Key_F2);
    type(*form, "Vůz", Qt::Key_Escape);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(shown(*form), QStringList({ "Auto" }));
    EXPECT_EQ(filesThere(), QStringList({ "Auto.imp" }));

    // Then Nový and a name work as ever; Esc outside an edit closes the window.
    QTest::keyClick(list(*form), Qt::Key_Insert);
    type(*form, "Chata");
    EXPECT_EQ(filesThere(), QStringList({ "Auto.imp", "Chata.imp" }));
    // Escape outside an edit goes to the window and closes it.
    QTest::keyClick(list(*form), Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(prompter.shown().isEmpty());
}

TEST_F(PackagesFormTest, RenameMovesTheFileAndTheFlagWithTheCheckState)
{
    package("Auto.imp", "AUTO");
    package("Chata.imp");
    user.writeString(kFlags, "Auto", "0");
    user.writeString(kFlags, "Chata", "1");
    auto form = make();
    select(*form, "Auto");
    QTest::keyClick(list(*form), Qt::Key_F2);
    type(*form, "Zahrada");
    EXPECT_EQ(filesThere(), QStringList({ "Chata.imp", "Zahrada.imp" }));
    EXPECT_EQ(readFile(folder + "Zahrada.imp"), "AUTO");
    // The flag moves with the file: the old name loses its value, and the new name carries "0".
    EXPECT_EQ(flag("Auto"), "-");
    EXPECT_EQ(flag("Zahrada"), "0");
    EXPECT_EQ(shown(*form), QStringList({ "Chata", "Zahrada [off]" })) << "sorted again";

    // Only the letter case changes: another file name here.
    select(*form, "Chata");
    QTest::keyClick(list(*form), Qt::Key_F2);
    type(*form, "chata");
    // QDir::Name sorts case-sensitively, so "Zahrada.imp" comes before "chata.imp" ('Z' is 0x5A,
    // 'c' is 0x63).
    EXPECT_EQ(filesThere(), QStringList({ "Zahrada.imp", "chata.imp" }));
    EXPECT_EQ(flag("chata"), "1");

    // The name confirmed unchanged: nothing happens, nothing is said.
    select(*form, "Zahrada");
    QTest::keyClick(list(*form), Qt::Key_F2);
    type(*form, "Zahrada");
    EXPECT_EQ(filesThere(), QStringList({ "Zahrada.imp", "chata.imp" }));
    EXPECT_EQ(flag("Zahrada"), "0");
    EXPECT_TRUE(prompter.shown().isEmpty());
}

TEST_F(PackagesFormTest, TheCheckBoxWritesTheFlagAtOnce)
{
    package("Auto.imp"); // no flag yet: on
    auto form = make();
    EXPECT_EQ(shown(*form), QStringList({ "Auto" }));
    // Each change of the check box writes the flag without any confirm step.
    list(*form)->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(flag("Auto"), "0");
    list(*form)->topLevelItem(0)->setCheckState(0, Qt::Checked);
    EXPECT_EQ(flag("Auto"), "1");

    // Settings that cannot be written: said, and the box shows what is stored.
    user.setReadOnly("Přístup odepřen");
    prompter.expectMessage("");
    list(*form)->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    ASSERT_TRUE(prompter.done());
    EXPECT_TRUE(prompter.messages().last().startsWith("Nastavení balíčku 'Auto' nelze uložit.\r\n"));
    EXPECT_TRUE(prompter.messages().last().endsWith("Přístup odepřen")) << prompter.messages().last().toStdString();
    // After the failed write the box returns to checked, which matches the stored "1".
    EXPECT_EQ(shown(*form), QStringList({ "Auto" }));
}

TEST_F(PackagesFormTest, DeleteAsksAndRemovesExactlyThatFile)
{
    package("Auto.imp");
    package("Chata.imp");
    user.writeString(kFlags, "Auto", "0");
    user.writeString(kFlags, "Chata", "0");
    auto form = make();
    select(*form, "Auto");
    // The user is offered Yes and No and answers No, so both files stay.
    prompter.expectMessage("Opravdu chcete balíček Auto odstranit?", Answer::No, QList { Answer::Yes, Answer::No });
    QTest::mouseClick(button(*form, "DeleteBtn"), Qt::LeftButton);
    EXPECT_EQ(prompter.shown().last().messageKind, MessageKind::Warning);
    EXPECT_EQ(filesThere(), QStringList({ "Auto.imp", "Chata.imp" }));

    prompter.expectMessage("Opravdu chcete balíček Auto odstranit?", Answer::Yes);
    // The Delete key asks the same question as the button.
    QTest::keyClick(list(*form), Qt::Key_Delete);
    EXPECT_TRUE(prompter.done());
    EXPECT_EQ(filesThere(), QStringList({ "Chata.imp" }));
    // Only the deleted package's flag goes; Chata keeps its "0".
    EXPECT_EQ(flag("Auto"), "-");
    EXPECT_EQ(flag("Chata"), "0");
    EXPECT_EQ(shown(*form), QStringList({ "Chata [off]" }));
    EXPECT_TRUE(form->isVisible());
}

TEST_F(PackagesFormTest, ALinkedPackageIsDeletedAsTheLinkNotWhatItNamed)
{
    QTemporaryDir elsewhere;
    QFile target(elsewhere.filePath("cizi.dtx"));
    ASSERT_TRUE(target.open(QIODevice::WriteOnly));
    target.write("precious");
    target.close();
    // The package is a symbolic link to a file outside the folder.
    ASSERT_TRUE(QFile::link(target.fileName(), folder + "Odkaz.imp"));
    auto form = make();
    EXPECT_EQ(shown(*form), QStringList({ "Odkaz" }));
    prompter.expectMessage("Opravdu chcete balíček Odkaz odstranit?", Answer::Yes);
    QTest::keyClick(list(*form), Qt::Key_Delete);
    EXPECT_TRUE(filesThere().isEmpty());
    // Deleting the package removes the link, and the file it pointed to keeps its content.
    EXPECT_EQ(readFile(target.fileName()), "precious");
}

// What the file system refuses: the message, and list, files and flags as they were.
TEST_F(PackagesFormTest, FailuresOfTheFileSystemAreToldAndChangeNothing)
{
    package("Auto.imp");
    package("Chata.imp");
    user.writeString(kFlags, "Chata", "0");
    auto form = make();

    // A package file that cannot be deleted (a folder now stands in its place, which no
    // file deletion removes, not even the administrator's).
    ASSERT_TRUE(QFile::remove(folder + "Chata.imp"));
    // A non-empty folder now stands under the package's file name, so deleting the file fails.
    ASSERT_TRUE(QDir(folder).mkpath("Chata.imp/obsah"));
    select(*form, "Chata");
    prompter.expectMessage("Opravdu chcete balíček Chata odstranit?", Answer::Yes).expectMessage(QString());
    QTest::mouseClick(button(*form, "DeleteBtn"), Qt::LeftButton);
    EXPECT_TRUE(prompter.done());
    expectToldWhy("Balíček Chata nelze odstranit");
    EXPECT_EQ(shown(*form), QStringList({ "Auto", "Chata [off]" }));
    EXPECT_EQ(flag("Chata"), "0");

    // A rename the file system refuses (the file went away behind the window's back).
    ASSERT_TRUE(QFile::remove(folder + "Auto.imp"));
    select(*form, "Auto");
    prompter.expectMessage(QString());
    QTest::keyClick(list(*form), Qt::Key_F2);
    type(*form, "Vůz");
    EXPECT_TRUE(prompter.done());
    expectToldWhy("Balíček nelze přejmenovat na 'Vůz'");
    EXPECT_EQ(shown(*form), QStringList({ "Auto", "Chata [off]" }));
    EXPECT_EQ(flag("Vůz"), "-");

    // A packages folder that cannot be made (a file stands in its place): no package can be
    // created there.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    // chopped(1) drops the trailing slash, so a plain file takes the folder's place and the folder
    // cannot be created.
    writeFile(folder.chopped(1), "no folder");
    prompter.expectMessage(QString());
    QTest::mouseClick(button(*form, "NewBtn"), Qt::LeftButton);
    type(*form, "Nový");
    EXPECT_TRUE(prompter.done());
    expectToldWhy("Nelze vytvořit balíček 'Nový'");
    EXPECT_EQ(shown(*form), QStringList({ "Auto", "Chata [off]" }));
    EXPECT_EQ(flag("Nový"), "-");
    EXPECT_TRUE(form->isVisible());
    QFile::remove(folder.chopped(1));
}

// The user's own packages folder need not be there: the first package makes it.
TEST_F(PackagesFormTest, TheFirstPackageMakesTheFolder)
{
    // The folder is set before make() because Services copies it there. None of the folders on
    // this path exist yet.
    folder = dir.filePath(QStringLiteral("data/datorka/balicky")) + u'/';
    auto form = make();
    QTest::mouseClick(button(*form, "NewBtn"), Qt::LeftButton);
    type(*form, "Rodina");
    EXPECT_TRUE(prompter.done());
    EXPECT_EQ(shown(*form), QStringList({ "Rodina" }));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("Rodina.imp")));
}

// A disk that refuses the step itself (full, or another program's name taken meanwhile):
// told with the window's message; the file, its flag and the list stay as they were.
TEST_F(PackagesFormTest, ARenameOrCreateTheDiskRefusesChangesNothing)
{
    package("Auto.imp", "AUTO");
    user.writeString(kFlags, "Auto", "0");
    auto form = make();

    // FailingFileAccess refuses the operations named in failing: first rename, then createNew,
    // then remove.
    files.failing = { QStringLiteral("rename") };
    select(*form, "Auto");
    prompter.expectMessage(QString());
    QTest::keyClick(list(*form), Qt::Key_F2);
    type(*form, "Vůz");
    EXPECT_TRUE(prompter.done());
    expectToldWhy("Balíček nelze přejmenovat na 'Vůz'");
    EXPECT_EQ(filesThere(), QStringList({ "Auto.imp" }));
    EXPECT_EQ(readFile(folder + "Auto.imp"), "AUTO");
    EXPECT_EQ(flag("Auto"), "0");
    EXPECT_EQ(flag("Vůz"), "-");
    EXPECT_EQ(shown(*form), QStringList({ "Auto [off]" }));

    files.failing = { QStringLiteral("createNew") };
    prompter.expectMessage(QString());
    QTest::mouseClick(button(*form, "NewBtn"), Qt::LeftButton);
    type(*form, "Nový");
    EXPECT_TRUE(prompter.done());
    expectToldWhy("Nelze vytvořit balíček 'Nový'");
    EXPECT_EQ(filesThere(), QStringList({ "Auto.imp" }));
    EXPECT_EQ(flag("Nový"), "-");
    EXPECT_EQ(shown(*form), QStringList({ "Auto [off]" }));

    files.failing = { QStringLiteral("remove") };
    select(*form, "Auto");
    prompter.expectMessage("Opravdu chcete balíček Auto odstranit?", Answer::Yes).expectMessage(QString());
    QTest::mouseClick(button(*form, "DeleteBtn"), Qt::LeftButton);
    EXPECT_TRUE(prompter.done());
    expectToldWhy("Balíček Auto nelze odstranit");
    EXPECT_EQ(filesThere(), QStringList({ "Auto.imp" }));
    EXPECT_EQ(flag("Auto"), "0");
}

// Settings names ignore letter case, so "auto" beside "Auto" would switch its flag:
// refused for a new package and for a rename, and nothing changes.
TEST_F(PackagesFormTest, ANameThatDiffersOnlyInLetterCaseIsRefused)
{
    package("Auto.imp");
    package("Chata.imp");
    user.writeString(kFlags, "Auto", "0");
    auto form = make();
    // The new name "AUTO" clashes with "Auto" and is refused.
    prompter.expectMessage(
        "Balíček 'AUTO' již existuje jako 'Auto'. Názvy balíčků se nesmí lišit jen velikostí písmen.");
    QTest::mouseClick(button(*form, "NewBtn"), Qt::LeftButton);
    type(*form, "AUTO");
    select(*form, "Chata");
    // Renaming Chata to "auto" clashes in the same way.
    prompter.expectMessage(
        "Balíček 'auto' již existuje jako 'Auto'. Názvy balíčků se nesmí lišit jen velikostí písmen.");
    QTest::keyClick(list(*form), Qt::Key_F2);
    type(*form, "auto");
    EXPECT_TRUE(prompter.done());
    EXPECT_EQ(filesThere(), QStringList({ "Auto.imp", "Chata.imp" }));
    EXPECT_EQ(flag("Auto"), "0");
    EXPECT_EQ(shown(*form), QStringList({ "Auto [off]", "Chata" }));
}

TEST_F(PackagesFormTest, EnterDoubleClickAndUpravitOpenTheFocusedPackage)
{
    package("Auto.imp");
    package("Chata.imp");
    auto form = make();
    select(*form, "Chata");
    QTest::keyClick(list(*form), Qt::Key_Return);
    QTest::mouseClick(button(*form, "EditBtn"), Qt::LeftButton);
    const QRect autoRect = list(*form)->visualItemRect(list(*form)->topLevelItem(0));
    QTest::mouseClick(list(*form)->viewport(), Qt::LeftButton, {}, autoRect.center());
    QTest::mouseDClick(list(*form)->viewport(), Qt::LeftButton, {}, autoRect.center());
    // Enter and EditBtn open Chata, the current item. The single click only moves the current item
    // to Auto, and the double click opens Auto, which gives the three names in this order.
    EXPECT_EQ(opened, QStringList({ "Chata", "Chata", "Auto" }));

    // It cannot be opened (a wrong password): the message, and the window as it was.
    openFails = QStringLiteral("Zadané heslo nesouhlasí");
    // The text of the thrown DatorkaError becomes the message shown.
    prompter.expectMessage("Zadané heslo nesouhlasí");
    QTest::mouseClick(button(*form, "EditBtn"), Qt::LeftButton);
    EXPECT_TRUE(prompter.done());
    // A cancelled password prompt has nothing to tell.
    openFails = QString();
    QTest::mouseClick(button(*form, "EditBtn"), Qt::LeftButton);
    // The second failed open adds no message, so the count stays at one.
    EXPECT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(shown(*form), QStringList({ "Auto", "Chata" }));
    EXPECT_TRUE(form->isVisible());
}

// Not only the program's own errors: whatever ends the editor's opening is told in the
// window's error box, and the window goes on.
TEST_F(PackagesFormTest, AnyErrorOfOpeningThePackageIsToldAndTheWindowStays)
{
    package("Auto.imp");
    auto form = make();
    // Any exception thrown by the editor is turned into a message, here the text expected for
    // std::bad_alloc.
    openRaises = std::make_exception_ptr(std::bad_alloc());
    prompter.expectMessage(QString::fromUtf8("Pro tuto operaci není dost volné paměti; operace byla přerušena."));
    QTest::mouseClick(button(*form, "EditBtn"), Qt::LeftButton);
    EXPECT_TRUE(prompter.done());
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown()[0].messageKind, MessageKind::Error);
    // The error box is expected to have no caption of its own.
    EXPECT_EQ(prompter.shown()[0].caption, QString());
    EXPECT_EQ(shown(*form), QStringList({ "Auto" }));
    EXPECT_TRUE(form->isVisible());
}

TEST_F(PackagesFormTest, AnotherPackagesFolderIsTheOneActedIn)
{
    const QString other = dir.filePath("jinde") + u'/';
    ASSERT_TRUE(QDir().mkpath(other));
    QFile f(other + "Vzdálený.imp");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    package("Místní.imp");
    folder = other;
    auto form = make();
    EXPECT_EQ(shown(*form), QStringList({ "Vzdálený" }));
    QTest::keyClick(list(*form), Qt::Key_Insert);
    type(*form, "Nový");
    EXPECT_TRUE(QFile::exists(other + "Nový.imp"));
    select(*form, "Vzdálený");
    QTest::keyClick(list(*form), Qt::Key_F2);
    type(*form, "Přejmenovaný");
    EXPECT_TRUE(QFile::exists(other + "Přejmenovaný.imp"));
    prompter.expectMessage("", Answer::Yes);
    QTest::keyClick(list(*form), Qt::Key_Delete); // the current item: the renamed one
    // Delete acts on the current item, the renamed package, so only Nový.imp is left in `other`.
    EXPECT_EQ(QDir(other).entryList(QDir::Files), QStringList({ "Nový.imp" }));
    // The file in the temporary folder's root stays untouched.
    EXPECT_TRUE(QFile::exists(dir.filePath("Místní.imp")));
}

} // namespace

namespace {

// With the desktop's text made larger the window grows: every label, button and the
// list's headings keep their whole text.
TEST_F(PackagesFormTest, LargerTextGrowsTheWindowInsteadOfCuttingItsTexts)
{
    // A zero-byte package file is enough for the list to have a row.
    writeFile(folder + QStringLiteral("Rodina.imp"), QByteArray());
    // The usual size comes from a form built and destroyed before any scaling.
    const QSize usual = make()->size();
    for (const qreal factor : { 1.5, 2.0 }) {
        SCOPED_TRACE(factor);
        // Scaling lasts only while `large` is in scope, so each form made inside the loop is laid
        // out with the larger text.
        const LargeApplicationFont large(factor);
        auto form = make();
        QApplication::processEvents();
        // An empty report means no label, button or heading has clipped text.
        EXPECT_EQ(ClippedReport(*form), "");
        EXPECT_GT(form->width(), usual.width());
    }
}

} // namespace
