#pragma once
#include <QString>
#include <QStringList>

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
                     "  3  program už běží, ale neodpověděl (například je zastavený)\n");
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
enum KalendoExit { kExitDone = 0, kExitCannotStart = 1, kExitUsage = 2, kExitNoAnswer = 3 };

// args without the program's name. qtOptionsTaken: the application has removed Qt's
// own options, so every remaining argument is the program's.
// programName: the name the program was started by (an installation starts it as
// "datorka").
KalendoCommandLine ReadKalendoCommandLine(
    const QStringList& args, bool qtOptionsTaken, const QString& programName = QStringLiteral("Kalendo"));

// "Datorka 2.0.0" and the like: the program's name and version.
QString DatorkaVersionText();
