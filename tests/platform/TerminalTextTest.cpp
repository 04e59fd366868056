#include "platform/Error.h"

#include <gtest/gtest.h>

namespace {

// What a file can carry in a name, a summary or a UID reaches the terminal as text: an
// escape sequence cannot recolour it, move the cursor or set its title.
TEST(TerminalText, ControlCharactersAreShownEscaped)
{
    const struct {
        const char16_t* text;
        const char16_t* shown;
    } cases[] = {
        { u"Příliš žluťoučký kůň", u"Příliš žluťoučký kůň" },
        { u"a\nb\tc", u"a\nb\tc" },
        { u"\x1b[31mred\x1b[0m", u"\\x1B[31mred\\x1B[0m" },
        { u"\x1b]0;title\x07", u"\\x1B]0;title\\x07" },
        { u"over\rwrite", u"over\\x0Dwrite" },
        { u"soh\x01", u"soh\\x01" },
        { u"del\x7f", u"del\\x7F" },
        { u"csi\x009b"
          u"31m",
            u"csi\\u009B31m" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(TerminalText(QString::fromUtf16(c.text)), QString::fromUtf16(c.shown))
            << QString::fromUtf16(c.shown).toStdString();
    EXPECT_EQ(TerminalText(QStringLiteral("nul") + QChar(0) + u'!'), QStringLiteral("nul\\x00!"));
}

} // namespace
