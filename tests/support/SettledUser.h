#pragma once
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QString>

// The environment of the built widget run by a test, for a user past the first start
// with settled locations (nothing is asked): settings, cache and state under `folder`,
// the runtime folder `runtime`.
inline QProcessEnvironment settledUserEnvironment(const QString& folder, const QString& runtime)
{
    const QDir dir(folder);
    const auto settle = [&](const char* name, const QByteArray& json) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        if (f.open(QIODevice::WriteOnly))
            f.write(json);
    };
    settle("user.json",
        R"({"Datorka settings": 1, "keys": {"SOFTWARE\\Velmora\\Datorka": {)"
        R"("FirstStart2005": {"integer": 0}, "PrivateDataFile": {"string": ""}}}})");
    settle("machine.json",
        R"({"Datorka settings": 1, "keys": {"SOFTWARE\\Velmora\\Datorka": {"PublicDataFile": {"string": ""}}}})");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), dir.filePath(QStringLiteral("cache")));
    env.insert(QStringLiteral("XDG_STATE_HOME"), dir.filePath(QStringLiteral("state")));
    env.insert(QStringLiteral("DATORKA_USER_SETTINGS"), dir.filePath(QStringLiteral("user.json")));
    env.insert(QStringLiteral("DATORKA_MACHINE_SETTINGS"), dir.filePath(QStringLiteral("machine.json")));
    return env;
}
