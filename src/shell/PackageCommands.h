#pragma once

struct CommandContext;

// "&Balíčky".
namespace PackageCommands {
// The packages window; "&Upravit" there opens a package in the overview. Then the widget
// shows what changed.
void ShowPackages(const CommandContext& c);
} // namespace PackageCommands
