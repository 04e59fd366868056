#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

// The program's settings in the layout of the Windows registry: two roots (the user's
// and the machine-wide one), keys named by backslash paths, and values that keep their
// type. Key and value names ignore letter case, as the registry does.
using RegistryValue = std::variant<QString, std::int32_t, QByteArray>;

namespace RegistryKeys {
// A leading backslash means a path from the root; both spellings name the same key.
inline const QString kProgram = QStringLiteral("\\SOFTWARE\\Velmora\\Datorka");
inline const QString kVendor = QStringLiteral("\\SOFTWARE\\Velmora");
inline const QString kPackagesSection = QStringLiteral("Datorka\\Balíčky");
inline const QString kRun = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Run");
inline const QString kShellFolders
    = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders");
// Key path of a section below a base key ("\SOFTWARE\Velmora" + "Datorka\Balíčky").
QString join(const QString& base, const QString& section);
} // namespace RegistryKeys

// The settings store's messages: %s the settings file, then the reason.
namespace RegistryTexts {
inline const QString kCannotUse = QStringLiteral("Soubor nastavení „%s“ nelze použít: %s.\n"
                                                 "Program použije výchozí nastavení a do „%s“ nic neuloží.");
inline const QString kCannotRead
    = QStringLiteral("Soubor nastavení „%s“ nelze přečíst: %s.\n"
                     "Program použije výchozí nastavení. Soubor zůstane, jak je, dokud "
                     "nezměníte některé nastavení; pak se jeho dosavadní obsah uloží jako „%s.damaged“ "
                     "(další poškozené verze s číslem).");
inline const QString kCannotStore = QStringLiteral("Nastavení nelze uložit do „%s“: %s");
inline const QString kCannotStoreNotAFile = QStringLiteral("Nastavení nelze uložit do „%s“: %s.");
inline const QString kCannotStoreFolder = QStringLiteral("Nastavení nelze uložit do „%s“: složku „%s“ nelze vytvořit");
inline const QString kCannotKeepDamaged
    = QStringLiteral("Nastavení nelze uložit do „%s“: poškozený soubor nelze uschovat. %s");
inline const QString kNotStored = QStringLiteral("Nastavení nelze uložit. %s");
inline const QString kLockedByOther = QStringLiteral("soubor právě zapisuje jiný program");
inline const QString kCannotLock = QStringLiteral("zámek „%s“ nelze vytvořit");
// What a settings path names when it is no file.
inline const QString kFolder = QStringLiteral("je to složka, ne soubor");
inline const QString kFifo = QStringLiteral("je to pojmenovaná roura (FIFO), ne soubor");
inline const QString kDevice = QStringLiteral("je to zařízení, ne soubor");
inline const QString kSocket = QStringLiteral("je to soket, ne soubor");
inline const QString kNotRegular = QStringLiteral("není to obyčejný soubor");
// Why a file is no settings file.
inline const QString kBadJson = QStringLiteral("chyba na pozici %d (%s)");
inline const QString kNotSettings = QStringLiteral("nejde o soubor nastavení programu Datorka");
inline const QString kBadKey = QStringLiteral("chybný klíč „%s“");
inline const QString kBadValue = QStringLiteral("chybná hodnota „%s“ v klíči „%s“");
} // namespace RegistryTexts

// One root. Without a file it lives in memory (tests); with a file every change is
// written to it at once, atomically, merged with the file as it is then (another writer's
// values stay; the root then holds the merged values). A file that cannot be read leaves the root empty
// with a message for the user, and stays as it is until a setting is changed; then
// its old contents are kept next to it as "<file>.damaged" ("<file>.damaged.2", ... for
// later damage). A path that names a folder, a FIFO or a device is never read nor
// written: the root keeps the defaults and every change fails with the reason.
class RegistryRoot {
public:
    // In memory; `name` is what messages call it: the file it stands for.
    explicit RegistryRoot(QString name = QString());
    static std::unique_ptr<RegistryRoot> fromFile(const QString& path);

    const QString& filePath() const { return FPath; }
    // The settings file as messages name it (the name of a root in memory).
    QString where() const;
    // Empty unless the file could not be read; then the text to show the user.
    const QString& damageMessage() const { return FDamage; }
    // The file could not be read and nothing has been written over it yet.
    bool isDamaged() const { return !FDamage.isEmpty() && !FReplaced; }

