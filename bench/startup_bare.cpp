// The yardstick of the start-up benchmark (bench/startup.sh): a bare Qt Widgets program
// that shows one window of the widget's size and ends once it has been painted.
#include <QApplication>
#include <QWidget>

namespace {
class Window final : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!FPainted) {
            FPainted = true;
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        }
    }

private:
    bool FPainted = false;
};
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    Window window;
    window.resize(246, 276);
    window.show();
    return app.exec();
}
