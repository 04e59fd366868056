#pragma once
#include "platform/Prompter.h"
#include "platform/Registry.h"
#include "shell/ShellSettings.h"

#include <QTemporaryDir>
#include <memory>

namespace bench {
// The settings of a user past the first start, in memory, with the folders in `dir`: the
// widget opens asking nothing.
inline std::unique_ptr<ShellSettings> SettledSettings(const QTemporaryDir& dir, Prompter& prompter)
{
    SystemPaths paths;
    paths.programFolder = dir.path() + u'/';
    paths.loginName = QStringLiteral("jana");
    paths.documentsFolder = dir.filePath(QStringLiteral("Dokumenty"));
    auto settings = std::make_unique<ShellSettings>(
        Registry::inMemory(), prompter, paths, Autostart(dir.filePath(QStringLiteral("autostart.desktop"))));
    RegistryRoot& user = settings->store().currentUser();
    user.createKey(RegistryKeys::kProgram);
    user.writeInteger(RegistryKeys::kProgram, QStringLiteral("FirstStart2005"), 0);
    user.writeString(RegistryKeys::kProgram, QStringLiteral("PrivateDataFile"), QString());
    settings->store().localMachine().createKey(RegistryKeys::kProgram);
    settings->store().localMachine().writeString(RegistryKeys::kProgram, QStringLiteral("PublicDataFile"), QString());
    return settings;
}
} // namespace bench
