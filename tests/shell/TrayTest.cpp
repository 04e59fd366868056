/*
 * Checks the main form's tray icon: the tooltip and balloon texts built from the day's name day,
 * holiday and entries, when a new balloon is shown, how the firework animation starts, plays and
 * comes to rest, the tray's text limits, and the drawn pictures at each size and scale. `TrayTest`
 * builds a `TMainForm` from the `FormFakes` services with Czech regional settings. Each test sets
 * the fake clock and occurrences before `make()`, because the form's constructor already loads the
 * day. Timers are mostly fired by name rather than waited for.
 */
#include "ShellFakes.h"
#include "platform/FileAccess.h"
#include "platform/Registry.h"
#include "shell/MainForm.h"
#include "shell/SubscriptionCommands.h"
#include "shell/TrayArt.h"
#include "shell/TrayIcon.h"
#include "support/Files.h"
#include "support/ScriptedPrompter.h"

#include <QAction>
#include <QEventLoop>
#include <QFile>
#include <QPainter>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

class TrayTest : public ::testing::Test, protected FormFakes {
protected:
    // `make()` reads this switch, so it must be set before the form is built.
    bool slovak = false;

    // The fake tray host records every balloon shown; `lastBalloon` gives an empty string when
    // none has been shown.
    qsizetype balloons() const { return trayHost.balloons.size(); }
    QString lastBalloon() const { return trayHost.balloons.isEmpty() ? QString() : trayHost.balloons.last(); }
    // The frame of the animation the tray shows now; -1 for a picture of none.
    static int shownFrame(const TMainForm& form)
    {
        // It uses exact image equality at 16 pixels, which only works because `TrayArt` draws each
        // frame the same way every time.
        const QImage shown = tray(form)->shownIcon().pixmap(16).toImage();
        for (int i = 0; i < TrayArt::kFrameCount; ++i)
            if (shown == TrayArt::ExplozeFrame(i, 16))
                return i;
        return -1;
    }

    std::unique_ptr<TMainForm> make()
    {
        TMainForm::Services s = services();
        s.slovakUser = slovak;
        s.regional = Regional(Regional::Czech);
        return std::make_unique<TMainForm>(std::move(s));
    }
};

TEST_F(TrayTest, SummaryTexts)
{
    // `hint` is the tooltip, `balloon` is the recorded balloon with its title and text separated
    // by a bar, and `active` is whether the icon cycles.
    struct Case {
        const char* what;
        QDate today;
        bool slovak;
        QStringList lines;
        const char* hint;
        const char* balloon;
        bool active;
    };
    // Names and holidays as the calendars and the holiday rules give them.
    const Case cases[] = {
        { "ordinary Wednesday", { 2025, 3, 5 }, false, {}, "Dnes je středa 5. 3. 2025\r\nSvátek má Kazimír",
            "Dnes je středa 5. 3. 2025|Svátek má Kazimír", false },
        { "Slovak calendar", { 2025, 3, 5 }, true, {}, "Dnes je středa 5. 3. 2025\r\nMeniny má Fridrich",
            "Dnes je středa 5. 3. 2025|Meniny má Fridrich", false },
        { "holiday without a name day", { 2025, 5, 8 }, false, {}, "Dnes je čtvrtek 8. 5. 2025\r\nDen vítězství",
            "Dnes je čtvrtek 8. 5. 2025|Den vítězství", false },
        { "anniversary: only the balloon lists it", { 2025, 12, 24 }, false, { "Jana Nová [40.]" },
            "Dnes je středa 24. 12. 2025\r\nSvátek má Adam a Eva\r\nŠtědrý den",
            "Dnes je středa 24. 12. 2025|Svátek má Adam a Eva\r\nŠtědrý den\r\nJana Nová [40.]", true },
    };
    // Each case clears the recorded balloons and builds a new form after setting the day, so its
    // constructor alone gives the single balloon that is expected.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clock.setToday(c.today);
        slovak = c.slovak;
        occurrences.todayLines = c.lines;
        trayHost.balloons.clear();
        auto form = make();
        EXPECT_EQ(tray(*form)->hint().toStdString(), c.hint);
        ASSERT_EQ(balloons(), 1);
        EXPECT_EQ(lastBalloon().toStdString(), c.balloon);
        EXPECT_EQ(tray(*form)->cycleIcons(), c.active);
        EXPECT_TRUE(tray(*form)->isVisible());
    }
}

