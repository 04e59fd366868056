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
    QMap<QString, QByteArray> files;

    bool exists(const QString& path) const override { return files.contains(path); }
    bool readAll(const QString& path, QByteArray& out, QString& error) override
    {
        if (!files.contains(path)) {
            error = QStringLiteral("No such file");
            return false;
        }
        out = files.value(path);
        return true;
    }
    class File final : public WritableFile {
    public:
        explicit File(QByteArray& target)
            : FTarget(target)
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
    std::unique_ptr<WritableFile> create(const QString& path, QString&) override
    {
        files[path] = QByteArray();
        return std::make_unique<File>(files[path]);
    }
    bool remove(const QString& path, QString&) override { return files.remove(path) > 0; }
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
