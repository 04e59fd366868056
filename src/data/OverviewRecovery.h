#pragma once
#include "data/EntryDocument.h"

#include <QDateTime>
#include <optional>

class FileAccess;

// Unsaved edits of the overview kept for the next start, in case the program cannot stay
// open to ask about them (the session ended, the X server went away, the process was
// killed). One file in a folder of the user's own (0700), itself readable by the user
// alone (0600), replaced atomically at every write.
//
//   OverviewRecovery recovery(files, stateFolder());
//   recovery.write({ clock.now(), document.snapshot() });  // shortly after each edit
//   recovery.remove();                                    // saved, or discarded by the user
//   if (auto kept = recovery.read())                      // at the next start
//       document.restore(kept->document);
class OverviewRecovery {
public:
    struct Kept {
        QDateTime savedAt; // when the edits were kept
        EntryDocument::Snapshot document;
    };

    // `fileName`: the overview's file unless given (a package's, packageFileName()).
    OverviewRecovery(FileAccess& files, QString folder, const QString& fileName = QString());

    // The file of a package's unsaved edits: its name spelt in hexadecimal, so that no
    // name can lead anywhere else.
    static QString packageFileName(const QString& packageName);

    const QString& folder() const { return FFolder; }
    const QString& file() const { return FFile; }
    bool exists() const;
    // Raises DatorkaError (naming the file) when the folder or the file cannot be written.
    void write(const Kept& kept);
    // Nothing when there is no file; raises DatorkaError naming the file when it cannot
    // be read or is no recovery file of this program. A bad file is never removed here.
    std::optional<Kept> read() const;
    // Raises DatorkaError when a file that is there cannot be removed.
    void remove();

    static QByteArray encode(const Kept& kept);
    // Raises DatorkaError with the reason.
    static Kept decode(const QByteArray& bytes);

private:
    FileAccess& FFiles;
    QString FFolder;
    QString FFile;
};

namespace OverviewRecoveryTexts {
inline const QString kFileName = QStringLiteral("neulozeny-prehled.json");
inline const QString kPackageFilePrefix = QStringLiteral("neulozeny-balicek-");
// When the edits were kept, in the questions that offer them.
inline const QString kTimeFormat = QStringLiteral("d. M. yyyy H:mm");
inline const QString kCannotRead = QStringLiteral("Soubor neuložených změn „%s“ nelze přečíst: %s");
inline const QString kCannotWrite = QStringLiteral("Neuložené změny nelze uchovat v souboru „%s“: %s");
inline const QString kNotRecovery = QStringLiteral("není to soubor neuložených změn této verze programu.");
inline const QString kDamaged = QStringLiteral("je poškozený (%s).");
} // namespace OverviewRecoveryTexts
