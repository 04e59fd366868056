/*
 * Keeps the program's settings as a tree of keys in memory and, for a file-backed root, in a JSON
 * file. fromFile reads the file once and records why it cannot be used instead of failing. Reads
 * then go only to the in-memory tree, through cleanKey and fold, so stray backslashes and letter
 * case do not matter. Every change goes through change; for a file, store rereads the file under a
 * lock, applies the edit, writes the whole tree and only then replaces the in-memory tree.
 * serialize and parse convert between tree and text, and Registry pairs the user's root with the
 * machine-wide one.
 */
#include "platform/Registry.h"
#include "platform/Error.h"
#include "platform/FileAccess.h"
#include "platform/FileSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QStandardPaths>
#include <cmath>

using namespace RegistryTexts;

namespace {

// Marks a file as settings: parse requires this member to hold 1, and serialize always writes 1.
const QString kFormatMember = QStringLiteral("Datorka settings");
const QString kKeysMember = QStringLiteral("keys");
// How long a write waits for another writer of the same settings file.
constexpr int kLockWaitMs = 5000;

// Registry paths: backslashes, no leading or trailing ones, no empty parts.
QString cleanKey(const QString& key)
{
    if (!key.startsWith(u'\\') && !key.endsWith(u'\\') && !key.contains(QStringLiteral("\\\\")))
        return key; // already clean: the common case, no copy
    // SkipEmptyParts drops leading, trailing and doubled backslashes in one pass:
    // "\SOFTWARE\\Velmora\" gives "SOFTWARE" and "Velmora", joined as "SOFTWARE\Velmora"; a key of
    // backslashes only becomes empty.
    QStringList parts = key.split(u'\\', Qt::SkipEmptyParts);
    return parts.join(u'\\');
}

// Every map lookup uses this form, so "Datorka" and "DATORKA" find one entry; Key::path and
// Entry::name keep the spelling used for listing and saving.
QString fold(const QString& text)
{
    return text.toCaseFolded();
}

// What a settings path names when it is no file, for the messages.
QString notAFileText(FileKind kind)
{
    // Kinds without a text of their own, such as Other, fall to the generic reason.
    switch (kind) {
    case FileKind::Folder:
        return kFolder;
    case FileKind::Fifo:
        return kFifo;
    case FileKind::Device:
        return kDevice;
    case FileKind::Socket:
        return kSocket;
    default:
        return kNotRegular;
    }
}

// Thrown by parse; fromFile and store both catch it and treat the file as unreadable.
[[noreturn]] void damaged(const QString& reason)
{
    throw DatorkaError(reason);
}

} // namespace

// Each half is cleaned on its own, so "\SOFTWARE\Velmora" and "Datorka\Balíčky" give
// "SOFTWARE\Velmora\Datorka\Balíčky" with exactly one backslash between them.
QString RegistryKeys::join(const QString& base, const QString& section)
{
    return cleanKey(base) + u'\\' + cleanKey(section);
}

RegistryRoot::RegistryRoot(QString name)
    : FName(std::move(name))
{
}

// A root is returned in every case; an unusable file is reported through FDamage and FNotAFile,
// not an exception, so start-up continues with defaults.
std::unique_ptr<RegistryRoot> RegistryRoot::fromFile(const QString& path)
{
    auto root = std::make_unique<RegistryRoot>(path);
    root->FPath = path;
    LocalFileAccess& fs = LocalFileAccess::instance();
    const FileKind kind = fs.kind(path);
    // A missing file is no damage: the root starts empty and its first change creates the file.
    if (kind == FileKind::Missing)
        return root;
    const QString where = QDir::toNativeSeparators(path);
    // Other is read here like a regular file, while store accepts only a missing or regular file
    // for writing.
    if (kind != FileKind::Regular && kind != FileKind::Other) {
        // A folder (say, the variable pointed at ~/.config by mistake), a FIFO or a device
        // is never read, moved or written over.
        root->FNotAFile = notAFileText(kind);
        root->FDamage = formatMessage(kCannotUse, { where, root->FNotAFile, where });
        return root;
    }
    QString reason;
    QByteArray bytes;
    // A failed read leaves its reason in `reason` and a parse failure puts the exception's text
    // there, so one emptiness check covers both.
    if (fs.readAll(path, bytes, reason)) {
        try {
            root->FTree = parse(bytes);
        } catch (const DatorkaError& e) {
            reason = e.message();
        }
    }
    if (!reason.isEmpty()) {
        root->FTree.clear();
        // The path fills the message twice; the second names the file the damaged copy will be
        // named after.
        root->FDamage = formatMessage(kCannotRead, { where, reason, where });
    }
    return root;
}

