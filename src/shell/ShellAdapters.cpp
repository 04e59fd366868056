#include "shell/ShellAdapters.h"
#include "data/OccurrenceEngine.h"
#include "panel/DayPainter.h"
#include "panel/Skin.h"
#include "platform/Error.h"
#include "shell/IsTahomaInstalled.h"
#include "shell/MainForm.h"

#include <QCoreApplication>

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

QStringList EngineOccurrences::SelectDayEntries(QDate date)
{
    return FEngine.SelectDayEntries(date);
}

QStringList EngineOccurrences::WatchedNames() const
{
    return FEngine.watchedNames();
}

std::function<void(TMainForm&)> LocationSteps(DataLocations& locations, OccurrenceEngine& engine, Prompter& prompter)
{
    return [&locations, &engine, &prompter](TMainForm& form) {
        locations.DetermineLocations([&form, &prompter] {
            form.show();
            // The info window only informs: when it cannot be shown, the user hears why
            // and the locations are still asked for.
            try {
                form.AboutItemClick();
            } catch (const DatorkaError& e) {
                prompter.message(QStringLiteral("Datorka"), e.message(), MessageKind::Error, { Answer::Ok });
            }
        });
        const auto path = [](const QString& p) { return p == LocationTexts::kNotDefined ? QString() : p; };
        engine.setDataFiles(path(locations.FPublicDataFile), path(locations.FPrivateDataFile), locations.FPackagesPath);
    };
}

ComposedDayPanel::ComposedDayPanel(OccurrenceEngine& engine, const Regional& regional, const Clock& clock)
    : FSource(std::make_unique<EngineDaySource>(engine))
    , FRegional(regional)
    , FClock(clock)
{
}

ComposedDayPanel::~ComposedDayPanel() = default;

QImage ComposedDayPanel::Skin()
{
    if (FSkin.isNull())
        FSkin = LoadSkin();
    return FSkin;
}

QImage ComposedDayPanel::Render(const Request& request)
{
    if (!FPanel) {
        // The calendar is the window's own and lives as long as the window.
        FPanel = std::make_unique<DayPanel>(*request.calendar, *FSource, FRegional, FClock);
        FPanel->setSkin(Skin());
        FPanel->setFont(DayPanelFont(IsTahomaInstalled()));
        // Pending timers and paints run once before the work; what the user types waits.
        FPanel->setProcessMessages([] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
    }
    FPanel->setTag(request.tag);
    FPanel->RenderDayPanel(true);
    return FPanel->picture();
}
