/*
 * Opens the packages window with services drawn from the command context, lets its edit action
 * open a package in the event editor, and has the widget show what changed once the window has
 * closed.
 */
#include "shell/PackageCommands.h"

#include "editor/EventForm.h"
#include "packages/PackagesForm.h"
#include "shell/CommandContext.h"
#include "shell/DataLocations.h"
#include "shell/MainForm.h"
#include "shell/ShellSettings.h"

namespace PackageCommands {

void ShowPackages(const CommandContext& c)
{
    {
        TPackagesForm::Services s { .prompter = c.prompter,
            .files = c.files,
            .user = &c.settings.store().currentUser(),
            .packagesPath = c.settings.locations().packagesPath() };
        // The lambda holds `c` by reference. That is valid because the form, and with it the
        // lambda, is destroyed in the inner block before this function returns.
        s.editPackage = [&c](QWidget* parent, const QString& name) {
            TEventForm editor(c.editorServices(), parent);
            if (editor.OpenPackage(name))
                editor.exec();
        };
        TPackagesForm form(std::move(s), &c.form);
        form.exec();
    }
    c.showChanges();
}

} // namespace PackageCommands
