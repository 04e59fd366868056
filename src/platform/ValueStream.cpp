/*
 * Encodes and decodes the tagged value stream. ValueWriter appends tag bytes and little-endian
 * payloads to a caller's QByteArray. ValueReader walks a QByteArrayView by position and checks
 * every length through need() before slicing, so cut-short input raises readError and a wrong tag
 * raises invalidValue. Text moves between code page 1250 (a table built once, plus its reverse),
 * UTF-16 units and UTF-8, and doubles become 80-bit extended values built by hand.
 */
#include "platform/ValueStream.h"

#include "platform/Error.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {
[[noreturn]] void readError()
{
    throw DatorkaError(ValueStreamTexts::kStreamReadError);
}
[[noreturn]] void invalidValue()
{
    throw DatorkaError(ValueStreamTexts::kInvalidPropertyValue);
}

// Writes the low `bytes` bytes of v, least significant first, at most 8: v = 0x0102 with bytes = 4
// appends 02 01 00 00.
void putLE(QByteArray& out, std::uint64_t v, int bytes)
{
    char b[8];
    for (int i = 0; i < bytes; ++i)
        b[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    out.append(b, bytes);
}

// Code page 1250 to Unicode, built once from the codec so per-string decoding is a
// table look-up rather than a codec construction.
const std::array<char16_t, 256>& cp1250Table()
{
    // Built on the first call by decoding all 256 bytes at once. Where the decoder does not give
    // exactly one unit per byte, every entry falls back to the byte's own value, so the table is
    // never left partly filled.
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> t {};
        QByteArray all(256, Qt::Uninitialized);
        for (int i = 0; i < 256; ++i)
            all[i] = static_cast<char>(i);
        QStringDecoder dec("windows-1250");
        const QString u = dec.decode(all);
        for (int i = 0; i < 256; ++i)
            t[static_cast<size_t>(i)] = u.size() == 256 ? u.at(i).unicode() : static_cast<char16_t>(i);
        return t;
    }();
    return table;
}

bool isAscii(const QString& s)
{
    for (QChar c : s)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}
} // namespace

// Each byte is one UTF-16 unit, so the string is sized once and filled in place.
QString decodeCp1250(QByteArrayView bytes)
{
    const auto& table = cp1250Table();
    QString s(bytes.size(), Qt::Uninitialized);
    QChar* out = s.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        out[i] = QChar(table[static_cast<std::uint8_t>(bytes[i])]);
    return s;
}

QString decodeUtf8(QByteArrayView bytes)
{
    // Counts the byte-order marks at the start, three bytes each, and puts one U+FEFF per mark in
    // front of the decoded rest: EF BB BF 41 gives marks = 1, then U+FEFF and "A". A match needs
    // three bytes left, so the slice never passes the end.
    qsizetype marks = 0;
    while (bytes.sliced(marks * 3).startsWith("\xEF\xBB\xBF"))
        ++marks;
    if (marks == 0)
        return QString::fromUtf8(bytes);
    return QString(marks, QChar(0xFEFF)) + QString::fromUtf8(bytes.sliced(marks * 3));
}

QByteArray encodeCp1250(const QString& text)
{
    // The reverse of the decoding table, built once: a per-call codec would cost more
    // than the text it converts. Characters without an equivalent become "?".
    static const std::vector<std::uint8_t> reverse = [] {
        // One entry per UTF-16 unit, zero meaning no byte, so byte 0 is left out and a NUL is
        // passed through separately. Bytes that decode to U+FFFD get no entry, and running from
        // 255 down lets the lowest byte win where two decode alike.
        std::vector<std::uint8_t> r(65536, 0);
        const auto& table = cp1250Table();
        for (int b = 255; b >= 1; --b)
            if (table[static_cast<size_t>(b)] != 0xFFFD)
                r[table[static_cast<size_t>(b)]] = static_cast<std::uint8_t>(b);
        return r;
    }();
    // At most one byte per unit; the truncate at the end drops the slots left unused by skipped
    // low surrogates.
    QByteArray out(text.size(), Qt::Uninitialized);
    char* o = out.data();
    qsizetype n = 0;
    const QChar* in = text.constData();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = in[i].unicode();
        if (c == 0) {
            o[n++] = 0;
            continue;
        }
        const std::uint8_t b = reverse[c];
        o[n++] = b != 0 ? static_cast<char>(b) : '?';
        // A character outside the basic plane is one "?", not two.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && in[i + 1].isLowSurrogate())
            ++i;
    }
    out.truncate(n);
    return out;
}

