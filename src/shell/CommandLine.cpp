#include "shell/CommandLine.h"

QString DatorkaVersionText()
{
    return QStringLiteral("Datorka " DATORKA_VERSION);
}

namespace {
QString helpText(const QString& programName)
{
    return QStringLiteral("Použití: %1 [--help | --version]\n"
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
                          "  0  program skončil (příkazem Konec, odhlášením, nebo vyvolal již běžící kopii)\n"
                          "  1  knihovna Infopak vedle programu chybí nebo nepatří k této verzi\n"
                          "  2  chybný příkazový řádek\n")
        .arg(programName);
}
} // namespace

KalendoCommandLine ReadKalendoCommandLine(const QStringList& args, bool qtOptionsTaken, const QString& programName)
{
    KalendoCommandLine result;
    for (const QString& a : args) {
        if (a == QStringLiteral("--help") || a == QStringLiteral("-h")) {
            result.run = false;
            result.out = helpText(programName);
            return result;
        }
        if (a == QStringLiteral("--version")) {
            result.run = false;
            result.out = DatorkaVersionText() + u'\n';
            return result;
        }
    }
    if (qtOptionsTaken && !args.isEmpty()) {
        result.run = false;
        result.exitCode = kExitUsage;
        result.err = QStringLiteral("%1: neznámý přepínač nebo argument „%2“ (viz %1 --help)\n")
                         .arg(programName, args.first());
    }
    return result;
}
