#pragma once
#include "platform/FileAccess.h"

#include <QMap>
#include <QStringList>

// Files in memory, with a switch that makes chosen mutating calls fail (create, write,
// flush, close, remove, rename, counted from 1), so every step of a save can be made to
// fail in turn. A failed write leaves half of its bytes, as a full disk would.
class MemoryFileAccess final : public FileAccess {
public:
    QMap<QString, QByteArray> files;
    QStringList trace; // every mutating call, "create path", "rename a -> b", ...
    QList<int> failCalls; // the calls that fail, counted from 1
    int calls = 0;
    QStringList readDenied; // paths that exist but cannot be read

    bool exists(const QString& path) const override { return files.contains(path); }

    bool readAll(const QString& path, QByteArray& out, QString& error) override
    {
        if (!files.contains(path)) {
            error = QStringLiteral("No such file or directory");
            return false;
        }
        if (readDenied.contains(path)) {
            error = QStringLiteral("Permission denied");
            return false;
        }
        out = files.value(path);
        return true;
    }

    class File final : public WritableFile {
    public:
        File(MemoryFileAccess& fs, QString path)
            : FFs(fs)
            , FPath(std::move(path))
        {
        }
        bool write(QByteArrayView data) override
        {
            if (FFs.step(QStringLiteral("write ") + FPath)) {
                FFs.files[FPath].append(data.first(data.size() / 2));
                return false;
            }
            FFs.files[FPath].append(data);
            return true;
        }
        bool flush() override { return !FFs.step(QStringLiteral("flush ") + FPath); }
        bool close() override { return !FFs.step(QStringLiteral("close ") + FPath); }
        QString errorString() const override { return QStringLiteral("No space left on device"); }

    private:
        MemoryFileAccess& FFs;
        QString FPath;
    };

    std::unique_ptr<WritableFile> create(const QString& path, QString& error) override
    {
        if (step(QStringLiteral("create ") + path)) {
            error = QStringLiteral("Permission denied");
            return nullptr;
        }
        files[path] = QByteArray();
        return std::make_unique<File>(*this, path);
    }

    bool remove(const QString& path, QString& error) override
    {
        if (step(QStringLiteral("remove ") + path) || !files.contains(path)) {
            error = QStringLiteral("Permission denied");
            return false;
        }
        files.remove(path);
        return true;
    }

    bool rename(const QString& from, const QString& to, QString& error) override
    {
        if (step(QStringLiteral("rename ") + from + QStringLiteral(" -> ") + to) || !files.contains(from)
            || files.contains(to)) {
            error = QStringLiteral("Permission denied");
            return false;
        }
        files[to] = files.take(from);
        return true;
    }

private:
    // Records the call; true when it is the one that must fail.
    bool step(const QString& what)
    {
        trace.append(what);
        return failCalls.contains(++calls);
    }
};
