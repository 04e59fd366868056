/*
 * Maps the five anniversary kinds to and from the texts users see, type or import. The kind names
 * are converted once into a shared array of QStrings. KindName hands out references into that
 * array, so type cells filled from it share its buffers and KindOfTypeCell can match them by
 * pointer before comparing text. Prefix and import lookups compare case-folded texts and return
 * the first match in kind order.
 */
#include "data/AnniversaryKind.h"

#include <QLocale>

namespace {
const std::array<QString, kKindCount>& kindNameStrings()
{
    // Built once by an immediately invoked lambda; later calls return the same array.
    static const std::array<QString, kKindCount> names = [] {
        std::array<QString, kKindCount> n;
        for (int i = 0; i < kKindCount; ++i)
            n[static_cast<size_t>(i)] = QString::fromUtf16(KindNames[static_cast<size_t>(i)]);
        return n;
    }();
    return names;
}

// Kind names hold Czech letters only, for which Unicode case folding is the locale's.
QString folded(const QString& s)
{
    return s.toCaseFolded();
}
} // namespace

const QString& KindName(TAnniversaryKind kind)
{
    static const QString none;
    // An out-of-range kind gets a static empty string, so the returned reference stays valid.
    return isValidKind(kind) ? kindNameStrings()[static_cast<size_t>(kind)] : none;
}

std::optional<TAnniversaryKind> KindOfTypeCell(const QString& text)
{
    const auto& names = kindNameStrings();
    // Cells filled from a file share the name's text: a pointer match settles them.
    for (int i = 0; i < kKindCount; ++i)
        if (names[static_cast<size_t>(i)].constData() == text.constData())
            return static_cast<TAnniversaryKind>(i);
    for (int i = 0; i < kKindCount; ++i)
        if (names[static_cast<size_t>(i)] == text)
            return static_cast<TAnniversaryKind>(i);
    return std::nullopt;
}

std::optional<TAnniversaryKind> FindKindByPrefix(const QString& typed)
{
    if (typed.isEmpty())
        return std::nullopt;
    // Example: "UD" folds to "ud", which begins only "událost", giving akEvent.
    const QString t = folded(typed);
    const auto& names = kindNameStrings();
    for (int i = 0; i < kKindCount; ++i)
        if (folded(names[static_cast<size_t>(i)]).startsWith(t))
            return static_cast<TAnniversaryKind>(i);
    return std::nullopt;
}

std::optional<TAnniversaryKind> KindOfTypedChar(QChar c)
{
    return FindKindByPrefix(QString(c));
}

std::optional<TAnniversaryKind> KindOfImportField(const QString& field)
{
    // A single character is tried as an exchange letter first: "s" becomes 'S' and yields
    // akNameDay. A character that is no such letter falls through to the name test.
    if (field.size() == 1) {
        const QChar up = field.at(0).toUpper();
        for (int i = 0; i < kKindCount; ++i)
            if (up == QChar(KindLetters[static_cast<size_t>(i)]))
                return static_cast<TAnniversaryKind>(i);
    }
    const QString f = folded(field);
    const auto& names = kindNameStrings();
    for (int i = 0; i < kKindCount; ++i)
        if (folded(names[static_cast<size_t>(i)]) == f)
            return static_cast<TAnniversaryKind>(i);
    return std::nullopt;
}
