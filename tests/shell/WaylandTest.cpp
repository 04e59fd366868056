#include "support/SettledUser.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLibraryInfo>
#include <QProcess>
#include <QRect>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// The widget on a real Wayland compositor (weston, headless, drawing with pixman), seen
// through the compositor's own screenshot: what a user sees, not what Qt was asked.
class WaylandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("weston")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("weston-screenshooter")).isEmpty())
            GTEST_SKIP() << "weston is not installed (scripts/bootstrap.sh installs it)";
        if (!QFile::exists(
                QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms/libqwayland-generic.so")))
            GTEST_SKIP() << "Qt's Wayland platform is not installed (scripts/bootstrap.sh installs it)";
        ASSERT_TRUE(dir.isValid());
        runtime = dir.filePath(QStringLiteral("run"));
        QDir().mkpath(runtime);
        ::chmod(QFile::encodeName(runtime).constData(), 0700);
        socket = QStringLiteral("datorka-test-%1").arg(QCoreApplication::applicationPid());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        weston.setProcessEnvironment(env);
        weston.setProcessChannelMode(QProcess::MergedChannels);
        // --debug lets weston-screenshooter take the picture.
        weston.start(QStringLiteral("weston"),
            { QStringLiteral("--backend=headless-backend.so"), QStringLiteral("--use-pixman"),
                QStringLiteral("--debug"), QStringLiteral("--socket=") + socket, QStringLiteral("--width=640"),
                QStringLiteral("--height=480"), QStringLiteral("--idle-time=0") });
        ASSERT_TRUE(weston.waitForStarted(10000));
        const QString path = runtime + u'/' + socket;
        for (int i = 0; i < 200 && !QFile::exists(path); ++i)
            QTest::qWait(50);
        ASSERT_TRUE(QFile::exists(path)) << weston.readAll().toStdString();
    }
    void TearDown() override
    {
        for (QProcess* p : { &widget, &weston }) {
            if (p->state() == QProcess::NotRunning)
                continue;
            p->terminate();
            if (!p->waitForFinished(5000)) {
                p->kill();
                p->waitForFinished(5000);
            }
        }
    }
    QProcessEnvironment clientEnvironment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        env.insert(QStringLiteral("WAYLAND_DISPLAY"), socket);
        return env;
    }
    void startWidget()
    {
        QProcessEnvironment env = settledUserEnvironment(dir.path(), runtime);
        env.remove(QStringLiteral("DISPLAY"));
        env.insert(QStringLiteral("WAYLAND_DISPLAY"), socket);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
        widget.setProcessEnvironment(env);
        widget.setProcessChannelMode(QProcess::MergedChannels);
        widget.start(QStringLiteral(DATORKA_KALENDO), QStringList());
        ASSERT_TRUE(widget.waitForStarted(10000));
    }
    // The compositor's picture of its whole output.
    QImage screenshot()
    {
        const QDir folder(dir.path());
        for (const QString& old : folder.entryList({ QStringLiteral("wayland-screenshot*.png") }))
            QFile::remove(folder.filePath(old));
        QProcess shooter;
        shooter.setProcessEnvironment(clientEnvironment());
        shooter.setWorkingDirectory(dir.path());
        shooter.start(QStringLiteral("weston-screenshooter"), QStringList());
        if (!shooter.waitForFinished(10000))
            return {};
        const QStringList taken = folder.entryList({ QStringLiteral("wayland-screenshot*.png") });
        return taken.isEmpty() ? QImage() : QImage(folder.filePath(taken.constFirst()));
    }
    // A picture once nothing moves any more (fades, the first frames), below the panel.
    QImage settledScreenshot()
    {
        QImage last = screenshot();
        for (int i = 0; i < 40; ++i) {
            QTest::qWait(150);
            const QImage next = screenshot();
            if (!last.isNull() && !next.isNull() && compare(last, next).changed == 0
                && next.pixel(next.width() / 2, next.height() / 2) != qRgb(0, 0, 0))
                return next;
            last = next;
        }
        return {};
    }
    // Where the widget changed the desktop's picture (below weston's own panel, whose
    // clock moves), and whether the skin's magenta shows anywhere.
    struct Change {
        QRect bounds;
        qsizetype changed = 0;
        qsizetype magenta = 0;
    };
    static Change compare(const QImage& desktop, const QImage& shot)
    {
        Change c;
        const QImage before = desktop.convertToFormat(QImage::Format_RGB32);
        const QImage after = shot.convertToFormat(QImage::Format_RGB32);
        if (before.size() != after.size())
            return c;
        for (int y = kPanelHeight; y < after.height(); ++y)
            for (int x = 0; x < after.width(); ++x) {
                const QRgb p = after.pixel(x, y);
                if (qRed(p) > 230 && qGreen(p) < 40 && qBlue(p) > 230)
                    ++c.magenta;
                if (p != before.pixel(x, y)) {
                    ++c.changed;
                    c.bounds |= QRect(x, y, 1, 1);
                }
            }
        return c;
    }
    static constexpr int kPanelHeight = 40;

    QTemporaryDir dir;
    QString runtime;
    QString socket;
    QProcess weston;
    QProcess widget;
};

// Wayland takes a window's mask only for its clicks: the picture outside the clipboard
// must be transparent itself, or the user sees the skin's magenta around it.
TEST_F(WaylandTest, TheWidgetIsShapedOnTheCompositor)
{
    // The desktop once weston's shell has faded it in: two pictures alike.
    const QImage desktop = settledScreenshot();
    ASSERT_FALSE(desktop.isNull()) << "weston's desktop never settled";
    startWidget();
    Change seen;
    QImage shot;
    // The clipboard covers some 40,000 pixels of the desktop.
    for (int i = 0; i < 60 && seen.changed < 30000; ++i) {
        QTest::qWait(250);
        ASSERT_EQ(widget.state(), QProcess::Running) << widget.readAll().toStdString();
        shot = settledScreenshot();
        seen = compare(desktop, shot);
    }
    ASSERT_GE(seen.changed, 30000) << "the widget never showed: " << widget.readAll().toStdString();
    ASSERT_LT(seen.bounds.width(), 300) << "more than the widget changed";
    EXPECT_EQ(seen.magenta, 0) << "the skin's magenta shows around the clipboard";
    // The clipboard is tilted: the corners of what it covers are the desktop's own.
    const QRect r = seen.bounds.adjusted(1, 1, -1, -1);
    for (const QPoint corner : { r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight() })
        EXPECT_EQ(shot.pixel(corner), desktop.pixel(corner)) << corner.x() << "," << corner.y();
    // Qt's X11 tray icon is not made on Wayland, so its warning does not reach the user.
    EXPECT_FALSE(widget.readAll().contains("systemTrayWindowChanged"));
}

} // namespace
