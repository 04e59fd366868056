// The network commands of datorka-cli and datorka-cli-draw: their usage here, their
// work in datorka-cli-net, which this process becomes with the same arguments.
#include "cli/Cli.h"

namespace {
int becomeNetProgram(const CliContext& ctx)
{
    becomeHelperProgram(ctx, NetCommands::kNetProgram);
}
} // namespace

void addSubscriptionCommands(QList<CliCommand>& commands)
{
    commands.append({ NetCommands::kSubscriptions, NetCommands::kSubscriptionsHelp, becomeNetProgram });
    commands.append({ NetCommands::kPublish, NetCommands::kPublishHelp, becomeNetProgram });
}
