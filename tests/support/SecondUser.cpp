/*
 * Provides one fixed system account to tests and runs programs as that account through runuser.
 * get() checks for root and for runuser, and creates the account with useradd if it is missing. It
 * then proves that runuser can switch to the account by running true. Any failure returns nullopt
 * with the reason in whyNot. run() builds the runuser command line, and runQuietly() waits up to
 * 30 seconds for it and reports the error output.
 */
#include "support/SecondUser.h"

#include <QProcess>
#include <QStandardPaths>
#include <pwd.h>
#include <unistd.h>

namespace {
const char* const kName = "datorka-other";

QString runuserPath()
{
    // The PATH is searched first, then the sbin folders, which a PATH may leave out.
    QString path = QStandardPaths::findExecutable(QStringLiteral("runuser"));
    if (path.isEmpty())
        path = QStandardPaths::findExecutable(
            QStringLiteral("runuser"), { QStringLiteral("/usr/sbin"), QStringLiteral("/sbin") });
    return path;
}

bool runQuietly(const QString& program, const QStringList& arguments, QString* errors)
{
    QProcess p;
    p.start(program, arguments);
    // On a timeout or a failure to start, the process's error string is reported instead of its
    // output.
    if (!p.waitForFinished(30000)) {
        if (errors)
            *errors = program + QStringLiteral(" did not finish: ") + p.errorString();
        return false;
    }
    if (errors)
        *errors = QString::fromLocal8Bit(p.readAllStandardError());
    // A crash counts as a failure, like any non-zero exit code.
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}
} // namespace

std::optional<SecondUser> SecondUser::get(QString& whyNot)
{
    // Both creating an account and switching to it with runuser need an effective uid of 0.
    if (::geteuid() != 0) {
        whyNot = QStringLiteral("the tests do not run as root, so no second user can be created and used");
        return std::nullopt;
    }
    const QString runuser = runuserPath();
    if (runuser.isEmpty()) {
        whyNot = QStringLiteral("runuser is not installed");
        return std::nullopt;
    }
    // The account is created only when its name is unknown, as a system account with no home and a
    // nologin shell.
    if (::getpwnam(kName) == nullptr) {
        const QString useradd = QStandardPaths::findExecutable(QStringLiteral("useradd"),
            { QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"), QStringLiteral("/usr/bin") });
        QString errors;
        if (useradd.isEmpty()
            || !runQuietly(useradd,
                { QStringLiteral("--system"), QStringLiteral("--no-create-home"), QStringLiteral("--shell"),
                    QStringLiteral("/usr/sbin/nologin"), QString::fromLatin1(kName) },
                &errors)) {
            // Another test program may have created it meanwhile.
            if (::getpwnam(kName) == nullptr) {
                whyNot = QStringLiteral("useradd could not create the user %1: %2")
                             .arg(QString::fromLatin1(kName), useradd.isEmpty() ? QStringLiteral("not found") : errors);
                return std::nullopt;
            }
        }
    }
    // The name is looked up again, since the account may have just been created. getpwnam returns
    // shared static storage, so the fields are copied at once.
    const passwd* pw = ::getpwnam(kName);
    if (pw == nullptr) {
        whyNot = QStringLiteral("the user %1 cannot be found").arg(QString::fromLatin1(kName));
        return std::nullopt;
    }
    SecondUser user;
    user.FName = QString::fromLatin1(kName);
    user.FUid = pw->pw_uid;
    user.FGid = pw->pw_gid;
    QString errors;
    // Running true proves that runuser can switch to the account before any test relies on it.
    if (!user.run(QStringLiteral("true"), {}, &errors)) {
        whyNot = QStringLiteral("runuser cannot run programs as %1: %2").arg(user.FName, errors);
        return std::nullopt;
    }
    return user;
}

bool SecondUser::run(const QString& program, const QStringList& arguments, QString* errors) const
{
    // "--" ends runuser's own options, so a program or argument starting with '-' is passed
    // through unchanged.
    QStringList all { QStringLiteral("-u"), FName, QStringLiteral("--"), program };
    all += arguments;
    return runQuietly(runuserPath(), all, errors);
}
