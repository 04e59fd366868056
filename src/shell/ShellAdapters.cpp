#include "shell/ShellAdapters.h"
#include "data/OccurrenceEngine.h"
#include "panel/DayPainter.h"
#include "panel/Skin.h"
#include "shell/IsTahomaInstalled.h"

RegistryShellSettings::RegistryShellSettings(Registry& registry, Autostart autostart)
    : FRegistry(registry)
    , FAutostart(std::move(autostart))
{
}

bool RegistryShellSettings::programKeyOpens()
{
    return FRegistry.currentUser().keyExists(RegistryKeys::kProgram);
}

std::optional<int> RegistryShellSettings::readInteger(const QString& name)
{
    return FRegistry.currentUser().readInteger(RegistryKeys::kProgram, name);
}

void RegistryShellSettings::writeWindowSettings(int left, int top, bool stayOnTop)
{
    StoreWindowSettings(FRegistry.currentUser(), left, top, stayOnTop);
}

bool RegistryShellSettings::readStartMinimized()
{
    return readLenientBool(FRegistry.currentUser(), RegistryKeys::kProgram, QStringLiteral("StartMinimized"), false);
}

void RegistryShellSettings::writeStartMinimized(bool on)
{
    RegistryRoot& user = FRegistry.currentUser();
    user.createKey(RegistryKeys::kProgram);
    user.writeString(
        RegistryKeys::kProgram, QStringLiteral("StartMinimized"), on ? QStringLiteral("1") : QStringLiteral("0"));
}

bool RegistryShellSettings::autoStartExists()
{
    return FAutostart.isEnabled();
}

void RegistryShellSettings::setAutoStart(bool on, const QString& executable)
{
    if (on)
        FAutostart.enable(executable);
    else
        FAutostart.disable();
}

void EngineOccurrences::ReloadOccurrences(QDate date, const std::function<void()>& updateTrayIcon)
{
    FEngine.setUpdateTrayIcon(updateTrayIcon);
    FEngine.ReloadOccurrences(date);
}

const QStringList& EngineOccurrences::SelectDayEntries(QDate date)
{
    return FEngine.SelectDayEntries(date);
}

const QStringList& EngineOccurrences::watchedNames()
{
    return FEngine.watchedNames();
}

std::function<void(const std::function<void()>&)> LocationSteps(DataLocations& locations, OccurrenceEngine& engine)
{
    return [&locations, &engine](const std::function<void()>& firstStart) {
        locations.DetermineLocations(firstStart);
        const auto path = [](const QString& p) { return p == LocationTexts::kNotDefined ? QString() : p; };
        engine.setDataFiles(path(locations.FPublicDataFile), path(locations.FPrivateDataFile), locations.FPackagesPath);
    };
}

ComposedDayPanel::ComposedDayPanel(const Regional& regional)
    : FPanel(std::make_unique<DayPanel>(regional))
{
    FPanel->setFont(DayPanelFont(IsTahomaInstalled()));
}

ComposedDayPanel::~ComposedDayPanel() = default;

QImage ComposedDayPanel::Skin()
{
    if (FSkin.isNull()) {
        FSkin = LoadSkin();
        FPanel->setSkin(FSkin);
    }
    return FSkin;
}

QImage ComposedDayPanel::Render(QDate date, int tag, const NameDayCalendar& calendar, DaySource& source)
{
    Skin();
    return FPanel->Render(date, tag, calendar, source);
}
