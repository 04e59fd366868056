/*
 * Implements the panel and render commands, which show one day the way the widget's day panel
 * draws it. renderDay loads the user's occurrences into an engine and renders a DayPanel. panel
 * prints the panel's draw items as text lines, and render blends the picture onto the skin and
 * writes it as a PNG. makeApplication runs before any command and creates a QGuiApplication, which
 * font drawing needs, only when the command named on the line is marked as needing one.
 */
#include "cli/Cli.h"
#include "data/DataFile.h"
#include "data/DataFileLocations.h"
#include "data/OccurrenceEngine.h"
#include "panel/DayPainter.h"
#include "panel/DayPanel.h"
#include "panel/Skin.h"
#include "platform/Error.h"
#include "platform/FileAccess.h"
#include "platform/Registry.h"
#include "platform/SystemPaths.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QGuiApplication>
#include <cstdio>
#include <cstring>

using namespace CliTexts;
using DrawCommands::kPanelUsage;
using DrawCommands::kRenderUsage;

namespace {

// Only arguments starting with "--" are refused here. Positional arguments are left for the caller
// to count.
void noOptionsLeft(const CliContext& ctx, const char* usage)
{
    for (const QString& a : ctx.args)
        if (a.startsWith(QStringLiteral("--")))
            throw UsageError { formatMessage(kUnknownOptionUsage, { a, QString::fromUtf8(usage) }) };
}

QFont windowFont()
{
    // The flag passed to DayPanelFont says whether a Tahoma family is installed, matched without
    // regard to case.
    return DayPanelFont(QFontDatabase::families().contains(QStringLiteral("Tahoma"), Qt::CaseInsensitive));
}

// Renders the day as the widget would: the engine started for today, Tag = DATE - today.
struct Rendered {
    std::vector<DrawItem> items;
    QImage picture;
};

// finish: blend onto the skin drawn for `scale` (1, or 2 for a screen scaled by 2).
Rendered renderDay(CliContext& ctx, CliLocations& s, QDate date, bool finish, int scale = 1)
{
    // The engine loads occurrences for the clock's today, not for the requested date. The date is
    // reached through the day offset instead.
    OccurrenceEngine engine(ctx.clock, LocalFileAccess::instance(), &s.registry->currentUser());
    engine.setDataFiles(s.locations.publicDataFile, s.locations.privateDataFile, s.locations.packagesPath);
    engine.ReloadOccurrences(ctx.clock.today());
    EngineDaySource source(engine);
    // For example, a date 30 days after today gives a tag of 30, and the day before today gives
    // -1.
    const qint64 tag = ctx.clock.today().daysTo(date);
    // The 64-bit offset is range-checked before it is narrowed to the int that Render takes.
    if (tag < std::numeric_limits<int>::min() || tag > std::numeric_limits<int>::max())
        throw UsageError { formatMessage(kTooFar, { date.toString(Qt::ISODate) }) };
    DayPanel panel(ctx.regional);
    panel.setFont(windowFont());
    // Without finish no skin is set. The panel command uses only the items.
    if (finish)
        panel.setSkin(LoadSkin(scale));
    QImage picture = panel.Render(date, int(tag), ctx.calendar, source);
    return { panel.items(), std::move(picture) };
}

QString itemLine(const DrawItem& item)
{
    // Only the low 24 bits are kept, as six zero-padded hex digits. For example, 0xff00a0b0 prints
    // as "#00a0b0".
    const QString colour = QStringLiteral("#%1").arg(item.colour & 0xffffffu, 6, 16, QLatin1Char('0'));
    if (item.kind == DrawItem::Rule)
        return colour + QStringLiteral(" - ----");
    QString text = item.text;
    // Line breaks within an item become " | ", so each item stays on one output line. The field
    // after the colour is B for bold and - otherwise.
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" | "));
    return colour + (item.bold ? QStringLiteral(" B ") : QStringLiteral(" - ")) + text;
}
} // namespace

// Commands that draw text need a GUI application for the fonts; without a display it
// runs on the offscreen platform unless the user chose one.
std::unique_ptr<QCoreApplication> makeApplication(int& argc, char** argv, const QList<CliCommand>& commands)
{
    // A help text draws nothing: no platform, and none of its warnings on the terminal.
    for (int i = 1; i < argc; ++i) {
        // --help or -h anywhere on the line is enough to choose the plain core application.
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)
            return std::make_unique<QCoreApplication>(argc, argv);
    }
    // The values of --calendar and --today are skipped so they are not taken for the command name.
    // Other dash arguments are skipped alone.
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a == QStringLiteral("--calendar") || a == QStringLiteral("--today")) {
            ++i;
            continue;
        }
        if (a.startsWith(QStringLiteral("-")))
            continue;
        for (const CliCommand& c : commands) {
            if (c.needsGui && a == QString::fromUtf8(c.name)) {
                // The offscreen platform is set only when QT_QPA_PLATFORM is empty, so a platform
                // the user chose is kept.
                if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
                    qputenv("QT_QPA_PLATFORM", "offscreen");
                return std::make_unique<QGuiApplication>(argc, argv);
            }
        }
        // Only the first positional argument is checked, since it is the command name.
        break;
    }
    return std::make_unique<QCoreApplication>(argc, argv);
}

void addPanelCommands(QList<CliCommand>& commands)
{
    commands.append({ DrawCommands::kPanel, DrawCommands::kPanelHelp,
        [](CliContext& ctx) {
            CliLocations s = setUpLocations(ctx);
            noOptionsLeft(ctx, kPanelUsage);
            const QDate date = CliContext::parseIsoDate(ctx.single(kPanelUsage));
            for (const DrawItem& item : renderDay(ctx, s, date, false).items)
                ctx.out(itemLine(item));
            return 0;
        },
        true });
    commands.append({ DrawCommands::kRender, DrawCommands::kRenderHelp,
        [](CliContext& ctx) {
            CliLocations s = setUpLocations(ctx);
            const QStringList scales = ctx.takeOption(QStringLiteral("--scale"));
            noOptionsLeft(ctx, kRenderUsage);
            int scale = 1;
            if (!scales.isEmpty()) {
                // At most one --scale is accepted, and its value must be exactly "1" or "2". For
                // example, "12" and "1.0" are both refused.
                if (scales.size() > 1 || (scales.first() != u'1' && scales.first() != u'2'))
                    throw UsageError { formatMessage(kBadScale, { QString::fromUtf8(kRenderUsage) }) };
                scale = scales.first().toInt();
            }
            // After the options are removed, exactly DATE and PATH must remain.
            if (ctx.args.size() != 2)
                throw UsageError { formatMessage(kUsage, { QString::fromUtf8(kRenderUsage) }) };
            const QDate date = CliContext::parseIsoDate(ctx.args.at(0));
            const QString path = ctx.args.at(1);
            const Rendered r = renderDay(ctx, s, date, true, scale);
            // Encoded in memory, then written as every other file is: never through
            // another user's link, never torn.
            QByteArray png;
            QBuffer buffer(&png);
            // The PNG is encoded into memory first, so a failed encoding is reported with the
            // destination path and nothing is written.
            if (!r.picture.save(&buffer, "PNG"))
                throw DatorkaError(formatMessage(kCannotWrite, { path, buffer.errorString() }));
            WriteFileReplacing(LocalFileAccess::instance(), path, png);
            return 0;
        },
        true });
}
