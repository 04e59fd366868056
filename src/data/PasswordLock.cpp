/*
 * Classifies, derives and compares the password records of locked data files. PasswordDigest
 * builds the digest form, LegacyScramble recomputes the older form, and PasswordMatches tries both
 * against a typed password. Both forms work on the password's code page 1250 bytes.
 */
#include "data/PasswordLock.h"

#include "platform/ValueStream.h"

#include <QCryptographicHash>

PasswordForm ClassifyPasswordRecord(const std::optional<QString>& record)
{
    if (!record)
        return PasswordForm::None;
    if (record->isEmpty())
        return PasswordForm::Empty;
    // Upper-case hexadecimal digits do not count, so a 32-character upper-case record is
    // classified as Legacy.
    if (record->size() == 32) {
        bool hex = true;
        for (QChar c : *record)
            hex = hex && ((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'));
        if (hex)
            return PasswordForm::Digest;
    }
    return PasswordForm::Legacy;
}

bool PasswordFitsCodePage(const QString& password)
{
    return decodeCp1250(encodeCp1250(password)) == password;
}

bool PasswordCanBeTyped(const QString& password)
{
    // What a line edit takes from a key: printable characters and format characters
    // (the soft hyphen of code page 1250), as QInputControl decides.
    for (const QChar c : password)
        if (!c.isPrint() && c.category() != QChar::Other_Format)
            return false;
    return true;
}

QString PasswordDigest(const QString& password)
{
    QCryptographicHash md5(QCryptographicHash::Md5);
    // sizeof minus one leaves out the salt's terminating NUL.
    md5.addData(QByteArrayView(kPasswordSalt, sizeof(kPasswordSalt) - 1));
    md5.addData(encodeCp1250(password));
    return QString::fromLatin1(md5.result().toHex());
}

QString LegacyScramble(const QString& password)
{
    QByteArray bytes = encodeCp1250(password);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        auto b = static_cast<std::uint8_t>(bytes[i]);
        if (i == 0)
            b ^= kLegacyScrambleKey;
        else
            b ^= static_cast<std::uint8_t>(bytes[i - 1]) ^ static_cast<std::uint8_t>((i + 1) & 0xFF);
        bytes[i] = static_cast<char>(b);
    }
    return decodeCp1250(bytes);
}

bool PasswordMatches(const QString& record, const QString& typed)
{
    if (record.isEmpty())
        return false;
    // A 32-character record that is not this digest is still tried in the legacy form.
    if (record.size() == 32 && record == PasswordDigest(typed))
        return true;
    return record == LegacyScramble(typed);
}
