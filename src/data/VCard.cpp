// The vCard reader: content lines unfolded (a leading blank, and the soft line break of
// quoted-printable values), cards told apart by BEGIN/END, and of each card only the
// name and the dates the widget shows.
#include "data/VCard.h"

#include "platform/DayNumber.h"
#include "platform/Error.h"

#include <QSet>
#include <QStringDecoder>
#include <optional>

using namespace VCardTexts;

namespace {

[[noreturn]] void refuse(const QString& message, std::initializer_list<QString> args = {})
{
    throw DatorkaError(formatMessage(message, args));
}

[[noreturn]] void refuseLargeCard()
{
    refuse(kVcfCardTooLarge,
        { QString::number(kIcsMaxComponentLines), QString::number(kIcsMaxComponentBytes),
            QString::number(kIcsMaxNested) });
}

// The index of the first `what` outside double quotes, or -1.
qsizetype unquotedIndex(QByteArrayView line, char what, qsizetype from = 0)
{
    bool quoted = false;
    for (qsizetype i = from; i < line.size(); ++i) {
        if (line[i] == '"')
            quoted = !quoted;
        else if (line[i] == what && !quoted)
            return i;
    }
    return -1;
}

struct Property {
    QByteArray name; // upper case, without its group
    QList<QByteArray> params; // as written: "CHARSET=UTF-8", "QUOTED-PRINTABLE", ...
    QByteArray value; // still encoded
};

std::optional<Property> splitLine(QByteArrayView line)
{
    const qsizetype colon = unquotedIndex(line, ':');
    if (colon < 0)
        return std::nullopt;
    const QByteArrayView head = line.first(colon);
    Property p;
    qsizetype start = 0;
    bool first = true;
    for (;;) {
        const qsizetype semicolon = unquotedIndex(head, ';', start);
        const QByteArrayView part = head.sliced(start, (semicolon < 0 ? head.size() : semicolon) - start);
        if (first) {
            // "item1.BDAY": the group does not matter here.
            const qsizetype dot = part.lastIndexOf('.');
            p.name = part.sliced(dot + 1).toByteArray().trimmed().toUpper();
            first = false;
        } else if (!part.trimmed().isEmpty()) {
            p.params.append(part.toByteArray().trimmed());
        }
        if (semicolon < 0)
            break;
        start = semicolon + 1;
    }
    p.value = line.sliced(colon + 1).toByteArray();
    return p;
}

// The value of a parameter, without quotes; for a 2.1 parameter written alone
// ("QUOTED-PRINTABLE") the name asked for is its own value.
std::optional<QByteArray> param(const Property& p, QByteArrayView key)
{
    for (const QByteArray& raw : p.params) {
        const qsizetype eq = raw.indexOf('=');
        const QByteArray name = (eq < 0 ? raw : raw.left(eq)).trimmed().toUpper();
        if (name != key.toByteArray())
            continue;
        QByteArray value = eq < 0 ? QByteArray() : raw.mid(eq + 1).trimmed();
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        return value;
    }
    return std::nullopt;
}

bool isQuotedPrintable(const Property& p)
{
    if (const auto encoding = param(p, "ENCODING"))
        return encoding->toUpper() == "QUOTED-PRINTABLE";
    return param(p, "QUOTED-PRINTABLE").has_value();
}

// Whether the content line being unfolded is a quoted-printable value, decided once
// its name and parameters are whole: the colon after them is looked for only in what
// came since the last look, so a long line is read once.
class QuotedPrintableWatch {
public:
    void reset()
    {
        FScanned = 0;
        FQuoted = false;
        FDecided.reset();
    }
    bool isQuotedPrintable(QByteArrayView line)
    {
        if (FDecided)
            return *FDecided;
        for (; FScanned < line.size(); ++FScanned) {
            if (line[FScanned] == '"') {
                FQuoted = !FQuoted;
            } else if (line[FScanned] == ':' && !FQuoted) {
                const auto p = splitLine(line.first(FScanned + 1));
                FDecided = p && ::isQuotedPrintable(*p);
                return *FDecided;
            }
        }
        return false;
    }

private:
    qsizetype FScanned = 0;
    bool FQuoted = false;
    std::optional<bool> FDecided;
};

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

QByteArray decodeQuotedPrintable(QByteArrayView in)
{
    QByteArray out;
    out.reserve(in.size());
    for (qsizetype i = 0; i < in.size(); ++i) {
        if (in[i] == '=' && i + 2 < in.size() && hexValue(in[i + 1]) >= 0 && hexValue(in[i + 2]) >= 0) {
            out.append(static_cast<char>(hexValue(in[i + 1]) * 16 + hexValue(in[i + 2])));
            i += 2;
        } else if (in[i] == '=' && i + 1 == in.size()) {
            // A soft line break left at the very end.
        } else {
            out.append(in[i]);
        }
    }
    return out;
}

// The value as text: its charset when it names one the system knows, else UTF-8 when
// the bytes are UTF-8, else Windows-1250, what Czech and Slovak phones wrote.
QString decodeText(const Property& p)
{
    const QByteArray bytes = isQuotedPrintable(p) ? decodeQuotedPrintable(p.value) : p.value;
    if (const auto charset = param(p, "CHARSET"); charset && !charset->isEmpty()) {
        QStringDecoder decoder(charset->constData());
        if (decoder.isValid())
            return decoder.decode(bytes);
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    QStringDecoder windows("windows-1250");
    if (windows.isValid())
        return windows.decode(bytes);
    return QString::fromLatin1(bytes);
}

// The parts of a structured value split at ";" and each unescaped ("\," "\;" "\n" "\\").
QStringList components(const QString& text)
{
    QStringList parts { QString() };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\\' && i + 1 < text.size()) {
            const QChar next = text.at(++i);
            parts.last().append(next == u'n' || next == u'N' ? QChar(u' ') : next);
        } else if (c == u';') {
            parts.append(QString());
        } else {
            parts.last().append(c);
        }
    }
    return parts;
}

