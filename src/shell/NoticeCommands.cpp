// Whether to offer notice in advance: once, with the first entry of a new user.
#include "shell/NoticeCommands.h"

#include "data/ICalendar.h"
#include "platform/Error.h"
#include "platform/Prompter.h"
#include "shell/CommandContext.h"
#include "shell/ShellSettings.h"

#include <optional>

namespace {
// Whether the public or the private data file holds an entry; nothing when one cannot be
// read (then nothing is decided).
std::optional<bool> holdsEntries(const CommandContext& c)
{
    try {
        const DataFilePaths paths = c.settings.locations().currentPaths();
        const IcsExportInput in = ReadExportSources(c.files, paths.publicDataFile, paths.privateDataFile);
        for (const IcsSource& source : in.sources)
            if (!source.entries.isEmpty())
                return true;
        return false;
    } catch (const DatorkaError&) {
        return std::nullopt;
    }
}

void store(const CommandContext& c, int days)
{
    try {
        c.settings.writeAheadDays(days);
    } catch (const DatorkaError&) {
        // Not stored: asked again another time, nothing else is lost.
    }
}
} // namespace

namespace NoticeCommands {

void SettleForExistingEntries(const CommandContext& c)
{
    if (c.settings.storedAheadDays())
        return;
    if (holdsEntries(c).value_or(false))
        store(c, 0);
}

void OfferWithFirstEntry(const CommandContext& c)
{
    if (c.settings.storedAheadDays())
        return;
    if (!holdsEntries(c).value_or(false))
        return;
    const bool yes = c.prompter.message(PrompterTexts::kCaption, NoticeTexts::kOfferNotice, MessageKind::Confirmation,
                         { Answer::Yes, Answer::No })
        == Answer::Yes;
    store(c, yes ? NoticeTexts::kOfferedDays : 0);
}

} // namespace NoticeCommands
