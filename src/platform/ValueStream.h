#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <optional>

// The tagged value encoding of the name-day resources and the data files: one tag
// byte, then the payload; numbers little-endian.
namespace ValueTag {
constexpr std::uint8_t EndOfList = 0;
constexpr std::uint8_t BeginList = 1;
constexpr std::uint8_t Int8 = 2;
constexpr std::uint8_t Int16 = 3;
constexpr std::uint8_t Int32 = 4;
constexpr std::uint8_t Extended = 5;
constexpr std::uint8_t String = 6; // 1-byte length, code page 1250
constexpr std::uint8_t LString = 12; // 4-byte length, code page 1250
constexpr std::uint8_t WString = 18; // 4-byte count of UTF-16 units
constexpr std::uint8_t Utf8String = 20; // 4-byte length in bytes
} // namespace ValueTag

// Message texts of the reader's failures.
namespace ValueStreamTexts {
inline const QString kStreamReadError = QStringLiteral("Chyba při čtení dat");
inline const QString kInvalidPropertyValue = QStringLiteral("Neplatná hodnota vlastnosti");
} // namespace ValueStreamTexts

// Code page 1250, the 8-bit text of streams and text files.
QString decodeCp1250(QByteArrayView bytes);
QByteArray encodeCp1250(const QString& text);
// UTF-8 to text, keeping a leading U+FEFF as the character it is in a stored name
// (QString::fromUtf8 would drop it as a byte-order mark).
QString decodeUtf8(QByteArrayView bytes);

// 80-bit extended precision, without relying on long double (MSVC has none).
void encodeExtended(double value, unsigned char out[10]);
double decodeExtended(const unsigned char in[10]);

// Reads values from bytes the caller keeps alive. Truncated data raises
// DatorkaError("Chyba při čtení dat"), a value of the wrong kind
// DatorkaError("Neplatná hodnota vlastnosti"). Lengths are checked against the bytes that
// are left before anything is allocated.
class ValueReader {
public:
    explicit ValueReader(QByteArrayView data)
        : FData(data)
    {
    }

    qsizetype position() const { return FPos; }
    qsizetype size() const { return FData.size(); }
    bool atEnd() const { return FPos >= FData.size(); }
    // The next tag without consuming it; -1 at the end of the data.
    int peekTag() const { return atEnd() ? -1 : static_cast<std::uint8_t>(FData[FPos]); }
    bool endOfList() const { return peekTag() == ValueTag::EndOfList; }

    void readListBegin();
    void readListEnd();
    std::int32_t readInteger(); // tags 2, 3, 4
    double readExtended(); // tag 5
    QString readString(); // tags 6, 12, 18, 20
    // A string value whose bytes are no text (invalid UTF-8, a lone UTF-16 surrogate)
    // is passed over and gives nothing; a value that is no string still raises.
    std::optional<QString> readStringIfText();
    // Passes over a string value as readString would read it (the same errors for a
    // value that is no string or is cut short), without decoding it.
    void skipString();
    // Skips one value of any tag listed above (a list as a whole).
    void skipValue();

    std::uint8_t readTag();
    std::uint8_t readByte();

private:
    void need(qsizetype n) const;
    std::uint32_t readU32();
    QByteArrayView take(qsizetype n);
    // notText: where to report a payload that is no text instead of raising.
    QString readStringPayload(std::uint8_t tag, bool* notText = nullptr);
    // Passes over the payload of a string tag; false for a tag of another value.
    bool skipStringPayload(std::uint8_t tag);

    QByteArrayView FData;
    qsizetype FPos = 0;
};

// Appends values to a byte array, always in the smallest form the reader accepts.
class ValueWriter {
public:
    explicit ValueWriter(QByteArray& out)
        : FOut(out)
    {
    }

    void writeListBegin() { FOut.append(char(ValueTag::BeginList)); }
    void writeListEnd() { FOut.append(char(ValueTag::EndOfList)); }
    void writeInteger(std::int32_t value); // tag 2, 3 or 4 by size
    void writeInt8(std::int8_t value); // always tag 2
    void writeExtended(double value);
    // ASCII-only text as tag 6 (tag 12 past 255 characters); anything else as UTF-8.
    void writeString(const QString& text);
    // One entry record (date, kind, name) with a single growth of the buffer: the same
    // bytes as writeInteger + writeInt8 + writeString, at a data file's hot path.
    void writeRecord(std::int32_t date, std::int8_t kind, const QString& name);

private:
    QByteArray& FOut;
};
