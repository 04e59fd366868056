/*
 * Drives the whole help system by pressing F1 on a real control in a shown dialog and reading back
 * what appeared: a popup's text, the file of the page the help window opened, or nothing. The
 * fixture sets up a HelpSystem over the built book, with a scripted prompter and a search cache in
 * a temporary folder. It routes the dispatcher's application handler to an ApplicationHelpHandler
 * built on that same dispatcher. The tests check the exact text of every popup, the page of each
 * topic context, that each context in HelpContextTable gives its kind, and how popup text keeps
 * its layout.
 */
#include "help/HelpContexts.h"
#include "help/ContextHelp.h"
#include "help/HelpPopup.h"
#include "help/HelpSystem.h"
#include "help/HelpWindow.h"
#include "support/ScriptedPrompter.h"

#include <QDialog>
#include <QFileInfo>
#include <QPushButton>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// F1 on a control of a window with the help button, as the user presses it, with the
// program's help over the book the build made.
class HelpContextsTest : public ::testing::Test {
protected:
    HelpContextsTest()
        : help({ &prompter, { QStringLiteral(DATORKA_HELP_FOLDER) }, cache.filePath(QStringLiteral("help")), {} })
        , ApplicationEvents1(help.dispatcher())
    {
        // The lambda forwards to ApplicationEvents1. help holds it and is a member, so the
        // captured this stays valid for as long as the handler can run.
        help.dispatcher().setApplicationHandler([this](quint16 Command, qint32 Data, bool& CallHelp) {
            return ApplicationEvents1.ApplicationEvents1Help(Command, Data, CallHelp);
        });
    }

    // What F1 on a control with the context shows: "popup: " and its text, "page: " and
    // the page's file, or "nothing".
    QString f1On(int context)
    {
        // A fresh dialog on each call, with context help enabled as a program window with the help
        // button has. The button is parented to it and is deleted with it.
        QDialog dialog;
        auto* control = new QPushButton(QStringLiteral("Tlačítko"), &dialog);
        setHelpContext(control, context);
        enableContextHelp(&dialog);
        dialog.show();
        dialog.activateWindow();
        // F1 must reach the focused control, so the dialog has to be exposed and active before the
        // key is sent.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        control->setFocus();
        QTest::keyClick(control, Qt::Key_F1);
        QString shown = QStringLiteral("nothing");
        // The popup is checked before the window. Each is hidden after reading, so the next call
        // starts with nothing shown.
        if (help.popup()->isVisible()) {
            shown = QStringLiteral("popup: ") + help.popup()->text();
            help.popup()->hide();
        } else if (help.window() && help.window()->isVisible()) {
            shown = QStringLiteral("page: ") + QFileInfo(help.window()->currentPage().path()).fileName();
            help.window()->hide();
        }
        return shown;
    }

    // Declaration order is construction order. help's initializer reads cache and takes prompter's
    // address, so both must come before it, and ApplicationEvents1 must come after help because it
    // is built on help's dispatcher.
    QTemporaryDir cache;
    ScriptedPrompter prompter;
    HelpSystem help;
    ApplicationHelpHandler ApplicationEvents1;
};

// Every popup the program shows, with the text the user reads in it.
struct PopupCase {
    int context;
    const char16_t* text;
};
// Contexts with pages of their own, such as 1, 201, 500 and 600 to 603, are not listed here,
// because F1 on them opens the help window.
const PopupCase kPopups[] = {
    { 100,
        u"Datum výročí\n\nPrvní sloupec obsahuje datum výročí.\nRok slouží pro výpočet věku v případě\n"
        u"narozenin nebo opakování v případě výročí.\nDatum se ignoruje pro svátky." },
    { 101,
        u"Typ výročí\n\nnarozeniny\tzobrazí jméno doplněné číslovkou narozenin\nvýročí\t\tzobrazí název doplněný "
        u"číslovkou výročí\nudálost\t\tzobrazí pouze název\npřipomenutí\tjednou v určený den zobrazí zadaný "
        u"text\nsvátek\t\tzvýrazní zvolený svátek" },
    { 102,
        u"Jméno, výročí\n\njméno a příjmení, název výročí, události\nnebo připomenutí, příp. svátek kalendáře\n"
        u"který se má kontrolovat" },
    { 103,
        u"Příznak určující zda jde o soukromé záznamy uživatele, které nemají vidět ostatní uživatelé počítače. "
        u"Soukromé záznamy se ukládají do osobního souboru uživatele, veřejné záznamy pak do společného datového "
        u"souboru." },
    { 104,
        u"Seznam lze třídit klepnutím levého tlačítka myši na záhlaví sloupce seznamu.\nPozor! Při třídění podle "
        u"datumu je tříděn nejprve měsíc, potom den a nakonec rok." },
    { 105, u"Zapíná a vypíná ochranu balíčku heslem." },
    { 106,
        u"Heslo chránící balíček před neoprávněnými úpravami. Pokud zapnete ochranu heslem a heslo nezadáte, bude "
        u"balíček trvale uzamčen bez možnosti dalších úprav." },
    { 107, u"Stavový řádek zobrazující celkový počet evidovaných výročí (záznamů)." },
    { 108,
        u"Typ výročí\n\nŠipkami nebo myší vyberte typ záznamu.\nEnter nebo klepnutí výběr potvrdí, Esc vrátí původní "
        u"typ." },
    { 202, u"Provede nastavení datumu v kalendáři na vybrané datum." },
    { 203, u"Návrat bez změny datumu." },
    { 300, u"Ověří zadané heslo." },
    { 301, u"Návrat bez ověření hesla." },
    { 302, u"Heslo opravňující editaci balíčku." },
    { 501,
        u"Tvorba nového balíčku.\n\nPo vytvoření musíte balíček pojmenovat\na potvrdit stiskem klávesy "
        u"Enter.\nKlávesa Esc tvorbu balíčku stornuje." },
    { 502,
        u"Úprava obsahu balíčku.\n\nOtevře okno podobné přehledu výročí\na umožní editovat obsah balíčku.\n"
        u"Pokud je obsah balíčku chráněn heslem,\nmusí být nejprve toto heslo správně zadáno." },
    { 503, u"Odstranění balíčku.\n\nTrvale odstraní vybraný balíček.\nPozor! Tato funkce je nevratná." },
    { 504, u"Zavře okno pro práci s balíčky." },
};

