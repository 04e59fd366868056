#pragma once
#include <QDate>
#include <QDateTime>

// Where "today" comes from. Core classes never read the system date themselves.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDate today() const = 0;
    virtual QDateTime now() const = 0;
};

class SystemClock final : public Clock {
public:
    QDate today() const override { return QDate::currentDate(); }
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

// A clock the tests and the command line's --today set by hand.
class FixedClock final : public Clock {
public:
    explicit FixedClock(QDate day = QDate(2000, 1, 1))
        : FNow(day.startOfDay())
    {
    }
    QDate today() const override { return FNow.date(); }
    QDateTime now() const override { return FNow; }
    void setToday(QDate day) { FNow = day.startOfDay(); }
    void setNow(const QDateTime& t) { FNow = t; }

private:
    QDateTime FNow;
};
