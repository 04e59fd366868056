#pragma once
// The data of the engine benchmarks: by default 20,000 entries in a public and a private
// file and ten enabled packages, written once per program and size into a temporary folder.
#include "data/AnniversaryKind.h"
#include "platform/DayNumber.h"
#include "platform/ValueStream.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <map>
#include <memory>
#include <random>

namespace bench {
constexpr int kEntries = 20000;
constexpr int kPackages = 10;
inline const QDate kToday(2026, 6, 15);

// The data folder, built once per size: of 20,000 entries 4,000 public, 4,000 private and
// 10 × 1,200 package entries (other sizes in the same shares) of every kind, dates
// spread over a century, reminders around today.
struct Data {
    QTemporaryDir dir;
    QString publicFile;
    QString privateFile;
    QString packages;

    explicit Data(int entries = kEntries)
    {
        publicFile = dir.filePath(QStringLiteral("verejne.dtx"));
        privateFile = dir.filePath(QStringLiteral("osobni.dtx"));
        packages = dir.filePath(QStringLiteral("balicky/"));
        QDir().mkpath(packages);
        std::mt19937 random(1986);
        const auto write = [&](const QString& path, int count) {
            QByteArray out;
            ValueWriter w(out);
            w.writeString(QStringLiteral("0123456789abcdef0123456789abcdef")); // a password record
            w.writeListBegin();
            for (int i = 0; i < count; ++i) {
                const int kind = static_cast<int>(random() % 5);
                QDate date = QDate(1930, 1, 1).addDays(static_cast<qint64>(random() % 36500));
                if (kind == akReminder)
                    date = kToday.addDays(static_cast<qint64>(random() % 7300) - 3650);
                w.writeInteger(static_cast<std::int32_t>(DayNumber::fromDate(date)));
                w.writeInt8(static_cast<std::int8_t>(kind));
                w.writeString(QStringLiteral("Jméno Příjmení %1").arg(i));
            }
            w.writeListEnd();
            QFile f(path);
            f.open(QIODevice::WriteOnly);
            f.write(out);
        };
        const int share = entries / 5;
        write(publicFile, share);
        write(privateFile, share);
        const int perPackage = (entries - 2 * share) / kPackages;
        for (int p = 0; p < kPackages; ++p)
            write(packages + QStringLiteral("balicek%1.imp").arg(p, 2, 10, QLatin1Char('0')), perPackage);
    }
};

inline Data& data(int entries = kEntries)
{
    static std::map<int, std::unique_ptr<Data>> made;
    auto& d = made[entries];
    if (!d)
        d = std::make_unique<Data>(entries);
    return *d;
}
} // namespace bench