// Eight little-endian significand bytes, then a two-byte exponent biased by 16383 with the sign in
// its top bit. frexp gives value = m · 2^e with m in [0.5, 1), and the significand keeps an
// explicit leading bit. For 1.0: m = 0.5 and e = 1 give significand 0x8000000000000000 and
// exponent 16383. Zero keeps both at zero, and −0 sets only the sign.
void encodeExtended(double value, unsigned char out[10])
{
    std::uint64_t significand = 0;
    std::uint16_t exponent = 0;
    const bool negative = std::signbit(value);
    if (std::isnan(value)) {
        exponent = 0x7FFF;
        significand = 0xC000000000000000ULL;
    } else if (std::isinf(value)) {
        exponent = 0x7FFF;
        significand = 0x8000000000000000ULL;
    } else if (value != 0.0) {
        int e = 0;
        const double m = std::frexp(std::fabs(value), &e); // m in [0.5, 1)
        // The explicit integer bit sits at bit 63: significand = m * 2^64.
        significand = static_cast<std::uint64_t>(std::ldexp(m, 64));
        exponent = static_cast<std::uint16_t>(e - 1 + 16383);
    }
    if (negative)
        exponent |= 0x8000;
    for (int i = 0; i < 8; ++i)
        out[i] = static_cast<unsigned char>((significand >> (8 * i)) & 0xFF);
    out[8] = static_cast<unsigned char>(exponent & 0xFF);
    out[9] = static_cast<unsigned char>(exponent >> 8);
}

// The value is significand · 2^(exponent − 16383 − 63), so 1.0 comes back as 2^63 · 2^−63. At the
// all-ones exponent the shift drops the explicit integer bit: a zero fraction is infinity, and any
// other fraction is NaN. The 64 significand bits round to the 53 a double holds.
double decodeExtended(const unsigned char in[10])
{
    std::uint64_t significand = 0;
    for (int i = 7; i >= 0; --i)
        significand = (significand << 8) | in[i];
    const int raw = in[8] | (in[9] << 8);
    const bool negative = (raw & 0x8000) != 0;
    const int exponent = raw & 0x7FFF;
    double value;
    if (exponent == 0x7FFF)
        value = (significand << 1) == 0 ? std::numeric_limits<double>::infinity()
                                        : std::numeric_limits<double>::quiet_NaN();
    else
        value = std::ldexp(static_cast<double>(significand), exponent - 16383 - 63);
    return negative ? -value : value;
}

// Compares n with what is left rather than adding it to the position, so a huge length cannot
// overflow, and a negative n is rejected. The position therefore never passes the end.
void ValueReader::need(qsizetype n) const
{
    if (n < 0 || FData.size() - FPos < n)
        readError();
}

std::uint8_t ValueReader::readByte()
{
    need(1);
    return static_cast<std::uint8_t>(FData[FPos++]);
}

std::uint8_t ValueReader::readTag()
{
    return readByte();
}

std::uint32_t ValueReader::readU32()
{
    need(4);
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<std::uint8_t>(FData[FPos + i]);
    FPos += 4;
    return v;
}

QByteArrayView ValueReader::take(qsizetype n)
{
    need(n);
    QByteArrayView v = FData.sliced(FPos, n);
    FPos += n;
    return v;
}