bool RegistryRoot::keyExists(const QString& key) const
{
    // Only a key's own entry counts; a key that exists only as part of deeper paths is reported
    // missing here.
    return FTree.count(fold(cleanKey(key))) != 0;
}

std::optional<RegistryValue> RegistryRoot::value(const QString& key, const QString& name) const
{
    const auto k = FTree.find(fold(cleanKey(key)));
    if (k == FTree.end())
        return std::nullopt;
    const auto v = k->second.values.find(fold(name));
    if (v == k->second.values.end())
        return std::nullopt;
    return v->second.data;
}

QStringList RegistryRoot::valueNames(const QString& key) const
{
    QStringList names;
    const auto k = FTree.find(fold(cleanKey(key)));
    // The map orders names by folded form, but each is listed in its stored spelling.
    if (k != FTree.end())
        for (const auto& [folded, entry] : k->second.values)
            names.append(entry.name);
    return names;
}

QStringList RegistryRoot::subKeyNames(const QString& key) const
{
    QStringList names;
    const QString prefix = fold(cleanKey(key)) + u'\\';
    // Example: key "SOFTWARE\Velmora" has depth 2, and stored path
    // "SOFTWARE\Velmora\Datorka\Balíčky" yields part 2, "Datorka"; the trailing backslash in the
    // prefix keeps "SOFTWARE\VelmoraX" out, and the sorted map lets the loop stop at the first
    // path without it.
    const qsizetype depth = cleanKey(key).split(u'\\').size();
    for (auto k = FTree.lower_bound(prefix); k != FTree.end() && k->first.startsWith(prefix); ++k) {
        // The part right below the key; a deeper key implies it, as in the registry.
        const QStringList parts = k->second.path.split(u'\\');
        if (parts.size() > depth && !names.contains(parts.at(depth), Qt::CaseInsensitive))
            names.append(parts.at(depth));
    }
    return names;
}

std::optional<std::int32_t> RegistryRoot::readInteger(const QString& key, const QString& name) const
{
    const auto v = value(key, name);
    // A value stored with another type gives nullopt, as a missing one does; no conversion is
    // tried.
    if (v && std::holds_alternative<std::int32_t>(*v))
        return std::get<std::int32_t>(*v);
    return std::nullopt;
}

std::optional<QString> RegistryRoot::readString(const QString& key, const QString& name) const
{
    const auto v = value(key, name);
    if (v && std::holds_alternative<QString>(*v))
        return std::get<QString>(*v);
    return std::nullopt;
}

std::optional<QByteArray> RegistryRoot::readBinary(const QString& key, const QString& name) const
{
    const auto v = value(key, name);
    if (v && std::holds_alternative<QByteArray>(*v))
        return std::get<QByteArray>(*v);
    return std::nullopt;
}

void RegistryRoot::createKey(const QString& key)
{
    const QString path = cleanKey(key);
    // An existing key returns before refuseWrites, so opening it succeeds even on a read-only
    // root.
    if (keyExists(path))
        return;
    refuseWrites();
    // A key without values is kept in memory and stored with the first value: opening
    // the program's key at start-up is no change of the file (a damaged file stays).
    FTree[fold(path)].path = path;
}

void RegistryRoot::setValue(const QString& key, const QString& name, const RegistryValue& data)
{
    const QString path = cleanKey(key);
    change([&](Tree& tree) {
        // operator[] creates a missing key; its path is set only then, so a key first stored as
        // "Software\X" keeps that spelling when later written as "SOFTWARE\X".
        Key& k = tree[fold(path)];
        if (k.path.isEmpty())
            k.path = path;
        // A name differing only in case replaces the old entry and takes the new spelling.
        k.values[fold(name)] = Entry { name, data };
    });
}

