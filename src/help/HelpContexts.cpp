/*
 * Holds the program's fixed help data. One table pairs each help context with its control and how
 * it is shown. A second table holds the popup texts, keyed by context number. HelpContextTable
 * hands out the first table. IsTopicContext names the contexts that open a book page.
 * HelpPopupText finds a context's text, and PopupDisplayText evens out its line breaks.
 * HelpTopicId builds the identifier under which the book lists a topic's page.
 */
#include "help/HelpContexts.h"

#include <algorithm>
#include <array>

namespace {
// The rows stay in ascending context order, which HelpContextTable promises to its callers. The
// four grid-column rows, 100 to 103, are computed from EventGridColumn. Every row shown as Topic
// is also a case of IsTopicContext, and so is the grid's row 1.
constexpr std::array kContexts {
    HelpContextRow { HelpContext::EventGrid, "TEventForm.Seznam", HelpShownAs::TopicOrColumnPopup },
    HelpContextRow { HelpContext::EventGridColumn + 0, "TEventForm.Seznam, column Datum", HelpShownAs::Popup },
    HelpContextRow { HelpContext::EventGridColumn + 1, "TEventForm.Seznam, column Typ", HelpShownAs::Popup },
    HelpContextRow { HelpContext::EventGridColumn + 2, "TEventForm.Seznam, column Jméno, výročí", HelpShownAs::Popup },
    HelpContextRow { HelpContext::EventGridColumn + 3, "TEventForm.Seznam, column Osobní", HelpShownAs::Popup },
    HelpContextRow { HelpContext::EventHeader, "TEventForm.Header", HelpShownAs::Popup },
    HelpContextRow { HelpContext::EventPasswordCheckBox, "TEventForm.PasswordCheckBox", HelpShownAs::Popup },
    HelpContextRow { HelpContext::EventPasswordEdit, "TEventForm.PasswordEdit", HelpShownAs::Popup },
    HelpContextRow { HelpContext::EventStatusBar, "TEventForm.StatusBar", HelpShownAs::Popup },
    HelpContextRow { HelpContext::TypePickerList, "TComboPopupForm.ListBox", HelpShownAs::Popup },
    HelpContextRow { HelpContext::DateCalendar, "TDateEnterForm.Calendar", HelpShownAs::Topic },
    HelpContextRow { HelpContext::DateOkBtn, "TDateEnterForm.OkBtn", HelpShownAs::Popup },
    HelpContextRow { HelpContext::DateCancelBtn, "TDateEnterForm.CancelBtn", HelpShownAs::Popup },
    HelpContextRow { HelpContext::PasswordOKBtn, "TPasswordDlg.OKBtn", HelpShownAs::Popup },
    HelpContextRow { HelpContext::PasswordCancelBtn, "TPasswordDlg.CancelBtn", HelpShownAs::Popup },
    HelpContextRow { HelpContext::PasswordEdit, "TPasswordDlg.Password", HelpShownAs::Popup },
    HelpContextRow { HelpContext::Packages, "TPackagesForm, TPackagesForm.Seznam", HelpShownAs::Topic },
    HelpContextRow { HelpContext::PackagesNewBtn, "TPackagesForm.NewBtn", HelpShownAs::Popup },
    HelpContextRow { HelpContext::PackagesEditBtn, "TPackagesForm.EditBtn", HelpShownAs::Popup },
    HelpContextRow { HelpContext::PackagesDeleteBtn, "TPackagesForm.DeleteBtn", HelpShownAs::Popup },
    HelpContextRow { HelpContext::PackagesCloseBtn, "TPackagesForm.CloseBtn", HelpShownAs::Popup },
    HelpContextRow { HelpContext::MainMenu, "TMainForm.PopupMenu1 and its items", HelpShownAs::Topic },
    HelpContextRow { HelpContext::CalendarMenu, "TMainForm.CalendarMenu and its items", HelpShownAs::Topic },
    HelpContextRow { HelpContext::DataFilesMenu, "TMainForm.Datovsoubory1 and its items", HelpShownAs::Topic },
    HelpContextRow { HelpContext::GoToMenu, "TMainForm.GoToMenu and its items", HelpShownAs::Topic },
};

// One popup text. id equals the help context number, and text is a null-terminated UTF-16 literal
// with static lifetime. Every context shown as Popup in kContexts has an entry here, and the topic
// contexts have none.
struct PopupString {
    int id;
    const char16_t* text;
};

// The program's string table of popup texts, keyed by help context.
constexpr std::array kPopupStrings {
    PopupString { 100,
        u"Datum výročí\r\n\nPrvní sloupec obsahuje datum výročí.\r\nRok slouží pro výpočet věku v případě\r\n"
        u"narozenin nebo opakování v případě výročí.\r\nDatum se ignoruje pro svátky." },
    PopupString { 101,
        u"Typ výročí\r\n\nnarozeniny\tzobrazí jméno doplněné číslovkou narozenin\r\nvýročí\t\tzobrazí název "
        u"doplněný číslovkou výročí\r\nudálost\t\tzobrazí pouze název\r\npřipomenutí\tjednou v určený den "
        u"zobrazí zadaný text\r\nsvátek\t\tzvýrazní zvolený svátek" },
    PopupString { 102,
        u"Jméno, výročí\r\n\njméno a příjmení, název výročí, události\r\nnebo připomenutí, příp. svátek "
        u"kalendáře\r\nkterý se má kontrolovat" },
    PopupString { 103,
        u"Příznak určující zda jde o soukromé záznamy uživatele, které nemají vidět ostatní uživatelé počítače. "
        u"Soukromé záznamy se ukládají do osobního souboru uživatele, veřejné záznamy pak do společného "
        u"datového souboru." },
    PopupString { 104,
        u"Seznam lze třídit klepnutím levého tlačítka myši na záhlaví sloupce seznamu.\r\nPozor! Při třídění "
        u"podle datumu je tříděn nejprve měsíc, potom den a nakonec rok." },
    PopupString { 105, u"Zapíná a vypíná ochranu balíčku heslem." },
    PopupString { 106,
        u"Heslo chránící balíček před neoprávněnými úpravami. Pokud zapnete ochranu heslem a heslo nezadáte, "
        u"bude balíček trvale uzamčen bez možnosti dalších úprav." },
    PopupString { 107, u"Stavový řádek zobrazující celkový počet evidovaných výročí (záznamů)." },
    PopupString { 108,
        u"Typ výročí\r\n\nŠipkami nebo myší vyberte typ záznamu.\r\nEnter nebo klepnutí výběr potvrdí, Esc vrátí "
        u"původní typ." },
    PopupString { 202, u"Provede nastavení datumu v kalendáři na vybrané datum." },
    PopupString { 203, u"Návrat bez změny datumu." },
    PopupString { 300, u"Ověří zadané heslo." },
    PopupString { 301, u"Návrat bez ověření hesla." },
    PopupString { 302, u"Heslo opravňující editaci balíčku." },
    PopupString { 501,
        u"Tvorba nového balíčku.\r\n\nPo vytvoření musíte balíček pojmenovat\r\na potvrdit stiskem klávesy "
        u"Enter.\r\nKlávesa Esc tvorbu balíčku stornuje." },
    PopupString { 502,
        u"Úprava obsahu balíčku.\r\n\nOtevře okno podobné přehledu výročí\r\na umožní editovat obsah "
        u"balíčku.\r\nPokud je obsah balíčku chráněn heslem,\r\nmusí být nejprve toto heslo správně zadáno." },
    PopupString {
        503, u"Odstranění balíčku.\r\n\nTrvale odstraní vybraný balíček.\r\nPozor! Tato funkce je nevratná." },
    PopupString { 504, u"Zavře okno pro práci s balíčky." },
};
} // namespace

