#pragma once
#include "platform/Regional.h"

#include <QDate>
#include <QDialog>

class QCalendarWidget;
class QPushButton;

namespace DateEnterFormTexts {
inline const QString kCaption = QStringLiteral("Vyberte datum");
inline const QString kOk = QStringLiteral("OK");
inline const QString kCancel = QStringLiteral("Storno");
// A date the picker cannot show, with the limit as a short date.
inline const QString kBeforeMinimum = QStringLiteral("Date is less than minimum of %s");
inline const QString kAfterMaximum = QStringLiteral("Date exceeds maximum of %s");
} // namespace DateEnterFormTexts

// The date picker: a month calendar with week numbers between 1 January 1900 and
// 31 December 2999, in Czech or Slovak after the regional settings; OK, Storno, and a
// double click on a day for OK.
class TDateEnterForm final : public QDialog {
    Q_OBJECT
public:
    static const QDate kMinDate;
    static const QDate kMaxDate;

    explicit TDateEnterForm(const Regional& regional, QWidget* owner = nullptr);

    // Sets the calendar's day. A day outside the calendar's span raises DatorkaError
    // "Date is less than minimum of %s" / "Date exceeds maximum of %s" with the limit as
    // a short date.
    void setDate(QDate date);
    QDate date() const;

private:
    void FormCreate();
    void CalendarDblClick();

    const Regional FRegional;
    QCalendarWidget* Calendar = nullptr;
    QPushButton* OkBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
};
