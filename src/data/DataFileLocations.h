#pragma once
#include <QString>

class Registry;
struct SystemPaths;

// The three places the anniversaries come from: the public and the private data file
// (full paths, empty when none is chosen) and the packages folder (with a trailing
// delimiter; empty: no packages).
struct DataFilePaths {
    QString publicDataFile;
    QString privateDataFile;
    QString packagesPath;
};

// Where the data files are. The program has one owner of this answer (the data
// locations of the shell); the occurrence engine reads it at every reload, and the
// overview asks it for the files to save to.
class DataFileLocations {
public:
    virtual ~DataFileLocations() = default;
    // The locations as they are now, asking nothing.
    virtual DataFilePaths currentPaths() const = 0;
    // The path to save to. An implementation asks the user when no path is defined yet
    // and fails with its own message when the user declines.
    virtual QString GetPublicDataFile() = 0;
    virtual QString GetPrivateDataFile() = 0;
};

// The names of the stored locations: "PrivateDataFile" in the per-user program key,
// "PublicDataFile" and "PackagesPath" in the machine-wide one. A user who cannot write
// the machine-wide settings keeps "PublicDataFile" and "PackagesPath" in the per-user
// key; the machine-wide value wins where both exist.
namespace DataFileSettings {
inline const QString kPrivateValue = QStringLiteral("PrivateDataFile");
inline const QString kPublicValue = QStringLiteral("PublicDataFile");
inline const QString kPackagesValue = QStringLiteral("PackagesPath");

// The packages folder of the widget and datorka-cli alike: the stored value (the
// machine-wide one, else the user's) with a trailing delimiter; where nothing usable is
// stored or the folder does not exist, the program folder when it holds packages of an
// older version, else the user's own packages folder.
QString packagesFolder(const Registry& registry, const SystemPaths& system);
// The locations as stored, asking nothing (the command line): a path not stored yet
// is empty.
DataFilePaths readStored(const Registry& registry, const SystemPaths& system);
} // namespace DataFileSettings
