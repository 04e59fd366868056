// Runs only the single-instance guard, as a started copy of the widget would:
//   datorka_instance_child <folder> <hold ms> [starve <ms>]
// Prints PRIMARY, SECONDARY or FAILED; a primary copy stays <hold ms>, answering
// activation messages, and prints how many it received. With "starve" it uses up every
// file descriptor it may open (STARVED) and gives them back after <ms> (FREED).
#include "shell/SingleInstance.h"

#include <QCoreApplication>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    SingleInstance guard(QString::fromLocal8Bit(argv[1]));
    switch (guard.start()) {
    case SingleInstance::Secondary:
        std::printf("SECONDARY\n");
        return 0;
    case SingleInstance::Failed:
        std::printf("FAILED %s\n", guard.problem().toUtf8().constData());
        return 1;
    case SingleInstance::Primary:
        break;
    }
    std::printf("PRIMARY\n");
    std::fflush(stdout);
    int activations = 0;
    QObject::connect(&guard, &SingleInstance::activationRequested, [&] {
        ++activations;
        std::printf("ACTIVATED\n");
        std::fflush(stdout);
    });
    std::vector<int> taken;
    if (argc >= 5 && std::strcmp(argv[3], "starve") == 0) {
        for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
            taken.push_back(fd);
        std::printf("STARVED\n");
        std::fflush(stdout);
        QTimer::singleShot(std::atoi(argv[4]), &app, [&taken] {
            for (const int fd : taken)
                ::close(fd);
            taken.clear();
            std::printf("FREED\n");
            std::fflush(stdout);
        });
    }
    QTimer::singleShot(std::atoi(argv[2]), &app, &QCoreApplication::quit);
    app.exec();
    std::printf("ACTIVATIONS %d\n", activations);
    return 0;
}
