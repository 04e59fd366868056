/*
 * A dialog that lists the calendar subscriptions stored under the user registry root, shows each
 * one's cache state, and lets the user switch them on or off, rename them in place, add, remove
 * and refresh them, writing each change to storage at once. LoadList rebuilds the whole tree from
 * storage, and FUpdating is raised around any change the form makes to items, so that
 * SeznamChanged ignores the itemChanged signals those changes emit. The button handlers and the
 * item-change handler all run inside RunSlot with the prompter and caption. Refreshing goes to the
 * optional refreshNow service, whose completion callback reloads the list only while the dialog
 * still exists.
 */
#include "packages/SubscriptionsForm.h"

#include "platform/Error.h"
#include "platform/FileAccess.h"
#include "platform/Prompter.h"
#include "platform/Registry.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace SubscriptionsFormTexts;

namespace {
enum Column { NameColumn, StateColumn };
// Each item keeps its stored name under this role, because when itemChanged arrives the displayed
// text already holds the edited name and the old entry must still be found.
constexpr int kNameRole = Qt::UserRole;

QString localTime(const QDateTime& utc)
{
    // The UTC stamp is shown in local time as day, month, four-digit year and 24-hour time without
    // seconds.
    return utc.toLocalTime().toString(QStringLiteral("d. M. yyyy H:mm"));
}
} // namespace

TSubscriptionsForm::TSubscriptionsForm(Services services, QWidget* parent)
    : QDialog(parent)
    , FServices(std::move(services))
{
    setObjectName(QStringLiteral("TSubscriptionsForm"));
    setWindowTitle(kCaption);
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(kListLabel, this);
    layout->addWidget(label);
    Seznam = new QTreeWidget(this);
    Seznam->setObjectName(QStringLiteral("Seznam"));
    Seznam->setHeaderLabels({ kNameColumn, kStateColumn });
    Seznam->setRootIsDecorated(false);
    // Renaming starts from the edit key or a click on an already selected item; double-click does
    // not start editing.
    Seznam->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    Seznam->setColumnWidth(NameColumn, 180);
    label->setBuddy(Seznam);
    layout->addWidget(Seznam);

    auto* form = new QFormLayout;
    UrlEdit = new QLineEdit(this);
    UrlEdit->setObjectName(QStringLiteral("UrlEdit"));
    UrlEdit->setPlaceholderText(QStringLiteral("https://server/kalendar.ics"));
    UserEdit = new QLineEdit(this);
    UserEdit->setObjectName(QStringLiteral("UserEdit"));
    form->addRow(kUrlLabel, UrlEdit);
    form->addRow(kUserLabel, UserEdit);
    layout->addLayout(form);

    auto* buttons = new QHBoxLayout;
    // Each button runs its handler through RunSlot; autoDefault is off so these buttons never
    // become the dialog's default for Enter.
    const auto button = [&](const char* name, const QString& text, void (TSubscriptionsForm::*handler)()) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this,
            [this, handler] { RunSlot(FServices.prompter, kCaption, [this, handler] { (this->*handler)(); }); });
        buttons->addWidget(b);
        return b;
    };
    AddBtn = button("AddBtn", QStringLiteral("&Přidat"), &TSubscriptionsForm::AddBtnClick);
    RemoveBtn = button("RemoveBtn", QStringLiteral("&Odebrat"), &TSubscriptionsForm::RemoveBtnClick);
    RefreshBtn = button("RefreshBtn", QStringLiteral("Obnovit &teď"), &TSubscriptionsForm::RefreshBtnClick);
    buttons->addStretch();
    CloseBtn = new QPushButton(QStringLiteral("&Zavřít"), this);
    CloseBtn->setObjectName(QStringLiteral("CloseBtn"));
    connect(CloseBtn, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(CloseBtn);
    layout->addLayout(buttons);
    // Refresh can be pressed only when a refreshNow service was supplied; the handler checks it
    // again.
    RefreshBtn->setEnabled(static_cast<bool>(FServices.refreshNow));

    connect(Seznam, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        RunSlot(FServices.prompter, kCaption, [&] { SeznamChanged(item, column); });
    });
    resize(560, 320);
    // The list is filled only after every widget exists, because LoadList uses Seznam and the
    // state texts.
    LoadList();
}

