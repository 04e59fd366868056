#pragma once
#include <QApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

// Runs `open`, which shows a modal window and waits in it, and hands `use` the first
// modal window of type Window that comes up meanwhile; returns whether one did. The
// window runs its own event loop, so the test looks for it from a timer. `use` closes
// the window (or leaves that to the command); a modal window still up after a while,
// whether `use` left it or it is one of another type, is closed as a failure, so that a
// broken test fails at once instead of waiting for its time limit.
template <class Window> bool UseModal(const std::function<void()>& open, const std::function<void(Window&)>& use)
{
    bool used = false;
    QDeadlineTimer deadline(10000);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        auto* window = qobject_cast<Window*>(modal);
        if (window && !used) {
            used = true;
            use(*window);
            deadline.setRemainingTime(10000);
        } else if (deadline.hasExpired()) {
            ADD_FAILURE() << "a modal " << modal->metaObject()->className() << " stayed open";
            modal->close();
        }
    });
    poll.start(10);
    open();
    return used;
}
