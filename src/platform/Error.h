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

// The program's one way to fill a text: "%s" (a text) and "%d" (a number, given as its
// digits) take the arguments in order, "%%" is a percent sign. Arguments are not read
// again, so a file name with "%s" in it stays as it is.
QString formatMessage(const QString& pattern, std::initializer_list<QString> args);

namespace ErrorTexts {
inline const QString kOutOfMemory = QStringLiteral("Pro tuto operaci není dost volné paměti; operace byla přerušena.");
} // namespace ErrorTexts

// What the user is told of an exception that reached the boundary of a command: the
// program's own message, a plain one when memory ran out, else the library's text.
QString ExceptionText(const std::exception& e);

// Text for a terminal: control characters (escape sequences, carriage returns, the C1
// controls), which a file name or a file's contents can carry, shown as \xHH (\uHHHH
// for C1) so that they cannot move the cursor, recolour or retitle the terminal. Line
// breaks and tabs stay.
QString TerminalText(const QString& text);
