#pragma once
#include <QString>

class RegistryRoot;

// The answers of the operating system that the data locations need. fromSystem()
// asks the real system; tests fill the fields by hand.
struct SystemPaths {
    // The widget's program folder, with a trailing '/': the running program's own, or,
    // for datorka-cli installed apart from it, the widget's.
    QString programFolder;
    // The user's packages folder ($XDG_DATA_HOME/datorka/balicky/), made with the first
    // package; empty in tests that give no user folders.
    QString userPackagesFolder;
    QString loginName; // empty when it cannot be read
    QString documentsFolder; // the user's documents (XDG); empty when unknown
    bool ntPlatform = true; // always the NT branch here; the older family used legacy files in place

    static SystemPaths fromSystem();
    // The widget's program folder seen from a program's folder: the folder itself where
    // the widget is there (the build tree, the program folder), else the installation's
    // program folder relative to it (bin -> libexec/datorka) where the widget is there.
    static QString widgetFolderFrom(const QString& programFolder);

    // The older version's shared file and the user's own one in the program folder.
    QString sharedLegacyFile() const { return programFolder + QStringLiteral("kalendo.dat"); }
    QString perUserLegacyFile() const
    {
        return loginName.isEmpty() ? QString() : programFolder + loginName + QStringLiteral(".dat");
    }
};

// The shared documents folder: the "Common Documents" value of the machine-wide
// settings when it is stored as a text, else empty.
QString sharedDocumentsFolder(const RegistryRoot& localMachine);

// The program's folder of the user's state ($XDG_STATE_HOME/datorka, by default
// ~/.local/state/datorka): what is kept between runs that is neither setting nor data.
QString stateFolder();
// The program's folder of things it can fetch again ($XDG_CACHE_HOME/datorka, by default
// ~/.cache/datorka): the subscribed calendars.
QString cacheFolder();

// Adds a trailing '/' when missing (an empty path stays empty).
QString withTrailingDelimiter(const QString& folder);

// The command that starts the program whose executable is `programFile`: an installation
// puts a launcher (a link to the executable) at `launcher`, a path relative to the
// executable's folder; when that leads to this very executable, it is the command users
// and the autostart entry should run. Otherwise (a build folder) the executable itself.
QString startCommand(const QString& programFile, const QString& launcher);

// The autostart entry's texts: its comment, and what fails.
namespace SystemPathsTexts {
inline const QString kAutostartComment = QStringLiteral("Kalendář se svátky a výročími");
inline const QString kCannotCreateFolder = QStringLiteral("Složku „%s“ nelze vytvořit.");
inline const QString kCannotDelete = QStringLiteral("Soubor „%s“ nelze smazat: %s");
} // namespace SystemPathsTexts

// Start with the system: an XDG autostart entry stands for the "Run" value. Its
// existence is the value's existence; enabling writes the program's path into it.
class Autostart {
public:
    explicit Autostart(QString entryPath = defaultEntryPath())
        : FPath(std::move(entryPath))
    {
    }
    static QString defaultEntryPath(); // $XDG_CONFIG_HOME/autostart/datorka.desktop

    const QString& entryPath() const { return FPath; }
    bool isEnabled() const;
    // The program path the entry starts, empty when there is none.
    QString programPath() const;
    // Raises DatorkaError when the entry cannot be written or removed.
    void enable(const QString& programPath);
    void disable();

private:
    QString FPath;
};