// Today's name day matches a watched person, so the icon animates even though there is no entry
// line to add to the balloon.
TEST_F(TrayTest, AWatchedNameDayAnimatesWithoutALine)
{
    occurrences.watched = { QStringLiteral("Kazimír Novák") };
    auto form = make();
    EXPECT_TRUE(tray(*form)->cycleIcons());
    EXPECT_EQ(lastBalloon(), QStringLiteral("Dnes je středa 5. 3. 2025|Svátek má Kazimír")) << "no line";
}

// A balloon comes again only when the summary text changes or the day changes, and a timer hides
// it after 10000 ms.
TEST_F(TrayTest, OneBalloonUntilTheSummaryChanges)
{
    auto form = make();
    ASSERT_EQ(balloons(), 1) << "start-up reloads twice with the same data";
    QTimer* hide = child<QTimer>(*form, "HideBalloonHintTimer");
    EXPECT_TRUE(hide->isActive());
    EXPECT_EQ(hide->interval(), 10000);
    form->ReloadOccurrences(form->DisplayedDate());
    EXPECT_EQ(balloons(), 1);

    occurrences.todayLines = { QStringLiteral("Výročí svatby [10.]") };
    form->ReloadOccurrences(form->DisplayedDate());
    ASSERT_EQ(balloons(), 2);
    EXPECT_EQ(lastBalloon(), QStringLiteral("Dnes je středa 5. 3. 2025|Svátek má Kazimír\r\nVýročí svatby [10.]"));
    // The tooltip keeps the short text.
    EXPECT_EQ(tray(*form)->hint(), QStringLiteral("Dnes je středa 5. 3. 2025\r\nSvátek má Kazimír"));

    // A new day always brings a balloon.
    occurrences.todayLines.clear();
    // The new date alone is enough for a third balloon, even though the entry lines went back to
    // none.
    clock.setToday(QDate(2025, 3, 6));
    fire(*form, "Timer");
    EXPECT_EQ(balloons(), 3);

    fire(*form, "HideBalloonHintTimer");
    EXPECT_FALSE(hide->isActive());
}

// The icon plays from frame 0 when the day has news and rests on `kRestFrame`; `cycleIcons` (the
// day has news) and `animating` (the timer runs) are separate states.
TEST_F(TrayTest, AnimationPlaysFromTheFirstFrameAndComesToRest)
{
    occurrences.todayLines = { QStringLiteral("Petr [30]") };
    auto form = make();
    TrayIcon* icon = tray(*form);
    ASSERT_TRUE(icon->cycleIcons());
    EXPECT_EQ(shownFrame(*form), 0);
    // This one wait uses the real cycle timer, to show that the frames advance without help.
    EXPECT_TRUE(QTest::qWaitFor([&] { return shownFrame(*form) > 0; })) << "the frames go on";
    // It plays its frames, then rests on a firework with no timer left running.
    for (int i = 0; i < TrayIcon::kCycleFrames && icon->animating(); ++i)
        fire(*icon, "CycleTimer");
    EXPECT_FALSE(icon->animating());
    EXPECT_TRUE(icon->cycleIcons());
    EXPECT_EQ(shownFrame(*form), TrayIcon::kRestFrame);
    // A minute's refresh with the same news does not start it again; other news does.
    fire(*form, "Timer");
    EXPECT_FALSE(icon->animating());
    occurrences.todayLines = { QStringLiteral("Petr [30]"), QStringLiteral("Eva [3]") };
    form->ReloadOccurrences(form->DisplayedDate());
    EXPECT_TRUE(icon->animating());
    EXPECT_EQ(shownFrame(*form), 0);
    // Off: the program's picture, and it stays.
    occurrences.todayLines.clear();
    form->ReloadOccurrences(form->DisplayedDate());
    EXPECT_FALSE(icon->cycleIcons());
    EXPECT_FALSE(icon->animating());
    EXPECT_EQ(icon->shownIcon().pixmap(16).toImage(), TrayArt::TaskbarIcon(16));
    // Waiting three cycle intervals shows that no timer is left to change the plain program
    // picture.
    QTest::qWait(3 * TrayIcon::kCycleInterval);
    EXPECT_EQ(shownFrame(*form), -1) << "stopped";
    occurrences.todayLines = { QStringLiteral("Petr [30]") };
    form->ReloadOccurrences(form->DisplayedDate());
    EXPECT_TRUE(icon->cycleIcons());
    EXPECT_EQ(shownFrame(*form), 0);
}

