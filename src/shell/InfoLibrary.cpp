#include "shell/InfoLibrary.h"
#include "infolib/Infopak.h"
#include "platform/Error.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#if defined(Q_OS_WIN)
#include <windows.h>
#endif

namespace {

// "System Error.  Code: %d.\r\n%s" where the system keeps an error code; the loader's
// own reason elsewhere.
QString loaderError(const QLibrary& library)
{
#if defined(Q_OS_WIN)
    const DWORD code = ::GetLastError();
    if (code == 0)
        return QStringLiteral("A call to an OS function failed");
    wchar_t* buffer = nullptr;
    ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    const QString text = buffer ? QString::fromWCharArray(buffer).trimmed() : QString();
    ::LocalFree(buffer);
    return QStringLiteral("System Error.  Code: %1.\r\n%2").arg(code).arg(text);
#else
    const QString reason = library.errorString();
    return reason.isEmpty() ? QStringLiteral("A call to an OS function failed") : reason;
#endif
}

// Unloads on every way out once loading succeeded.
struct LoadedLibrary {
    QLibrary& library;
    ~LoadedLibrary() { library.unload(); }
};

} // namespace

namespace InfoLibrary {

QString fileName()
{
#if defined(Q_OS_WIN)
    return QStringLiteral("Infopak.dll");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("Infopak.dylib");
#else
    return QStringLiteral("Infopak.so");
#endif
}

QString pathIn(const QString& folder)
{
    return QDir(QFileInfo(folder).absoluteFilePath()).filePath(fileName());
}

QString Check(const QString& folder, const QByteArray& expectedBuildId)
{
    const QString path = QDir::toNativeSeparators(pathIn(folder));
    if (!QFileInfo(pathIn(folder)).isFile())
        return formatMessage(QString::fromUtf8("Program Datorka nelze spustit: chybí knihovna „%s“.\n"
                                               "Nainstalujte prosím program znovu."),
            { path });
    QLibrary library(pathIn(folder));
    if (!library.load())
        return formatMessage(QString::fromUtf8("Program Datorka nelze spustit: knihovnu „%s“ nelze načíst.\n%s"),
            { path, loaderError(library) });
    LoadedLibrary guard { library };
    const auto buildId = reinterpret_cast<InfopakBuildIdProc>(library.resolve(INFOPAK_BUILDID_NAME));
    const bool hasShowInfo = library.resolve(INFOPAK_SHOWINFO_NAME) != nullptr;
    if (buildId == nullptr || !hasShowInfo || QByteArray(buildId()) != expectedBuildId)
        return formatMessage(QString::fromUtf8("Program Datorka nelze spustit: knihovna „%s“ nepatří k této verzi "
                                               "programu.\nNainstalujte prosím program znovu."),
            { path });
    return QString();
}

void Show(const QString& folder, QWidget* owner)
{
    QLibrary library(pathIn(folder));
    if (!library.load())
        throw DatorkaError(loaderError(library));
    LoadedLibrary guard { library };
    const auto showInfo = reinterpret_cast<ShowInfoProc>(library.resolve(INFOPAK_SHOWINFO_NAME));
    if (showInfo == nullptr)
        throw DatorkaError(loaderError(library));
    showInfo(owner);
}

} // namespace InfoLibrary
