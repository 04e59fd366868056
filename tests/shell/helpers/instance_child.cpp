// Runs only the single-instance guard, as a started copy of the widget would:
//   datorka_instance_child <folder> <hold ms>
// Prints PRIMARY or SECONDARY; a primary copy stays <hold ms>, answering activation
// messages, and prints how many it received.
#include "shell/SingleInstance.h"

#include <QCoreApplication>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    SingleInstance guard(QString::fromLocal8Bit(argv[1]));
    if (guard.start() == SingleInstance::Secondary) {
        std::printf("SECONDARY\n");
        return 0;
    }
    std::printf("PRIMARY\n");
    std::fflush(stdout);
    int activations = 0;
    QObject::connect(&guard, &SingleInstance::activationRequested, [&] {
        ++activations;
        std::printf("ACTIVATED\n");
        std::fflush(stdout);
    });
    QTimer::singleShot(std::atoi(argv[2]), &app, &QCoreApplication::quit);
    app.exec();
    std::printf("ACTIVATIONS %d\n", activations);
    return 0;
}
