#pragma once
#include <QString>

struct CommandContext;

// The texts and dialog settings of the iCalendar commands of "&Datové soubory".
namespace ICalendarCommandTexts {
inline const QString kICalendarFilter = QStringLiteral("Kalendář iCalendar (*.ics);;Všechny soubory (*.*)");
inline const QString kICalendarSuffix = QStringLiteral("ics");
inline const QString kMergeICalendarPrivateTitle
    = QStringLiteral("Vyberte kalendář (iCalendar) pro sloučení s osobními svátky a výročími");
inline const QString kMergeICalendarPublicTitle
    = QStringLiteral("Vyberte kalendář (iCalendar) pro sloučení s veřejnými svátky a výročími");
// The progress window while a calendar is read for a merge: how much of it, in per cent.
inline const QString kMergeProgressCaption = QStringLiteral("Načítám kalendář");
inline const QString kMergeProgress = QStringLiteral("%s\u00a0%%");
// What a merge of a calendar took and what it passed over.
inline const QString kICalendarNothingToMerge = QStringLiteral("V kalendáři \"%s\" není nic, co by šlo sloučit.");
inline const QString kICalendarMerged = QStringLiteral("Z kalendáře \"%s\" bylo načteno záznamů: %s.");
inline const QString kICalendarSkipped = QStringLiteral("Vynechané komponenty (%s):");
inline const QString kICalendarSkippedLine = QStringLiteral("\"%s\": %s");
inline const QString kICalendarSkippedMore = QStringLiteral("… a dalších %s.");
// A calendar that cannot be read: the file, then why.
inline const QString kCalendarInFile = QStringLiteral("%s:\r\n%s");
// How many passed-over components the message names; the rest are counted.
inline constexpr int kICalendarSkippedShown = 15;
// The merge of an address book's birthdays and anniversaries.
inline const QString kVCardFilter = QStringLiteral("Kontakty vCard (*.vcf *.vcard);;Všechny soubory (*.*)");
inline const QString kVCardSuffix = QStringLiteral("vcf");
inline const QString kMergeVCardPrivateTitle
    = QStringLiteral("Vyberte kontakty (vCard) pro sloučení s osobními svátky a výročími");
inline const QString kMergeVCardPublicTitle
    = QStringLiteral("Vyberte kontakty (vCard) pro sloučení s veřejnými svátky a výročími");
inline const QString kMergeVCardProgressCaption = QStringLiteral("Načítám kontakty");
inline const QString kVCardNothingToMerge
    = QStringLiteral("V kontaktech \"%s\" nejsou narozeniny ani výročí, které by šlo sloučit.");
inline const QString kVCardMerged = QStringLiteral("Z kontaktů \"%s\" bylo načteno záznamů: %s.");
inline const QString kVCardSkipped = QStringLiteral("Vynechané kontakty (%s):");
inline const QString kExportTitle = QStringLiteral("Export do kalendáře (iCalendar)");
inline const QString kExportFileName = QStringLiteral("Svátky a výročí.ics");
inline const QString kExportLeftOut = QStringLiteral("Kalendář je uložen, nejsou v něm však\r\n");
inline const QString kExportLeftOutUnread = QStringLiteral("záznamy, kterým tato verze nerozumí: ");
inline const QString kExportLeftOutLate = QStringLiteral("záznamy s datem po roce %d: %d");
inline const QString kExportLeftOutNoNameDay
    = QStringLiteral("záznamy typu svátek se jménem, které v kalendáři svátků nemá den: %d");
// One file of kExportLeftOutUnread: its name and how many records of it.
inline const QString kExportUnreadInFile = QStringLiteral("%s (%d)");
} // namespace ICalendarCommandTexts

// Calendars of other programs: the data files written as an iCalendar file, and an
// iCalendar file merged into the private or the public list.
namespace ICalendarCommands {
// The public and private entries and the highlighted name days as an iCalendar file in
// a place the user chooses; what it left out is said.
void Export(const CommandContext& c);
// A calendar merged into the private or the public list through the overview, which asks
// to store the result when it closes. A file that cannot be read or is no calendar ends
// the command before the overview opens.
void Merge(const CommandContext& c, bool isPublic);
// The birthdays and anniversaries of an address book (vCard) merged the same way.
void MergeContacts(const CommandContext& c, bool isPublic);
} // namespace ICalendarCommands