bool RegistryRoot::deleteValue(const QString& key, const QString& name)
{
    // Checked against the in-memory tree: a value that only the file on disk holds gives false and
    // nothing is written.
    if (!value(key, name))
        return false;
    change([&](Tree& tree) {
        // The file may have lost the key meanwhile.
        if (const auto k = tree.find(fold(cleanKey(key))); k != tree.end())
            k->second.values.erase(fold(name));
    });
    return true;
}

void RegistryRoot::replaceKey(const QString& key, const std::vector<Entry>& values)
{
    const QString path = cleanKey(key);
    change([&](Tree& tree) {
        Key& k = tree[fold(path)];
        // Unlike setValue, the spelling of this call always replaces the stored one.
        k.path = path;
        // The edit runs on the reread file, so values another writer added to this key are dropped
        // too.
        k.values.clear();
        for (const Entry& e : values)
            k.values[fold(e.name)] = e;
    });
}

bool RegistryRoot::deleteKey(const QString& key)
{
    const QString folded = fold(cleanKey(key));
    const QString below = folded + u'\\';
    const auto deeper = FTree.lower_bound(below);
    // A key counts when it has its own entry or any key below it: deleting "A" while only "A\B" is
    // stored still removes "A\B" and returns true.
    if (FTree.count(folded) == 0 && (deeper == FTree.end() || !deeper->first.startsWith(below)))
        return false;
    change([&](Tree& tree) {
        for (auto k = tree.begin(); k != tree.end();)
            k = k->first == folded || k->first.startsWith(below) ? tree.erase(k) : std::next(k);
    });
    return true;
}

QString RegistryRoot::where() const
{
    // In-memory roots have no path; messages use the name given at construction.
    return FPath.isEmpty() ? FName : QDir::toNativeSeparators(FPath);
}

void RegistryRoot::refuseWrites() const
{
    // Both checks throw before anything in memory or on disk changes.
    if (!FReadOnly.isEmpty())
        throw DatorkaError(formatMessage(kCannotStore, { where(), FReadOnly }));
    if (!FNotAFile.isEmpty())
        throw DatorkaError(formatMessage(kCannotStoreNotAFile, { where(), FNotAFile }));
}

void RegistryRoot::change(const std::function<void(Tree&)>& edit)
{
    refuseWrites();
    Tree tree;
    if (FPath.isEmpty()) {
        tree = FTree;
        // The edit works on a copy, so an exception from it leaves FTree as it was.
        edit(tree);
    } else {
        // If store throws, FTree and FReplaced stay untouched.
        tree = store(edit);
        // Keys opened here but never given a value are not in the file; they stay open.
        for (const auto& [folded, key] : FTree)
            if (tree.count(folded) == 0)
                tree[folded].path = key.path;
    }
    FTree = std::move(tree);
    // The first stored change makes isDamaged false: the file now holds a good tree.
    FReplaced = true;
}

