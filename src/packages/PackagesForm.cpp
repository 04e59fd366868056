/*
 * Runs the packages dialog: the ".imp" files of the packages folder are shown in a sorted,
 * checkable, editable list, and each check box change is written at once as that package's flag in
 * the user's settings. A name typed in place goes from NameDelegate to EditConfirmed, waits for a
 * zero timer, and is carried out by SeznamEdited, which creates or renames the file and moves the
 * flag. Button and key commands run through RunSlot, so a DatorkaError shows in the error box and
 * the window stays open. FUpdating stops flag writes while the code itself changes items, and
 * FIgnoreEdit stops an edit being cancelled from being carried out.
 */
#include "packages/PackagesForm.h"

#include "data/DataFile.h"
#include "help/ContextHelp.h"
#include "help/HelpContexts.h"
#include "panel/IsTahomaInstalled.h"
#include "platform/Error.h"
#include "platform/FileAccess.h"
#include "platform/Prompter.h"
#include "platform/Registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace PackagesTexts;

namespace {

// Holds the item's file name with its suffix. An empty value marks a new item with no file yet,
// which Edit, Delete and the check-box handler all skip.
constexpr int kFileRole = Qt::UserRole; // the package's file name; empty for a new item
// This is a minimum size: FormCreate takes the larger value in each direction, so a size hint of
// 300x250 gives 335x250.
constexpr QSize kDesignedSize { 335, 221 };
// The empty list a new package holds: list begin, list end.
const QByteArray kEmptyPackage = QByteArrayLiteral("\x01\x00");

// Gives the settings key under which each package's flag is stored by package name; removeFlag
// deletes values under it.
QString flagsKey()
{
    return RegistryKeys::join(RegistryKeys::kVendor, RegistryKeys::kPackagesSection);
}

// An item of the list, ordered by its caption as the user's language orders words.
class PackageItem final : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    // The list's sorting calls this. Captions that the locale ranks as equal fall back to a plain
    // code-unit comparison, so the order stays strict and the same on every run.
    bool operator<(const QTreeWidgetItem& other) const override
    {
        const int byLocale = QString::localeAwareCompare(text(0), other.text(0));
        return byLocale != 0 ? byLocale < 0 : text(0) < other.text(0);
    }
};

} // namespace

// The in-place editor of a name. A confirmed edit (Enter, or the editor losing the focus)
// is handed to the window instead of being written, since the name may be refused; Esc
// goes the window's way of cancelling.
class TPackagesForm::NameDelegate final : public QStyledItemDelegate {
public:
    // Parenting the delegate to the form makes Qt delete it with the form, so the FForm reference
    // never outlives the window.
    explicit NameDelegate(TPackagesForm& form)
        : QStyledItemDelegate(&form)
        , FForm(form)
    {
    }
    // Remembers the open editor so that editing(), cancel() and the Esc filter can find it.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        editor->setObjectName(QStringLiteral("SeznamEditor"));
        FEditor = editor;
        return editor;
    }
    // The editor is forgotten only if it is the one remembered, so a late destruction of an older
    // editor cannot clear a newer one.
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override
    {
        if (editor == FEditor)
            FEditor = nullptr;
        QStyledItemDelegate::destroyEditor(editor, index);
    }
    // Nothing is written to the model here. The caption changes only when SeznamEdited accepts the
    // name and calls setText, and an editor that is not a QLineEdit is ignored.
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            FForm.EditConfirmed(index, line->text());
    }
    bool editing() const { return FEditor != nullptr; }
    // Closes the editor without confirming it.
    void cancel()
    {
        // Closing through the view destroys the editor, which clears FEditor in destroyEditor.
        if (FEditor)
            Q_EMIT closeEditor(FEditor, QAbstractItemDelegate::RevertModelCache);
    }

protected:
    // The base delegate filters its editors' events and would close the editor itself on Esc. Here
    // Esc goes to CloseBtnClick, which also removes an unsaved new item, and returning true keeps
    // the base handling out.
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape
            && object == FEditor) {
            FForm.CloseBtnClick();
            return true;
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    TPackagesForm& FForm;
    // mutable because createEditor and destroyEditor are const overrides.
    mutable QWidget* FEditor = nullptr;
};

