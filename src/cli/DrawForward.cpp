// The drawing commands of datorka-cli: their usage here, their work in datorka-cli-draw,
// which this process becomes with the same arguments.
#include "cli/Cli.h"

#include <QCoreApplication>

namespace {
int becomeDrawProgram(const CliContext& ctx)
{
    becomeHelperProgram(ctx, DrawCommands::kDrawProgram);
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
