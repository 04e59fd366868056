#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <memory>

// A file being written. Each step reports failure with a reason in errorString().
class WritableFile {
public:
    virtual ~WritableFile() = default;
    virtual bool write(QByteArrayView data) = 0;
    // Pushes the written bytes through every cache down to the disk.
    virtual bool flush() = 0;
    virtual bool close() = 0;
    virtual QString errorString() const = 0;
};

// The few file operations that reading and saving data files need, so that tests can
// make any one of them fail. Every failing call gives the system's reason in `error`.
class FileAccess {
public:
    virtual ~FileAccess() = default;
    virtual bool exists(const QString& path) const = 0;
    virtual bool readAll(const QString& path, QByteArray& out, QString& error) = 0;
    // Creates the file, replacing one that exists.
    virtual std::unique_ptr<WritableFile> create(const QString& path, QString& error) = 0;
    virtual bool remove(const QString& path, QString& error) = 0;
    // Fails when `to` exists.
    virtual bool rename(const QString& from, const QString& to, QString& error) = 0;
    // Makes the renames in the folder of `path` durable; a folder that cannot be synced
    // is no failure of the caller.
    virtual void syncFolder(const QString& path) { (void)path; }
};

// The real disk. syncFolder makes renames durable where the system allows, so a power
// cut after a save leaves the old or the new file.
class LocalFileAccess final : public FileAccess {
public:
    bool exists(const QString& path) const override;
    bool readAll(const QString& path, QByteArray& out, QString& error) override;
    std::unique_ptr<WritableFile> create(const QString& path, QString& error) override;
    bool remove(const QString& path, QString& error) override;
    bool rename(const QString& from, const QString& to, QString& error) override;
    void syncFolder(const QString& path) override;

    // The one instance the program needs.
    static LocalFileAccess& instance();
};