// Builds the controls and their connections, then calls FormCreate, which needs them all to size
// the window and fill the list.
TPackagesForm::TPackagesForm(Services services, QWidget* parent)
    : QDialog(parent)
    , FServices(std::move(services))
{
    setObjectName(QStringLiteral("PackagesForm"));
    setWindowTitle(kCaption);
    // The window keeps one size: FormCreate also fixes it, and the maximize button is removed.
    setWindowFlags((windowFlags() | Qt::MSWindowsFixedSizeDialogHint) & ~Qt::WindowMaximizeButtonHint);

    // The label is engraved: the same text one pixel right and down, in the light edge
    // colour, behind it.
    auto* labels = new QWidget(this);
    SeznamHighlightLabel = new QLabel(kLabel, labels);
    SeznamHighlightLabel->setObjectName(QStringLiteral("SeznamHighlightLabel"));
    // Created second, so it lies above the highlight label. Its translucent background lets the
    // offset copy show through at the edges.
    SeznamLabel = new QLabel(kLabel, labels);
    SeznamLabel->setObjectName(QStringLiteral("SeznamLabel"));
    SeznamLabel->setAttribute(Qt::WA_TranslucentBackground);

    Seznam = new QTreeWidget(this);
    Seznam->setObjectName(QStringLiteral("Seznam"));
    Seznam->setColumnCount(1);
    Seznam->setHeaderLabels({ kColumn });
    Seznam->setRootIsDecorated(false);
    Seznam->setUniformRowHeights(true);
    Seznam->setSelectionMode(QAbstractItemView::SingleSelection);
    Seznam->setSelectionBehavior(QAbstractItemView::SelectRows);
    // A click on the item that is already selected starts renaming; a double click opens the
    // package for editing instead.
    Seznam->setEditTriggers(QAbstractItemView::SelectedClicked);
    Seznam->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Seznam->header()->setStretchLastSection(true);
    Seznam->header()->setSectionsClickable(false);
    // The order comes from PackageItem::operator<.
    Seznam->setSortingEnabled(true);
    Seznam->sortByColumn(0, Qt::AscendingOrder);
    Seznam->header()->setSortIndicatorShown(false); // always by name: nothing to choose
    FDelegate = new NameDelegate(*this);
    Seznam->setItemDelegate(FDelegate);
    // The filter routes F2, Delete and Insert pressed in the list to SeznamKeyDown.
    Seznam->installEventFilter(this);
    SeznamLabel->setBuddy(Seznam);
    // A screen reader names the list and says what its check boxes mean.
    Seznam->setAccessibleName(kListName);
    Seznam->setAccessibleDescription(kLabel);

    NewBtn = new QPushButton(kNew, this);
    NewBtn->setObjectName(QStringLiteral("NewBtn"));
    EditBtn = new QPushButton(kEdit, this);
    EditBtn->setObjectName(QStringLiteral("EditBtn"));
    // Enter in the dialog presses Edit.
    EditBtn->setDefault(true);
    // Without an editor callback the button stays disabled; EditBtnClick checks the callback as
    // well.
    EditBtn->setEnabled(bool(FServices.editPackage));
    DeleteBtn = new QPushButton(kDelete, this);
    DeleteBtn->setObjectName(QStringLiteral("DeleteBtn"));
    CloseBtn = new QPushButton(kClose, this);
    CloseBtn->setObjectName(QStringLiteral("CloseBtn"));

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(NewBtn);
    buttons->addWidget(EditBtn);
    buttons->addWidget(DeleteBtn);
    buttons->addStretch();
    buttons->addWidget(CloseBtn);
    auto* row = new QHBoxLayout;
    row->addWidget(Seznam, 1);
    row->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(labels);
    layout->addLayout(row, 1);

    // Each handler's command runs to its end; an error ends it in the error box and the
    // window stays.
    const auto guarded = [this](void (TPackagesForm::*handler)()) {
        // The member pointer is captured by value, so each connection gets its own slot running
        // its own handler inside RunSlot.
        return [this, handler] { RunSlot(FServices.prompter, QString(), [this, handler] { (this->*handler)(); }); };
    };
    connect(NewBtn, &QPushButton::clicked, this, guarded(&TPackagesForm::NewBtnClick));
    connect(EditBtn, &QPushButton::clicked, this, guarded(&TPackagesForm::EditBtnClick));
    connect(DeleteBtn, &QPushButton::clicked, this, guarded(&TPackagesForm::DeleteBtnClick));
    connect(CloseBtn, &QPushButton::clicked, this, guarded(&TPackagesForm::CloseBtnClick));
    // A double click acts like the Edit button.
    connect(Seznam, &QTreeWidget::itemDoubleClicked, this, guarded(&TPackagesForm::EditBtnClick));
    // itemChanged also fires for setText and setData. SeznamChanging ignores changes made under
    // FUpdating and changes to items without a file, and it catches its own errors, so it is not
    // wrapped by guarded.
    connect(Seznam, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) { SeznamChanging(item); });

    setHelpContext(this, HelpContext::Packages);
    setHelpContext(Seznam, HelpContext::Packages);
    setHelpContext(NewBtn, HelpContext::PackagesNewBtn);
    setHelpContext(EditBtn, HelpContext::PackagesEditBtn);
    setHelpContext(DeleteBtn, HelpContext::PackagesDeleteBtn);
    setHelpContext(CloseBtn, HelpContext::PackagesCloseBtn);
    enableContextHelp(this);

    // Kept last because it sizes the window from the finished layout.
    FormCreate();
}

