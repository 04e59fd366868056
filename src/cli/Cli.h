#pragma once
#include "calendar/NameDayCalendar.h"
#include "platform/Clock.h"
#include "platform/Regional.h"

#include "data/Anniversary.h"
#include "data/DataFileLocations.h"
#include "platform/Error.h"
#include "platform/Registry.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

// The command line's messages: %s a text, %d a number, in order (formatMessage).
namespace CliTexts {
// --help: the head, one line per command, the tail.
inline const QString kHelpHead
    = QStringLiteral("Použití: datorka-cli [--calendar cz|sk] [--today RRRR-MM-DD] PŘÍKAZ [ARGUMENTY]\n"
                     "\n"
                     "České a slovenské svátky, státní svátky a výročí z příkazového řádku.\n"
                     "Data se píší RRRR-MM-DD, výstup je v UTF-8, chyby jdou na standardní chybový výstup.\n"
                     "\n"
                     "  --calendar cz|sk   kalendář svátků (bez přepínače podle jazyka uživatele)\n"
                     "  --today DATUM      datum, které se bere jako dnešek\n"
                     "  -h, --help         vypíše tuto nápovědu (PŘÍKAZ --help: použití příkazu)\n"
                     "  --version          vypíše verzi programu\n"
                     "\n"
                     "Příkazy:\n");
inline const QString kHelpTail
    = QStringLiteral("\n"
                     "Návratové kódy:\n"
                     "  0  hotovo\n"
                     "  1  chyba dat: soubor nelze přečíst nebo zapsat, je poškozený nebo heslo nesedí\n"
                     "  2  chybný příkazový řádek: neznámý příkaz nebo přepínač, chybné datum či rok\n");
// PŘÍKAZ --help.
inline const QString kCommandHelp = QStringLiteral("Použití: datorka-cli %s\n");
inline const QString kUsage = QStringLiteral("usage: datorka-cli %s");
inline const QString kUnknownOptionUsage = QStringLiteral("unknown option %s\nusage: datorka-cli %s");
inline const QString kUnknownOption = QStringLiteral("unknown option %s (see --help)");
inline const QString kUnknownCommand = QStringLiteral("unknown command '%s' (see --help)");
inline const QString kNeedsValue = QStringLiteral("%s needs a value");
inline const QString kBadCalendar = QStringLiteral("--calendar takes cz or sk, not '%s'");
inline const QString kBadDate = QStringLiteral("'%s' is not a date YYYY-MM-DD between 0001-01-01 and 9999-12-31");
inline const QString kBadYear = QStringLiteral("'%s' is not a year between 1 and 9999");
inline const QString kTooFar = QStringLiteral("'%s' is too far from today");
inline const QString kBadScale = QStringLiteral("--scale is 1 or 2\nusage: datorka-cli %s");
inline const QString kCannotStart = QStringLiteral("cannot start %s: %s");
inline const QString kCannotWrite = QStringLiteral("Cannot write %s: %s");
inline const QString kNotFound = QStringLiteral("Hledaný text nebyl nalezen");
inline const QString kEmptySearch = QStringLiteral("the text to search for is empty");
inline const QString kNoPasswordInput = QStringLiteral("cannot read the password from standard input");
inline const QString kEmptyPassword = QStringLiteral(
    "--password-stdin: the password is empty (--lock without --password-stdin locks the file for good)");
inline const QString kPasswordNotTypable = QStringLiteral(
    "--password-stdin: the password holds control characters (tab, escape, ...) that the password prompt cannot type");
inline const QString kPasswordNotCp1250
    = QStringLiteral("--password-stdin: the password holds characters a data file cannot store (code page 1250 only)");
inline const QString kPasswordTooLong = QStringLiteral("--password-stdin: the password is longer than %d characters");
inline const QString kPasswordWithoutLock = QStringLiteral("--password-stdin goes with --lock");
inline const QString kLockNeedsDataFile = QStringLiteral("--lock needs a data file (.dtx, .dat, .imp) as OUT");
inline const QString kKeptUnread = QStringLiteral("%s: kept unread: %d record(s)");
inline const QString kTextLosesLock
    = QStringLiteral("%s: a text file cannot hold the password lock of %s; written without it");
inline const QString kWrittenAsUtf8 = QStringLiteral(
    "%s: written as UTF-8 with a byte-order mark: in code page 1250 a name would not read back unchanged");
inline const QString kLineBreaks = QStringLiteral("%s: %d name(s) with a line break: written with a space instead");
inline const QString kTextLosesUnread
    = QStringLiteral("%s: a text file cannot hold the %d record(s) kept unread; they were not written");
inline const QString kUnreadNotExported = QStringLiteral("%s: kept unread, not exported: %d record(s)");
inline const QString kAfterLastYear
    = QStringLiteral("%d entry(ies) dated after the year %d not exported: iCalendar files are written up to that year");
inline const QString kNameDaysNotExported
    = QStringLiteral("%d name-day entry(ies) not exported: --watched exports the name days they highlight");
inline const QString kNameDaysWithoutDay
    = QStringLiteral("%d name-day entry(ies) not exported: the name-day calendar has no day for their names");
inline const QString kSkipped = QStringLiteral("%s: skipped \"%s\": %s");
inline const QString kBadFormat = QStringLiteral("--format takes text or json, not \"%s\"");
inline const int kMaxAgendaDays = 3660;
inline const QString kBadDays
    = QStringLiteral("--days needs a number of days from 1 to 3660 that ends by 9999-12-31, not \"%s\"");
inline const QString kBadAhead = QStringLiteral("--ahead needs a number of days from 0 to 30, not \"%s\"");
inline const QString kImported = QStringLiteral("%s: %d entry(ies) imported, %d component(s) skipped");
inline const QString kImportedContacts = QStringLiteral("%s: %d entry(ies) imported, %d contact(s) skipped");
inline const QString kPackageSkipped = QStringLiteral("package skipped: %s");
inline const QString kMergedInto = QStringLiteral("%s: merged into %s: %d entry(ies) added, %d already there");
inline const QString kInFile = QStringLiteral("%s: %s");
inline const QString kBadTimeout
    = QStringLiteral("--timeout needs a number of seconds from 1 to 3600, not \"%s\"\nusage: datorka-cli %s");
inline const QString kNoPublicFile = QStringLiteral("no public data file is chosen (--public FILE)");
// publish: what was sent, then one line per entry changed on the server meanwhile.
inline const QString kPublished = QStringLiteral("created %d, changed %d, deleted %d, unchanged %d");
inline const QString kChangedOnServer = QStringLiteral("changed on the server, kept there: %s");
} // namespace CliTexts

