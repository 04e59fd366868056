#pragma once
// The entries of the data-file and overview benchmarks: every kind, dates over more than a
// century, names with and without Czech letters, the same list in every run.
#include "data/Anniversary.h"

#include <QList>
#include <QRandomGenerator>
#include <QString>

namespace bench {
inline QList<TAnniversary> ManyEntries(int count)
{
    static const char16_t* const czech[]
        = { u"Jiří Dvořák", u"Žofie Černá", u"Štěpán Růžička", u"Věra Kšírová", u"Výročí svatby", u"Oběd u babičky" };
    static const char* const plain[]
        = { "Jan Novak", "Eva Mala", "Petr Svoboda", "Anna Horak", "Company party", "Dentist" };
    QRandomGenerator rng(20240615);
    QList<TAnniversary> entries;
    entries.reserve(count);
    for (int i = 0; i < count; ++i) {
        TAnniversary e;
        e.Kind = static_cast<TAnniversaryKind>(rng.bounded(5));
        e.Date = e.Kind == akNameDay ? 0 : 2 + rng.bounded(45000);
        e.Name = i % 3 == 0 ? QString::fromUtf16(czech[rng.bounded(6)]) + QString::number(i)
                            : QString::fromLatin1(plain[rng.bounded(6)]) + QString::number(i);
        entries.append(e);
    }
    return entries;
}
} // namespace bench
