// The yardstick of the start-up benchmark (bench/startup.sh): a bare Qt Widgets program
// that shows one window of the widget's size and ends once it has been painted. At the
// paint it prints what the widget prints then: the microseconds since main() began and
// the wall clock in microseconds since 1970, from which the benchmark counts the time
// from the start of the process to its first picture.
#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <chrono>
#include <cstdio>

namespace {
QElapsedTimer sinceStart;

class Window final : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!FPainted) {
            FPainted = true;
            const auto now = std::chrono::system_clock::now().time_since_epoch();
            std::printf("%lld\n%lld\n", static_cast<long long>(sinceStart.nsecsElapsed() / 1000),
                static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(now).count()));
            std::fflush(stdout);
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        }
    }

private:
    bool FPainted = false;
};
} // namespace

int main(int argc, char** argv)
{
    sinceStart.start();
    QApplication app(argc, argv);
    Window window;
    window.resize(246, 276);
    window.show();
    return app.exec();
}
