#pragma once
#include <QDate>
#include <QString>

// Answers every question of the user's regional settings: weekday and month names and
// the short date format. Czech or Slovak; anything else is answered in Czech, the
// language of the program's own texts. Short dates always carry four-digit years.
class Regional {
public:
    enum Language { Czech, Slovak };

    explicit Regional(Language language = Czech)
        : FLanguage(language)
    {
    }
    // Czech or Slovak after the system locale, Czech for any other language.
    static Regional fromSystem();

    Language language() const { return FLanguage; }

    // dayOfWeek as QDate::dayOfWeek(): 1 = Monday .. 7 = Sunday.
    QString longDayName(int dayOfWeek) const; // "dddd"
    QString shortDayName(int dayOfWeek) const; // "ddd"
    QString monthNameInDate(int month) const; // "mmmm" after a day: "prosince"
    QString monthName(int month) const; // "mmmm yyyy": "prosinec"
    QChar dateSeparator() const { return u'.'; }

    QString formatShortDate(QDate d) const; // "5.3.1950" / "5. 3. 1950"
    QString formatLongDate(QDate d) const; // "d. mmmm yyyy": "5. března 1950"
    // Day, month and four-digit year in the locale's order and separator, leading zeros
    // and spaces after the separator optional. Anything else gives an invalid date.
    QDate parseShortDate(const QString& text) const;

private:
    Language FLanguage;
};
