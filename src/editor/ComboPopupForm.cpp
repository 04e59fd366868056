#include "editor/ComboPopupForm.h"

#include <QMouseEvent>

#include "data/AnniversaryKind.h"
#include "editor/DesignFont.h"
#include "help/ContextHelp.h"
#include "help/HelpContexts.h"

#include <QEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QSignalBlocker>
#include <QToolTip>
#include <QVBoxLayout>

namespace {
constexpr int kWidth = 104;
constexpr int kHeight = 69;
constexpr int kItemHeight = 13;
} // namespace

TComboPopupForm::TComboPopupForm(ComboPopupTarget& target, QWidget* owner)
    // A popup: above every window, and closed by a click anywhere else.
    : QWidget(owner, Qt::Popup | Qt::FramelessWindowHint)
    , FTarget(target)
{
    setObjectName(QStringLiteral("ComboPopupForm"));
    QPalette pal = QToolTip::palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::ToolTipBase));
    pal.setColor(QPalette::Base, pal.color(QPalette::ToolTipBase));
    pal.setColor(QPalette::Text, pal.color(QPalette::ToolTipText));
    pal.setColor(QPalette::WindowText, pal.color(QPalette::ToolTipText));
    setPalette(pal);
    // The overview's text size; five items of at least 13 pixels fill the list.
    setFont(DesignFont(QToolTip::font(), 8));
    const int itemHeight = std::max(kItemHeight, fontMetrics().height());
    const int height = kHeight - 5 * kItemHeight + 5 * itemHeight;

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    ListBox = new QListWidget(this);
    ListBox->setObjectName(QStringLiteral("ListBox"));
    ListBox->setFrameStyle(QFrame::Box | QFrame::Plain);
    ListBox->setLineWidth(1);
    ListBox->setUniformItemSizes(true);
    ListBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ListBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (const char16_t* name : KindNames) {
        auto* item = new QListWidgetItem(QString::fromUtf16(name), ListBox);
        item->setSizeHint(QSize(kWidth - 2, itemHeight));
    }
    layout->addWidget(ListBox);
    setHelpContext(ListBox, HelpContext::TypePickerList);
    setAccessibleName(ComboPopupTexts::kName);
    ListBox->setAccessibleName(ComboPopupTexts::kListName);
    resize(kWidth, height);
    setFixedHeight(height);

    connect(ListBox, &QListWidget::currentRowChanged, this, [this] { ListBoxClick(); });
    ListBox->installEventFilter(this);
    ListBox->viewport()->installEventFilter(this);
}

void TComboPopupForm::placeUnder(const QRect& cell)
{
    // One pixel left of the cell and over its last pixel row, two pixels wider.
    setGeometry(cell.left() - 1, cell.bottom(), cell.width() + 2, height());
}

void TComboPopupForm::selectText(const QString& text)
{
    // Choosing the item to show is no choice of the user: nothing is written.
    const QSignalBlocker block(ListBox);
    const QList<QListWidgetItem*> found = ListBox->findItems(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // Set through the view, so that taking the focus does not pick the first item.
    ListBox->setCurrentIndex(found.isEmpty() ? QModelIndex() : ListBox->indexFromItem(found.first()));
    if (found.isEmpty())
        ListBox->clearSelection();
}

void TComboPopupForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    FOldText = FTarget.currentCellText();
    FOldModified = FTarget.modified();
    selectText(FOldText);
    FTarget.setModified(FOldModified);
    ListBox->setFocus();
}

void TComboPopupForm::ListBoxClick()
{
    const QListWidgetItem* item = ListBox->currentItem();
    FTarget.setCurrentCellText(item ? item->text() : QString());
    FTarget.setModified(true);
}

bool TComboPopupForm::ListBoxKeyPress(int key)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        HideForm();
        return true;
    case Qt::Key_Escape:
        HideForm();
        FTarget.setCurrentCellText(FOldText);
        FTarget.setModified(FOldModified);
        return true;
    default:
        return false;
    }
}

bool TComboPopupForm::ListBoxKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    if ((key == Qt::Key_Down && (modifiers & Qt::AltModifier)) || key == Qt::Key_F4) {
        HideForm();
        return true;
    }
    return false;
}

void TComboPopupForm::ListBoxMouseUp()
{
    // The press has already chosen the item.
    HideForm();
}

void TComboPopupForm::mousePressEvent(QMouseEvent* event)
{
    if (rect().contains(event->position().toPoint())) {
        QWidget::mousePressEvent(event);
        return;
    }
    // A click elsewhere closes the picker keeping the choice, and goes where it was aimed.
    const QPoint at = event->globalPosition().toPoint();
    HideForm();
    FTarget.pressedOutside(at);
}

void TComboPopupForm::HideForm()
{
    hide();
}

bool TComboPopupForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ListBox && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (ListBoxKeyDown(key->key(), key->modifiers()) || ListBoxKeyPress(key->key()))
            return true;
    } else if (watched == ListBox->viewport() && event->type() == QEvent::MouseButtonRelease) {
        ListBoxMouseUp();
        return true;
    } else if (watched == ListBox && event->type() == QEvent::FocusOut && isVisible()) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // A popup of its own (a context menu) takes the focus without ending the choice.
        if (reason != Qt::PopupFocusReason)
            HideForm();
    }
    return QWidget::eventFilter(watched, event);
}
