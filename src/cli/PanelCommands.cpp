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
#include <cstdio>

using namespace CliTexts;

namespace {
const char* const kPanelUsage = "panel [--public FILE] [--private FILE] [--packages DIR] DATE";
const char* const kRenderUsage = "render [--public FILE] [--private FILE] [--packages DIR] [--scale 1|2] DATE OUT.png";

void noOptionsLeft(const CliContext& ctx, const char* usage)
{
    for (const QString& a : ctx.args)
        if (a.startsWith(QStringLiteral("--")))
            throw UsageError { formatMessage(kUnknownOptionUsage, { a, QString::fromUtf8(usage) }) };
}

QFont windowFont()
{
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
    OccurrenceEngine engine(ctx.clock, LocalFileAccess::instance(), &s.registry->currentUser());
    engine.setDataFiles(s.locations.publicDataFile, s.locations.privateDataFile, s.locations.packagesPath);
    engine.ReloadOccurrences(ctx.clock.today());
    EngineDaySource source(engine);
    const qint64 tag = ctx.clock.today().daysTo(date);
    if (tag < std::numeric_limits<int>::min() || tag > std::numeric_limits<int>::max())
        throw UsageError { formatMessage(kTooFar, { date.toString(Qt::ISODate) }) };
    DayPanel panel(ctx.regional);
    panel.setFont(windowFont());
    if (finish)
        panel.setSkin(LoadSkin(scale));
    QImage picture = panel.Render(date, int(tag), ctx.calendar, source);
    return { panel.items(), std::move(picture) };
}

QString itemLine(const DrawItem& item)
{
    const QString colour = QStringLiteral("#%1").arg(item.colour & 0xffffffu, 6, 16, QLatin1Char('0'));
    if (item.kind == DrawItem::Rule)
        return colour + QStringLiteral(" - ----");
    QString text = item.text;
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" | "));
    return colour + (item.bold ? QStringLiteral(" B ") : QStringLiteral(" - ")) + text;
}
} // namespace

void addPanelCommands(QList<CliCommand>& commands)
{
    commands.append(
        { "panel", "panel [--public F] [--private F] [--packages DIR] DATE  co se kreslí na list dne: #rrggbb B|- TEXT",
            [](CliContext& ctx) {
                CliLocations s = setUpLocations(ctx);
                noOptionsLeft(ctx, kPanelUsage);
                const QDate date = CliContext::parseIsoDate(ctx.single(kPanelUsage));
                for (const DrawItem& item : renderDay(ctx, s, date, false).items)
                    ctx.out(itemLine(item));
                return 0;
            },
            true });
    commands.append({ "render",
        "render [--public F] [--private F] [--packages DIR] [--scale 1|2] DATE OUT.png  obrázek dne, jak ho ukazuje "
        "Datorka (2: pro obrazovku se zvětšením 2)",
        [](CliContext& ctx) {
            CliLocations s = setUpLocations(ctx);
            const QStringList scales = ctx.takeOption(QStringLiteral("--scale"));
            noOptionsLeft(ctx, kRenderUsage);
            int scale = 1;
            if (!scales.isEmpty()) {
                if (scales.size() > 1 || (scales.first() != u'1' && scales.first() != u'2'))
                    throw UsageError { formatMessage(kBadScale, { QString::fromUtf8(kRenderUsage) }) };
                scale = scales.first().toInt();
            }
            if (ctx.args.size() != 2)
                throw UsageError { formatMessage(kUsage, { QString::fromUtf8(kRenderUsage) }) };
            const QDate date = CliContext::parseIsoDate(ctx.args.at(0));
            const QString path = ctx.args.at(1);
            const Rendered r = renderDay(ctx, s, date, true, scale);
            // Encoded in memory, then written as every other file is: never through
            // another user's link, never torn.
            QByteArray png;
            QBuffer buffer(&png);
            if (!r.picture.save(&buffer, "PNG"))
                throw DatorkaError(formatMessage(kCannotWrite, { path, buffer.errorString() }));
            WriteFileReplacing(LocalFileAccess::instance(), path, png);
            return 0;
        },
        true });
}
