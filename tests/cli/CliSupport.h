#pragma once
#include "platform/DayNumber.h"
#include "platform/ValueStream.h"
#include "support/Files.h"

#include <QDate>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

// Runs the built datorka-cli with the given arguments and optional standard input.
struct CliRun {
    int exitCode = -1;
    QString out;
    QString err;
    QStringList lines() const
    {
        QStringList l = out.split(u'\n');
        if (!l.isEmpty() && l.last().isEmpty())
            l.removeLast();
        return l;
    }
};

inline CliRun runCli(const QStringList& args, const QByteArray& input = {}, const QStringList& extraEnv = {})
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (const QString& kv : extraEnv)
        env.insert(kv.section(u'=', 0, 0), kv.section(u'=', 1));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(DATORKA_CLI), args);
    p.waitForStarted();
    if (!input.isEmpty())
        p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(60000);
    CliRun r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// A data file in the stored format, written here without the program's own writer, so a
// fault in that writer cannot hide one in the reader.
struct CliEntry {
    QDate date;
    int kind;
    QString name;
};

inline void writeDataFile(const QString& path, const QList<CliEntry>& entries)
{
    QByteArray out;
    ValueWriter w(out);
    w.writeListBegin();
    for (const CliEntry& e : entries) {
        w.writeInteger(static_cast<std::int32_t>(DayNumber::fromDate(e.date)));
        w.writeInt8(static_cast<std::int8_t>(e.kind));
        w.writeString(e.name);
    }
    w.writeListEnd();
    writeFile(path, out);
}
