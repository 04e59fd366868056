#pragma once
#include <QList>
#include <QString>

struct DataFilePaths;

struct CommandContext;

// The texts and dialog settings of the commands of "&Datové soubory".
namespace DataFileTexts {
inline const QString kImportFilter
    = QStringLiteral("Datový soubor Datorka (*.dtx *.dat *.imp);;Textový soubor (*.txt *.csv);;Všechny soubory (*.*)");
inline const QString kTextFilter = QStringLiteral("Textový soubor (*.txt);;Všechny soubory (*.*)");
inline const QString kTextSuffix = QStringLiteral("txt");

inline const QString kPackagesFolderCaption = QStringLiteral("Umístění balíčků svátků a výročí");
inline const QString kImportPrivateTitle = QStringLiteral("Vyberte soubor pro import osobních svátků a výročí");
inline const QString kImportPublicTitle = QStringLiteral("Vyberte soubor pro import veřejných svátků a výročí");
inline const QString kMergePrivateTitle
    = QStringLiteral("Vyberte soubor pro sloučení se souborem osobních svátků a výročí");
inline const QString kMergePublicTitle
    = QStringLiteral("Vyberte soubor pro sloučení se souborem veřejných svátků a výročí");
inline const QString kExportPrivateTitle = QStringLiteral("Export osobních svátků a výročí");
inline const QString kExportPublicTitle = QStringLiteral("Export veřejných svátků a výročí");
inline const QString kExportPrivateName = QStringLiteral("Osobní svátky a výročí");
inline const QString kExportOfUser = QStringLiteral(" uživatele ");
inline const QString kExportPublicName = QStringLiteral("Veřejné svátky a výročí");

// An export over a file the program reads would replace its entries (or lock) with
// something else: never, whichever export it is.
inline const QString kExportOverProgramFile = QStringLiteral(
    "Do souboru \"%s\" nelze exportovat: program ho používá jako datový soubor nebo balíček. Zvolte jiný soubor.");
// A password not given part-way: what was read is not the whole file.
inline const QString kExportNotAllRead
    = QStringLiteral("Soubor \"%s\" se nepodařilo celý načíst, proto nebyl exportován.");
// A merge takes only what the list lacks: merging a file twice doubles nothing.
inline const QString kMergeSkippedRepeats
    = QStringLiteral("Ze souboru \"%s\" se nepřidaly záznamy, které seznam už obsahuje (%s).");
// Unsaved edits of the overview kept by an earlier run. The time reads as Czech writes
// it, "13. 12. 2026 18:45": when the edits were made says more than a file name, since
// the overview holds both data files.
inline const QString kRecoveryQuestion
    = QStringLiteral("Při posledním ukončení programu zůstaly v přehledu výročí neuložené změny.\n\n"
                     "Obnovit neuložené změny z %s?\n\n"
                     "„Ne“ je zahodí, „Storno“ je ponechá do příštího spuštění.");
// The progress window while the chosen file of an import or merge loads.
inline const QString kLoadProgressCaption = QStringLiteral("Načítám záznamy");
inline const QString kLoadProgress = QStringLiteral("%s záznamů");
} // namespace DataFileTexts

// The four ways a chosen file joins the data files in the overview before the user
// stores the result.
enum class ImportKind { ImportPrivate, ImportPublic, MergePrivate, MergePublic };

// One file loaded into the overview: as public or private rows, taking its header date
// or not.
struct ImportStep {
    QString file;
    bool isPublic = false;
    bool takeHeaderDate = false;
    bool operator==(const ImportStep&) const = default;
};

// The files to load, in order, after the overview has been emptied. A data file that
// is not defined is left out.
// - import private: the public file (its header date), the chosen file as private rows;
// - import public: the chosen file as public rows (its header date), the private file;
// - merge private: the public file (its header date), the private file, the chosen one
//   as private rows;
// - merge public: the public file, the chosen one as public rows (the header date of
//   each, so the chosen file's counts), the private file.
QList<ImportStep> ImportLoadOrder(ImportKind kind, const QString& chosen, const DataFilePaths& paths);

// The commands of "&Datové soubory" that work on the data files, and the overview.
namespace DataFileCommands {
// Raises DatorkaError when `target` is the public or private data file or a package in
// use (under any name): every export calls it before it writes.
void RefuseProgramFile(const CommandContext& c, const QString& target);
// A new place for the private or public data file, read at once and stored; a refused or
// unreadable choice leaves the previous place, without a word.
void BrowseForDataFile(const CommandContext& c, bool isPublic);
// A new packages folder, stored first: when it cannot be, nothing changes.
void BrowseForPackagesPath(const CommandContext& c);
// Import and merge: the chosen file joins the data files in the overview, which asks to
// store the result when it closes.
void Import(const CommandContext& c, ImportKind kind);
// The private or the public entries as a data or text file.
void Export(const CommandContext& c, bool isPublic);
// "&Přehled výročí": the overview editor, then the widget shows what it stored.
void OpenOverview(const CommandContext& c);
// Offers the unsaved edits an earlier run kept (nothing when there are none): "Ano" opens
// the overview with them, marked changed; "Ne" removes them; "Storno" keeps them for
// later. A file that cannot be read is named in a message and stays. True when the
// overview was opened.
bool OfferRecovery(const CommandContext& c);
} // namespace DataFileCommands
