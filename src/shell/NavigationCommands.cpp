/*
 * Moves the main window's displayed day, which is held as an offset (Tag) from the clock's today,
 * and then asks the day panel to redraw. StepDays and GoToDate set the offset directly. FindNext
 * runs an AnniversarySearch from the displayed day while a progress window shows the month being
 * searched. The search lets events through on each day, so the progress window's Storno can set
 * the shared SearchControl flag that stops it. RenderDayPanel(false) draws only when the day
 * actually changed.
 */
#include "shell/NavigationCommands.h"

#include "data/AnniversarySearch.h"
#include "editor/DateEnterForm.h"
#include "platform/Clock.h"
#include "platform/DayNumber.h"
#include "platform/Error.h"
#include "platform/Prompter.h"
#include "platform/Regional.h"
#include "shell/CommandContext.h"
#include "shell/FindDialog.h"
#include "shell/MainForm.h"
#include "shell/SearchProgress.h"
#include "shell/ShellPorts.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScopeGuard>
#include <memory>

namespace NavigationCommands {

void StepDays(const CommandContext& c, int days)
{
    TMainForm& form = c.form;
    // Days 0 resets the offset to today; otherwise it is added. Example: Tag 5, days -7 gives Tag
    // -2, two days before today.
    form.setTag(days != 0 ? form.Tag() + days : 0);
    // The calendar's first and last day are as far as the steps go.
    const QDate today = c.clock.today();
    const QDate first = DayNumber::toDate(DayNumber::kMin);
    const QDate last = DayNumber::toDate(DayNumber::kMax);
    // Out of range, the offset is recomputed from today so that the date lands on the end.
    // Example: today 10 days after the first day, Tag -15 becomes Tag -10.
    if (form.DisplayedDate() < first)
        form.setTag(static_cast<int>(today.daysTo(first)));
    if (form.DisplayedDate() > last)
        form.setTag(static_cast<int>(today.daysTo(last)));
    form.RenderDayPanel(false);
}

void GoToDate(const CommandContext& c)
{
    TDateEnterForm picker(c.regional, &c.form);
    picker.setDate(c.form.DisplayedDate());
    // A cancelled picker leaves the displayed day as it was.
    if (picker.exec() != QDialog::Accepted)
        return;
    c.form.setTag(static_cast<int>(c.clock.today().daysTo(picker.date())));
    c.form.RenderDayPanel(false);
}

void FindNext(const CommandContext& c, TFindDialog& dialog, SearchControl& control)
{
    TMainForm& form = c.form;
    dialog.close();
    // The window takes no input while the search runs; the progress window's Storno,
    // the timers and the tray go on working.
    form.setEnabled(false);
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    std::unique_ptr<TSearchProgressForm> progress;
    // Runs on every way out, an exception from the search or the prompter included, so the window
    // is not left disabled under the busy cursor; the progress window goes before the window is
    // enabled again.
    const auto finally = qScopeGuard([&] {
        progress.reset();
        QGuiApplication::restoreOverrideCursor();
        form.setEnabled(true);
        if (form.isVisible()) {
            form.activateWindow();
            form.setFocus();
        }
    });

    progress = std::make_unique<TSearchProgressForm>(&form);
    QObject::connect(
        progress.get(), &TSearchProgressForm::StornoClick, &form, [&control] { control.stopRequested = true; });
    progress->show();
    progress->raise();
    progress->activateWindow();

    const QString typed = dialog.FindText();
    // Cleared so that a stop left over from an earlier search does not end this one at once.
    control.stopRequested = false;
    OccurrenceSource& occurrences = c.occurrences;
    AnniversarySearch search(c.calendar,
        [&occurrences](QDate day, WalkDirection direction) -> const QStringList& {
            return occurrences.SelectDayEntriesOnWalk(day, direction);
        },
        { typed, dialog.WholeWord(), dialog.Down(), form.DisplayedDate() });
    // Each day shows its month and four-digit year, then lets events through, which is how
    // Storno's click gets handled mid-search.
    search.beforeDay = [&](QDate day) {
        progress->setMonthText(
            c.regional.monthName(day.month()) + u' ' + QStringLiteral("%1").arg(day.year(), 4, 10, QLatin1Char('0')));
        QCoreApplication::processEvents();
    };
    search.stopRequested = [&control] { return control.stopRequested; };
    // The progress window is hidden while the question is open; Cancel also sets the stop flag.
    search.continueAfterTenYears = [&] {
        progress->hide();
        const Answer answer = c.prompter.message(NavigationTexts::kNotFoundCaption,
            formatMessage(NavigationTexts::kGoOnQuestion, { typed }), MessageKind::Warning,
            { Answer::Ok, Answer::Cancel });
        if (answer != Answer::Ok) {
            control.stopRequested = true;
            return false;
        }
        progress->show();
        return true;
    };
    const AnniversarySearch::Result result = search.Run();
    if (result.found) {
        dialog.close();
        form.setTag(static_cast<int>(c.clock.today().daysTo(*result.found)));
        form.RenderDayPanel(false);
    } else if (!control.programEnding) {
        c.prompter.message(
            PrompterTexts::kCaption, NavigationTexts::kNotFound, MessageKind::Information, { Answer::Ok });
    }
}

} // namespace NavigationCommands
