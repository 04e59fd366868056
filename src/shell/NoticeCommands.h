#pragma once
#include <QString>

struct CommandContext;

namespace NoticeTexts {
// Asked once, when the data files hold their first entry.
inline const QString kOfferNotice
    = QStringLiteral("Má vás Datorka na narozeniny a výročí upozorňovat týden předem?\r\n\r\n"
                     "Popisek ikony v oznamovací oblasti a denní oznámení pak skončí i výročími příštích sedmi dní. "
                     "Počet dní kdykoli změníte v nabídce „Upozornit předem“.");
// The days the offer sets.
inline constexpr int kOfferedDays = 7;
} // namespace NoticeTexts

// "Upozornit předem" for a new user: offered once, when the public and private data files
// hold their first entry; a user who has entries already when this version first starts
// keeps the tray as it was (no days ahead) and is not asked.
namespace NoticeCommands {
// At the start: the setting never stored and the files holding entries already (a user of
// an older version) store 0, so that the offer never comes.
void SettleForExistingEntries(const CommandContext& c);
// After a command that changed data: the setting never stored and the files holding an
// entry now ask whether to look a week ahead; the answer is stored, "Ne" as 0. The next
// reload uses it.
void OfferWithFirstEntry(const CommandContext& c);
} // namespace NoticeCommands
