#pragma once
#include <QChar>
#include <QString>
#include <array>
#include <optional>

// The five kinds of anniversary entries, in their stored order (0..4).
enum TAnniversaryKind : int { akBirthday = 0, akAnniversary = 1, akEvent = 2, akReminder = 3, akNameDay = 4 };

constexpr int kKindCount = 5;
constexpr bool isValidKind(int kind)
{
    return kind >= akBirthday && kind <= akNameDay;
}

// What the user sees and types in the type column, in kind order. The first letters
// differ, so one typed letter selects one kind.
inline constexpr std::array<const char16_t*, kKindCount> KindNames { u"narozeniny", u"výročí", u"událost",
    u"připomenutí", u"svátek" };
// The letters of the text exchange format, in kind order.
inline constexpr std::array<char16_t, kKindCount> KindLetters { u'N', u'V', u'U', u'P', u'S' };

// The kind name as a shared string (no allocation per call).
const QString& KindName(TAnniversaryKind kind);

// The kind whose name equals the text exactly (case counts), as a type cell holds it.
std::optional<TAnniversaryKind> KindOfTypeCell(const QString& text);
// The first kind, in kind order, whose name begins with the text, ignoring case; none
// for an empty text or when no name begins with it.
std::optional<TAnniversaryKind> FindKindByPrefix(const QString& typed);
// The first kind whose name starts with the character, ignoring case.
std::optional<TAnniversaryKind> KindOfTypedChar(QChar c);
// The first field of an imported text line: a letter of KindLetters, else a kind name,
// both ignoring case; accents count ("svatek" is no kind).
std::optional<TAnniversaryKind> KindOfImportField(const QString& field);
