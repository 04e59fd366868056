/*
 * Reads and writes the main window's values under the per-user program key of the settings store,
 * and passes the start-with-the-system switch to Autostart. The store is owned here and the data
 * locations are built over it, so both work on one store. Each writer creates the program key
 * before writing. Only writeWindowSettings swallows DatorkaError; the other writers let it reach
 * the caller.
 */
#include "shell/ShellSettings.h"
#include "data/OccurrenceEngine.h"
#include "platform/Error.h"

namespace {
const QString kStartMinimized = QStringLiteral("StartMinimized");
const QString kAheadDays = QStringLiteral("AheadDays");
} // namespace

// FStore is declared before FLocations, so it is already set when the locations are built over
// *FStore.
ShellSettings::ShellSettings(
    std::unique_ptr<Registry> store, Prompter& prompter, SystemPaths system, Autostart autostart)
    : FStore(std::move(store))
    , FAutostart(std::move(autostart))
    , FLocations(*FStore, prompter, std::move(system))
{
}

bool ShellSettings::programKeyOpens() const
{
    return FStore->currentUser().keyExists(RegistryKeys::kProgram);
}

std::optional<int> ShellSettings::readInteger(const QString& name) const
{
    return FStore->currentUser().readInteger(RegistryKeys::kProgram, name);
}

void ShellSettings::writeWindowSettings(int left, int top, bool stayOnTop)
{
    RegistryRoot& user = FStore->currentUser();
    // A file that could not be read is kept until the user changes a setting.
    if (user.isDamaged())
        return;
    try {
        // The key is created first, so the three values have a key to go into on a first run.
        user.createKey(RegistryKeys::kProgram);
        user.writeInteger(RegistryKeys::kProgram, QStringLiteral("XPos"), left);
        user.writeInteger(RegistryKeys::kProgram, QStringLiteral("YPos"), top);
        user.writeInteger(RegistryKeys::kProgram, QStringLiteral("StayOnTop"), stayOnTop ? 1 : 0);
    } catch (const DatorkaError&) {
        // Nothing to tell at exit.
    }
}

bool ShellSettings::readStartMinimized() const
{
    return readLenientBool(FStore->currentUser(), RegistryKeys::kProgram, kStartMinimized, false);
}

void ShellSettings::writeStartMinimized(bool on)
{
    RegistryRoot& user = FStore->currentUser();
    user.createKey(RegistryKeys::kProgram);
    user.writeString(RegistryKeys::kProgram, kStartMinimized, on ? QStringLiteral("1") : QStringLiteral("0"));
}

int ShellSettings::readAheadDays() const
{
    // A missing value counts as 0 and a stored one is clamped: -4 becomes 0, and a value above
    // OccurrenceEngine::kMaxAheadDays becomes that maximum.
    return std::clamp(readInteger(kAheadDays).value_or(0), 0, OccurrenceEngine::kMaxAheadDays);
}

std::optional<int> ShellSettings::storedAheadDays() const
{
    // Unclamped and without a default, so a caller can tell a stored 0 from no value at all.
    return readInteger(kAheadDays);
}

void ShellSettings::writeAheadDays(int days)
{
    RegistryRoot& user = FStore->currentUser();
    user.createKey(RegistryKeys::kProgram);
    user.writeInteger(RegistryKeys::kProgram, kAheadDays, days);
}

bool ShellSettings::autoStartExists() const
{
    return FAutostart.isEnabled();
}

void ShellSettings::setAutoStart(bool on, const QString& executable)
{
    if (on)
        FAutostart.enable(executable);
    else
        FAutostart.disable();
}
