// The floor of the command line's start (bench/run.sh): the smallest Qt program, which
// loads Qt Core (and with it ICU and GLib) and prints one number. datorka-cli cannot
// start faster than this without leaving Qt.
#include <QString>
#include <cstdio>

int main()
{
    std::puts(QString::number(42).toUtf8().constData());
    return 0;
}
