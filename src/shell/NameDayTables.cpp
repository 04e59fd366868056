#include "shell/NameDayTables.h"

#include "calendar/CalendarTable.h"
#include "data/TextExchange.h"
#include "platform/Error.h"
#include "platform/FileAccess.h"
#include "platform/FileSystem.h"

#include <QDir>
#include <QFileInfo>
#include <array>

namespace NameDayTables {
namespace {

QByteArray readWhole(const QString& path)
{
    QByteArray bytes;
    QString error;
    if (!LocalFileAccess::instance().readAll(path, bytes, error))
        throw DatorkaError(formatMessage(QString::fromUtf16(kCannotOpenFile), { path, error }));
    return bytes;
}

} // namespace

void ImportTables(const QString& folder)
{
    const QDir dir(folder);
    const std::array<std::pair<QString, QString>, 2> pairs { {
        { QStringLiteral("SVATKY.TXT"), QStringLiteral("SVATKY_CZ.DAT") },
        { QStringLiteral("SVATKY_SLO.TXT"), QStringLiteral("SVATKY_SL.DAT") },
    } };
    std::array<QByteArray, 2> streams;
    for (size_t i = 0; i < pairs.size(); ++i) {
        const QString source = dir.filePath(pairs[i].first);
        try {
            streams[i] = CalendarTable::writeStream(CalendarTable::parseTextRows(DecodeTextFile(readWhole(source))));
        } catch (const DatorkaError& e) {
            if (e.message().contains(source))
                throw;
            throw DatorkaError(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(source), e.message()));
        }
    }
    for (size_t i = 0; i < pairs.size(); ++i)
        FileSystem::writeFileAtomically(dir.filePath(pairs[i].second), streams[i]);
}

void ExportTable(const QString& folder)
{
    const QDir dir(folder);
    const QString source = dir.filePath(QStringLiteral("Svatky.dat"));
    TSvatky table;
    int rows = 0;
    try {
        rows = CalendarTable::readStream(readWhole(source), table);
    } catch (const DatorkaError& e) {
        if (e.message().contains(source))
            throw;
        throw DatorkaError(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(source), e.message()));
    }
    QString text;
    for (int i = 0; i < rows && i < kCalendarRows; ++i)
        text += CalendarTable::rowToText(table[static_cast<size_t>(i)]) + QStringLiteral("\r\n");
    const QString target = dir.filePath(QStringLiteral("svatky.txt"));
    // The previous table stays as the backup, and its name holds a whole table at every
    // moment.
    if (QFileInfo(target).isFile())
        FileSystem::copyFileReplacing(target, dir.filePath(QStringLiteral("svatky.bak")));
    FileSystem::writeFileAtomically(target, EncodeTextFile(text));
}

} // namespace NameDayTables
