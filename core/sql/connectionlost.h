#pragma once

#include <QString>

#include <exception>

// Whether `error` is a database error of a lost (or unreachable) connection.
bool IsConnectionLost(const std::exception& error);

// What the user reads of work a lost connection stopped, in the same words wherever the loss
// was met: "Veritabanı bağlantısı koptu: <outcome> Bağlantı gelince yeniden deneyin."
QString ConnectionLostText(const QString& outcome);
