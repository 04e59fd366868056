#pragma once
#include "help/HelpBook.h"
#include "help/HelpRouting.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

class HelpPopup;
class HelpWindow;
class Prompter;
class QMenu;
class QWidget;

// The program's help: F1, the help cursor and F1 on open menus for every window of the
// application (as an event filter of the application), the help commands of the windows
// (help/ContextHelp.h), the popups and the help window. One per program, made by main().
class HelpSystem final : public QObject, private HelpViewer {
    Q_OBJECT
public:
    struct Options {
        Prompter* prompter = nullptr; // tells when the book cannot be opened
        QStringList bookFolders; // where Kalendo.qhc is looked for (HelpBook::defaultFolders)
        QString searchFolder; // a folder the user may write, for the search index
        // Popups in Tahoma 9 pt (IsTahomaInstalled); asked at the first popup.
        std::function<bool()> tahoma;
    };

    explicit HelpSystem(Options options, QObject* parent = nullptr);
    ~HelpSystem() override;

    HelpDispatcher& dispatcher() { return FDispatcher; }
    HelpBook& book() { return FBook; }
    // Null until a page was shown.
    HelpWindow* window() const { return FWindow.get(); }
    HelpPopup* popup() const { return FPopup.get(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showTopic(int context) override;
    void showContents() override;
    void showPopup(int context, QPoint screenPos) override;

    bool controlHelp(QWidget* control, bool fromF1Key);
    bool menuHelp(QMenu* menu);
    QList<HelpHandler> windowHandlers() const;
    void presentPage(const QUrl& url);
    bool hidePopup();

    Options FOptions;
    HelpDispatcher FDispatcher;
    HelpBook FBook;
    std::unique_ptr<HelpPopup> FPopup;
    bool FPopupFontSet = false;
    std::unique_ptr<HelpWindow> FWindow;
    // The window whose control asked for help, first in line for its commands.
    QPointer<QWidget> FOrigin;
};
