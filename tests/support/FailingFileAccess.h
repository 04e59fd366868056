/*
 * Passes every call through to the one shared LocalFileAccess. The five write operations listed in
 * `failing` go through fails() first, and on a match they return failure with the error set and
 * never reach the disk. Reads and queries (kind, readAll, openForReading, writeTarget,
 * replaceRefusal, fileNames, syncFolder, removeLeftovers) never fail here. Only readAll records
 * its path; openForReading does not.
 */
#pragma once
#include "platform/FileAccess.h"

#include <QSet>
#include <QStringList>

// The real disk, except that the operations named in `failing` ("createUnique",
// "createNew", "rename", "replace", "remove", "duplicate") fail as on a full disk,
// before they touch anything: the fault injection for commands that read and write
// real files. Every file read whole is recorded in `read`, which tells a test whether a
// file was read again.
class FailingFileAccess final : public FileAccess {
public:
    // Names must match the strings passed to fails() exactly; any other name has no effect. Set it
    // before the command under test runs.
    QSet<QString> failing;
    // A path read twice shows up twice, so a test can count repeated reads.
    QStringList read;

    FileKind kind(const QString& path) const override { return disk().kind(path); }
    bool readAll(const QString& path, QByteArray& out, QString& error, qint64 limit = kMaxDataFileSize) override
    {
        // Recorded before the disk is asked, so a read that then fails is still listed.
        read.append(path);
        return disk().readAll(path, out, error, limit);
    }
    std::unique_ptr<ReadableFile> openForReading(const QString& path, QString& error) override
    {
        return disk().openForReading(path, error);
    }
    bool writeTarget(const QString& path, QString& target, QString& error) override
    {
        return disk().writeTarget(path, target, error);
    }
    QString replaceRefusal(const QString& path) const override { return disk().replaceRefusal(path); }
    std::unique_ptr<WritableFile> createUnique(const QString& prefix, const QString& likeFile, QString& error) override
    {
        // On a listed failure it returns null without calling the disk, so no temporary file is
        // made.
        return fails(QStringLiteral("createUnique"), error) ? nullptr : disk().createUnique(prefix, likeFile, error);
    }
    std::optional<QString> duplicate(const QString& existing, const QString& prefix, QString& error) override
    {
        if (fails(QStringLiteral("duplicate"), error))
            return std::nullopt;
        return disk().duplicate(existing, prefix, error);
    }
    bool replace(const QString& from, const QString& to, QString& error) override
    {
        // The && skips disk().replace when fails() is true, so both files stay as they were.
        return !fails(QStringLiteral("replace"), error) && disk().replace(from, to, error);
    }
    bool remove(const QString& path, QString& error) override
    {
        return !fails(QStringLiteral("remove"), error) && disk().remove(path, error);
    }
    QStringList fileNames(const QString& folder, const QString& suffix) const override
    {
        return disk().fileNames(folder, suffix);
    }
    bool createNew(const QString& path, QByteArrayView bytes, QString& error) override
    {
        return !fails(QStringLiteral("createNew"), error) && disk().createNew(path, bytes, error);
    }
    bool rename(const QString& from, const QString& to, QString& error) override
    {
        return !fails(QStringLiteral("rename"), error) && disk().rename(from, to, error);
    }
    void syncFolder(const QString& path) override { disk().syncFolder(path); }
    void removeLeftovers(const QStringList& prefixes) override { disk().removeLeftovers(prefixes); }

private:
    // Every instance shares this one LocalFileAccess, so the fake keeps no disk state of its own.
    static LocalFileAccess& disk() { return LocalFileAccess::instance(); }
    bool fails(const QString& operation, QString& error) const
    {
        if (!failing.contains(operation))
            return false;
        // Every failing operation reports this same text, whichever one it is.
        error = QStringLiteral("No space left on device");
        return true;
    }
};