// Cut lengths: a 200-character tooltip keeps 127, a balloon title of 100 keeps 63 and a text of
// 400 keeps 255; `forDesktop` turns CRLF into LF.
TEST(TrayIconLimits, TextsAreCutAsTheTrayKeepsThem)
{
    TrayIcon tray;
    tray.setHint(QString(200, u'x'));
    EXPECT_EQ(tray.hint().size(), 127);
    QString title, text;
    QObject::connect(&tray, &TrayIcon::balloonShown, [&](const QString& t, const QString& m) {
        title = t;
        text = m;
    });
    tray.showBalloonHint(QString(100, u'a'), QString(400, u'b'), 10);
    EXPECT_EQ(title.size(), 63);
    EXPECT_EQ(text.size(), 255);
    EXPECT_EQ(TrayIcon::forDesktop(QStringLiteral("a\r\nb")), QStringLiteral("a\nb"));
}

// Share of opaque pixels on the picture's edge of contrast: dark enough to stand out on
// a light panel, light enough on a dark one.
void expectReadableOnBothPanels(const QImage& image)
{
    // Only pixels with alpha of 200 or more count; dark means lightness below 0.3 and light above
    // 0.7.
    int dark = 0, light = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() < 200)
                continue;
            if (c.lightnessF() < 0.3)
                ++dark;
            if (c.lightnessF() > 0.7)
                ++light;
        }
    const int area = image.width() * image.height();
    // Each share must exceed a twelfth of the area; for example at 16 pixels the area is 256, so
    // more than 21 dark and more than 21 light pixels.
    EXPECT_GT(dark, area / 12);
    EXPECT_GT(light, area / 12);
}

TEST(TrayArt, PicturesAreReproducibleDistinctAndReadable)
{
    // At each size the icon and every frame must be the same when drawn again, every frame must
    // differ from the icon and from every other frame, and all must pass the contrast check.
    for (int size : { 16, 32 }) {
        SCOPED_TRACE(size);
        const QImage icon = TrayArt::TaskbarIcon(size);
        EXPECT_EQ(icon.size(), QSize(size, size));
        EXPECT_EQ(icon, TrayArt::TaskbarIcon(size));
        expectReadableOnBothPanels(icon);
        QList<QImage> frames;
        for (int i = 0; i < TrayArt::kFrameCount; ++i) {
            frames.append(TrayArt::ExplozeFrame(i, size));
            EXPECT_EQ(frames.last(), TrayArt::ExplozeFrame(i, size));
            EXPECT_NE(frames.last(), icon);
            expectReadableOnBothPanels(frames.last());
        }
        for (int i = 0; i < frames.size(); ++i)
            for (int j = i + 1; j < frames.size(); ++j)
                EXPECT_NE(frames[i], frames[j]) << i << " " << j;
    }
    EXPECT_EQ(TrayArt::Exploze().size(), 10);
}

