#include "help/HelpContexts.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <set>

namespace {
// Every popup text the program shows, as its windows' explanations give it.
struct PopupCase {
    int context;
    const char16_t* text;
};
const PopupCase kPopups[] = {
    { 100,
        u"Datum výročí\r\n\nPrvní sloupec obsahuje datum výročí.\r\nRok slouží pro výpočet věku v případě\r\n"
        u"narozenin nebo opakování v případě výročí.\r\nDatum se ignoruje pro svátky." },
    { 101,
        u"Typ výročí\r\n\nnarozeniny\tzobrazí jméno doplněné číslovkou narozenin\r\nvýročí\t\tzobrazí název doplněný "
        u"číslovkou výročí\r\nudálost\t\tzobrazí pouze název\r\npřipomenutí\tjednou v určený den zobrazí zadaný "
        u"text\r\nsvátek\t\tzvýrazní zvolený svátek" },
    { 102,
        u"Jméno, výročí\r\n\njméno a příjmení, název výročí, události\r\nnebo připomenutí, příp. svátek kalendáře\r\n"
        u"který se má kontrolovat" },
    { 103,
        u"Příznak určující zda jde o soukromé záznamy uživatele, které nemají vidět ostatní uživatelé počítače. "
        u"Soukromé záznamy se ukládají do osobního souboru uživatele, veřejné záznamy pak do společného datového "
        u"souboru." },
    { 104,
        u"Seznam lze třídit klepnutím levého tlačítka myši na záhlaví sloupce seznamu.\r\nPozor! Při třídění podle "
        u"datumu je tříděn nejprve měsíc, potom den a nakonec rok." },
    { 105, u"Zapíná a vypíná ochranu balíčku heslem." },
    { 106,
        u"Heslo chránící balíček před neoprávněnými úpravami. Pokud zapnete ochranu heslem a heslo nezadáte, bude "
        u"balíček trvale uzamčen bez možnosti dalších úprav." },
    { 107, u"Stavový řádek zobrazující celkový počet evidovaných výročí (záznamů)." },
    { 202, u"Provede nastavení datumu v kalendáři na vybrané datum." },
    { 203, u"Návrat bez změny datumu." },
    { 300, u"Ověří zadané heslo." },
    { 301, u"Návrat bez ověření hesla." },
    { 302, u"Heslo opravňující editaci balíčku." },
    { 501,
        u"Tvorba nového balíčku.\r\n\nPo vytvoření musíte balíček pojmenovat\r\na potvrdit stiskem klávesy "
        u"Enter.\r\nKlávesa Esc tvorbu balíčku stornuje." },
    { 502,
        u"Úprava obsahu balíčku.\r\n\nOtevře okno podobné přehledu výročí\r\na umožní editovat obsah balíčku.\r\n"
        u"Pokud je obsah balíčku chráněn heslem,\r\nmusí být nejprve toto heslo správně zadáno." },
    { 503, u"Odstranění balíčku.\r\n\nTrvale odstraní vybraný balíček.\r\nPozor! Tato funkce je nevratná." },
    { 504, u"Zavře okno pro práci s balíčky." },
};

TEST(HelpContexts, PopupTextsAreTheProgramsTexts)
{
    for (const PopupCase& c : kPopups) {
        SCOPED_TRACE(c.context);
        const std::optional<QString> text = HelpPopupText(c.context);
        ASSERT_TRUE(text.has_value());
        EXPECT_EQ(*text, QString::fromUtf16(c.text));
    }
}

TEST(HelpContexts, EveryContextOfTheTableEitherOpensAPageOrHasItsText)
{
    std::set<int> seen;
    for (const HelpContextRow& row : HelpContextTable()) {
        SCOPED_TRACE(row.context);
        EXPECT_TRUE(seen.insert(row.context).second) << "listed twice";
        EXPECT_EQ(IsTopicContext(row.context), row.shownAs != HelpShownAs::Popup);
        const bool hasText = HelpPopupText(row.context).has_value();
        if (row.shownAs != HelpShownAs::Popup) {
            EXPECT_FALSE(hasText);
        } else if (row.context != HelpContext::TypePickerList) {
            EXPECT_TRUE(hasText);
        }
    }
    // Every popup text belongs to a context of the table.
    for (const PopupCase& c : kPopups)
        EXPECT_TRUE(seen.count(c.context)) << c.context;
}

TEST(HelpContexts, TopicContexts)
{
    const std::set<int> topics { 1, 201, 500, 600, 601, 602, 603 };
    for (int context = 0; context <= 700; ++context)
        EXPECT_EQ(IsTopicContext(context), topics.count(context) == 1) << context;
}

TEST(HelpContexts, TheTypePickersListHasNoText)
{
    EXPECT_FALSE(HelpPopupText(HelpContext::TypePickerList).has_value());
    EXPECT_FALSE(HelpPopupText(0).has_value());
    EXPECT_FALSE(HelpPopupText(99999).has_value());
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
    for (const QString& line : lines)
        EXPECT_FALSE(line.contains(u'\r'));
    // "\r\n\n": a line break, then an empty line.
    EXPECT_TRUE(PopupDisplayText(*HelpPopupText(501)).startsWith(QStringLiteral("Tvorba nového balíčku.\n\nPo")));
}
} // namespace
