#pragma once
#include <QString>
#include <QStringList>

// What Kalendo does with its command line. It is read twice: before the application
// exists, so that --help and --version work without a display, and again once Qt has
// taken its own options (-platform, -display, ...), so that anything left is refused.
struct KalendoCommandLine {
    bool run = true; // false: print, then end with exitCode
    int exitCode = 0;
    QString out; // for stdout
    QString err; // for stderr
};

// Exit codes of Kalendo, also told by --help.
enum KalendoExit { kExitDone = 0, kExitInfoLibrary = 1, kExitUsage = 2 };

// args without the program's name. qtOptionsTaken: the application has removed Qt's
// own options, so every remaining argument is the program's.
// programName: the name the program was started by (an installation starts it as
// "datorka").
KalendoCommandLine ReadKalendoCommandLine(
    const QStringList& args, bool qtOptionsTaken, const QString& programName = QStringLiteral("Kalendo"));

// "Datorka 2.0.0" and the like: the program's name and version.
QString DatorkaVersionText();