void ValueReader::readListBegin()
{
    if (readTag() != ValueTag::BeginList)
        invalidValue();
}

void ValueReader::readListEnd()
{
    if (readTag() != ValueTag::EndOfList)
        invalidValue();
}

// Each width is sign-extended to 32 bits: Int8 byte 0x80 gives −128, and Int16 bytes FF FF give
// −1. Any other tag ends in invalidValue, which does not return.
std::int32_t ValueReader::readInteger()
{
    switch (readTag()) {
    case ValueTag::Int8:
        return static_cast<std::int8_t>(readByte());
    case ValueTag::Int16: {
        need(2);
        const auto lo = static_cast<std::uint8_t>(FData[FPos]);
        const auto hi = static_cast<std::uint8_t>(FData[FPos + 1]);
        FPos += 2;
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | (hi << 8)));
    }
    case ValueTag::Int32:
        return static_cast<std::int32_t>(readU32());
    default:
        invalidValue();
    }
}

double ValueReader::readExtended()
{
    if (readTag() != ValueTag::Extended)
        invalidValue();
    const QByteArrayView bytes = take(10);
    return decodeExtended(reinterpret_cast<const unsigned char*>(bytes.data()));
}

// Each length is checked against the bytes left before the string is allocated. WString needs two
// bytes per unit, so its count is compared with half of the rest. With notText null, a payload
// that is no text raises as a wrong tag does; otherwise the flag is set and the result is empty.
QString ValueReader::readStringPayload(std::uint8_t tag, bool* notText)
{
    auto noText = [&]() -> QString {
        if (!notText)
            invalidValue();
        *notText = true;
        return {};
    };
    switch (tag) {
    case ValueTag::String: {
        return decodeCp1250(take(readByte()));
    }
    case ValueTag::LString: {
        const std::uint32_t n = readU32();
        if (n > static_cast<std::uint32_t>(std::numeric_limits<qsizetype>::max()))
            readError();
        return decodeCp1250(take(static_cast<qsizetype>(n)));
    }
    case ValueTag::WString: {
        const std::uint32_t units = readU32();
        if (units > static_cast<std::uint32_t>((FData.size() - FPos) / 2))
            readError();
        const QByteArrayView b = take(static_cast<qsizetype>(units) * 2);
        QString s(static_cast<qsizetype>(units), Qt::Uninitialized);
        QChar* out = s.data();
        for (qsizetype i = 0; i < s.size(); ++i)
            out[i] = QChar(static_cast<char16_t>(
                static_cast<std::uint8_t>(b[2 * i]) | (static_cast<std::uint8_t>(b[2 * i + 1]) << 8)));
        // A lone surrogate is no text; it would not survive being written as UTF-8.
        for (qsizetype i = 0; i < s.size(); ++i) {
            // A high surrogate followed by a low one passes as a pair: D83D DE00 is kept, while
            // D83D 0041 or a lone DC00 makes the value no text.
            if (out[i].isHighSurrogate() && i + 1 < s.size() && out[i + 1].isLowSurrogate())
                ++i;
            else if (out[i].isSurrogate())
                return noText();
        }
        return s;
    }
    case ValueTag::Utf8String: {
        const std::uint32_t n = readU32();
        if (n > static_cast<std::uint32_t>(FData.size() - FPos))
            readError();
        const QByteArrayView bytes = take(static_cast<qsizetype>(n));
        if (!bytes.isValidUtf8())
            return noText();
        return decodeUtf8(bytes);
    }
    default:
        invalidValue();
    }
}

QString ValueReader::readString()
{
    return readStringPayload(readTag());
}

