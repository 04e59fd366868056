#include "platform/SystemPaths.h"
#include "platform/Error.h"
#include "platform/FileSystem.h"
#include "platform/Registry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <pwd.h>
#include <unistd.h>

namespace {
QString loginNameFromSystem()
{
    if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name).left(256);
    QString name = qEnvironmentVariable("USER");
    if (name.isEmpty())
        name = qEnvironmentVariable("USERNAME");
    return name.left(256);
}

// The Exec key of a desktop entry is read in two steps: first as a string value of the
// key file (where "\\" stands for one backslash, "\n" for a line break, ...), then as a
// command line, in which a quoted argument escapes ", `, $ and \ with a backslash and a
// literal percent sign is written twice. A "$" in the path is therefore "\\$" in the file.
QString quoteExec(const QString& path)
{
    QString exec = QStringLiteral("\"");
    for (const QChar c : path) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            exec += u'\\';
        exec += c;
        if (c == u'%')
            exec += c;
    }
    exec += u'"';
    QString value;
    for (const QChar c : std::as_const(exec)) {
        switch (c.unicode()) {
        case u'\\':
            value += QStringLiteral("\\\\");
            break;
        case u'\n':
            value += QStringLiteral("\\n");
            break;
        case u'\t':
            value += QStringLiteral("\\t");
            break;
        case u'\r':
            value += QStringLiteral("\\r");
            break;
        default:
            value += c;
        }
    }
    return value;
}

// The string value of a key-file line. An escape the key file does not know is kept as
// written: entries of earlier versions wrote "\\$".
QString unescapeValue(const QString& value)
{
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c != u'\\' || i + 1 == value.size()) {
            out += c;
            continue;
        }
        switch (value.at(i + 1).unicode()) {
        case u'\\':
            out += u'\\';
            break;
        case u's':
            out += u' ';
            break;
        case u'n':
            out += u'\n';
            break;
        case u't':
            out += u'\t';
            break;
        case u'r':
            out += u'\r';
            break;
        default:
            out += c;
            continue;
        }
        ++i;
    }
    return out;
}

// The program of an Exec line: its first argument, quoted or not.
QString unquoteExec(const QString& value)
{
    const QString exec = unescapeValue(value);
    const bool quoted = exec.startsWith(u'"');
    QString out;
    for (qsizetype i = quoted ? 1 : 0; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        if (quoted && c == u'\\' && i + 1 < exec.size()) {
            out += exec.at(++i);
        } else if (c == u'%' && i + 1 < exec.size() && exec.at(i + 1) == u'%') {
            out += c;
            ++i;
        } else if ((quoted && c == u'"') || (!quoted && c == u' ')) {
            break;
        } else {
            out += c;
        }
    }
    return out;
}
} // namespace

SystemPaths SystemPaths::fromSystem()
{
    SystemPaths paths;
    paths.programFolder = widgetFolderFrom(QCoreApplication::applicationDirPath());
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (!data.isEmpty())
        paths.userPackagesFolder = data + QStringLiteral("/datorka/balicky/");
    paths.loginName = loginNameFromSystem();
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Qt names ~/Documents also where there is none (no user folders set up). A file
    // dialog given a missing folder opens wherever it was last, so both first-start
    // questions would offer the one file there; the home folder stands in.
    paths.documentsFolder = QFileInfo(docs).isDir() ? docs : QDir::homePath();
    return paths;
}

QString SystemPaths::widgetFolderFrom(const QString& programFolder)
{
    const QString own = withTrailingDelimiter(programFolder);
    if (QFileInfo::exists(own + QStringLiteral("Kalendo")))
        return own;
    const QString installed
        = withTrailingDelimiter(QDir::cleanPath(own + QStringLiteral(DATORKA_PROGRAMDIR_FROM_BINDIR)));
    return QFileInfo::exists(installed + QStringLiteral("Kalendo")) ? installed : own;
}

QString sharedDocumentsFolder(const RegistryRoot& localMachine)
{
    return localMachine.readString(RegistryKeys::kShellFolders, QStringLiteral("Common Documents")).value_or(QString());
}

QString withTrailingDelimiter(const QString& folder)
{
    if (folder.isEmpty() || folder.endsWith(u'/') || folder.endsWith(QDir::separator()))
        return folder;
    return folder + u'/';
}

QString startCommand(const QString& programFile, const QString& launcher)
{
    // The launcher's place is relative to where the executable really lies.
    const QString program = QFileInfo(programFile).canonicalFilePath();
    if (launcher.isEmpty() || program.isEmpty())
        return programFile;
    const QString command = QDir::cleanPath(QFileInfo(program).absoluteDir().absoluteFilePath(launcher));
    const QFileInfo target(command);
    if (!target.isFile() || target.canonicalFilePath() != program)
        return programFile;
    return command;
}

QString stateFolder()
{
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/state");
    return base + QStringLiteral("/datorka");
}

QString cacheFolder()
{
    QString base = qEnvironmentVariable("XDG_CACHE_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.cache");
    return base + QStringLiteral("/datorka");
}

QString Autostart::defaultEntryPath()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/autostart/datorka.desktop");
}

bool Autostart::isEnabled() const
{
    return QFileInfo(FPath).isFile();
}

QString Autostart::programPath() const
{
    QFile file(FPath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QStringLiteral("Exec=")))
            return unquoteExec(line.mid(5));
    }
    return QString();
}

void Autostart::enable(const QString& programPath)
{
    const QString folder = QFileInfo(FPath).absolutePath();
    if (!QDir().mkpath(folder))
        throw DatorkaError(formatMessage(SystemPathsTexts::kCannotCreateFolder, { QDir::toNativeSeparators(folder) }));
    const QString entry = QStringLiteral("[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Name=Datorka\n"
                                         "Comment=%s\n"
                                         "Exec=%s\n"
                                         "Icon=%s\n"
                                         "Terminal=false\n"
                                         "X-GNOME-Autostart-enabled=true\n"
                                         // Desktops that start these entries before their
                                         // panel wait for the tray, where the widget can hide.
                                         "X-KDE-autostart-after=panel\n"
                                         "X-LXQt-Need-Tray=true\n");
    FileSystem::writeFileAtomically(FPath,
        formatMessage(
            entry, { SystemPathsTexts::kAutostartComment, quoteExec(programPath), QStringLiteral(DATORKA_APP_ID) })
            .toUtf8());
}

void Autostart::disable()
{
    QFile file(FPath);
    if (file.exists() && !file.remove())
        throw DatorkaError(
            formatMessage(SystemPathsTexts::kCannotDelete, { QDir::toNativeSeparators(FPath), file.errorString() }));
}
