/*
 * A date dialog that pairs a line edit for a typed short date with a calendar in the user's Czech
 * or Slovak, limited to 1900–2999, and keeps the two in step. A calendar selection rewrites the
 * edit's text and clears its modified flag. A readable typed date moves the calendar with its
 * signals blocked, so the text stays as typed. accept() parses a modified text once more and, when
 * it fails, keeps the dialog open and shows the error. setDate() fills both widgets before the
 * dialog is shown, and date() reads the calendar's selection after it closes.
 */
#include "editor/DateEnterForm.h"
#include "editor/DesignFont.h"
#include "help/ContextHelp.h"
#include "help/HelpContexts.h"
#include "panel/IsTahomaInstalled.h"
#include "platform/Error.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QTextCharFormat>
#include <QVBoxLayout>

// The bounds given to the calendar and checked by rangeError, so a typed date and setDate obey the
// same range the calendar lets the user pick.
const QDate TDateEnterForm::kMinDate(1900, 1, 1);
const QDate TDateEnterForm::kMaxDate(2999, 12, 31);

TDateEnterForm::TDateEnterForm(const Regional& regional, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , FRegional(regional)
{
    setObjectName(QStringLiteral("DateEnterForm"));
    setWindowTitle(DateEnterFormTexts::kCaption);
    // FormCreate may swap only the family for Tahoma later, keeping this point size.
    setFont(DesignFont(QFont(QStringLiteral("MS Sans Serif")), 8));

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
    Calendar->setDateEditEnabled(false);
    setHelpContext(Calendar, HelpContext::DateCalendar);
    connect(Calendar, &QCalendarWidget::selectionChanged, this, [this] {
        // The edit shows the calendar's day and counts as unmodified, so accept() takes the
        // calendar's date without parsing the text again; a shown error no longer fits and is
        // hidden.
        DateEdit->setText(FRegional.formatShortDate(Calendar->selectedDate()));
        DateEdit->setModified(false);
        ErrorLabel->hide();
    });
    // Kept for eventFilter: a double click selects this day rather than whatever the cell under
    // the mouse shows by then.
    connect(Calendar, &QCalendarWidget::clicked, this, [this](QDate day) { FLastClicked = day; });
    // A double click reaches the view after the first click has turned a grey day's
    // page, when the cell under the mouse shows another day: the view's own handling
    // would miss it.
    if (auto* view = Calendar->findChild<QAbstractItemView*>()) {
        view->viewport()->installEventFilter(this);
        view->installEventFilter(this); // the keys of the focused calendar
    }

    DateEdit = new QLineEdit(this);
    DateEdit->setObjectName(QStringLiteral("DateEdit"));
    setHelpContext(DateEdit, HelpContext::DateCalendar);
    // Names for a screen reader in the calendar's language: its months and days are Slovak
    // for a Slovak user, and so is what the reader says of it.
    using namespace DateEnterFormTexts;
    const bool slovak = FRegional.language() == Regional::Slovak;
    Calendar->setAccessibleName(slovak ? kSlovakCalendarName : kCalendarName);
    DateEdit->setAccessibleName(slovak ? kSlovakDateName : kDateName);
    // The calendar's arrow buttons show only a picture.
    const std::pair<const char*, QString> parts[]
        = { { "qt_calendar_prevmonth", slovak ? kSlovakPreviousMonth : kPreviousMonth },
              { "qt_calendar_nextmonth", slovak ? kSlovakNextMonth : kNextMonth }, { "qt_calendar_yearedit", kYear } };
    for (const auto& [name, text] : parts)
        if (auto* part = Calendar->findChild<QWidget*>(QLatin1String(name)))
            part->setAccessibleName(text);
    connect(DateEdit, &QLineEdit::textEdited, this, &TDateEnterForm::DateEditEdited);
    ErrorLabel = new QLabel(this);
    ErrorLabel->setObjectName(QStringLiteral("ErrorLabel"));
    ErrorLabel->setTextFormat(Qt::PlainText);
    ErrorLabel->setWordWrap(true);
    ErrorLabel->hide();

    OkBtn = new QPushButton(DateEnterFormTexts::kOk, this);
    OkBtn->setObjectName(QStringLiteral("OkBtn"));
    // As the default button, Enter in the date edit runs accept() and so checks the typed text.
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
    layout->addWidget(DateEdit);
    layout->addWidget(ErrorLabel);
    layout->addWidget(Calendar);
    layout->addLayout(buttons);
    // The dialog's size follows its layout, so showing or hiding ErrorLabel grows or shrinks it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setTabOrder(DateEdit, Calendar);
    setTabOrder(Calendar, OkBtn);
    setTabOrder(OkBtn, CancelBtn);

    enableContextHelp(this);
    // Called once the calendar exists, because it sets the calendar's font as well.
    FormCreate();
    Calendar->setFocus(Qt::OtherFocusReason);

    // The final size is needed before centring; without an owner the primary screen's free area is
    // used.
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

bool TDateEnterForm::eventFilter(QObject* watched, QEvent* event)
{
    // FLastClicked stays invalid until a first click, so a double click before any click falls
    // through to the calendar's own handling.
    if (event->type() == QEvent::MouseButtonDblClick && FLastClicked.isValid()
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        Calendar->setSelectedDate(FLastClicked);
        accept();
        return true;
    }
    // Reached for the calendar's view and its viewport, which this dialog filters.
    if (event->type() == QEvent::KeyPress && watched != DateEdit) {
        // A digit typed on the calendar starts a typed date.
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->text().size() == 1 && key->text().front().isDigit()) {
            DateEdit->setFocus(Qt::OtherFocusReason);
            // The typed digit replaces the edit's whole text; marking it modified makes accept()
            // parse it instead of using the calendar's date.
            DateEdit->setText(key->text());
            DateEdit->setModified(true);
            DateEditEdited(DateEdit->text());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

QString TDateEnterForm::rangeError(QDate date) const
{
    if (date < kMinDate)
        return formatMessage(DateEnterFormTexts::kBeforeMinimum, { FRegional.formatShortDate(kMinDate) });
    if (date > kMaxDate)
        return formatMessage(DateEnterFormTexts::kAfterMaximum, { FRegional.formatShortDate(kMaxDate) });
    return {};
}

QDate TDateEnterForm::typedDate(QString& error) const
{
    // Any error leaves the result invalid, so a caller tests only the date. An unreadable text
    // gets a message with today's date as an example of the format.
    const QDate typed = FRegional.parseShortDate(DateEdit->text());
    if (!typed.isValid())
        error = formatMessage(DateEnterFormTexts::kNotADate, { FRegional.formatShortDate(QDate::currentDate()) });
    else
        error = rangeError(typed);
    return error.isEmpty() ? typed : QDate();
}

void TDateEnterForm::showError(const QString& error)
{
    ErrorLabel->setText(error);
    ErrorLabel->setVisible(!error.isEmpty());
}

void TDateEnterForm::DateEditEdited(const QString&)
{
    // The calendar follows a readable date as it is typed; the text stays the user's.
    QString error;
    const QDate typed = typedDate(error);
    // While typing, an unreadable or out-of-range text shows no new error; the calendar just stays
    // where it was.
    if (!typed.isValid())
        return;
    ErrorLabel->hide();
    // Blocked, because selectionChanged would replace the user's half-typed text with the
    // formatted date and clear its modified flag.
    const QSignalBlocker quiet(Calendar);
    Calendar->setSelectedDate(typed);
    Calendar->setCurrentPage(typed.year(), typed.month());
}

void TDateEnterForm::accept()
{
    // Only text the user typed, or a digit from the calendar, is checked; otherwise the calendar
    // already holds the chosen date.
    if (DateEdit->isModified()) {
        QString error;
        const QDate typed = typedDate(error);
        if (!typed.isValid()) {
            showError(error);
            // The dialog stays open, with the bad text selected for retyping.
            DateEdit->setFocus(Qt::OtherFocusReason);
            DateEdit->selectAll();
            return;
        }
        // Signals are blocked so the edit keeps the typed text while date() returns the typed day.
        const QSignalBlocker quiet(Calendar);
        Calendar->setSelectedDate(typed);
    }
    QDialog::accept();
}

void TDateEnterForm::setDate(QDate date)
{
    // Checked before any widget changes, so a rejected date leaves the dialog as it was.
    if (const QString error = rangeError(date); !error.isEmpty())
        throw DatorkaError(error);
    Calendar->setSelectedDate(date);
    Calendar->setCurrentPage(date.year(), date.month());
    DateEdit->setText(FRegional.formatShortDate(date));
    // Unmodified, so accepting without typing returns exactly this date.
    DateEdit->setModified(false);
}

QDate TDateEnterForm::date() const
{
    return Calendar->selectedDate();
}
