#pragma once
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

class FileAccess;

// File operations whose safety matters: a file is replaced only by a complete new one
// (temporary file, flushed to the disk, then renamed over the old one), so a crash or
// a full disk never leaves half a file behind.
// The messages: %s the file, then the reason.
namespace FileSystemTexts {
inline const QString kCannotWrite = QStringLiteral("Nelze zapsat soubor „%s“: %s");
inline const QString kCannotRead = QStringLiteral("Nelze číst soubor „%s“: %s");
inline const QString kCannotCreate = QStringLiteral("Nelze vytvořit soubor „%s“: %s");
inline const QString kNoNumberLeft = QStringLiteral("všechna čísla jsou obsazena");
} // namespace FileSystemTexts

namespace FileSystem {

// Writes data to path through a temporary file in the same folder; the folder must
// exist. Raises DatorkaError naming the file and the system's reason.
void writeFileAtomically(const QString& path, const QByteArray& data);
void writeFileAtomically(FileAccess& files, const QString& path, const QByteArray& data);

// Copies source to target, replacing a file of that name the same atomic way.
// Raises DatorkaError naming the file and the reason; the source is never touched.
void copyFileReplacing(FileAccess& files, const QString& source, const QString& target);

// Gives the file at `path` a further name, `base` or, when that is taken, `base.2`,
// `base.3`, ...; nothing is ever overwritten and the file stays where it is (a hard link,
// a copy where the file system has none). Returns the name; raises DatorkaError.
QString keepNumberedCopy(const QString& path, const QString& base);

// Makes `path` a folder of the user's own that only the user may enter (0700), making
// its parents as needed. Whatever else is in its place, a symbolic link above all, is
// removed, never followed; a folder of another user, or one inside a folder that others
// may change, is refused. False with the reason in `error`.
bool makePrivateFolder(const QString& path, QString& error);
// Removes `path` with everything it holds. A link, in its place or inside, is removed
// itself; what it points to stays.
bool removeTree(const QString& path);

// What identifies one version of a file: when any part changes, the contents may have.
struct FileIdentity {
    bool isDirectory = false;
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0; // last modification, nanoseconds since the epoch
    std::int64_t changedNs = 0; // last status change where the platform has one
    std::uint64_t inode = 0; // 0 where the platform has none
    std::uint64_t device = 0;

    bool operator==(const FileIdentity&) const = default;
};

// The identity of whatever is at path, or nothing when nothing is there.
std::optional<FileIdentity> identify(const QString& path);

// The path made absolute and clean, for comparing two paths the user typed.
QString expandedPath(const QString& path);
// Whether two paths name one file: where both exist, by device and inode; otherwise by
// the expanded paths with their links resolved, letter case counting where the file
// system counts it. An empty path names no file.
bool samePath(const QString& a, const QString& b);

} // namespace FileSystem