    bool keyExists(const QString& key) const;
    std::optional<RegistryValue> value(const QString& key, const QString& name) const;
    QStringList valueNames(const QString& key) const;
    // The names of the keys right below `key`, as stored (letter case kept); a key
    // holding only deeper keys counts too.
    QStringList subKeyNames(const QString& key) const;
    // The reading rules: a value counts only when it is stored with the type asked for.
    std::optional<std::int32_t> readInteger(const QString& key, const QString& name) const;
    std::optional<QString> readString(const QString& key, const QString& name) const;
    std::optional<QByteArray> readBinary(const QString& key, const QString& name) const;

    // Changes are stored before they return; a failure raises DatorkaError naming the
    // file and the reason, and leaves the root as it was.
    void createKey(const QString& key);
    void setValue(const QString& key, const QString& name, const RegistryValue& value);
    void writeString(const QString& key, const QString& name, const QString& text) { setValue(key, name, text); }
    void writeInteger(const QString& key, const QString& name, std::int32_t n) { setValue(key, name, n); }
    void writeBinary(const QString& key, const QString& name, const QByteArray& b) { setValue(key, name, b); }
    // True when the value existed.
    bool deleteValue(const QString& key, const QString& name);
    // Removes the key with its values and the keys below it; true when it existed.
    bool deleteKey(const QString& key);

    // Makes every later change fail with this reason, as a root without write access
    // does (for tests of an in-memory root).
    void setReadOnly(const QString& reason) { FReadOnly = reason; }

    // The file's text for a tree, and back (for the file store and its tests).
    struct Entry {
        QString name;
        RegistryValue data;
    };
    struct Key {
        QString path;
        std::map<QString, Entry> values; // by folded name
    };
    using Tree = std::map<QString, Key>; // by folded path
    // The key holds exactly these values afterwards, stored in one change.
    void replaceKey(const QString& key, const std::vector<Entry>& values);
    static QByteArray serialize(const Tree& tree);
    // Raises DatorkaError with the reason when the text is not a settings file.
    static Tree parse(const QByteArray& text);

private:
    // Every change goes through here: the edit is applied to a copy of the tree (for a
    // file: of the file as it is at that moment), the copy is stored, and only then
    // taken (so a failed write changes nothing).
    void change(const std::function<void(Tree&)>& edit);
    // Under the file's lock: reads the file again, applies the edit, replaces the file
    // in one step; returns what was written.
    Tree store(const std::function<void(Tree&)>& edit);
    void refuseWrites() const;

    QString FName;
    QString FPath;
    QString FDamage;
    QString FNotAFile; // the path names a folder, a FIFO, ...: never written
    QString FReadOnly;
    bool FReplaced = false;
    Tree FTree;
};

// The two roots, by default in files: the user's under the XDG config folder, the
// machine-wide one under /etc; the environment variables DATORKA_USER_SETTINGS and
// DATORKA_MACHINE_SETTINGS name other files.
class Registry {
public:
    Registry(std::unique_ptr<RegistryRoot> currentUser, std::unique_ptr<RegistryRoot> localMachine);
    // Both roots in memory, named after the files they stand for.
    static std::unique_ptr<Registry> inMemory();
    static std::unique_ptr<Registry> fromEnvironment();
    static QString userSettingsPath();
    static QString machineSettingsPath();

    RegistryRoot& currentUser() { return *FCurrentUser; }
    RegistryRoot& localMachine() { return *FLocalMachine; }
    const RegistryRoot& currentUser() const { return *FCurrentUser; }
    const RegistryRoot& localMachine() const { return *FLocalMachine; }

    // The damage messages of both roots, empty when both files read well.
    QStringList damageMessages() const;

private:
    std::unique_ptr<RegistryRoot> FCurrentUser;
    std::unique_ptr<RegistryRoot> FLocalMachine;
};

// Ini-style readers of the registry: "StartMinimized" takes a stored integer or a
// numeric text; the package flags take text only, turned into a number.
bool readLenientBool(const RegistryRoot& root, const QString& key, const QString& name, bool fallback);
// Enabled unless the flag is a text holding the number 0.
bool isPackageEnabled(const RegistryRoot& currentUser, const QString& packageName);
void setPackageEnabled(RegistryRoot& currentUser, const QString& packageName, bool enabled);
