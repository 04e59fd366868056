#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Why a library is not loaded.
namespace SharedLibraryTexts {
inline const QString kCutShort = QStringLiteral("Není to celá knihovna: soubor je zkrácený nebo poškozený.");
inline const QString kNotShared = QStringLiteral("Není to sdílená knihovna.");
inline const QString kOtherProcessor = QStringLiteral("Je to knihovna pro jiný druh procesoru.");
inline const QString kNoHeader = QStringLiteral("Není to knihovna: soubor nemá hlavičku knihovny.");
inline const QString kNotAbsolute = QStringLiteral("Cesta ke knihovně není absolutní.");
inline const QString kSystemCallFailed = QStringLiteral("A call to an OS function failed");
} // namespace SharedLibraryTexts

// Why the bytes of a shared library file cannot be handed to the system loader: they
// are no library of this machine, or a header, a table or a segment lies past the end
// of the file (a copy cut short: the loader would map it and die of SIGBUS on the
// first access). Empty when the file is whole. Formats other than ELF are not looked
// into (the Windows loader checks its own).
QString IncompleteLibraryReason(QByteArrayView bytes);

// A library loaded from exactly one path, never found through a search (no library
// path, no hardware-capability folders, no "lib" prefix): the file is checked first
// (a regular file within limits, whole), then handed to the system loader. Unloaded
// when the object goes.
class SharedLibrary {
public:
    SharedLibrary() = default;
    ~SharedLibrary();
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // `path` must be absolute. False with the reason in errorString().
    bool load(const QString& path);
    // The address of an exported symbol, or nullptr.
    void* resolve(const char* symbol) const;
    void unload();
    bool isLoaded() const { return FHandle != nullptr; }
    // The reason of the last failure: what is wrong with the file, or the loader's own.
    const QString& errorString() const { return FError; }

private:
    void* FHandle = nullptr;
    QString FError;
};
