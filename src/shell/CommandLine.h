#pragma once
#include <QString>
#include <QStringList>
#include <functional>

// %s: the name the program was started by.
namespace CommandLineTexts {
inline const QString kHelp
    = QStringLiteral("Použití: %s [--help | --version]\n"
                     "\n"
                     "Datorka je kalendář na plochu: na listu papíru ukazuje, kdo má dnes svátek, státní\n"
                     "svátky, významné dny a výročí z vašich souborů, v oznamovací oblasti dnešní přehled.\n"
                     "Bez přepínačů se program spustí; běží-li už, vyvolá běžící kopii do popředí a skončí.\n"
                     "\n"
                     "  -h, --help     vypíše tuto nápovědu a skončí\n"
                     "      --version  vypíše verzi programu a skončí\n"
                     "\n"
                     "Platí také přepínače knihovny Qt, například -platform xcb nebo -display :1.\n"
                     "\n"
                     "Návratové kódy:\n"
                     "  0  program skončil (příkazem Konec, odhlášením, nebo vyvolal již běžící kopii,\n"
                     "     která to potvrdila)\n"
                     "  1  program nelze spustit: knihovna Infopak vedle programu chybí nebo nepatří\n"
                     "     k této verzi, nebo nelze založit značku, že program už běží\n"
                     "  2  chybný příkazový řádek\n"
                     "  3  program už běží, ale neodpověděl (například je zastavený)\n"
                     "  4  nenašel pracovní plochu (displej X ani Wayland neodpovídá)\n");
// No display answers: %s what was tried.
inline const QString kNoDesktop
    = QStringLiteral("Program Datorka nenašel pracovní plochu, na které by se ukázal: %s.\n"
                     "Spusťte jej v grafickém prostředí; v terminálu odpoví na dotazy datorka-cli.\n");
inline const QString kNoDisplaySet = QStringLiteral("proměnné DISPLAY ani WAYLAND_DISPLAY nejsou nastaveny");
inline const QString kNoX11Display = QStringLiteral("proměnná DISPLAY není nastavena");
// %s: the display.
inline const QString kX11NoAnswer = QStringLiteral("displej X „%s“ neodpovídá");
inline const QString kWaylandNoAnswer = QStringLiteral("Wayland „%s“ neodpovídá");
inline const QString kUnknownArgument = QStringLiteral("%s: neznámý přepínač nebo argument „%s“ (viz %s --help)\n");
} // namespace CommandLineTexts

// What Kalendo does with its command line. It is read twice: before the application
// exists, so that --help and --version work without a display, and again once Qt has
// taken its own options (-platform, -display, ...), so that anything left is refused.
struct KalendoCommandLine {
    bool run = true; // false: print, then end with exitCode
    int exitCode = 0;
    QString out; // for stdout
    QString err; // for stderr
};

// Exit codes of Kalendo, also told by --help.
enum KalendoExit { kExitDone = 0, kExitCannotStart = 1, kExitUsage = 2, kExitNoAnswer = 3, kExitNoDesktop = 4 };

// args without the program's name. qtOptionsTaken: the application has removed Qt's
// own options, so every remaining argument is the program's.
// programName: the name the program was started by (an installation starts it as
// "datorka").
KalendoCommandLine ReadKalendoCommandLine(
    const QStringList& args, bool qtOptionsTaken, const QString& programName = QStringLiteral("Kalendo"));

// "Datorka 2.0.0" and the like: the program's name and version.
QString DatorkaVersionText();

// The desktop the widget starts on, decided before the application exists.
struct DesktopChoice {
    bool found = true;
    QByteArray platform; // for QT_QPA_PLATFORM when not empty
    QString problem; // for stderr when nothing was found
};
struct DesktopProbes {
    std::function<QByteArray(const char*)> environment; // a variable, empty when unset
    std::function<bool(const QByteArray&)> x11Answers; // the display
    std::function<bool(const QByteArray&)> waylandAnswers; // WAYLAND_DISPLAY
};
// A platform chosen with -platform or QT_QPA_PLATFORM is kept; it counts as found when
// one of its names is no display (offscreen, vnc, ...) or its display answers. Otherwise
// an X display that answers (XWayland too: Wayland does not let a window place itself,
// so with both the widget takes X), else a Wayland one. args: without the program's name.
DesktopChoice FindDesktop(const QStringList& args, const DesktopProbes& probes);
