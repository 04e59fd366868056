/*
 * Reads the command line and picks a desktop before the application exists. ReadKalendoCommandLine
 * stops at the first help or version switch, with text for stdout and run false. Only once Qt has
 * taken its options does a leftover argument become a usage error. FindDesktop keeps a platform
 * named by -platform or QT_QPA_PLATFORM, else probes X and then Wayland through the DesktopProbes
 * callbacks. Each failure goes into the problem text.
 */
#include "shell/CommandLine.h"
#include "platform/Error.h"

QString DatorkaVersionText()
{
    return QStringLiteral("Datorka " DATORKA_VERSION);
}

KalendoCommandLine ReadKalendoCommandLine(const QStringList& args, bool qtOptionsTaken, const QString& programName)
{
    KalendoCommandLine result;
    // Help and version win wherever they stand: "x --version" still prints the version.
    for (const QString& a : args) {
        if (a == QStringLiteral("--help") || a == QStringLiteral("-h")) {
            result.run = false;
            result.out = formatMessage(CommandLineTexts::kHelp, { programName });
            return result;
        }
        if (a == QStringLiteral("--version")) {
            result.run = false;
            result.out = DatorkaVersionText() + u'\n';
            return result;
        }
    }
    // On the first reading Qt's options are still present, so nothing is refused; afterwards only
    // the first leftover is named, e.g. {"--foo", "bar"} names "--foo", with exit code 2.
    if (qtOptionsTaken && !args.isEmpty()) {
        result.run = false;
        result.exitCode = kExitUsage;
        result.err = formatMessage(CommandLineTexts::kUnknownArgument, { programName, args.first(), programName });
    }
    return result;
}

namespace {
// The value after a Qt option ("-platform xcb"; Qt takes "--platform" as well).
QString optionValue(const QStringList& args, const QString& name)
{
    // i + 1 < size: a name in last place has no value and is skipped; the first match wins, so
    // "-platform a -platform b" gives "a".
    for (qsizetype i = 0; i + 1 < args.size(); ++i)
        if (args.at(i) == u'-' + name || args.at(i) == QStringLiteral("--") + name)
            return args.at(i + 1);
    return QString();
}
} // namespace

DesktopChoice FindDesktop(const QStringList& args, const DesktopProbes& probes)
{
    using namespace CommandLineTexts;
    // -display beats DISPLAY; an empty value after the option also falls back to the environment.
    QByteArray display = optionValue(args, QStringLiteral("display")).toLocal8Bit();
    if (display.isEmpty())
        display = probes.environment("DISPLAY");
    const QByteArray wayland = probes.environment("WAYLAND_DISPLAY");
    QStringList tried;
    const auto x11 = [&] {
        if (display.isEmpty()) {
            tried.append(kNoX11Display);
            return false;
        }
        if (probes.x11Answers(display))
            return true;
        tried.append(formatMessage(kX11NoAnswer, { QString::fromLocal8Bit(display) }));
        return false;
    };
    const auto waylandAnswers = [&] {
        if (probes.waylandAnswers(wayland))
            return true;
        tried.append(formatMessage(
            kWaylandNoAnswer, { wayland.isEmpty() ? QStringLiteral("wayland-0") : QString::fromLocal8Bit(wayland) }));
        return false;
    };

    // Offscreen, vnc and the like need no display to answer.
    const auto platformAnswers = [&](const QString& name) {
        // Only the part before ':' is compared, so "xcb:opt" probes X and "wayland-egl" probes
        // Wayland.
        const QString base = name.section(u':', 0, 0);
        if (base == QStringLiteral("xcb"))
            return x11();
        if (base.startsWith(QStringLiteral("wayland")))
            return waylandAnswers();
        return true;
    };

    DesktopChoice choice;
    QString chosen = optionValue(args, QStringLiteral("platform"));
    if (chosen.isEmpty())
        chosen = QString::fromLocal8Bit(probes.environment("QT_QPA_PLATFORM"));
    if (!chosen.isEmpty()) {
        // Names are tried in order. The first that answers returns with platform empty, so the
        // chosen setting stays in force.
        for (const QString& name : chosen.split(u';', Qt::SkipEmptyParts))
            if (platformAnswers(name))
                return choice;
    } else if (display.isEmpty() && wayland.isEmpty()) {
        tried.append(kNoDisplaySet);
    } else if (!display.isEmpty() && x11()) {
        if (!wayland.isEmpty())
            choice.platform = QByteArrayLiteral("xcb");
        return choice;
    } else if (!wayland.isEmpty() && waylandAnswers()) {
        return choice;
    }
    // Every tried name or display failed; the failures are joined in the order they were tried.
    choice.found = false;
    choice.problem = formatMessage(kNoDesktop, { tried.join(QStringLiteral(", ")) });
    return choice;
}
