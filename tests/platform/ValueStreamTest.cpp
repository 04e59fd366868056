#include "platform/ValueStream.h"
#include "platform/Error.h"
#include "support/ErrorOf.h"

#include <gtest/gtest.h>

#include <QStringEncoder>
#include <cmath>

namespace {
QByteArray hex(const char* h)
{
    return QByteArray::fromHex(h);
}

QString readErrorOf(const QByteArray& bytes, void (*op)(ValueReader&))
{
    ValueReader r(bytes);
    return errorOf([&] { op(r); });
}
} // namespace

// Integers take the smallest tag that holds them; the reader sign-extends every tag.
TEST(ValueStream, IntegersUseTheSmallestTag)
{
    struct Case {
        std::int32_t value;
        const char* bytes;
    } cases[] = {
        { 0, "0200" },
        { -1, "02ff" },
        { 127, "027f" },
        { -128, "0280" },
        { 128, "038000" },
        { -129, "037fff" },
        { 18327, "039747" },
        { 32767, "03ff7f" },
        { -32768, "030080" },
        { 32768, "0400800000" },
        { -32769, "04ff7fffff" },
        { 2958465, "0481242d00" },
        { INT32_MIN, "0400000080" },
    };
    for (const Case& c : cases) {
        QByteArray out;
        ValueWriter(out).writeInteger(c.value);
        EXPECT_EQ(out.toHex(), hex(c.bytes).toHex()) << c.value;
        ValueReader r(out);
        EXPECT_EQ(r.readInteger(), c.value);
        EXPECT_TRUE(r.atEnd());
    }
    // A wider tag than needed reads the same.
    const QByteArray wideBytes = hex("0405000000"
                                     "03fbff");
    ValueReader wide(wideBytes);
    EXPECT_EQ(wide.readInteger(), 5);
    EXPECT_EQ(wide.readInteger(), -5);
}

// Strings: ASCII as tag 6 (tag 12 past 255 characters), anything else as UTF-8.
TEST(ValueStream, StringsPickTheirTag)
{
    QByteArray out;
    ValueWriter w(out);
    w.writeString(QString());
    EXPECT_EQ(out.toHex(), "0600");

    out.clear();
    w.writeString(QStringLiteral("Jan"));
    EXPECT_EQ(out.toHex(), "06034a616e");

    out.clear();
    w.writeString(QStringLiteral("Jan Novák"));
    EXPECT_EQ(out.toHex(), "140a0000004a616e204e6f76c3a16b");

    out.clear();
    w.writeString(QString(255, u'x'));
    EXPECT_EQ(static_cast<unsigned char>(out[0]), 6);
    EXPECT_EQ(static_cast<unsigned char>(out[1]), 255);
    EXPECT_EQ(out.size(), 257);

    out.clear();
    w.writeString(QString(300, u'x'));
    EXPECT_EQ(out.left(5).toHex(), "0c2c010000");
    EXPECT_EQ(out.size(), 305);
    EXPECT_EQ(ValueReader(out).readString(), QString(300, u'x'));
}

TEST(ValueStream, ReaderAcceptsEveryStringTag)
{
    struct Case {
        const char* bytes;
        QString text;
    } cases[] = {
        { "0600", QString() },
        { "06034a616e", QStringLiteral("Jan") },
        // Code page 1250 bytes: "Žluť"
        { "06048e6c759d", QStringLiteral("Žluť") },
        { "0c040000008e6c759d", QStringLiteral("Žluť") },
        // UTF-16LE: "Čí"
        { "12020000000c01ed00", QStringLiteral("Čí") },
        // A surrogate pair stays one character.
        { "12020000003dd800de", QString::fromUtf16(u"\U0001F600") },
        { "1402000000c48c", QStringLiteral("Č") },
    };
    for (const Case& c : cases) {
        const QByteArray bytes = hex(c.bytes);
        ValueReader r(bytes);
        EXPECT_EQ(r.readString().toStdString(), c.text.toStdString()) << c.bytes;
        EXPECT_TRUE(r.atEnd()) << c.bytes;
    }
}