// Picks one of four texts, e.g. a failure with a cached calendar file and a valid fetch time gives
// kFailing with the failure and the local fetch time; a failure without either gives
// kFailingNoCopy; no failure but no file or no valid time gives kNeverFetched.
QString TSubscriptionsForm::StateText(const CacheState& state, bool cached)
{
    if (!state.failure.isEmpty())
        return cached && state.fetched.isValid() ? formatMessage(kFailing, { state.failure, localTime(state.fetched) })
                                                 : formatMessage(kFailingNoCopy, { state.failure });
    if (!cached || !state.fetched.isValid())
        return kNeverFetched;
    return formatMessage(kFetched, { localTime(state.fetched) });
}

void TSubscriptionsForm::LoadList()
{
    // setText and setCheckState below emit itemChanged, which SeznamChanged must not take for user
    // edits.
    FUpdating = true;
    // The current row is remembered by name so the same subscription stays selected after the
    // rebuild.
    const QString current = Seznam->currentItem() ? Seznam->currentItem()->text(NameColumn) : QString();
    Seznam->clear();
    for (const Subscription& s : ReadSubscriptions(FServices.user)) {
        auto* item = new QTreeWidgetItem(Seznam);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsEditable);
        item->setText(NameColumn, s.name);
        item->setData(NameColumn, kNameRole, s.name);
        item->setCheckState(NameColumn, s.enabled ? Qt::Checked : Qt::Unchecked);
        // The cache files are derived from the URL, so renaming a subscription keeps its cached
        // state.
        const SubscriptionCache cache = CacheFilesFor(FServices.cacheFolder, s.url);
        item->setText(StateColumn,
            StateText(LoadCacheState(FServices.files, cache.stateFile), FServices.files.exists(cache.calendarFile)));
        item->setToolTip(NameColumn, s.url);
        item->setToolTip(StateColumn, s.url);
        // The first item is selected while nothing is current, and a later item with the
        // remembered name takes over from it.
        if (s.name == current || !Seznam->currentItem())
            Seznam->setCurrentItem(item);
    }
    FUpdating = false;
}

void TSubscriptionsForm::SeznamChanged(QTreeWidgetItem* item, int column)
{
    if (FUpdating || column != NameColumn)
        return;
    // The old name comes from kNameRole, not from the text, which the user has already changed.
    const QString oldName = item->data(NameColumn, kNameRole).toString();
    const std::optional<Subscription> old = FindSubscription(FServices.user, oldName);
    // An entry no longer in storage is left alone; the next reload drops its row.
    if (!old)
        return;
    Subscription changed = *old;
    changed.enabled = item->checkState(NameColumn) == Qt::Checked;
    // The new name is normalized to NFC and trimmed, so a name differing only in composed
    // characters or surrounding spaces counts as unchanged.
    changed.name = item->text(NameColumn).normalized(QString::NormalizationForm_C).trimmed();
    // A failed rename gives the item its name back before the message is shown.
    const auto restore = [&] { LoadList(); };
    if (changed.name != old->name) {
        if (const auto refusal = SubscriptionNameRefusal(changed.name)) {
            restore();
            throw DatorkaError(*refusal);
        }
        const std::optional<Subscription> other = FindSubscription(FServices.user, changed.name);
        // Finding an entry that equals the old name ignoring case means a change of letter case
        // only, which is allowed; any other match is a clash.
        if (other && other->name.compare(old->name, Qt::CaseInsensitive) != 0) {
            restore();
            throw DatorkaError(formatMessage(SubscriptionTexts::kNameExists, { changed.name }));
        }
        // Stored under the new name first: a failure leaves the old one as it was.
        if (other)
            RemoveSubscription(FServices.user, old->name);
        StoreSubscription(FServices.user, changed);
        // For a case-only change the old entry was already removed above; otherwise it is removed
        // only after the new one is stored.
        if (!other)
            RemoveSubscription(FServices.user, old->name);
    } else {
        // Only the check state changed, so the entry is stored again under its own name.
        StoreSubscription(FServices.user, changed);
    }
    // Sorted again once the list has finished telling of this item.
    QMetaObject::invokeMethod(this, &TSubscriptionsForm::LoadList, Qt::QueuedConnection);
}