TPackagesForm::~TPackagesForm() = default;

// Applies the font, engraves the label, fixes and centres the window, and fills the list.
void TPackagesForm::FormCreate()
{
    if (IsTahomaInstalled()) {
        QFont f = font();
        f.setFamily(QStringLiteral("Tahoma"));
        setFont(f);
    }
    QPalette highlight = SeznamHighlightLabel->palette();
    // The copy behind the label is painted in the palette's Light colour.
    highlight.setColor(QPalette::WindowText, palette().color(QPalette::Light));
    SeznamHighlightLabel->setPalette(highlight);
    const QSize text = SeznamLabel->sizeHint();
    SeznamLabel->setGeometry(QRect(QPoint(0, 0), text));
    SeznamHighlightLabel->setGeometry(QRect(QPoint(1, 1), text));
    // The container is one pixel larger each way so the offset copy is not clipped: a 300x16 label
    // gives a 301x17 container.
    SeznamLabel->parentWidget()->setFixedSize(text + QSize(1, 1));

    // The designed size, larger where the font needs it; the user does not resize it.
    const QSize hint = sizeHint();
    // Both sizes are taken after the font change, because the font alters sizeHint.
    setFixedSize(qMax(hint.width(), kDesignedSize.width()), qMax(hint.height(), kDesignedSize.height()));
    // Subtracting the rect's centre from the screen centre gives the top-left corner that centres
    // the window on its parent's screen, or on the primary screen when there is no parent.
    if (const QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    try {
        LoadPackageList();
    } catch (const DatorkaError& e) {
        // The message is copied because the exception does not outlive the handler. The zero timer
        // shows the box once the event loop runs, rather than during construction, before the
        // window is shown.
        QTimer::singleShot(0, this, [this, text = e.message()] { showError(text); });
    }
    Seznam->setFocus();
}

void TPackagesForm::LoadPackageList()
{
    // Filling the list under FUpdating keeps setCheckState from writing flags back. The scope
    // guard restores both settings even when PackageFiles throws.
    Seznam->setUpdatesEnabled(false);
    FUpdating = true;
    const auto finally = qScopeGuard([this] {
        FUpdating = false;
        Seznam->setUpdatesEnabled(true);
    });
    Seznam->setCurrentItem(nullptr);
    Seznam->clear();
    // An empty path leaves an empty list and nothing selected.
    if (FServices.packagesPath.isEmpty())
        return;
    // Hidden and read-only files too; a file that cannot be read is still listed, so
    // it can be renamed or deleted here.
    const QStringList files = PackageFiles(FServices.files, FServices.packagesPath);
    for (const QString& file : files) {
        auto* item = new PackageItem;
        // The caption is the file name without its suffix: "rodina.imp" is shown as "rodina".
        item->setText(0, file.chopped(kPackageSuffix.size()));
        item->setData(0, kFileRole, file);
        item->setFlags(item->flags() | Qt::ItemIsEditable | Qt::ItemIsUserCheckable);
        // Without a settings root every package is shown checked; otherwise its flag is read by
        // caption.
        const bool enabled = !FServices.user || isPackageEnabled(*FServices.user, item->text(0));
        item->setCheckState(0, enabled ? Qt::Checked : Qt::Unchecked);
        Seznam->addTopLevelItem(item);
    }
    // Selecting the first item gives Edit, Delete and F2 a target at once.
    if (QTreeWidgetItem* first = Seznam->topLevelItem(0)) {
        Seznam->setCurrentItem(first);
        first->setSelected(true);
    }
}

QString TPackagesForm::fileOf(const QTreeWidgetItem* item) const
{
    return item->data(0, kFileRole).toString();
}

bool TPackagesForm::editing() const
{
    return FDelegate->editing();
}

void TPackagesForm::NewBtnClick()
{
    // A rename still waiting is carried out first. If an editor is still open afterwards, no
    // second new item is started.
    ProcessConfirmedEdit();
    if (editing())
        return;
    QTreeWidgetItem* item = nullptr;
    {
        FUpdating = true;
        const auto finally = qScopeGuard([this] { FUpdating = false; });
        // The item has no file role yet, so it is neither written nor editable as a package.
        // Confirming a name creates its file in SeznamEdited, and Esc or Close removes it.
        item = new PackageItem;
        item->setFlags(item->flags() | Qt::ItemIsEditable | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Checked);
        Seznam->addTopLevelItem(item);
        Seznam->setCurrentItem(item);
        Seznam->scrollToItem(item);
    }
    Seznam->setFocus();
    Seznam->editItem(item, 0);
}

void TPackagesForm::EditBtnClick()
{
    ProcessConfirmedEdit();
    QTreeWidgetItem* item = Seznam->currentItem();
    // Nothing happens without a current item that has a file, or without an editor callback.
    if (!item || fileOf(item).isEmpty() || !FServices.editPackage)
        return;
    FServices.editPackage(this, item->text(0));
}

void TPackagesForm::DeleteBtnClick()
{
    ProcessConfirmedEdit();
    QTreeWidgetItem* item = Seznam->currentItem();
    if (!item || fileOf(item).isEmpty())
        return;
    const QString name = item->text(0);
    if (FServices.prompter.message(
            QString(), formatMessage(kDeleteQuestion, { name }), MessageKind::Warning, { Answer::Yes, Answer::No })
        != Answer::Yes)
        return;
    // Exactly the listed file: a link is removed, not what it points to.
    QString reason;
    // The error carries the system's reason plus a hint about where the folder is chosen.
    if (!FServices.files.remove(FServices.packagesPath + fileOf(item), reason))
        throw DatorkaError(formatMessage(kCannotDelete, { name, reason })
            + formatMessage(kWhereFolderIsChanged, { QDir::toNativeSeparators(FServices.packagesPath) }));
    // A flag error is held until the list has been reloaded, so the list matches the folder before
    // the error box appears.
    std::optional<QString> flagError;
    try {
        removeFlag(name);
    } catch (const DatorkaError& e) {
        flagError = e.message();
    }
    LoadPackageList();
    if (flagError)
        throw DatorkaError(*flagError);
}

// Without a settings root nothing is written.
void TPackagesForm::writeFlag(const QString& name, bool on)
{
    if (FServices.user)
        setPackageEnabled(*FServices.user, name, on);
}

void TPackagesForm::removeFlag(const QString& name)
{
    if (FServices.user)
        FServices.user->deleteValue(flagsKey(), name);
}

void TPackagesForm::SeznamChanging(QTreeWidgetItem* item)
{
    // Skips the code's own item changes and new items without a file.
    if (FUpdating || !item || fileOf(item).isEmpty())
        return;
    const bool on = item->checkState(0) == Qt::Checked;
    try {
        writeFlag(item->text(0), on);
    } catch (const DatorkaError& e) {
        // The box shows what is stored.
        FUpdating = true;
        // The revert runs under FUpdating so it does not trigger another write; the box then shows
        // the stored state again.
        item->setCheckState(0, on ? Qt::Unchecked : Qt::Checked);
        FUpdating = false;
        showError(formatMessage(kFlagNotStored, { item->text(0), e.message() }));
    }
}

bool TPackagesForm::SeznamKeyDown(int key)
{
    // While a name is being edited, keys go to the editor.
    if (editing())
        return false;
    switch (key) {
    case Qt::Key_F2:
        if (QTreeWidgetItem* item = Seznam->currentItem())
            Seznam->editItem(item, 0);
        // F2 is taken even with no current item, so it never reaches anything else.
        return true;
    case Qt::Key_Delete:
        // click() runs the same guarded slot as the mouse, so errors are handled the same way.
        DeleteBtn->click();
        return true;
    case Qt::Key_Insert:
        NewBtn->click();
        return true;
    default:
        return false;
    }
}

bool TPackagesForm::eventFilter(QObject* object, QEvent* event)
{
    if (object == Seznam && event->type() == QEvent::KeyPress && SeznamKeyDown(static_cast<QKeyEvent*>(event)->key()))
        return true;
    return QDialog::eventFilter(object, event);
}

void TPackagesForm::EditConfirmed(const QModelIndex& index, const QString& text)
{
    // Set during a cancel, so a commit that arrives while the editor closes is dropped.
    if (FIgnoreEdit)
        return;
    // The persistent index follows the item through re-sorting and becomes invalid if the item is
    // deleted. A later confirmation replaces an earlier one that is still waiting.
    FConfirmedEdit.emplace(QPersistentModelIndex(index), text);
    // Carried out after the editor has closed, so that a message box cannot confirm it
    // a second time by taking the focus from it.
    QTimer::singleShot(0, this, [this] { ProcessConfirmedEdit(); });
}

void TPackagesForm::ProcessConfirmedEdit()
{
    // Also called at the start of each command and by done(), so a click that ended the editing
    // carries out the rename before its own action.
    if (!FConfirmedEdit)
        return;
    const auto [index, text] = *FConfirmedEdit;
    // Cleared before running, so a message box shown during SeznamEdited cannot trigger a second
    // run.
    FConfirmedEdit.reset();
    QTreeWidgetItem* item = index.isValid() ? Seznam->itemFromIndex(index) : nullptr;
    if (!item)
        return;
    // Guarded here because the timer call has no wrapper of its own.
    RunSlot(FServices.prompter, QString(), [&] { SeznamEdited(item, text); });
}

std::optional<QString> TPackagesForm::NameRefusal(const QString& name)
{
    // Checks run in this order. A 65-character name gets kTooLong, "a/b" gets kForbidden, and ".",
    // "..", "x." or "x " get kNotAFileName.
    if (name.size() > kMaxNameLength)
        return kTooLong;
    if (name.isEmpty())
        return kEmpty;
    static const QString forbidden = QStringLiteral("\\/:*?\"<>|");
    for (QChar c : name)
        if (forbidden.contains(c))
            return formatMessage(kForbidden, { name });
    if (name == u'.' || name == QStringLiteral("..") || name.endsWith(u'.') || name.endsWith(u' '))
        return formatMessage(kNotAFileName, { name });
    return std::nullopt;
}

void TPackagesForm::SeznamEdited(QTreeWidgetItem* item, const QString& typed)
{
    if (FIgnoreEdit)
        return;
    const QString folder = FServices.packagesPath;
    const QString oldFile = fileOf(item);
    const QString oldName = item->text(0);
    const bool isNew = oldFile.isEmpty();
    // Composed, as every text the program takes in: one name, one file.
    const QString name = typed.normalized(QString::NormalizationForm_C);
    try {
        if (const auto refusal = NameRefusal(name))
            throw DatorkaError(*refusal);
        // Confirming the name unchanged changes nothing.
        if (!isNew && name == oldName)
            return;
        for (int i = 0; i < Seznam->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* other = Seznam->topLevelItem(i);
            // Only items that have a file and differ from the name in letter case alone clash:
            // with "Rodina" listed, typing "rodina" is refused. An exact match is caught by the
            // file check below.
            if (other != item && !fileOf(other).isEmpty() && other->text(0).compare(name, Qt::CaseInsensitive) == 0
                && other->text(0) != name)
                throw DatorkaError(formatMessage(kExistsInOtherCase, { name, other->text(0) }));
        }
        const QString file = name + kPackageSuffix;
        const QFileInfo target(folder + file);
        // isSymLink also catches a dangling link, for which exists() reports false.
        if (target.exists() || target.isSymLink())
            throw DatorkaError(formatMessage(kExists, { name }));
        // Neither step replaces anything that took the name meanwhile, nor writes
        // through a link.
        QString reason;
        const QString where = formatMessage(kWhereFolderIsChanged, { QDir::toNativeSeparators(folder) });
        if (isNew) {
            // The user's own packages folder is made with the first package.
            if (folder.isEmpty() || (!QFileInfo(folder).isDir() && !QDir().mkpath(folder)))
                reason = FileAccessTexts::kMissing;
            else if (FServices.files.createNew(folder + file, kEmptyPackage, reason))
                reason.clear();
            else if (reason.isEmpty())
                reason = FileAccessTexts::kMissing;
            if (!reason.isEmpty())
                throw DatorkaError(formatMessage(kCannotCreate, { name, reason }) + where);
        } else if (folder.isEmpty() || !FServices.files.rename(folder + oldFile, folder + file, reason)) {
            throw DatorkaError(
                formatMessage(kCannotRename, { name, reason.isEmpty() ? FileAccessTexts::kMissing : reason }) + where);
        }
        // The file has its new name: the item follows it, and the flag with it (the old
        // flag goes first: settings names ignore letter case, "Auto" is "auto").
        std::optional<QString> flagError;
        if (!isNew) {
            try {
                removeFlag(oldName);
            } catch (const DatorkaError& e) {
                flagError = e.message();
            }
        }
        // The file role is set under FUpdating so itemChanged writes nothing yet.
        FUpdating = true;
        item->setData(0, kFileRole, file);
        FUpdating = false;
        // The item now has a file, so itemChanged reaches SeznamChanging, which writes the current
        // check state under the new caption.
        item->setText(0, name); // writes the flag under the new name
        Seznam->setCurrentItem(item);
        Seznam->scrollToItem(item);
        // Shown, not thrown: the file already carries the new name, and a throw would delete a new
        // item whose file now exists.
        if (flagError)
            showError(*flagError);
    } catch (const DatorkaError&) {
        // A new item without a file is removed on any failure. A renamed item keeps its old
        // caption, since setText was not reached.
        if (isNew)
            delete item;
        throw;
    }
}

// While editing, this cancels the edit, removes an unsaved new item and keeps the window open.
// Otherwise it closes the window.
void TPackagesForm::CloseBtnClick()
{
    if (editing()) {
        QTreeWidgetItem* item = Seznam->currentItem();
        FIgnoreEdit = true;
        const auto finally = qScopeGuard([this] { FIgnoreEdit = false; });
        FDelegate->cancel();
        // The current item is taken before cancelling. An item with no file is the unsaved new
        // one.
        if (item && fileOf(item).isEmpty())
            delete item;
        return;
    }
    reject();
}

void TPackagesForm::done(int result)
{
    // An edit confirmed by the click that closes the window is carried out first.
    ProcessConfirmedEdit();
    // The pending rename's errors appear before the window closes.
    QDialog::done(result);
}

void TPackagesForm::showError(const QString& text)
{
    // Empty text shows no box.
    if (!text.isEmpty())
        FServices.prompter.message(QString(), text, MessageKind::Error, { Answer::Ok });
}
