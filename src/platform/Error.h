#pragma once
#include <QString>
#include <exception>
#include <string>

// The one exception type of the program: it carries the message text the user sees.
class DatorkaError : public std::exception {
public:
    explicit DatorkaError(QString message);
    const QString& message() const noexcept { return FMessage; }
    const char* what() const noexcept override { return FUtf8.c_str(); }

private:
    QString FMessage;
    std::string FUtf8;
};

// Fills "%d" / "%s" placeholders in order, as the program's message texts are written.
QString formatMessage(const QString& pattern, std::initializer_list<QString> args);

// What the user is told of an exception that reached the boundary of a command: the
// program's own message, a plain one when memory ran out, else the library's text.
QString ExceptionText(const std::exception& e);
