#include "data/DataFileLocations.h"
#include "platform/Registry.h"
#include "platform/SystemPaths.h"

#include <QFileInfo>

namespace DataFileSettings {

QString packagesFolder(const Registry& registry, const SystemPaths& system)
{
    const QString stored = withTrailingDelimiter(
        registry.localMachine()
            .readString(RegistryKeys::kProgram, kPackagesValue)
            .value_or(registry.currentUser().readString(RegistryKeys::kProgram, kPackagesValue).value_or(QString())));
    return stored.isEmpty() || !QFileInfo(stored).isDir() ? system.programFolder : stored;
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
