// The helper programs datorka-cli hands commands to, with the libraries only those need.
#include "cli/Cli.h"
#include "platform/Error.h"
#include "platform/SystemPaths.h"

#include <QCoreApplication>
#include <QFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

using namespace CliTexts;

void becomeHelperProgram(const CliContext& ctx, const char* name)
{
    // Found where the widget is, never through PATH: nothing outside decides what runs.
    const QString program
        = SystemPaths::widgetFolderFrom(QCoreApplication::applicationDirPath()) + QString::fromLatin1(name);
    const QByteArray path = QFile::encodeName(program);
    std::fflush(stdout);
    std::fflush(stderr);
    if (ctx.rawArguments != nullptr)
        ::execv(path.constData(), ctx.rawArguments);
    throw DatorkaError(formatMessage(kCannotStart, { program, QString::fromLocal8Bit(std::strerror(errno)) }));
}
