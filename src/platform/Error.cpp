/*
 * Builds the texts the user sees for errors. DatorkaError keeps its message twice, as a QString
 * for the program and as UTF-8 for what(). Patterns are filled by walking them one character at a
 * time, and text bound for a terminal has its control characters escaped.
 */
#include "platform/Error.h"

#include <new>

DatorkaError::DatorkaError(QString message)
    : FMessage(std::move(message))
    , FUtf8(FMessage.toStdString())
{
}

QString formatMessage(const QString& pattern, std::initializer_list<QString> args)
{
    QString out;
    out.reserve(pattern.size() + 16);
    auto arg = args.begin();
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c == u'%' && i + 1 < pattern.size()) {
            const QChar n = pattern.at(i + 1);
            // A "%s" or "%d" with no argument left is copied as it stands: formatMessage("%s and
            // %s", {"a"}) gives "a and %s".
            if ((n == u'd' || n == u's') && arg != args.end()) {
                out += *arg++;
                ++i;
                continue;
            }
            if (n == u'%') {
                out += u'%';
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

QString ExceptionText(const std::exception& e)
{
    if (const auto* own = dynamic_cast<const DatorkaError*>(&e))
        return own->message();
    if (dynamic_cast<const std::bad_alloc*>(&e))
        return ErrorTexts::kOutOfMemory;
    return QString::fromUtf8(e.what());
}

QString TerminalText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\n' || u == u'\t' || (u >= 0x20 && u < 0x7f) || u > 0x9f)
            out += c;
        else if (u < 0x80)
            out += QStringLiteral("\\x") + QString::number(u, 16).toUpper().rightJustified(2, u'0');
        else
            out += QStringLiteral("\\u") + QString::number(u, 16).toUpper().rightJustified(4, u'0');
    }
    return out;
}
