/*
 * Tests the info window that a shared library shows. Each test loads Infopak.so from the build
 * folder, resolves ShowInfo by its exported name and runs it through UseModal, so the checks act
 * while the modal window is open. UrlRecorder registers as the desktop URL handler to capture
 * which clicked links leave the window. TearDown unloads the library, so every test starts from a
 * fresh load.
 */
#include "infolib/Infopak.h"
#include "InfopakBuildId.h"
#include "support/ModalWindow.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QLibrary>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <functional>
#include <gtest/gtest.h>

// Receives every URL the info window hands to the desktop.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    // URLs are appended in the order they are handed over. The test compares the whole list, so
    // both order and count matter.
    QList<QUrl> opened;
public Q_SLOTS:
    // QDesktopServices calls the handler by the slot name "open", so it must stay declared as a
    // slot.
    void open(const QUrl& url) { opened.append(url); }
};

namespace {

class InfopakTest : public ::testing::Test {
protected:
    QLibrary library { QStringLiteral(DATORKA_BINARY_DIR "/Infopak.so") };
    ShowInfoProc showInfo = nullptr;

    void SetUp() override
    {
        // A failed load stops the test here, and the library's error text says why.
        ASSERT_TRUE(library.load()) << library.errorString().toStdString();
        showInfo = reinterpret_cast<ShowInfoProc>(library.resolve(INFOPAK_SHOWINFO_NAME));
        ASSERT_NE(showInfo, nullptr);
    }
    void TearDown() override { library.unload(); }

    // Calls ShowInfo and runs `inspect` on the window while it is open; returns whether
    // the call came back.
    bool withWindow(QWidget* owner, const std::function<void(QDialog*)>& inspect)
    {
        // Returns UseModal's result, which is whether ShowInfo came back.
        return UseModal<QDialog>([&] { showInfo(owner); }, [&](QDialog& dialog) { inspect(&dialog); });
    }
};

TEST_F(InfopakTest, TheInfoWindow)
{
    QWidget owner;
    owner.show();
    const bool shown = withWindow(&owner, [&](QDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("O aplikaci..."));
        EXPECT_EQ(dialog->size(), QSize(612, 460));
        EXPECT_TRUE(dialog->isModal());
        EXPECT_EQ(dialog->parentWidget(), &owner);
        const QRect area = dialog->screen()->availableGeometry();
        // Four pixels of tolerance absorb the frame added around the dialog.
        EXPECT_LE(qAbs(dialog->geometry().center().x() - area.center().x()), 4); // give or take the frame
        EXPECT_LE(qAbs(dialog->geometry().center().y() - area.center().y()), 4);
        auto* pages = dialog->findChild<QTabWidget*>(QStringLiteral("PageControl1"));
        ASSERT_NE(pages, nullptr);
        EXPECT_EQ(pages->currentIndex(), 0);
        EXPECT_EQ(pages->tabText(0), QStringLiteral("Informace"));
        auto* view = dialog->findChild<QTextBrowser*>(QStringLiteral("wwDBRichEdit1"));
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(view->isReadOnly());
        EXPECT_TRUE(view->toPlainText().contains(QStringLiteral("Datorka")));
        auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("Button1"));
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(ok->text(), QStringLiteral("OK"));
        EXPECT_TRUE(ok->isDefault());
        EXPECT_EQ(ok->geometry(), QRect(530, 2, 75, 25));
        // The click closes the window, which lets withWindow return.
        ok->click();
    });
    EXPECT_TRUE(shown);
}

TEST_F(InfopakTest, EscAndEnterCloseTheWindowAndItOpensAgain)
{
    // Escape runs twice with Return between, each in a new window, so the window is shown to open
    // again after each way of closing. Every key is expected to end the dialog as accepted.
    for (Qt::Key key : { Qt::Key_Escape, Qt::Key_Return, Qt::Key_Escape }) {
        int result = -1;
        EXPECT_TRUE(withWindow(nullptr, [&](QDialog* dialog) {
            QObject::connect(dialog, &QDialog::finished, [&](int r) { result = r; });
            QTest::keyClick(dialog, key);
        }));
        EXPECT_EQ(result, QDialog::Accepted);
    }
}

TEST_F(InfopakTest, OnlyWebAndMailLinksLeaveTheWindow)
{
    UrlRecorder recorder;
    const QStringList schemes { "http", "https", "mailto", "file", "ftp", "javascript", "smb" };
    // Every scheme the links below use goes to the recorder, so any link the window passes on ends
    // up in opened.
    for (const QString& scheme : schemes)
        QDesktopServices::setUrlHandler(scheme, &recorder, "open");
    withWindow(nullptr, [&](QDialog* dialog) {
        auto* view = dialog->findChild<QTextBrowser*>(QStringLiteral("wwDBRichEdit1"));
        // Eight links are clicked, and only the first three are expected to be handed over.
        for (const char* link : { "https://datorka.example.org/", "http://example.org/a", "mailto:datorka@example.org",
                 "file:///etc/passwd", "ftp://example.org/x", "javascript:alert(1)", "smb://server/share",
                 "https:relative" })
            Q_EMIT view->anchorClicked(QUrl(QString::fromLatin1(link)));
        dialog->accept();
    });
    // The handlers are removed so that no later test sends URLs to this recorder.
    for (const QString& scheme : schemes)
        QDesktopServices::unsetUrlHandler(scheme);
    const QList<QUrl> expected { QUrl("https://datorka.example.org/"), QUrl("http://example.org/a"),
        QUrl("mailto:datorka@example.org") };
    EXPECT_EQ(recorder.opened, expected);
}

TEST_F(InfopakTest, TheLibraryNamesItsBuild)
{
    const auto buildId = reinterpret_cast<InfopakBuildIdProc>(library.resolve(INFOPAK_BUILDID_NAME));
    ASSERT_NE(buildId, nullptr);
    // The library must report the same build id that was compiled into the test.
    EXPECT_STREQ(buildId(), DATORKA_INFOPAK_BUILD_ID);
}

} // namespace

#include "InfopakTest.moc"
