#pragma once
#include "data/DataFileLocations.h"
#include "platform/Registry.h"
#include "platform/SystemPaths.h"

#include <QString>
#include <functional>

class FileAccess;
class Prompter;

// The program's texts of the location steps.
namespace LocationTexts {
inline const QString kNotDefined = QStringLiteral("not defined");
inline const QString kDefaultFileName = QStringLiteral("Datorka.dtx");
inline const QString kFilter = QStringLiteral("Datový soubor Datorka (*.dtx);;Všechny soubory (*.*)");
inline const QString kDefaultSuffix = QStringLiteral("dtx");
inline const QString kUpdateCaption = QStringLiteral("Aktualizace programu Datorka");
inline const QString kUpdateText = QStringLiteral(
    "Nová verze programu umožňuje ukládání výročí do uživatelem určených souborů.\r\n"
    "Jeden soubor obsahuje výročí společná pro všechny uživatele počítače a bude uložen ve složce sdílených "
    "dokumentů.\r\n"
    "Druhý soubor obsahuje osobní svátky a výročí a bude uložen v dokumentech právě přihlášeného uživatele.\r\n"
    "Systém nyní provede kontrolu, zda je potřeba uvedené soubory vytvořit a provede import dat předchozí verze "
    "programu.");
// The same information for somebody who never had a previous version: no update, no
// import.
inline const QString kWelcomeCaption = QStringLiteral("Datové soubory programu Datorka");
inline const QString kWelcomeText = QStringLiteral(
    "Datorka ukládá výročí do souborů, které si sami určíte.\r\n"
    "Jeden soubor obsahuje výročí společná pro všechny uživatele počítače a bude uložen ve složce sdílených "
    "dokumentů.\r\n"
    "Druhý soubor obsahuje osobní svátky a výročí a bude uložen v dokumentech právě přihlášeného uživatele.");
// Suggested instead of kDefaultFileName where that would name the other data file.
inline const QString kPrivateFileName = QStringLiteral("Datorka-osobni.dtx");
inline const QString kSharedFileName = QStringLiteral("Datorka-spolecne.dtx");
inline const QString kImportCaption = QStringLiteral("Import svátků a výročí");
inline const QString kImportPrivate = QStringLiteral(
    "Byl nalezen datový soubor soukromých svátků a výročí z předchozí verze programu.\r\nPřejete si jej načíst?");
inline const QString kImportPublic = QStringLiteral(
    "Byl nalezen datový soubor veřejných svátků a výročí z předchozí verze programu.\r\nPřejete si jej načíst?");
inline const QString kPrivateStartTitle = QStringLiteral("Umístění souboru s osobními údaji");
inline const QString kPublicStartTitle = QStringLiteral("Umístění souboru s veřejnými údaji");
inline const QString kPrivateDeclined
    = QStringLiteral("Nebyl definován soubor pro uložení osobních svátků a výročí. Při pokusu o uložení osobních údajů "
                     "budete vyzváni k jeho určení.");
inline const QString kPublicDeclined
    = QStringLiteral("Nebyl definován soubor pro uložení veřejných svátků a výročí. Při pokusu o uložení veřejných "
                     "údajů budete vyzváni k jeho určení.");
inline const QString kSameFileAtStart = QStringLiteral("Vybrali jste stejný datový soubor pro veřejné i osobní svátky "
                                                       "a výročí. Při pokusu o uložení veřejných údajů budete "
                                                       "vyzváni k určení nového souboru.");
inline const QString kPublicTitle = QStringLiteral("Veřejné svátky a výročí");
inline const QString kPrivateTitle = QStringLiteral("Osobní svátky a výročí");
inline const QString kPublicCancelled = QStringLiteral(
    "Nebyl definován soubor pro uložení veřejných svátků a výročí. Při příštím pokusu o uložení veřejných údajů budete "
    "vyzváni k jeho určení.");
inline const QString kPrivateCancelled = QStringLiteral(
    "Nebyl definován soubor pro uložení osobních svátků a výročí. Při příštím pokusu o uložení osobních údajů budete "
    "vyzváni k jeho určení.");
inline const QString kWrongFileCaption = QStringLiteral("Chybný datový soubor");
inline const QString kPublicSameFile
    = QStringLiteral("Nelze použít stejný soubor pro veřejné i osobní svátky a výročí.");
inline const QString kPrivateSameFile
    = QStringLiteral("Nelze použít stejný soubor pro osobní i veřejné svátky a výročí.");
// A choice the settings could not keep.
inline const QString kOnlyUntilExit = QStringLiteral("\nVaše volby platí jen do ukončení programu.");
inline const QString kCannotCreateFolder = QStringLiteral("složku „%s“ nelze vytvořit");
inline const QString kNotTakenOver = QStringLiteral("Data předchozí verze programu nebyla převzata: soubor „%s“ se "
                                                    "nepodařilo zkopírovat do „%s“ (%s).\nPůvodní soubor zůstává na "
                                                    "svém místě.");
inline const QString kMachineWriteFailed
    = QStringLiteral("Umístění souboru s veřejnými svátky a výročími nelze uložit "
                     "do nastavení společného pro všechny uživatele počítače.\n%s\n\n");
inline const QString kUsedUntilExit
    = QStringLiteral("Soubor „%s“ se použije do ukončení programu; při příštím spuštění se program zeptá znovu.\n");
inline const QString kAskedAgain = QStringLiteral("Při příštím spuštění se program zeptá znovu.\n");
inline const QString kAdministratorMayStore = QStringLiteral(
    "Správce počítače může umístění nastavit pro všechny uživatele: zapíše hodnotu „PublicDataFile“ do "
    "souboru „%s“, nebo vám do tohoto souboru povolí zápis.");
// %s: "k souboru" or "ke složce balíčků", the value's name, the machine-wide settings file.
inline const QString kAdministratorHint
    = QStringLiteral("Správce počítače to může určit pro všechny uživatele: zapíše úplnou cestu %s jako hodnotu „%s“ "
                     "do souboru „%s“. Nastavení správce má přednost.");
inline const QString kToTheFile = QStringLiteral("k souboru");
inline const QString kToThePackagesFolder = QStringLiteral("ke složce balíčků");
inline const QString kPublicDeclinedInUserSettings = QStringLiteral(
    "Rozhodnutí neurčovat zatím soubor s veřejnými svátky a výročími je uloženo ve vašem osobním nastavení");
inline const QString kPublicInUserSettings
    = QStringLiteral("Umístění souboru s veřejnými svátky a výročími („%s“) je uloženo ve vašem osobním nastavení");
inline const QString kBecauseNotAllowed = QStringLiteral(", protože nastavení společné pro všechny uživatele počítače "
                                                         "nemůžete měnit. Program se na ně už nebude ptát.\n\n");
inline const QString kPackagesInUserSettings
    = QStringLiteral("Umístění balíčků („%s“) je uloženo ve vašem osobním nastavení, protože nastavení společné pro "
                     "všechny uživatele počítače nemůžete měnit.\n\n");
} // namespace LocationTexts

