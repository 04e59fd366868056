/*
 * Loads the info library from a given folder, confirms it belongs to this build, and either
 * returns the problem as text or calls its info function. Check and Show both go through the
 * shared open helper, which tests each condition in turn and returns the first failure, prefixed
 * with what the caller could not do.
 */
#include "shell/InfoLibrary.h"
#include "infolib/Infopak.h"
#include "platform/Error.h"
#include "platform/SharedLibrary.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Loads the library of `folder` when it is whole and of this build: empty, or the message,
// which begins with `what` (what cannot be done).
QString open(SharedLibrary& library, const QString& folder, const QByteArray& expectedBuildId, const QString& what)
{
    const QString path = QDir::toNativeSeparators(InfoLibrary::pathIn(folder));
    if (!QFileInfo::exists(InfoLibrary::pathIn(folder)))
        return what + formatMessage(InfoLibraryTexts::kMissing, { path });
    if (!library.load(InfoLibrary::pathIn(folder)))
        return what + formatMessage(InfoLibraryTexts::kCannotLoad, { path, library.errorString() });
    // Both exported entry points must resolve and the build identifier must match; otherwise the
    // library is unloaded before the message is returned.
    const auto buildId = reinterpret_cast<InfopakBuildIdProc>(library.resolve(INFOPAK_BUILDID_NAME));
    if (buildId == nullptr || library.resolve(INFOPAK_SHOWINFO_NAME) == nullptr
        || QByteArray(buildId()) != expectedBuildId) {
        library.unload();
        return what + formatMessage(InfoLibraryTexts::kOtherVersion, { path });
    }
    return QString();
}

} // namespace

namespace InfoLibrary {

QString fileName()
{
    return QStringLiteral("Infopak.so");
}

QString pathIn(const QString& folder)
{
    return QDir(QFileInfo(folder).absoluteFilePath()).filePath(fileName());
}

QString Check(const QString& folder, const QByteArray& expectedBuildId)
{
    SharedLibrary library;
    return open(library, folder, expectedBuildId, InfoLibraryTexts::kCannotStart);
}

void Show(const QString& folder, const QByteArray& expectedBuildId, QWidget* owner)
{
    SharedLibrary library;
    if (const QString problem = open(library, folder, expectedBuildId, InfoLibraryTexts::kCannotShow);
        !problem.isEmpty())
        throw DatorkaError(problem);
    // ShowInfo is resolved again here; open has already confirmed it resolves, so the pointer is
    // not null.
    reinterpret_cast<ShowInfoProc>(library.resolve(INFOPAK_SHOWINFO_NAME))(owner);
}

} // namespace InfoLibrary
