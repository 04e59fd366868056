#pragma once
#include <QString>
#include <QStringList>
#include <optional>
#include <sys/types.h>

// Another user account for tests of what one user can do to another: created with
// useradd when the tests run as root, used through runuser. Where neither is possible
// the test skips with the reason.
class SecondUser {
public:
    // The account, or nothing with the reason in `whyNot`.
    static std::optional<SecondUser> get(QString& whyNot);

    const QString& name() const { return FName; }
    uid_t uid() const { return FUid; }
    gid_t gid() const { return FGid; }
    // Runs the program as this user; true when it ran and exited with 0. Its error output
    // goes to `errors`.
    bool run(const QString& program, const QStringList& arguments, QString* errors = nullptr) const;

private:
    QString FName;
    uid_t FUid = 0;
    gid_t FGid = 0;
};