// The header-date example of the data file: 1 January 2005 = day 38353.
TEST(ValueStream, ExtendedFloatIsPortable)
{
    QByteArray out;
    ValueWriter(out).writeExtended(38353.0);
    EXPECT_EQ(out.toHex(), "05000000000000d1950e40");
    ValueReader r(out);
    EXPECT_EQ(r.readExtended(), 38353.0);
    // Expected bytes follow the x87 layout: 1.0 = exponent 3FFF, significand 8000000000000000.
    struct Case {
        double value;
        const char* bytes;
    } cases[] = {
        { 0.0, "00000000000000000000" },
        { 1.0, "0000000000000080ff3f" },
        { -2.0, "000000000000008000c0" },
        { 0.5, "0000000000000080fe3f" },
        { 38353.5, "000000000080d1950e40" },
    };
    for (const Case& c : cases) {
        unsigned char b[10];
        encodeExtended(c.value, b);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(b), 10).toHex(), QByteArray(c.bytes)) << c.value;
        EXPECT_EQ(decodeExtended(b), c.value);
    }
    // Round trip over day numbers with a time of day, and the extremes.
    for (double v : { -693593.0, 2958465.0, 1.25, 45000.123456789, 1e-300, 1e300, -0.0 }) {
        unsigned char b[10];
        encodeExtended(v, b);
        EXPECT_EQ(decodeExtended(b), v);
    }
    unsigned char inf[10];
    encodeExtended(INFINITY, inf);
    EXPECT_TRUE(std::isinf(decodeExtended(inf)));
    unsigned char nan[10];
    encodeExtended(NAN, nan);
    EXPECT_TRUE(std::isnan(decodeExtended(nan)));
}

TEST(ValueStream, DamagedDataEndsInTheReadersMessages)
{
    const QString readError = QStringLiteral("Chyba při čtení dat");
    const QString invalid = QStringLiteral("Neplatná hodnota vlastnosti");
    struct Case {
        const char* bytes;
        QString message;
    } cases[] = {
        { "", readError }, // nothing at all
        { "0605616263", readError }, // 5 bytes promised, 3 there
        { "0cffffffff41", readError }, // length -1 / 4 GB
        { "0c0000008041", readError }, // length far past the end
        { "14ffffff7f41", readError }, // UTF-8 length past the end
        { "12ffffffff4100", readError }, // UTF-16 count past the end
        { "12010000004100", QString() }, // fine: "A", no error
        { "1402000000c328", invalid }, // invalid UTF-8
        { "1401000000ff", invalid }, // invalid UTF-8 byte
        { "1403000000eda080", invalid }, // UTF-8 encoded surrogate
        { "120100000000d8", invalid }, // lone high surrogate
        { "120100000000dc", invalid }, // lone low surrogate
        { "0200", invalid }, // an integer where a string must be
        { "07", invalid }, // unknown tag
    };
    for (const Case& c : cases) {
        const QString got = readErrorOf(hex(c.bytes), [](ValueReader& r) { r.readString(); });
        EXPECT_EQ(got, c.message) << c.bytes;
    }
    EXPECT_EQ(readErrorOf(hex("0601"), [](ValueReader& r) { r.readInteger(); }), invalid);
    EXPECT_EQ(readErrorOf(hex("03ff"), [](ValueReader& r) { r.readInteger(); }), readError);
    EXPECT_EQ(readErrorOf(hex("0405"), [](ValueReader& r) { r.readInteger(); }), readError);
    EXPECT_EQ(readErrorOf(hex("02"), [](ValueReader& r) { r.readInteger(); }), readError);
    EXPECT_EQ(readErrorOf(hex("05000000"), [](ValueReader& r) { r.readExtended(); }), readError);
    EXPECT_EQ(readErrorOf(hex("00"), [](ValueReader& r) { r.readListBegin(); }), invalid);
}

