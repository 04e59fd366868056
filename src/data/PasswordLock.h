#pragma once
#include <QString>
#include <cstdint>
#include <optional>

// The password record of a locked data file.
enum class PasswordForm {
    None, // no record: the file is not locked
    Empty, // a record of length 0: locked for good, the overview refuses to open it
    Digest, // 32 lower-case hexadecimal digits: PasswordDigest of the password
    Legacy // anything else, written by older versions: LegacyScramble of the password
};

PasswordForm ClassifyPasswordRecord(const std::optional<QString>& record);

// The salt put in front of the password before hashing; part of the file format.
inline constexpr char kPasswordSalt[] = "KRT1986MXQ";

// The longest password the password prompt accepts.
inline constexpr int kPasswordMaxLength = 32;

// Whether every character of the password has a code page 1250 byte: the digest is made
// of those bytes, and any other character would be hashed as "?", so that different
// passwords would open the same lock.
bool PasswordFitsCodePage(const QString& password);
// Whether every character is one a keyboard puts into the password edits: no control
// character (tab, escape, NUL, line breaks), which no key types there and the edits refuse
// also when pasted. A password holding one could never be typed to open the lock.
bool PasswordCanBeTyped(const QString& password);

// MD5 of the salt followed by the password's code page 1250 bytes, as 32 lower-case
// hexadecimal digits. Only this digest is ever stored, never the password.
QString PasswordDigest(const QString& password);

// The key of the legacy password records of older versions: the first character of
// the password is XORed with it. Every legacy file was written with this same value,
// so it belongs to the file format and must never change. This program only reads
// legacy records (a save always writes the digest form).
inline constexpr std::uint8_t kLegacyScrambleKey = 0x5A;

// The legacy form, a text as long as the password: the first character XOR the key;
// each later character (positions counted from 1) XOR the scrambled character before
// it XOR its position modulo 256. Worked on code page 1250 bytes.
QString LegacyScramble(const QString& password);

// Whether the typed password opens a non-empty record: a 32-character record is first
// compared with the digest, then any record with the legacy form.
bool PasswordMatches(const QString& record, const QString& typed);
