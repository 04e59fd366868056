#pragma once
#include <QString>
#include <QUrl>
#include <optional>

// Passwords of calendar servers in the desktop's keyring (Secret Service, KWallet), never
// in a file of the program. One password per user name and server (scheme, host, port).
namespace Keyring {
// The stored password, when the keyring has one and can be reached.
std::optional<QString> readPassword(const QString& user, const QUrl& server);
// Empty when stored; otherwise why it could not be (no keyring on this desktop, ...).
QString storePassword(const QString& user, const QUrl& server, const QString& password);
void removePassword(const QString& user, const QUrl& server);
} // namespace Keyring

namespace KeyringTexts {
inline const QString kNotStored = QStringLiteral("Heslo nelze uložit do klíčenky: %s");
} // namespace KeyringTexts
