#pragma once
#include <QList>
#include <QString>

struct DataFilePaths;

// The texts and dialog settings of the commands of "&Datové soubory" (the handlers are
// TMainForm's, in DataFileCommands.cpp).
namespace DataFileTexts {
inline const QString kImportFilter
    = QStringLiteral("Datový soubor Datorka (*.dtx *.dat);;Textový soubor (*.txt *.csv);;Všechny soubory (*.*)");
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

inline const QString kICalendarFilter = QStringLiteral("Kalendář iCalendar (*.ics);;Všechny soubory (*.*)");
inline const QString kICalendarSuffix = QStringLiteral("ics");
inline const QString kMergeICalendarPrivateTitle
    = QStringLiteral("Vyberte kalendář (iCalendar) pro sloučení s osobními svátky a výročími");
inline const QString kMergeICalendarPublicTitle
    = QStringLiteral("Vyberte kalendář (iCalendar) pro sloučení s veřejnými svátky a výročími");
// What a merge of a calendar took and what it passed over.
inline const QString kICalendarNothingToMerge = QStringLiteral("V kalendáři \"%s\" není nic, co by šlo sloučit.");
inline const QString kICalendarMerged = QStringLiteral("Z kalendáře \"%s\" bylo načteno záznamů: %s.");
inline const QString kICalendarSkipped = QStringLiteral("Vynechané komponenty (%s):");
inline const QString kICalendarSkippedLine = QStringLiteral("\"%s\": %s");
inline const QString kICalendarSkippedMore = QStringLiteral("… a dalších %s.");
// How many passed-over components the message names; the rest are counted.
inline constexpr int kICalendarSkippedShown = 15;

// An export over the other data file would replace its entries with these.
inline const QString kExportOverPublicFile
    = QStringLiteral("Osobní svátky a výročí nelze exportovat do souboru veřejných svátků a výročí.");
inline const QString kExportOverPrivateFile
    = QStringLiteral("Veřejné svátky a výročí nelze exportovat do souboru osobních svátků a výročí.");
// A password not given part-way: what was read is not the whole file.
inline const QString kExportNotAllRead
    = QStringLiteral("Soubor \"%s\" se nepodařilo celý načíst, proto nebyl exportován.");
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