QString unescaped(const QString& text)
{
    return components(text).join(u';');
}

QString nameFromN(const QString& text)
{
    // Family; given; additional; prefixes; suffixes; a list inside one part is
    // separated by commas.
    QStringList parts = components(text);
    parts.resize(5);
    for (QString& part : parts)
        part = part.replace(u',', u' ').simplified();
    QStringList ordered;
    for (const QString& part : { parts.at(3), parts.at(1), parts.at(2), parts.at(0) })
        if (!part.isEmpty())
            ordered.append(part);
    QString name = ordered.join(u' ');
    if (!parts.at(4).isEmpty())
        name += (name.isEmpty() ? QString() : QStringLiteral(", ")) + parts.at(4);
    return name;
}

struct ParsedDate {
    QDate date;
    bool withYear = false;
};

int digitsValue(QStringView digits)
{
    int value = 0;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c.unicode() - u'0');
    }
    return digits.isEmpty() ? -1 : value;
}

// BDAY and the anniversaries: a date with or without a year, a date and time (the date
// counts); a year the address book writes for "no year" gives a date without one.
std::optional<ParsedDate> parseDate(const QString& value, std::optional<int> omittedYear)
{
    QString s = value.trimmed();
    if (const qsizetype t = s.indexOf(u'T'); t > 0)
        s.truncate(t);
    int year = -1;
    int month = -1;
    int day = -1;
    if (s.startsWith(QStringLiteral("--"))) {
        const QString md = s.mid(2).remove(u'-');
        if (md.size() != 4)
            return std::nullopt;
        month = digitsValue(QStringView(md).first(2));
        day = digitsValue(QStringView(md).sliced(2));
    } else if (s.size() == 10 && s.at(4) == u'-' && s.at(7) == u'-') {
        year = digitsValue(QStringView(s).first(4));
        month = digitsValue(QStringView(s).sliced(5, 2));
        day = digitsValue(QStringView(s).sliced(8, 2));
    } else if (s.size() == 8) {
        year = digitsValue(QStringView(s).first(4));
        month = digitsValue(QStringView(s).sliced(4, 2));
        day = digitsValue(QStringView(s).sliced(6, 2));
    } else {
        return std::nullopt;
    }
    if (month < 0 || day < 0 || (!s.startsWith(QStringLiteral("--")) && year < 0))
        return std::nullopt;
    if (year == 0 || year == 1604 || (omittedYear && year == *omittedYear))
        year = -1;
    if (year < 0) {
        const QDate date(kVcfNoYear, month, day);
        if (!date.isValid())
            return std::nullopt;
        return ParsedDate { date, false };
    }
    const QDate date(year, month, day);
    if (!date.isValid() || !DayNumber::inRange(date))
        return std::nullopt;
    return ParsedDate { date, true };
}

