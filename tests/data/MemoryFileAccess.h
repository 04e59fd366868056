#pragma once
#include "platform/FileAccess.h"

#include <QMap>
#include <QStringList>

// Files in memory, with switches that make chosen mutating calls fail (create, write,
// flush, close, link, replace, remove, counted from 1) or stop the program dead before
// the call, as a SIGKILL would: nothing after it runs, not even the clean-up. A failed
// write leaves half of its bytes, as a full disk would. Unique names are the prefix
// with ".1", ".2", ... (the first one free).
class MemoryFileAccess final : public FileAccess {
public:
    // Thrown where the program "dies".
    struct Killed { };

    QMap<QString, QByteArray> files;
    QMap<QString, FileKind> others; // paths that hold no regular file (a folder, a FIFO)
    QStringList trace; // every mutating call, "create path", "replace a -> b", ...
    QList<int> failCalls; // the calls that fail, counted from 1
    int killAt = 0; // the call before which the program dies, counted from 1; 0: never
    int calls = 0;
    QStringList readDenied; // paths that exist but cannot be read
    QStringList readOnly; // paths that exist but may not be replaced

    FileKind kind(const QString& path) const override
    {
        if (files.contains(path))
            return FileKind::Regular;
        return others.value(path, FileKind::Missing);
    }

    bool readAll(const QString& path, QByteArray& out, QString& error, qint64 limit = kMaxDataFileSize) override
    {
        if (kind(path) != FileKind::Regular) {
            error = NotAFileReason(kind(path));
            return false;
        }
        if (readDenied.contains(path)) {
            error = QStringLiteral("Permission denied");
            return false;
        }
        if (files.value(path).size() > limit) {
            error = TooLargeReason(limit);
            return false;
        }
        out = files.value(path);
        return true;
    }

    QString replaceRefusal(const QString& path) const override
    {
        if (kind(path) != FileKind::Missing && kind(path) != FileKind::Regular)
            return NotAFileReason(kind(path));
        if (readOnly.contains(path))
            return QStringLiteral("Soubor je jen pro čtení: nesmíte jej měnit.");
        return QString();
    }

    class File final : public WritableFile {
    public:
        File(MemoryFileAccess& fs, QString path)
            : WritableFile(std::move(path))
            , FFs(fs)
        {
        }
        bool write(QByteArrayView data) override
        {
            if (FFs.step(QStringLiteral("write ") + path())) {
                FFs.files[path()].append(data.first(data.size() / 2));
                return false;
            }
            FFs.files[path()].append(data);
            return true;
        }
        bool flush() override { return !FFs.step(QStringLiteral("flush ") + path()); }
        bool close() override { return !FFs.step(QStringLiteral("close ") + path()); }
        QString errorString() const override { return QStringLiteral("No space left on device"); }

    private:
        MemoryFileAccess& FFs;
    };

    std::unique_ptr<WritableFile> createUnique(const QString& prefix, const QString&, QString& error) override
    {
        const QString name = uniqueName(prefix);
        if (step(QStringLiteral("create ") + name)) {
            error = QStringLiteral("Permission denied");
            return nullptr;
        }
        files[name] = QByteArray();
        return std::make_unique<File>(*this, name);
    }

    std::optional<QString> duplicate(const QString& existing, const QString& prefix, QString& error) override
    {
        const QString name = uniqueName(prefix);
        if (step(QStringLiteral("link ") + existing + QStringLiteral(" -> ") + name) || !files.contains(existing)) {
            error = QStringLiteral("Permission denied");
            return std::nullopt;
        }
        files[name] = files.value(existing);
        return name;
    }

    bool replace(const QString& from, const QString& to, QString& error) override
    {
        if (step(QStringLiteral("replace ") + from + QStringLiteral(" -> ") + to) || !files.contains(from)
            || others.contains(to)) {
            error = QStringLiteral("Permission denied");
            return false;
        }
        files[to] = files.take(from);
        return true;
    }

    QStringList fileNames(const QString& folder, const QString& suffix) const override
    {
        QStringList out;
        for (auto it = files.keyBegin(); it != files.keyEnd(); ++it)
            if (it->startsWith(folder) && !it->mid(folder.size()).contains(u'/')
                && it->endsWith(suffix, Qt::CaseInsensitive))
                out.append(it->mid(folder.size()));
        return out;
    }
    bool createNew(const QString& path, QByteArrayView bytes, QString& error) override
    {
        if (step(QStringLiteral("create ") + path) || kind(path) != FileKind::Missing) {
            error = QStringLiteral("File exists");
            return false;
        }
        files[path] = bytes.toByteArray();
        return true;
    }
    bool rename(const QString& from, const QString& to, QString& error) override
    {
        if (step(QStringLiteral("rename ") + from + QStringLiteral(" -> ") + to) || !files.contains(from)
            || kind(to) != FileKind::Missing) {
            error = QStringLiteral("Permission denied");
            return false;
        }
        files[to] = files.take(from);
        return true;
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

    // The names that are no file the test put there: temporary files left behind.
    QStringList namesStartingWith(const QString& prefix) const
    {
        QStringList names;
        for (auto it = files.keyBegin(); it != files.keyEnd(); ++it)
            if (it->startsWith(prefix))
                names.append(*it);
        return names;
    }

private:
    QString uniqueName(const QString& prefix) const
    {
        for (int n = 1;; ++n) {
            const QString name = prefix + u'.' + QString::number(n);
            if (!files.contains(name) && !others.contains(name))
                return name;
        }
    }

    // Records the call; true when it is the one that must fail.
    bool step(const QString& what)
    {
        ++calls;
        if (calls == killAt)
            throw Killed {};
        trace.append(what);
        return failCalls.contains(calls);
    }
};
