// Build step: turns a name-day table (text) into the value stream the program loads.
#include "calendar/CalendarTable.h"
#include "platform/Error.h"

#include <QFile>
#include <cstdio>

int main(int argc, char** argv)
{
    // A wrong usage exits with 2. Failures while reading or writing exit with 1 through the catch
    // below.
    if (argc != 3) {
        std::fprintf(stderr, "usage: datorka-namedays TABLE.tsv OUT\n");
        return 2;
    }
    try {
        QFile in(QString::fromLocal8Bit(argv[1]));
        if (!in.open(QIODevice::ReadOnly))
            throw DatorkaError(QStringLiteral("Cannot open %1: %2").arg(in.fileName(), in.errorString()));
        // The table is read whole as UTF-8.
        const TSvatky table = CalendarTable::parseTable(QString::fromUtf8(in.readAll()));
        QFile out(QString::fromLocal8Bit(argv[2]));
        // Truncate removes the bytes of an older, longer file.
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw DatorkaError(QStringLiteral("Cannot create %1: %2").arg(out.fileName(), out.errorString()));
        const QByteArray bytes = CalendarTable::writeStream(table);
        // A short write or a failed flush is an error, and the output file may be left partly
        // written.
        if (out.write(bytes) != bytes.size() || !out.flush())
            throw DatorkaError(QStringLiteral("Cannot write %1: %2").arg(out.fileName(), out.errorString()));
    } catch (const DatorkaError& e) {
        std::fprintf(stderr, "datorka-namedays: %s\n", e.what());
        return 1;
    }
    return 0;
}