// The owner of the three data locations: where the private and the public data file
// and the packages folder are. The main window holds it (through its settings) from
// creation to destruction; everything else asks it:
// - the start-up steps decide the locations, taking over the older version's files on
//   a user's first start (DetermineLocations);
// - the occurrence engine reads currentPaths() at the start of every reload;
// - the overview's save asks GetPublicDataFile / GetPrivateDataFile, which ask the user
//   when no file is chosen yet;
// - a command that moves a file or the packages folder changes it with one call to a
//   setter; the engine reads the new place at the next reload (the command then
//   reloads and redraws, and stores the choice in the settings).
class DataLocations final : public DataFileLocations {
public:
    DataLocations(Registry& registry, Prompter& prompter, SystemPaths system);

    // The start-up steps, in order. firstStart shows the main window and the info
    // window; it runs once per user, before any question. An older version's files are
    // taken over through `files`.
    void DetermineLocations(FileAccess& files, const std::function<void()>& firstStart);

    // The path to save to, asking when none is chosen yet. Raises DatorkaError with
    // the program's text when the user cancels.
    QString GetPublicDataFile() override;
    QString GetPrivateDataFile() override;

    // The locations now, for reading; "not defined" reads as none.
    DataFilePaths currentPaths() const override;

    // Stores the public file's location: in the settings shared by all users, or, where
    // the user cannot write those, in the user's own, saying once what an administrator
    // can do. The machine-wide value wins over the user's when both exist.
    void StorePublicDataFile();
    // Stores the packages folder the same way (the user hears once that it is kept in
    // the user's own settings) and uses it. Raises DatorkaError with the reason when
    // neither settings can be written; then nothing changes.
    void StorePackagesPath(const QString& folder);

    // A path; empty = declined; "not defined" when the user's settings cannot be opened.
    const QString& privateDataFile() const { return FPrivateDataFile; }
    // A path; empty = not chosen or equal to the private file.
    const QString& publicDataFile() const { return FPublicDataFile; }
    // An existing folder with a trailing delimiter.
    const QString& packagesPath() const { return FPackagesPath; }

    // Moves a location for this run; nothing is stored or asked.
    void setPrivateDataFile(const QString& path) { FPrivateDataFile = path; }
    void setPublicDataFile(const QString& path) { FPublicDataFile = path; }
    // The folder gets its trailing delimiter.
    void setPackagesPath(const QString& folder);

    const SystemPaths& system() const { return FSystem; }

private:
    // Creates the chosen file's folder and, after a Yes, copies the older version's
    // file over; says so when that could not be done.
    void takeOver(FileAccess& files, const QString& chosen, const QString& legacyFile, const QString& question);
    void reportMachineWriteFailure(const QString& reason);
    // A value of the machine-wide settings: stored there, or, where the user cannot write
    // them, in the user's own settings; Nowhere when neither can be written (the reason
    // is the machine-wide settings' error).
    enum class StoredIn { Machine, User, Nowhere };
    StoredIn storeMachineWide(const QString& name, const QString& value, QString& reason);
    // What an administrator can do instead: set `name` for all users ("k souboru").
    QString administratorHint(const QString& pathTo, const QString& name) const;
    QString publicFolder(const RegistryRoot& machine) const;
    bool writeUserValue(const QString& name, const RegistryValue& value);

    Registry& FRegistry;
    Prompter& FPrompter;
    SystemPaths FSystem;
    QString FPrivateDataFile;
    QString FPublicDataFile;
    QString FPackagesPath;
    bool FUserWriteReported = false;
    bool FUserPublicReported = false;
    bool FUserPackagesReported = false;
};
