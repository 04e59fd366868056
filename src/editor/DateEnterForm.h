#pragma once
#include "platform/Regional.h"

#include <QDate>
#include <QDialog>

class QCalendarWidget;
class QLabel;
class QLineEdit;
class QPushButton;

namespace DateEnterFormTexts {
inline const QString kCaption = QStringLiteral("Vyberte datum");
inline const QString kOk = QStringLiteral("OK");
inline const QString kCancel = QStringLiteral("Storno");
inline const QString kCalendarName = QStringLiteral("Kalendář");
inline const QString kDateName = QStringLiteral("Datum");
inline const QString kPreviousMonth = QStringLiteral("Předchozí měsíc");
inline const QString kNextMonth = QStringLiteral("Následující měsíc");
inline const QString kYear = QStringLiteral("Rok");
// The same names in Slovak, for a Slovak user, whose calendar speaks Slovak.
inline const QString kSlovakCalendarName = QStringLiteral("Kalendár");
inline const QString kSlovakDateName = QStringLiteral("Dátum");
inline const QString kSlovakPreviousMonth = QStringLiteral("Predchádzajúci mesiac");
inline const QString kSlovakNextMonth = QStringLiteral("Nasledujúci mesiac");
// A date the picker cannot show, with the limit as a short date.
inline const QString kBeforeMinimum = QStringLiteral("Datum je dřívější než nejmenší možné datum %s.");
inline const QString kAfterMaximum = QStringLiteral("Datum je pozdější než největší možné datum %s.");
// A typed text that is no date, with today's date as the example of the format.
inline const QString kNotADate = QStringLiteral("Toto není datum. Zadejte je například jako %s.");
} // namespace DateEnterFormTexts

// The date picker: a month calendar with week numbers between 1 January 1900 and
// 31 December 2999, in Czech or Slovak after the regional settings; OK, Storno, and a
// double click on a day for OK. Above the calendar, the day as a short date, to be typed
// over: digits typed on the calendar go there, and the text is read with the program's
// own date reader (the calendar's own entry cannot read Czech and Slovak short dates).
class TDateEnterForm final : public QDialog {
    Q_OBJECT
public:
    static const QDate kMinDate;
    static const QDate kMaxDate;

    explicit TDateEnterForm(const Regional& regional, QWidget* owner = nullptr);

    // Sets the calendar's day. A day outside the calendar's span raises DatorkaError
    // kBeforeMinimum / kAfterMaximum with the limit as a short date.
    void setDate(QDate date);
    QDate date() const;

    // OK: a typed date that cannot be read or shown keeps the picker open and says why.
    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void CalendarDblClick();
    void DateEditEdited(const QString& text);
    // The message for a date outside the calendar's range; empty inside it.
    QString rangeError(QDate date) const;
    // The typed date, or an invalid one with the reason in `error`.
    QDate typedDate(QString& error) const;
    void showError(const QString& error);

    QDate FLastClicked; // the day of the last click: the day a double click means

    const Regional FRegional;
    QLineEdit* DateEdit = nullptr;
    QLabel* ErrorLabel = nullptr;
    QCalendarWidget* Calendar = nullptr;
    QPushButton* OkBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
};