// Whatever size the tray asks for, and at whatever scale it paints, the icon is drawn
// for the pixels it covers: never a small picture scaled up.
TEST(TrayArt, EverySizeAndScaleIsDrawnForItsPixels)
{
    const QIcon icon = TrayArt::TaskbarIconSet();
    const QIcon frame = TrayArt::Exploze().at(3);
    for (const int size : { 16, 22, 24, 32, 48, 64, 128 }) {
        SCOPED_TRACE(size);
        EXPECT_EQ(icon.pixmap(size).toImage(), TrayArt::TaskbarIcon(size));
        for (const qreal ratio : { 1.0, 1.5, 2.0, 3.0 }) {
            SCOPED_TRACE(ratio);
            // The icon is drawn for the rounded device pixels, for example size 22 at ratio 1.5
            // gives 33 pixels and size 16 at 1.5 gives 24.
            const int pixels = qRound(size * ratio);
            EXPECT_EQ(icon.pixmap(QSize(size, size), ratio).toImage(), TrayArt::TaskbarIcon(pixels));
            // As a tray embedded by X paints it: into logical pixels of a scaled surface.
            QImage surface(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
            // The painter works in logical units on this surface, so painting into a `size`
            // rectangle covers all `pixels` device pixels.
            surface.setDevicePixelRatio(ratio);
            surface.fill(Qt::transparent);
            {
                QPainter p(&surface);
                frame.paint(&p, QRect(0, 0, size, size));
            }
            // The ratio is set back to 1 so that the surface compares as plain pixels with a frame
            // drawn directly at that pixel size.
            surface.setDevicePixelRatio(1.0);
            EXPECT_EQ(surface, TrayArt::ExplozeFrame(3, pixels));
        }
    }
}

} // namespace

namespace {
// A subscribed calendar that cannot be fetched shows its older copy: the tooltip says
// how old it is, and the tooltip is made again when the calendar fails.
TEST_F(TrayTest, TheTooltipSaysHowOldACopyOfAFailingCalendarIs)
{
    QTemporaryDir dir;
    const QString shared = dir.filePath(QStringLiteral("kancelar.ics"));
    writeFile(shared,
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//t//t//CS\r\nBEGIN:VEVENT\r\nUID:1\r\n"
        "DTSTART;VALUE=DATE:19800315\r\nRRULE:FREQ=YEARLY\r\nSUMMARY:Karel – narozeniny\r\nEND:VEVENT\r\n"
        "END:VCALENDAR\r\n");
    RegistryRoot user;
    StoreSubscription(user, { QStringLiteral("Kancelář"), QUrl::fromLocalFile(shared).toString(), true, {} });
    // This uses the real local file access and the fixture's clock, so removing the file really
    // makes the subscription fail.
    CalendarSubscriptions subscriptions(user, LocalFileAccess::instance(), clock, dir.filePath(QStringLiteral("c/")));
    TMainForm::Services s = services();
    s.slovakUser = false;
    s.regional = Regional(Regional::Czech);
    s.subscriptions = &subscriptions;
    auto form = std::make_unique<TMainForm>(std::move(s));
    const auto refresh = [&] {
        QEventLoop loop;
        subscriptions.refresh([&] { loop.quit(); });
        loop.exec();
    };
    // While the calendar is readable, the tooltip keeps its usual two lines.
    refresh();
    EXPECT_EQ(tray(*form)->hint(), QStringLiteral("Dnes je středa 5. 3. 2025\r\nSvátek má Kazimír"));
    QFile::remove(shared);
    refresh();
    // After the failed round the tooltip has a third line for the failing calendar's note, which
    // the form built again on its own.
    const QStringList hint = tray(*form)->hint().split(QStringLiteral("\r\n"));
    ASSERT_EQ(hint.size(), 3) << tray(*form)->hint().toStdString();
    EXPECT_TRUE(hint[2].startsWith(QStringLiteral("Kancelář: nedostupný, kopie z "))) << hint[2].toStdString();
}
} // namespace