TEST_F(HelpContextsTest, EveryExplainedControlShowsItsTextInAPopup)
{
    for (const PopupCase& c : kPopups) {
        SCOPED_TRACE(c.context);
        // Compared whole, so every line break and tab in the text must come through unchanged.
        EXPECT_EQ(f1On(c.context), QStringLiteral("popup: ") + QString::fromUtf16(c.text));
    }
}

// The grid of the overview, the date picker's calendar, the packages window and the
// parts of the widget's menu open their pages of the book.
TEST_F(HelpContextsTest, TheProgramsPartsOpenTheirPages)
{
    // Each context must open its own page file; a context that fell back to the start page would
    // fail here.
    const std::pair<int, const char*> pages[] = {
        { HelpContext::EventGrid, "prehled-vyroci.html" },
        { HelpContext::DateCalendar, "vyber-data.html" },
        { HelpContext::Packages, "balicky.html" },
        { HelpContext::MainMenu, "plocha.html" },
        { HelpContext::CalendarMenu, "kalendar.html" },
        { HelpContext::DataFilesMenu, "datove-soubory.html" },
        { HelpContext::GoToMenu, "zmena-data.html" },
    };
    for (const auto& [context, page] : pages)
        EXPECT_EQ(f1On(context), QStringLiteral("page: ") + QLatin1String(page)) << context;
}

// Every context a window gives its controls shows something of its kind.
TEST_F(HelpContextsTest, EveryContextOfTheProgramShowsWhatItsKindShows)
{
    // Driven by the program's own table, so a context added there is covered here too. Only the
    // kind is checked, not the exact text or page.
    for (const HelpContextRow& row : HelpContextTable()) {
        SCOPED_TRACE(row.control);
        const QString shown = f1On(row.context);
        if (row.shownAs == HelpShownAs::Popup)
            EXPECT_TRUE(shown.startsWith(QStringLiteral("popup: "))) << shown.toStdString();
        else
            EXPECT_TRUE(shown.startsWith(QStringLiteral("page: "))) << shown.toStdString();
    }
    // A context the program does not know shows neither popup nor page.
    EXPECT_EQ(f1On(99999), QStringLiteral("nothing"));
    // None of these presses may bring up a message through the prompter.
    EXPECT_TRUE(prompter.shown().isEmpty());
}

TEST(HelpContexts, APopupKeepsItsLineBreaksAndTabs)
{
    // The kinds' popup: the title, an empty line, then one line per kind with the
    // explanation after tabs.
    const QStringList lines = PopupDisplayText(*HelpPopupText(101)).split(u'\n');
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines[0], QStringLiteral("Typ výročí"));
    EXPECT_EQ(lines[1], QString());
    EXPECT_EQ(lines[2], QStringLiteral("narozeniny\tzobrazí jméno doplněné číslovkou narozenin"));
    EXPECT_EQ(lines[3], QStringLiteral("výročí\t\tzobrazí název doplněný číslovkou výročí"));
    EXPECT_EQ(lines[6], QStringLiteral("svátek\t\tzvýrazní zvolený svátek"));
    // No carriage return may be left in the display text.
    for (const QString& line : lines)
        EXPECT_FALSE(line.contains(u'\r'));
    // "\r\n\n": a line break, then an empty line.
    EXPECT_TRUE(PopupDisplayText(*HelpPopupText(501)).startsWith(QStringLiteral("Tvorba nového balíčku.\n\nPo")));
}
} // namespace
