#pragma once
#include <QObject>
#include <functional>

// Turns the system's polite requests to end (SIGTERM at logout or shutdown, SIGINT,
// SIGHUP) into a call on the main thread, so the program can close as after "Konec"
// and keep the user's settings. Where the system has no such signals it does nothing.
// One per process.
class TerminationSignal final : public QObject {
public:
    explicit TerminationSignal(std::function<void()> onRequest, QObject* parent = nullptr);
    ~TerminationSignal() override;

private:
    std::function<void()> FOnRequest;
};