QString entryKey(const TAnniversary& e)
{
    return QString::number(e.Kind) + u'\x1f' + QString::number(e.Date) + u'\x1f'
        + e.Name.normalized(QString::NormalizationForm_C);
}

class CardReader {
public:
    explicit CardReader(const QList<TAnniversary>& existing)
    {
        for (const TAnniversary& e : existing)
            FPresent.insert(entryKey(e));
    }

    // One unfolded content line; true when it ended a card.
    bool line(QByteArrayView text)
    {
        if (text.trimmed().isEmpty())
            return false;
        const auto p = splitLine(text);
        if (FInCard) {
            FBytes += text.size();
            if (++FLines > kIcsMaxComponentLines || FBytes > kIcsMaxComponentBytes)
                refuseLargeCard();
        }
        const QByteArray upperValue = p ? p->value.trimmed().toUpper() : QByteArray();
        if (p && p->name == "BEGIN") {
            if (upperValue != "VCARD" || !FInCard) {
                if (upperValue != "VCARD" || FInCard)
                    refuse(kVcfNotVCard);
                if (++FCards > kIcsMaxComponents)
                    refuse(kVcfTooManyCards, { QString::number(kIcsMaxComponents) });
                FInCard = true;
                FLines = 1;
                FBytes = text.size();
                FNested = 0;
                FCard = {};
                return false;
            }
            if (++FNested > kIcsMaxNested)
                refuseLargeCard();
            return false;
        }
        if (!FInCard)
            refuse(kVcfNotVCard);
        if (!p)
            return false; // a line of a value this reader does not need
        // A contact carried inside another (AGENT of version 2.1) is not the card's own.
        if (p->name == "AGENT" && upperValue.startsWith("BEGIN:VCARD")) {
            if (++FNested > kIcsMaxNested)
                refuseLargeCard();
            return false;
        }
        if (p->name == "END" && upperValue == "VCARD") {
            if (FNested > 0) {
                --FNested;
                return false;
            }
            FInCard = false;
            take();
            return true;
        }
        if (FNested > 0)
            return false;
        if (p->name == "FN" && FCard.fn.isEmpty())
            FCard.fn = unescaped(decodeText(*p)).simplified();
        else if (p->name == "N" && FCard.n.isEmpty())
            FCard.n = nameFromN(decodeText(*p));
        else if (p->name == "BDAY")
            FCard.birthdays.append(*p);
        else if (p->name == "ANNIVERSARY" || p->name == "X-ANNIVERSARY" || p->name == "X-EVOLUTION-ANNIVERSARY")
            FCard.anniversaries.append(*p);
        return false;
    }

    bool inCard() const { return FInCard; }
    int cards() const { return FCards; }
    IcsImport result() && { return std::move(FResult); }

private:
    struct Card {
        QString fn;
        QString n;
        QList<Property> birthdays;
        QList<Property> anniversaries;
    };

    void take()
    {
        const QString name = FCard.fn.isEmpty() ? FCard.n : FCard.fn;
        if (FCard.birthdays.isEmpty() && FCard.anniversaries.isEmpty())
            return skip(name, kVcfSkipNoDate);
        if (name.isEmpty())
            return skip(name, kVcfSkipNoNameReason);
        takeDate(name, FCard.birthdays, akBirthday, name, formatMessage(kVcfBirthdayNoYear, { name }));
        const QString anniversary = formatMessage(kVcfAnniversaryName, { name });
        takeDate(name, FCard.anniversaries, akAnniversary, anniversary, anniversary);
    }

