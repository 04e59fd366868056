/*
 * Builds the program's fixed-size modal information dialog. It has one tab holding a read-only
 * HTML page and an OK button below it. A clicked link is opened by the desktop only when
 * IsOpenableLink accepts it. Tahoma is used as the dialog font when IsTahomaInstalled finds it,
 * and that answer is cached for the whole process.
 */
#include "infolib/InfoForm.h"

#include <QDesktopServices>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QStringList>
#include <QTabWidget>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

bool IsTahomaInstalled()
{
    // The font database is asked only on the first call; later calls return the cached answer,
    // even if fonts change while the program runs.
    static bool checked = false;
    static bool installed = false;
    if (!checked) {
        installed = QFontDatabase::hasFamily(QStringLiteral("Tahoma"));
        checked = true;
    }
    return installed;
}

bool TInfoForm::IsOpenableLink(const QUrl& url)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    // A mailto link needs an address, so "mailto:" alone is refused. An http or https link needs a
    // host, and any other scheme is refused.
    if (scheme == QLatin1String("mailto"))
        return !url.path().isEmpty();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

TInfoForm::TInfoForm(QWidget* owner)
    : QDialog(owner,
        Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
            | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("TInfoForm"));
    setWindowTitle(QString::fromUtf8(InfoFormTexts::kCaption));
    setModal(true);
    // The layout uses hand-set geometry: a 432 px tab area above a 28 px button panel fills the
    // 460 px height.
    setFixedSize(612, 460);
    if (IsTahomaInstalled()) {
        QFont f = font();
        f.setFamily(QStringLiteral("Tahoma"));
        setFont(f);
    }

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setGeometry(0, 0, 612, 432);

    auto* TabSheet3 = new QWidget;
    TabSheet3->setObjectName(QStringLiteral("TabSheet3"));
    wwDBRichEdit1 = new QTextBrowser(TabSheet3);
    wwDBRichEdit1->setObjectName(QStringLiteral("wwDBRichEdit1"));
    wwDBRichEdit1->setReadOnly(true);
    // Links are not followed inside the page; the anchorClicked handler below decides what happens
    // to them.
    wwDBRichEdit1->setOpenLinks(false);
    wwDBRichEdit1->setOpenExternalLinks(false);
    wwDBRichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    wwDBRichEdit1->setFrameShape(QFrame::NoFrame);
    wwDBRichEdit1->setHtml(InfoPageHtml());
    QObject::connect(wwDBRichEdit1, &QTextBrowser::anchorClicked, this, [](const QUrl& url) {
        if (IsOpenableLink(url))
            QDesktopServices::openUrl(url);
    });
    auto* pageLayout = new QVBoxLayout(TabSheet3);
    pageLayout->setContentsMargins(4, 4, 4, 4);
    pageLayout->addWidget(wwDBRichEdit1);
    PageControl1->addTab(TabSheet3, QString::fromUtf8(InfoFormTexts::kInformation));

    auto* Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setGeometry(0, 432, 612, 28);
    Button1 = new QPushButton(QString::fromUtf8(InfoFormTexts::kOk), Panel2);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(530, 2, 75, 25);
    Button1->setDefault(true);
    Button1->setAutoDefault(true);
    QObject::connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    PageControl1->setCurrentIndex(0);
    // With the focus on OK, Enter closes the dialog.
    Button1->setFocus();

    // Centred on the screen of the owner, not over the small widget.
    QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        // For example, an available area of 1920×1040 at the origin puts the dialog at (654, 290).
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
}

void TInfoForm::reject()
{
    // Esc and the close button lead to reject, so the dialog always ends as accepted.
    accept();
}