RegistryRoot::Tree RegistryRoot::store(const std::function<void(Tree&)>& edit)
{
    const QFileInfo info(FPath);
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(info.absolutePath()))
        throw DatorkaError(
            formatMessage(kCannotStoreFolder, { where(), QDir::toNativeSeparators(info.absolutePath()) }));
    // Another copy of the program, datorka-cli or an editor may have changed the file
    // since it was read: the change is made to the file as it is now, read again under a
    // lock, so that it changes only its own keys.
    QLockFile lock(FPath + QStringLiteral(".lock"));
    // LockFailedError means another process holds the lock; other errors mean the lock file cannot
    // be made. The lock is released when `lock` leaves scope, on return or throw alike.
    if (!lock.tryLock(kLockWaitMs)) {
        const QString reason = lock.error() == QLockFile::LockFailedError
            ? kLockedByOther
            : formatMessage(kCannotLock, { QDir::toNativeSeparators(FPath + QStringLiteral(".lock")) });
        throw DatorkaError(formatMessage(kCannotStore, { where(), reason }));
    }
    LocalFileAccess& fs = LocalFileAccess::instance();
    // Checked again under the lock, since the path may have changed since fromFile.
    const FileKind kind = fs.kind(FPath);
    if (kind != FileKind::Missing && kind != FileKind::Regular)
        throw DatorkaError(formatMessage(kCannotStoreNotAFile, { where(), notAFileText(kind) }));
    // What this root holds is the base only where the file gives none: it is gone, or
    // it cannot be read (then it is kept, every damaged version of it: the user may want
    // it back).
    Tree tree = FTree;
    if (kind == FileKind::Regular) {
        QString reason;
        QByteArray bytes;
        bool read = fs.readAll(FPath, bytes, reason);
        if (read) {
            try {
                tree = parse(bytes);
            } catch (const DatorkaError&) {
                read = false;
            }
        }
        // The unreadable contents are kept before being overwritten; if that fails, store throws
        // before writing and the file stays as it was.
        if (!read) {
            try {
                FileSystem::keepNumberedCopy(FPath, FPath + QStringLiteral(".damaged"));
            } catch (const DatorkaError& e) {
                throw DatorkaError(formatMessage(kCannotKeepDamaged, { where(), e.message() }));
            }
        }
    }
    // The edit applies to the file's current tree, so keys another writer stored since the last
    // read survive.
    edit(tree);
    try {
        FileSystem::writeFileAtomically(FPath, serialize(tree));
    } catch (const DatorkaError& e) {
        throw DatorkaError(formatMessage(kNotStored, { e.message() }));
    }
    // Exactly what was written; change then adds back keys that exist only in memory.
    return tree;
}

QByteArray RegistryRoot::serialize(const Tree& tree)
{
    QJsonObject keys;
    // Keys and values are written under their stored spellings, not the folded ones; parse folds
    // them again. A key without values becomes an empty object.
    for (const auto& [folded, key] : tree) {
        QJsonObject values;
        for (const auto& [vf, entry] : key.values) {
            QJsonObject typed;
            // Each value becomes an object with one member naming its type, the shape parse
            // requires; binary data goes as Base64 text.
            if (const auto* s = std::get_if<QString>(&entry.data))
                typed.insert(QStringLiteral("string"), *s);
            else if (const auto* n = std::get_if<std::int32_t>(&entry.data))
                typed.insert(QStringLiteral("integer"), *n);
            else
                typed.insert(
                    QStringLiteral("binary"), QString::fromLatin1(std::get<QByteArray>(entry.data).toBase64()));
            values.insert(entry.name, typed);
        }
        keys.insert(key.path, values);
    }
    QJsonObject top;
    top.insert(kFormatMember, 1);
    top.insert(kKeysMember, keys);
    return QJsonDocument(top).toJson(QJsonDocument::Indented);
}

RegistryRoot::Tree RegistryRoot::parse(const QByteArray& text)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    // A syntax error gives a null document; error.offset is the byte position reported to the
    // user.
    if (doc.isNull())
        damaged(formatMessage(kBadJson, { QString::number(error.offset), error.errorString() }));
    const QJsonObject top = doc.object();
    // toInt(0) gives 0 for a missing or non-numeric marker, so only the number 1 passes; a
    // top-level array also fails.
    if (!doc.isObject() || top.value(kFormatMember).toInt(0) != 1 || !top.value(kKeysMember).isObject())
        damaged(kNotSettings);
    Tree tree;
    const QJsonObject keys = top.value(kKeysMember).toObject();
    for (auto k = keys.begin(); k != keys.end(); ++k) {
        // Paths are cleaned and folded on reading, so "\SOFTWARE\X" and "software\x" in one file
        // merge into one key, later values of the same folded name replacing earlier ones.
        const QString path = cleanKey(k.key());
        if (path.isEmpty() || !k.value().isObject())
            damaged(formatMessage(kBadKey, { k.key() }));
        Key& key = tree[fold(path)];
        key.path = path;
        const QJsonObject values = k.value().toObject();
        for (auto v = values.begin(); v != values.end(); ++v) {
            const QJsonObject typed = v.value().toObject();
            // toObject gives an empty object for a non-object, so the size check rejects that case
            // as well.
            if (!v.value().isObject() || typed.size() != 1)
                damaged(formatMessage(kBadValue, { v.key(), path }));
            const QString type = typed.begin().key();
            const QJsonValue data = typed.begin().value();
            Entry entry { v.key(), QString() };
            if (type == QStringLiteral("string") && data.isString()) {
                entry.data = data.toString();
            } else if (type == QStringLiteral("integer") && data.isDouble()
                && std::floor(data.toDouble()) == data.toDouble() && data.toDouble() >= -2147483648.0
                && data.toDouble() <= 2147483647.0) {
                entry.data = static_cast<std::int32_t>(data.toDouble());
            } else if (type == QStringLiteral("binary") && data.isString()) {
                // With AbortOnBase64DecodingErrors, any invalid character fails the decode instead
                // of being skipped.
                const auto decoded = QByteArray::fromBase64Encoding(
                    data.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
                if (!decoded)
                    damaged(formatMessage(kBadValue, { v.key(), path }));
                entry.data = decoded.decoded;
            } else {
                damaged(formatMessage(kBadValue, { v.key(), path }));
            }
            key.values[fold(v.key())] = entry;
        }
    }
    return tree;
}