    // The first of the card's values of one kind that is a date; an address book that
    // writes the same date under two names gives one entry.
    void takeDate(const QString& name, const QList<Property>& values, TAnniversaryKind kind, const QString& withYear,
        const QString& withoutYear)
    {
        if (values.isEmpty())
            return;
        for (const Property& p : values) {
            std::optional<int> omitted;
            if (const auto year = param(p, "X-APPLE-OMIT-YEAR"); year && !year->isEmpty()) {
                bool ok = false;
                const int y = year->toInt(&ok);
                if (ok)
                    omitted = y;
            }
            const auto date = parseDate(unescaped(decodeText(p)), omitted);
            if (!date)
                continue;
            const TAnniversary entry { static_cast<std::int32_t>(DayNumber::fromDate(date->date)),
                date->withYear ? kind : akEvent, date->withYear ? withYear : withoutYear, false };
            const QString key = entryKey(entry);
            if (FPresent.contains(key))
                return skip(entry.Name, kVcfSkipPresent);
            FPresent.insert(key);
            FResult.entries.append(entry);
            return;
        }
        skip(name, formatMessage(kVcfSkipBadDate, { unescaped(decodeText(values.first())).simplified() }));
    }

    void skip(const QString& name, const QString& reason)
    {
        FResult.skipped.append({ name.isEmpty() ? kVcfNoName : name, reason });
    }

    QSet<QString> FPresent;
    IcsImport FResult;
    Card FCard;
    bool FInCard = false;
    int FCards = 0;
    int FLines = 0;
    qsizetype FBytes = 0;
    int FNested = 0;
};

} // namespace

IcsImport ReadVCard(QByteArrayView bytes, const QList<TAnniversary>& existing,
    const std::function<bool(qint64 done, qint64 total)>& keepGoing)
{
    const qint64 total = bytes.size();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    if (bytes.contains('\0'))
        refuse(kVcfNotVCard);
    CardReader reader(existing);
    QByteArray logical;
    bool haveLogical = false;
    QuotedPrintableWatch quotedPrintable;
    auto flush = [&](qsizetype done) {
        if (haveLogical && reader.line(logical) && keepGoing && !keepGoing(done + (total - bytes.size()), total))
            throw IcsCancelled {};
    };
    auto append = [&](QByteArrayView piece) {
        if (logical.size() + piece.size() > kIcsMaxLineBytes)
            refuse(kVcfLineTooLong, { QString::number(kIcsMaxLineBytes) });
        logical.append(piece);
    };
    qsizetype pos = 0;
    while (pos < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', pos);
        const qsizetype next = end < 0 ? bytes.size() : end + 1;
        if (end < 0)
            end = bytes.size();
        QByteArrayView physical = bytes.sliced(pos, end - pos);
        if (physical.endsWith('\r'))
            physical.chop(1);
        if (physical.size() > kIcsMaxLineBytes)
            refuse(kVcfLineTooLong, { QString::number(kIcsMaxLineBytes) });
        // The soft break first: the line after it may begin with a blank of the text.
        if (haveLogical && logical.endsWith('=') && quotedPrintable.isQuotedPrintable(logical)) {
            logical.chop(1);
            append(physical);
        } else if (haveLogical && !physical.isEmpty() && (physical[0] == ' ' || physical[0] == '\t')) {
            append(physical.sliced(1));
        } else {
            flush(pos);
            logical.clear();
            quotedPrintable.reset();
            append(physical);
            haveLogical = true;
        }
        pos = next;
    }
    flush(pos);
    if (reader.inCard())
        refuse(kVcfTruncated);
    if (reader.cards() == 0)
        refuse(kVcfNotVCard);
    return std::move(reader).result();
}
