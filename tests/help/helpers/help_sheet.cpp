// A window that shows the context help at work, for the screenshots: an editor-like grid
// whose columns explain themselves under the help cursor (Shift+F1, then a click), OK and
// Storno with their popups (F1), and F1 on the grid for the book's page.
#include "help/ContextHelp.h"
#include "help/HelpContexts.h"
#include "help/HelpSystem.h"
#include "platform/Prompter.h"

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// Wires help the same way as the tests' Dialog, with one addition: the grid's visible column
// headings get a context of their own.
class Sheet final : public QDialog {
public:
    Sheet()
    {
        setWindowTitle(QStringLiteral("Přehled výročí"));
        auto* layout = new QVBoxLayout(this);
        FGrid = new QTableWidget(6, 4, this);
        FGrid->setHorizontalHeaderLabels({ QStringLiteral("Datum"), QStringLiteral("Typ"),
            QStringLiteral("Jméno, výročí"), QStringLiteral("Osobní") });
        FGrid->verticalHeader()->hide();
        const QStringList rows[] = { { "05.03.1950", "narozeniny", "Jan Novák", "" },
            { "12.06.1999", "výročí", "Svatba", "✓" }, { "", "svátek", "Jana", "" } };
        // Only the first three of the six rows are filled; the other three rows stay as empty
        // cells.
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 4; ++c)
                FGrid->setItem(r, c, new QTableWidgetItem(rows[r][c]));
        }
        FGrid->setColumnWidth(0, 80);
        FGrid->setColumnWidth(1, 90);
        FGrid->setColumnWidth(2, 180);
        FGrid->setColumnWidth(3, 50);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Storno"));
        layout->addWidget(FGrid);
        layout->addWidget(buttons);
        setHelpContext(FGrid, HelpContext::EventGrid);
        // The header has its own context, so the help cursor on a heading does not go through the
        // grid's column lookup.
        setHelpContext(FGrid->horizontalHeader(), HelpContext::EventHeader);
        setHelpContext(buttons->button(QDialogButtonBox::Ok), HelpContext::DateOkBtn);
        setHelpContext(buttons->button(QDialogButtonBox::Cancel), HelpContext::DateCancelBtn);
        enableContextHelp(this);
        resize(440, 300);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    }

protected:
    bool event(QEvent* e) override
    {
        if (e->type() == WindowHelpEvent::type()) {
            auto* help = static_cast<WindowHelpEvent*>(e);
            // This uses the same lookup as the test Dialog. A cursor outside every row gives
            // column -1, and GridColumnHelp then offers the grid's page.
            const QPoint at = FGrid->viewport()->mapFromGlobal(QCursor::pos());
            const int column = FGrid->rowAt(at.y()) < 0 ? -1 : FGrid->columnAt(at.x());
            help->Handled = GridColumnHelp(*help, column);
            return true;
        }
        return QDialog::event(e);
    }

private:
    QTableWidget* FGrid;
};
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The prompter takes the place of message boxes, so failures to find the book do not stop the
    // sheet with a question.
    NonInteractivePrompter prompter;
    HelpSystem help(
        { &prompter, HelpBook::defaultFolders(QApplication::applicationDirPath() + QStringLiteral("/../..")),
            QDir::temp().filePath(QStringLiteral("datorka-help-sheet")), {} });
    ApplicationHelpHandler ApplicationEvents1(help.dispatcher());
    // This follows the test fixture's wiring. ApplicationEvents1 lives in main, so it outlasts
    // app.exec().
    help.dispatcher().setApplicationHandler([&](quint16 Command, qint32 Data, bool& CallHelp) {
        return ApplicationEvents1.ApplicationEvents1Help(Command, Data, CallHelp);
    });
    Sheet sheet;
    sheet.move(60, 60);
    sheet.show();
    return app.exec();
}