// Skipping follows nested lists without recursion: a million list begins must end in
// "Chyba při čtení dat", not in a stack overflow.
TEST(ValueStream, SkipValueHandlesDeepNesting)
{
    QByteArray deep(1000000, char(1));
    EXPECT_EQ(readErrorOf(deep, [](ValueReader& r) { r.skipValue(); }), QStringLiteral("Chyba při čtení dat"));
    deep.append(QByteArray(1000000, char(0)));
    ValueReader r(deep);
    r.skipValue();
    EXPECT_TRUE(r.atEnd());

    const QByteArray mixedBytes = hex("01"
                                      "0200"
                                      "06024142"
                                      "01"
                                      "0400000000"
                                      "00"
                                      "050000000000000080ff3f"
                                      "00"
                                      "0207");
    ValueReader mixed(mixedBytes);
    mixed.skipValue();
    EXPECT_EQ(mixed.readInteger(), 7);
}

// Code page 1250 at the borders: every Czech and Slovak letter maps both ways.
TEST(ValueStream, CodePage1250)
{
    const QString letters = QStringLiteral("ÁČĎÉĚÍĹĽŇÓÔŘŔŠŤÚŮÝŽáčďéěíĺľňóôřŕšťúůýžÄäÖöÜü€„“");
    const QByteArray bytes = encodeCp1250(letters);
    EXPECT_EQ(bytes.size(), letters.size());
    EXPECT_EQ(decodeCp1250(bytes), letters);
    EXPECT_EQ(encodeCp1250(QStringLiteral("Ž")).toHex(), "8e");
    EXPECT_EQ(decodeCp1250(hex("8a9d")), QStringLiteral("Šť"));
    // A character without an equivalent becomes the replacement character.
    const QByteArray cyr = encodeCp1250(QStringLiteral("Жx"));
    EXPECT_EQ(cyr.size(), 2);
    EXPECT_EQ(cyr.at(1), 'x');
}

// A leading U+FEFF is a character of the stored name, not a byte-order mark to drop.
TEST(ValueStream, LeadingFeffSurvivesTheRoundTrip)
{
    for (const QString& name :
        { QStringLiteral("\uFEFFJan"), QStringLiteral("\uFEFF\uFEFF"), QStringLiteral("a\uFEFF") }) {
        QByteArray out;
        ValueWriter(out).writeString(name);
        ValueReader r(out);
        EXPECT_EQ(r.readString(), name);
    }
}

// The encoder agrees with the codec on every character of the code page, and writes
// "?" for anything else (one per character, also outside the basic plane).
TEST(ValueStream, Cp1250EncoderMatchesTheCodec)
{
    QStringEncoder codec("windows-1250");
    for (int b = 1; b < 256; ++b) {
        const QString c = decodeCp1250(QByteArray(1, static_cast<char>(b)));
        if (c.at(0).unicode() == 0xFFFD)
            continue;
        EXPECT_EQ(encodeCp1250(c), QByteArray(codec.encode(c))) << b;
        EXPECT_EQ(encodeCp1250(c), QByteArray(1, static_cast<char>(b))) << b;
    }
    EXPECT_EQ(encodeCp1250(QString::fromUtf16(u"a\u0416\U0001F600b")), QByteArray("a??b"));
    EXPECT_EQ(encodeCp1250(QString(QChar(0))), QByteArray(1, '\0'));
}

TEST(ValueStream, RecordIsTheThreeValuesInARow)
{
    const std::int32_t dates[] = { 0, -128, 127, 128, -129, 32767, 32768, -32768, -32769, 2958465, -693593 };
    const QString names[]
        = { QString(), QStringLiteral("Jan"), QString(255, u'x'), QString(256, u'y'), QStringLiteral("Jan Novák"),
              QString(300, u'ž'), QStringLiteral("Ema 😀"), QString(QChar(0xD800)) + QStringLiteral("x") };
    for (std::int32_t date : dates) {
        for (const QString& name : names) {
            for (std::int8_t kind : { std::int8_t(0), std::int8_t(4) }) {
                QByteArray expected("prefix");
                ValueWriter a(expected);
                a.writeInteger(date);
                a.writeInt8(kind);
                a.writeString(name);
                QByteArray actual("prefix");
                ValueWriter b(actual);
                b.writeRecord(date, kind, name);
                EXPECT_EQ(actual.toHex().toStdString(), expected.toHex().toStdString()) << date << " " << name.size();
            }
        }
    }
}
