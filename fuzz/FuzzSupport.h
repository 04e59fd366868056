#pragma once
// Shared pieces of the fuzz targets: files in memory and a prompter that answers
// everything, so a whole load runs without a user.
#include "platform/FileAccess.h"
#include "platform/Prompter.h"

#include <QMap>
#include <cstdio>
#include <cstdlib>

class FuzzFiles final : public FileAccess {
public:
    // Path to full contents: a key that is present is a regular file, and an absent key is a
    // missing one.
    QMap<QString, QByteArray> files;

    FileKind kind(const QString& path) const override
    {
        return files.contains(path) ? FileKind::Regular : FileKind::Missing;
    }
    bool readAll(const QString& path, QByteArray& out, QString& error, qint64 limit = kMaxDataFileSize) override
    {
        // A file over the limit fails with the same error as an absent one: with a limit of 10, an
        // 11-byte file cannot be read.
        if (!files.contains(path) || files.value(path).size() > limit) {
            error = QStringLiteral("No such file");
            return false;
        }
        out = files.value(path);
        return true;
    }
    QString replaceRefusal(const QString&) const override { return QString(); }
    // Holds a reference to the map entry, so each write shows up at once under that name. Flush
    // and close have nothing to do and always succeed.
    class File final : public WritableFile {
    public:
        File(const QString& path, QByteArray& target)
            : WritableFile(path)
            , FTarget(target)
        {
        }
        bool write(QByteArrayView data) override
        {
            FTarget.append(data);
            return true;
        }
        bool flush() override { return true; }
        bool close() override { return true; }
        QString errorString() const override { return {}; }

    private:
        QByteArray& FTarget;
    };
    std::unique_ptr<WritableFile> createUnique(const QString& prefix, const QString&, QString&) override
    {
        // The name is only prefix plus ".tmp", so a second call with the same prefix empties the
        // earlier file.
        const QString name = prefix + QStringLiteral(".tmp");
        files[name] = QByteArray();
        return std::make_unique<File>(name, files[name]);
    }
    std::optional<QString> duplicate(const QString& existing, const QString& prefix, QString&) override
    {
        const QString name = prefix + QStringLiteral(".dup");
        // If `existing` is absent, the copy is empty bytes and the name is still returned.
        files[name] = files.value(existing);
        return name;
    }
    bool replace(const QString& from, const QString& to, QString&) override
    {
        if (!files.contains(from))
            return false;
        // Unlike rename below, this overwrites `to` when it already exists.
        files[to] = files.take(from);
        return true;
    }
    bool remove(const QString& path, QString&) override { return files.remove(path) > 0; }
    QStringList fileNames(const QString&, const QString&) const override { return {}; }
    bool createNew(const QString& path, QByteArrayView bytes, QString&) override
    {
        if (files.contains(path))
            return false;
        files[path] = bytes.toByteArray();
        return true;
    }
    bool rename(const QString& from, const QString& to, QString&) override
    {
        if (!files.contains(from) || files.contains(to))
            return false;
        files[to] = files.take(from);
        return true;
    }
};

// Answers every box with Ignore/OK and the password prompt with a fixed text.
class FuzzPrompter final : public Prompter {
public:
    Answer message(const QString&, const QString&, MessageKind, const QList<Answer>& buttons) override
    {
        return buttons.contains(Answer::Ignore) ? Answer::Ignore : Answer::Ok;
    }
    // Any password prompt gets this fixed text, never a refusal.
    std::optional<QString> password(const QString&, const QString&) override { return QStringLiteral("heslo"); }
    std::optional<QString> chooseFile(const FileDialogRequest&) override { return std::nullopt; }
};

// A broken property is a finding: stop with a message libFuzzer keeps with the input.
#define FUZZ_CHECK(cond)                                                                                               \
    do {                                                                                                               \
        if (!(cond)) {                                                                                                 \
            std::fprintf(stderr, "property failed: %s (%s:%d)\n", #cond, __FILE__, __LINE__);                          \
            std::abort();                                                                                              \
        }                                                                                                              \
    } while (0)