// Applies the same length checks as reading, without decoding. LString and Utf8String share one
// layout, a four-byte byte count. False leaves it to the caller whether that is an error.
bool ValueReader::skipStringPayload(std::uint8_t tag)
{
    switch (tag) {
    case ValueTag::String:
        take(readByte());
        return true;
    case ValueTag::LString:
    case ValueTag::Utf8String: {
        const std::uint32_t n = readU32();
        if (n > static_cast<std::uint32_t>(FData.size() - FPos))
            readError();
        take(static_cast<qsizetype>(n));
        return true;
    }
    case ValueTag::WString: {
        const std::uint32_t units = readU32();
        if (units > static_cast<std::uint32_t>((FData.size() - FPos) / 2))
            readError();
        take(static_cast<qsizetype>(units) * 2);
        return true;
    }
    default:
        return false;
    }
}

void ValueReader::skipString()
{
    if (!skipStringPayload(readTag()))
        invalidValue();
}

// The payload has already been taken when it proves to be no text, so either way the reader stands
// at the following value.
std::optional<QString> ValueReader::readStringIfText()
{
    bool notText = false;
    QString s = readStringPayload(readTag(), &notText);
    if (notText)
        return std::nullopt;
    return s;
}

// Example: 01 02 05 00 is BeginList (depth 1), Int8 with its byte, then EndOfList (depth 0), and
// the loop stops after four bytes. An EndOfList met at depth 0 is consumed as the whole value; a
// list with no end runs out of data and raises readError.
void ValueReader::skipValue()
{
    // Lists are followed with a depth counter, not recursion: a file of nested list
    // begins must not exhaust the stack.
    qsizetype depth = 0;
    do {
        const std::uint8_t tag = readTag();
        switch (tag) {
        case ValueTag::EndOfList:
            if (depth > 0)
                --depth;
            break;
        case ValueTag::BeginList:
            ++depth;
            break;
        case ValueTag::Int8:
            take(1);
            break;
        case ValueTag::Int16:
            take(2);
            break;
        case ValueTag::Int32:
            take(4);
            break;
        case ValueTag::Extended:
            take(10);
            break;
        default:
            if (!skipStringPayload(tag))
                invalidValue();
        }
    } while (depth > 0);
}

// All four little-endian bytes are prepared, and the shorter forms append only the low bytes,
// which sign-extend back to the same value: −2 becomes 02 FE, and 300 becomes 03 2C 01.
void ValueWriter::writeInteger(std::int32_t value)
{
    // Tag and payload in one append: a data file writes three values per entry.
    char b[5];
    const auto v = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        b[i + 1] = static_cast<char>((v >> (8 * i)) & 0xFF);
    if (value >= -128 && value <= 127) {
        b[0] = char(ValueTag::Int8);
        FOut.append(b, 2);
    } else if (value >= -32768 && value <= 32767) {
        b[0] = char(ValueTag::Int16);
        FOut.append(b, 3);
    } else {
        b[0] = char(ValueTag::Int32);
        FOut.append(b, 5);
    }
}