std::span<const HelpContextRow> HelpContextTable()
{
    // The span views a static array, so it stays valid for the whole run.
    return kContexts;
}

bool IsTopicContext(int context)
{
    // These are exactly the Topic rows of kContexts plus EventGrid. A popup request for any of
    // them is turned into a page request.
    switch (context) {
    case HelpContext::EventGrid:
    case HelpContext::DateCalendar:
    case HelpContext::Packages:
    case HelpContext::MainMenu:
    case HelpContext::CalendarMenu:
    case HelpContext::DataFilesMenu:
    case HelpContext::GoToMenu:
        return true;
    default:
        return false;
    }
}

std::optional<QString> HelpPopupText(int context)
{
    // A linear search over the 18 entries. The ids are distinct, so the first match is the only
    // one.
    const auto* found = std::find_if(
        kPopupStrings.begin(), kPopupStrings.end(), [context](const PopupString& s) { return s.id == context; });
    if (found == kPopupStrings.end())
        return std::nullopt;
    // Reads up to the literal's terminating null.
    return QString::fromUtf16(found->text);
}

QString PopupDisplayText(const QString& text)
{
    QString shown = text;
    // "\r\n" must be replaced before a lone "\r"; the other order would turn each "\r\n" into two
    // new lines. "a\r\nb\rc" becomes "a\nb\nc", and a "\r\n\n" becomes a blank line.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(u'\r', u'\n');
    return shown;
}

QString HelpTopicId(int context)
{
    // Context 201, for example, becomes "context-201".
    return QStringLiteral("context-%1").arg(context);
}