void TSubscriptionsForm::AddBtnClick()
{
    // FetchUrl turns the typed address into the URL used below; if it throws, nothing is stored
    // and the fields keep their text.
    const QUrl url = FetchUrl(UrlEdit->text());
    Subscription s;
    s.url = UrlEdit->text().trimmed();
    s.user = UserEdit->text().trimmed();
    s.name = SuggestedSubscriptionName(url);
    // A second calendar of the same name gets a number.
    const QString base = s.name;
    // Adds a number until the name is free, e.g. with "Kalendář" and "Kalendář (2)" stored the new
    // one becomes "Kalendář (3)"; the base is shortened to leave six characters for the suffix.
    for (int n = 2; FindSubscription(FServices.user, s.name); ++n)
        s.name
            = formatMessage(kNumberedName, { base.left(SubscriptionSettings::kMaxNameLength - 6), QString::number(n) });
    // Plain http only warns; the subscription is still added.
    if (url.scheme() == QStringLiteral("http"))
        FServices.prompter.message(kCaption, SubscriptionTexts::kUnsafeHttp, MessageKind::Warning, { Answer::Ok });
    // A password is asked only when a user name was given and a keyring service exists; cancelling
    // the prompt aborts the whole addition, while a keyring refusal only warns and the
    // subscription is still stored.
    if (!s.user.isEmpty() && FServices.keepPassword) {
        const std::optional<QString> password
            = FServices.prompter.password(kPasswordCaption, formatMessage(kPasswordPrompt, { s.user, url.host() }));
        if (!password)
            return;
        const QString refusal = FServices.keepPassword(s.user, url, *password);
        if (!refusal.isEmpty())
            FServices.prompter.message(kCaption, refusal, MessageKind::Warning, { Answer::Ok });
    }
    StoreSubscription(FServices.user, s);
    UrlEdit->clear();
    UserEdit->clear();
    // After the reload the new row is found by its final name and made current.
    LoadList();
    for (int i = 0; i < Seznam->topLevelItemCount(); ++i)
        if (Seznam->topLevelItem(i)->text(NameColumn) == s.name)
            Seznam->setCurrentItem(Seznam->topLevelItem(i));
    // A new subscription is fetched at once when fetching is available.
    if (FServices.refreshNow)
        RefreshBtnClick();
}

void TSubscriptionsForm::RemoveBtnClick()
{
    QTreeWidgetItem* item = Seznam->currentItem();
    if (!item)
        return;
    // The stored name is used, so the question and the removal name the entry as stored even while
    // its row is being edited.
    const QString name = item->data(NameColumn, kNameRole).toString();
    if (FServices.prompter.message(
            kCaption, formatMessage(kRemoveQuestion, { name }), MessageKind::Warning, { Answer::Yes, Answer::No })
        != Answer::Yes)
        return;
    RemoveSubscription(FServices.user, name);
    LoadList();
}

void TSubscriptionsForm::RefreshBtnClick()
{
    if (!FServices.refreshNow)
        return;
    // The button stays disabled until the service reports every answer, so refreshes do not
    // overlap.
    RefreshBtn->setEnabled(false);
    for (int i = 0; i < Seznam->topLevelItemCount(); ++i)
        if (Seznam->topLevelItem(i)->checkState(NameColumn) == Qt::Checked) {
            // Only rows switched on get the refreshing text; FUpdating keeps SeznamChanged from
            // handling these setText calls.
            FUpdating = true;
            Seznam->topLevelItem(i)->setText(StateColumn, kRefreshing);
            FUpdating = false;
        }
    // The answers may come after the window has closed.
    FServices.refreshNow([form = QPointer<TSubscriptionsForm>(this)] {
        if (!form)
            return;
        // The reload replaces the refreshing texts with the states read from the cache files.
        form->RefreshBtn->setEnabled(true);
        form->LoadList();
    });
}