// Grows the array once to the worst case, writes through a raw pointer and truncates to what was
// written. UTF-8 takes at most three bytes per UTF-16 unit (a surrogate pair takes four for two
// units), so 3 per unit is the bound.
void ValueWriter::writeRecord(std::int32_t date, std::int8_t kind, const QString& name)
{
    const qsizetype n = name.size();
    const QChar* in = name.constData();
    const qsizetype start = FOut.size();
    // Worst case: 5 for the date, 2 for the kind, 5 + 3 per UTF-16 unit for the name.
    FOut.resize(start + 12 + 3 * n);
    char* const base = FOut.data() + start;
    char* p = base;
    const auto v = static_cast<std::uint32_t>(date);
    if (date >= -128 && date <= 127) {
        *p++ = char(ValueTag::Int8);
        *p++ = static_cast<char>(v & 0xFF);
    } else if (date >= -32768 && date <= 32767) {
        *p++ = char(ValueTag::Int16);
        *p++ = static_cast<char>(v & 0xFF);
        *p++ = static_cast<char>((v >> 8) & 0xFF);
    } else {
        *p++ = char(ValueTag::Int32);
        for (int i = 0; i < 4; ++i)
            *p++ = static_cast<char>((v >> (8 * i)) & 0xFF);
    }
    *p++ = char(ValueTag::Int8);
    *p++ = static_cast<char>(kind);

    qsizetype ascii = 0;
    while (ascii < n && in[ascii].unicode() < 0x80)
        ++ascii;
    if (ascii == n) {
        if (n <= 255) {
            *p++ = char(ValueTag::String);
            *p++ = static_cast<char>(n);
        } else {
            *p++ = char(ValueTag::LString);
            for (int i = 0; i < 4; ++i)
                *p++ = static_cast<char>((static_cast<std::uint32_t>(n) >> (8 * i)) & 0xFF);
        }
        for (qsizetype i = 0; i < n; ++i)
            *p++ = static_cast<char>(in[i].unicode());
    } else {
        // The UTF-8 bytes go after a five-byte gap, which gets the tag and the byte count once the
        // length is known. The array is not resized in between, so the pointers stay valid.
        char* head = p;
        QStringEncoder utf8(QStringEncoder::Utf8);
        char* end = utf8.appendToBuffer(head + 5, QStringView(name));
        const auto bytes = static_cast<std::uint32_t>(end - (head + 5));
        head[0] = char(ValueTag::Utf8String);
        for (int k = 0; k < 4; ++k)
            head[1 + k] = static_cast<char>((bytes >> (8 * k)) & 0xFF);
        p = end;
    }
    FOut.truncate(start + (p - base));
}

void ValueWriter::writeInt8(std::int8_t value)
{
    const char b[2] = { char(ValueTag::Int8), static_cast<char>(value) };
    FOut.append(b, 2);
}

void ValueWriter::writeExtended(double value)
{
    unsigned char bytes[10];
    encodeExtended(value, bytes);
    FOut.append(char(ValueTag::Extended));
    FOut.append(reinterpret_cast<const char*>(bytes), 10);
}

void ValueWriter::writeString(const QString& text)
{
    const qsizetype n = text.size();
    const QChar* in = text.constData();
    const qsizetype start = FOut.size();
    // Optimistically the short ASCII form, copied while checking: ASCII characters are
    // their own code page bytes.
    if (n <= 255) {
        // Room for the short form is made before the text is known to be ASCII. At the first other
        // unit, truncating back to start drops the partial bytes, and the text goes on to UTF-8.
        FOut.resize(start + 2 + n);
        char* out = FOut.data() + start;
        out[0] = char(ValueTag::String);
        out[1] = static_cast<char>(n);
        qsizetype i = 0;
        for (; i < n && in[i].unicode() < 0x80; ++i)
            out[2 + i] = static_cast<char>(in[i].unicode());
        if (i == n)
            return;
        FOut.truncate(start);
    } else if (isAscii(text)) {
        FOut.append(char(ValueTag::LString));
        putLE(FOut, static_cast<std::uint32_t>(n), 4);
        FOut.append(text.toLatin1());
        return;
    }
    // Anything else as UTF-8, encoded straight into the output.
    QStringEncoder utf8(QStringEncoder::Utf8);
    // requiredSpace gives an upper bound for n units; the final truncate keeps only the bytes
    // actually encoded.
    FOut.resize(start + 5 + utf8.requiredSpace(n));
    char* head = FOut.data() + start;
    char* end = utf8.appendToBuffer(head + 5, QStringView(text));
    const auto bytes = static_cast<std::uint32_t>(end - (head + 5));
    head[0] = char(ValueTag::Utf8String);
    for (int k = 0; k < 4; ++k)
        head[1 + k] = static_cast<char>((bytes >> (8 * k)) & 0xFF);
    FOut.truncate(start + 5 + static_cast<qsizetype>(bytes));
}
