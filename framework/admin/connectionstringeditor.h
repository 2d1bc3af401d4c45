#pragma once

#include <QDialog>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;

// The connection-string editor "Veri Baglantisi": the driver and the fields of a company
// connection (server, cluster database, database, login; a file for SQLite), each in its
// own field, turned into the system's connection string. It never holds a password: the
// server's password is the site's own.
class ConnectionStringEditor : public QDialog
{
    Q_OBJECT

public:
    explicit ConnectionStringEditor(QWidget* parent = nullptr);

    QComboBox* CDriver = nullptr;
    QLineEdit* EServer = nullptr;
    QLineEdit* ECluster = nullptr;
    QLineEdit* EDatabase = nullptr;
    QLineEdit* EUser = nullptr;
    QLineEdit* EFile = nullptr;
    QLabel* LError = nullptr;

    // Fills the fields from a connection string (any password in it is dropped).
    void SetConnectionString(const QString& text);
    // The string of the fields; std::nullopt (with LError telling why) when a field is not
    // valid.
    std::optional<QString> ConnectionString();

    void accept() override;

private:
    void DriverChanged();
};

// Opens the editor modally on `current`; the new string, or std::nullopt when cancelled.
std::optional<QString> EditConnectionString(const QString& current);