Registry::Registry(std::unique_ptr<RegistryRoot> currentUser, std::unique_ptr<RegistryRoot> localMachine)
    : FCurrentUser(std::move(currentUser))
    , FLocalMachine(std::move(localMachine))
{
}

std::unique_ptr<Registry> Registry::inMemory()
{
    // Nothing is read or written; the roots only borrow the file names for messages.
    return std::make_unique<Registry>(std::make_unique<RegistryRoot>(QDir::toNativeSeparators(userSettingsPath())),
        std::make_unique<RegistryRoot>(QDir::toNativeSeparators(machineSettingsPath())));
}

std::unique_ptr<Registry> Registry::fromEnvironment()
{
    // fromFile never throws for an unusable file, so both roots always exist.
    return std::make_unique<Registry>(
        RegistryRoot::fromFile(userSettingsPath()), RegistryRoot::fromFile(machineSettingsPath()));
}

QString Registry::userSettingsPath()
{
    const QString over = qEnvironmentVariable("DATORKA_USER_SETTINGS");
    if (!over.isEmpty())
        return over;
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    // An empty or relative XDG_CONFIG_HOME falls back to ~/.config.
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/datorka/settings.json");
}

QString Registry::machineSettingsPath()
{
    const QString over = qEnvironmentVariable("DATORKA_MACHINE_SETTINGS");
    if (!over.isEmpty())
        return over;
    return QStringLiteral("/etc/datorka/settings.json");
}

QStringList Registry::damageMessages() const
{
    QStringList out;
    // The user's message comes first.
    for (const RegistryRoot* root : { FCurrentUser.get(), FLocalMachine.get() })
        if (root->isDamaged())
            out.append(root->damageMessage());
    return out;
}

bool readLenientBool(const RegistryRoot& root, const QString& key, const QString& name, bool fallback)
{
    // A stored integer wins; otherwise text such as " 0 " gives false and "yes" or a binary value
    // gives the fallback.
    if (const auto n = root.readInteger(key, name))
        return *n != 0;
    if (const auto s = root.readString(key, name)) {
        bool ok = false;
        const int n = s->trimmed().toInt(&ok);
        if (ok)
            return n != 0;
    }
    return fallback;
}

bool isPackageEnabled(const RegistryRoot& currentUser, const QString& packageName)
{
    // A missing flag or text that is no number means enabled; "0" means disabled; an integer 0 is
    // not text, so it also reads as enabled.
    static const QString key = RegistryKeys::join(RegistryKeys::kVendor, RegistryKeys::kPackagesSection);
    const auto text = currentUser.readString(key, packageName);
    if (!text)
        return true;
    bool ok = false;
    const int n = text->trimmed().toInt(&ok);
    return !ok || n != 0;
}

void setPackageEnabled(RegistryRoot& currentUser, const QString& packageName, bool enabled)
{
    // Writes text, the only type isPackageEnabled reads.
    currentUser.writeString(RegistryKeys::join(RegistryKeys::kVendor, RegistryKeys::kPackagesSection), packageName,
        enabled ? QStringLiteral("1") : QStringLiteral("0"));
}