// Thrown for wrong usage or a bad argument: printed to stderr, exit code 2.
struct UsageError {
    QString message;
};

// What every command gets: the parsed global options and the loaded calendar.
struct CliContext {
    NameDayCalendar calendar;
    FixedClock clock;
    Regional regional;
    QStringList args; // the command's own arguments
    char** rawArguments = nullptr; // the whole command line as the system gave it

    void out(const QString& line) const; // one line of UTF-8 on stdout
    // Strict YYYY-MM-DD within 0001-01-01 .. 9999-12-31, else UsageError.
    static QDate parseIsoDate(const QString& text);
    // Removes "--name VALUE" pairs / "--flag" switches from args.
    QStringList takeOption(const QString& name);
    bool takeFlag(const QString& name);
    // The one remaining positional argument, else UsageError with the usage text.
    QString single(const char* usage);
};

// The settings files and the data locations as the widget uses them, with the command
// line's overrides --public FILE, --private FILE and --packages DIR taken from args.
// Damage messages of the settings files go to stderr; the command still runs.
struct CliLocations {
    std::unique_ptr<Registry> registry;
    DataFilePaths locations;
};
CliLocations setUpLocations(CliContext& ctx);

// The application a command runs in: datorka-cli-draw starts a GUI one for the commands
// that draw, datorka-cli never does.
class QCoreApplication;
struct CliCommand;
std::unique_ptr<QCoreApplication> makeApplication(int& argc, char** argv, const QList<CliCommand>& commands);

struct CliCommand {
    const char* name;
    const char* usage; // one line for --help
    std::function<int(CliContext&)> run;
    bool needsGui = false; // draws text: runs in a GUI application (offscreen by default)
};

