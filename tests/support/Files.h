#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Makes the file at `path` hold exactly `bytes`, its folder first if need be: how a test
// lays out the files a command then finds. A file that cannot be written fails the test.
inline void writeFile(const QString& path, QByteArrayView bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(f.write(bytes.data(), bytes.size()), bytes.size()) << path.toStdString();
}

// The bytes of the file at `path`; a file that cannot be read gives "<unreadable>", so
// that a missing file never passes for an empty one.
inline QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArrayLiteral("<unreadable>");
}

// A folder of the test's own, gone after the test, and its files by name.
struct TestFolder {
    QTemporaryDir dir;
    QString path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
    void write(const char* name, QByteArrayView bytes) const { writeFile(path(name), bytes); }
    QByteArray read(const char* name) const { return readFile(path(name)); }
};
