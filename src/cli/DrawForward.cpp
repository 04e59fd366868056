// The drawing commands of datorka-cli: their usage here, their work in datorka-cli-draw,
// which this process becomes with the same arguments.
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

namespace {
int becomeDrawProgram(const CliContext& ctx)
{
    const QString program = SystemPaths::widgetFolderFrom(QCoreApplication::applicationDirPath())
        + QString::fromLatin1(DrawCommands::kDrawProgram);
    const QByteArray path = QFile::encodeName(program);
    std::fflush(stdout);
    std::fflush(stderr);
    if (ctx.rawArguments != nullptr)
        ::execv(path.constData(), ctx.rawArguments);
    throw DatorkaError(formatMessage(kCannotStart, { program, QString::fromLocal8Bit(std::strerror(errno)) }));
}
} // namespace

std::unique_ptr<QCoreApplication> makeApplication(int& argc, char** argv, const QList<CliCommand>&)
{
    return std::make_unique<QCoreApplication>(argc, argv);
}

void addPanelCommands(QList<CliCommand>& commands)
{
    commands.append({ DrawCommands::kPanel, DrawCommands::kPanelHelp, becomeDrawProgram, true });
    commands.append({ DrawCommands::kRender, DrawCommands::kRenderHelp, becomeDrawProgram, true });
}
