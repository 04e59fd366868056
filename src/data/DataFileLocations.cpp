#include "data/DataFileLocations.h"
#include "platform/Registry.h"
#include "platform/SystemPaths.h"

#include <QDir>
#include <QFileInfo>

namespace DataFileSettings {

QString packagesFolder(const Registry& registry, const SystemPaths& system)
{
    const QString stored = withTrailingDelimiter(
        registry.localMachine()
            .readString(RegistryKeys::kProgram, kPackagesValue)
            .value_or(registry.currentUser().readString(RegistryKeys::kProgram, kPackagesValue).value_or(QString())));
    if (!stored.isEmpty() && QFileInfo(stored).isDir())
        return stored;
    // Packages an older version kept in the program folder stay where they are; a new
    // user's go to the user's own folder, which a normal user can write.
    if (system.userPackagesFolder.isEmpty()
        || !QDir(system.programFolder, QStringLiteral("*.imp"), QDir::NoSort, QDir::Files).isEmpty())
        return system.programFolder;
    return system.userPackagesFolder;
}

DataFilePaths readStored(const Registry& registry, const SystemPaths& system)
{
    DataFilePaths s;
    s.privateDataFile = registry.currentUser().readString(RegistryKeys::kProgram, kPrivateValue).value_or(QString());
    s.publicDataFile
        = registry.localMachine()
              .readString(RegistryKeys::kProgram, kPublicValue)
              .value_or(registry.currentUser().readString(RegistryKeys::kProgram, kPublicValue).value_or(QString()));
    s.packagesPath = packagesFolder(registry, system);
    return s;
}

} // namespace DataFileSettings