// One line "datorka-cli: TEXT" on stderr.
void printError(const QString& text);
// A name that convert and the imports write as a data file (.dtx, .dat, .imp); any
// other name is a text file.
bool isDataFileName(const QString& file);
// The entries of a data or text file, with what a data file carries besides them.
struct Input {
    QList<TAnniversary> entries;
    std::optional<QString> passwordRecord;
    QByteArray passwordRecordValue; // as stored
    std::optional<double> headerDate;
    QList<QByteArray> unreadRecords; // records this version cannot read, as stored
    bool rejected = false; // a text line was rejected and reading stopped
};
// A data file with the overview's strict reader, never asking for the password; a text
// file with the import. A rejected line stops reading (or, with skipBadLines, is
// reported and skipped); every rejection goes to stderr.
Input readInput(CliContext& ctx, const QString& file, bool skipBadLines);

// What a written data file carries besides the entries.
struct OutputExtras {
    std::optional<QString> passwordRecord; // a new lock
    QByteArray keptLock; // the input's password record as stored, written before all else
    QString lockedSource; // the input that had a lock a text file cannot hold (said on stderr)
    std::optional<double> headerDate;
    QList<QByteArray> unreadRecords;
};
// Writes entries as a data file or a text file after the name, replacing the file; what a
// text file cannot hold, or holds differently, is said on stderr.
void writeEntriesFile(
    const CliContext& ctx, const QString& outFile, const QList<TAnniversary>& entries, const OutputExtras& extras = {});

// Commands, grouped by the capability that brings them.
void addCalendarCommands(QList<CliCommand>& commands);
// day, today, search, settings: the occurrence engine and the data locations.
void addEngineCommands(QList<CliCommand>& commands);
// entries, convert: data files and the text exchange format.
void addDataCommands(QList<CliCommand>& commands);
// panel, render: the day panel as the widget draws it. Drawing needs the GUI libraries,
// whose loading alone costs more than any other command; so datorka-cli itself carries
// only their usage and hands them to datorka-cli-draw, which carries every command.
void addPanelCommands(QList<CliCommand>& commands);
namespace DrawCommands {
inline const char* const kPanel = "panel";
inline const char* const kRender = "render";
inline const char* const kPanelUsage = "panel [--public FILE] [--private FILE] [--packages DIR] DATE";
inline const char* const kRenderUsage
    = "render [--public FILE] [--private FILE] [--packages DIR] [--scale 1|2] DATE OUT.png";
inline const char* const kPanelHelp
    = "panel [--public F] [--private F] [--packages DIR] DATE  co se kreslí na list dne: #rrggbb B|- TEXT";
inline const char* const kRenderHelp
    = "render [--public F] [--private F] [--packages DIR] [--scale 1|2] DATE OUT.png  obrázek dne, jak ho ukazuje "
      "Datorka (2: pro obrazovku se zvětšením 2)";
// The program that draws: next to datorka-cli in the build folder, in the widget's
// program folder when installed.
inline const char* const kDrawProgram = "datorka-cli-draw";
} // namespace DrawCommands
// export-ics, import-ics: calendars of other programs in the iCalendar format.
void addIcsCommands(QList<CliCommand>& commands);
// subscriptions, publish: calendars fetched over the network, the public list published.
// The network, TLS and keyring libraries cost every command their loading; so only
// datorka-cli-net carries their work, and the other two hand them to it.
void addSubscriptionCommands(QList<CliCommand>& commands);
namespace NetCommands {
inline const char* const kSubscriptions = "subscriptions";
inline const char* const kSubscriptionsHelp
    = "subscriptions list | add URL [--name NAME] [--user USER [--password-stdin]] | remove NAME | refresh "
      "[--timeout SECONDS] [--password-stdin]  odebírané kalendáře (refresh vypíše NÁZEV;ok|cached|failed;"
      "ZÁZNAMY;DŮVOD)";
inline const char* const kPublish = "publish";
inline const char* const kPublishHelp
    = "publish URL [--public FILE] [--user USER [--password-stdin]] [--timeout SECONDS]  zveřejní veřejný seznam "
      "jako kalendář na serveru CalDAV (jedna událost na záznam)";
// Next to datorka-cli in the build folder, in the widget's program folder when installed.
inline const char* const kNetProgram = "datorka-cli-net";
} // namespace NetCommands
// Becomes the helper program of that name (DrawCommands::kDrawProgram,
// NetCommands::kNetProgram) with the same arguments; returns only by raising the
// reason it could not start.
[[noreturn]] void becomeHelperProgram(const CliContext& ctx, const char* program);
