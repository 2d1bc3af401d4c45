#pragma once

#include <QString>

#include <stdexcept>

// The silent abort: ends the current action without a further message. The event-loop
// guard swallows it; everything else treats it as an ordinary exception.
class EAbort : public std::exception
{
public:
    const char* what() const noexcept override { return "EAbort"; }
};

// An error of the system with a text meant for the user (Turkish).
class ESystemError : public std::runtime_error
{
public:
    explicit ESystemError(const QString& message)
        : std::runtime_error(message.toStdString()), mMessage(message)
    {
    }
    const QString& Message() const { return mMessage; }

private:
    QString mMessage;
};
