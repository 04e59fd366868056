#pragma once
#include "data/ICalendar.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <functional>

// Birthdays and anniversaries from the address books of phones and mail programs: the
// vCard format (versions 2.1, 3.0 and 4.0), read by a small reader of our own.

namespace VCardTexts {
// Messages of a file that is refused.
inline const QString kVcfNotVCard = QStringLiteral("Soubor není ve formátu vCard (kontakty).");
inline const QString kVcfTruncated
    = QStringLiteral("Soubor ve formátu vCard je neúplný: končí uvnitř kontaktu, chybí END:VCARD.");
inline const QString kVcfLineTooLong
    = QStringLiteral("Soubor ve formátu vCard má příliš dlouhý řádek (více než %d bajtů).");
inline const QString kVcfTooManyCards
    = QStringLiteral("Soubor ve formátu vCard má příliš mnoho kontaktů (více než %d).");
inline const QString kVcfCardTooLarge = QStringLiteral(
    "Soubor ve formátu vCard má příliš velký kontakt (více než %d řádků, %d bajtů nebo %d vnořených kontaktů).");
// A contact without a name, in the list of what was skipped.
inline const QString kVcfNoName = QStringLiteral("(bez jména)");
// Reasons of a skipped contact.
inline const QString kVcfSkipNoDate = QStringLiteral("nemá datum narození ani výročí");
inline const QString kVcfSkipBadDate = QStringLiteral("'%s' není platné datum");
inline const QString kVcfSkipNoNameReason = QStringLiteral("chybí jméno");
inline const QString kVcfSkipPresent = QStringLiteral("už je v seznamu");
// What an entry says after the contact's name where the line alone would not tell what it
// is: a birthday without a year (an event, shown every year), and every anniversary (else
// "Jan Novák [25.]" would read as his birthday).
inline const QString kVcfBirthdayNoYear = QStringLiteral("%s (narozeniny)");
inline const QString kVcfAnniversaryName = QStringLiteral("%s (výročí)");
} // namespace VCardTexts

// The year an entry of a date without a year is stored in: a leap year, so that 29
// February stays a date. Its kind is an event, which shows every year without an age.
inline constexpr int kVcfNoYear = 2000;

// Reads the contacts of a vCard file: a birthday (BDAY) becomes a birthday entry, an
// anniversary (ANNIVERSARY, X-ANNIVERSARY, X-EVOLUTION-ANNIVERSARY) an anniversary entry,
// both named after FN, else after N in the Czech order (title, given names, family
// name, ", " suffix); an anniversary is "name (výročí)". A date without a year (--MMDD,
// the years 1604 and 0000 that address books put in its place, the year
// X-APPLE-OMIT-YEAR names) becomes an event named "name (narozeniny)" or "name (výročí)". A contact without either
// date, with a date that is no date or without a name is skipped with its reason, and so is an entry that `existing`
// (the list the import goes into) or an earlier contact holds already. Results and limits are those of ReadICalendar: a
// file that is no vCard, ends inside a contact or goes beyond the iCalendar reader's limits raises a DatorkaError;
// `keepGoing` is asked after each contact, and false stops the reading with IcsCancelled.
IcsImport ReadVCard(QByteArrayView bytes, const QList<TAnniversary>& existing = {},
    const std::function<bool(qint64 done, qint64 total)>& keepGoing = {});
