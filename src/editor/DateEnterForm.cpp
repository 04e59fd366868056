#include "editor/DateEnterForm.h"
#include "help/ContextHelp.h"
#include "help/HelpContexts.h"
#include "panel/IsTahomaInstalled.h"
#include "platform/Error.h"

#include <QCalendarWidget>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QTextCharFormat>
#include <QVBoxLayout>

const QDate TDateEnterForm::kMinDate(1900, 1, 1);
const QDate TDateEnterForm::kMaxDate(2999, 12, 31);

TDateEnterForm::TDateEnterForm(const Regional& regional, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , FRegional(regional)
{
    setObjectName(QStringLiteral("DateEnterForm"));
    setWindowTitle(DateEnterFormTexts::kCaption);
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSize(8);
    setFont(f);

    Calendar = new QCalendarWidget(this);
    Calendar->setObjectName(QStringLiteral("Calendar"));
    // Month and weekday names of the user's language; weeks start on Monday and carry
    // their ISO numbers, as Czech and Slovak calendars print them.
    const QLocale locale(FRegional.language() == Regional::Slovak ? QLocale::Slovak : QLocale::Czech,
        FRegional.language() == Regional::Slovak ? QLocale::Slovakia : QLocale::CzechRepublic);
    Calendar->setLocale(locale);
    Calendar->setFirstDayOfWeek(Qt::Monday);
    Calendar->setVerticalHeaderFormat(QCalendarWidget::ISOWeekNumbers);
    Calendar->setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
    Calendar->setSelectionMode(QCalendarWidget::SingleSelection);
    Calendar->setDateRange(kMinDate, kMaxDate);
    Calendar->setGridVisible(false);
    setHelpContext(Calendar, HelpContext::DateCalendar);

    OkBtn = new QPushButton(DateEnterFormTexts::kOk, this);
    OkBtn->setObjectName(QStringLiteral("OkBtn"));
    OkBtn->setDefault(true);
    setHelpContext(OkBtn, HelpContext::DateOkBtn);
    CancelBtn = new QPushButton(DateEnterFormTexts::kCancel, this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    setHelpContext(CancelBtn, HelpContext::DateCancelBtn);
    connect(OkBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    // A double click on a day (and Enter in the calendar) chooses it.
    connect(Calendar, &QCalendarWidget::activated, this, &TDateEnterForm::CalendarDblClick);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(OkBtn);
    buttons->addStretch();
    buttons->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(Calendar);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setTabOrder(Calendar, OkBtn);
    setTabOrder(OkBtn, CancelBtn);

    enableContextHelp(this);
    FormCreate();

    adjustSize();
    if (QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
}

void TDateEnterForm::FormCreate()
{
    if (IsTahomaInstalled()) {
        QFont f = font();
        f.setFamily(QStringLiteral("Tahoma"));
        setFont(f);
        Calendar->setFont(f);
    }
}

void TDateEnterForm::CalendarDblClick()
{
    accept();
}

void TDateEnterForm::setDate(QDate date)
{
    if (date < kMinDate)
        throw DatorkaError(formatMessage(DateEnterFormTexts::kBeforeMinimum, { FRegional.formatShortDate(kMinDate) }));
    if (date > kMaxDate)
        throw DatorkaError(formatMessage(DateEnterFormTexts::kAfterMaximum, { FRegional.formatShortDate(kMaxDate) }));
    Calendar->setSelectedDate(date);
    Calendar->setCurrentPage(date.year(), date.month());
}

QDate TDateEnterForm::date() const
{
    return Calendar->selectedDate();
}
