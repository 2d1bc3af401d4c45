#pragma once

#include "databasechoice.h"
#include "tformml.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QTabWidget;

// The database dialog "Database Operations": points the program at its company database,
// an SQLite file of the site's DB folder (page 0) or a company database of the PostgreSQL
// server (page 1), and creates a new one on the server. The choice is written to
// Database.Ini (databasechoice.h holds the logic); the login follows a switch.
class TFDYSec : public TFormML
{
    Q_OBJECT
    // It opens before anyone has logged in.
    Q_CLASSINFO("RightsExempt", "true")

public:
    explicit TFDYSec(QWidget* parent = nullptr);

    QTabWidget* PC = nullptr;
    QListWidget* FLB = nullptr;
    QLineEdit* ESQLServerName = nullptr;
    QLineEdit* ESQLServerUser = nullptr;
    QLineEdit* ESQLServerPsd = nullptr;
    QPushButton* RServer = nullptr;
    QLineEdit* EDBName = nullptr;
    QPushButton* YSKur = nullptr;
    QLabel* lblYeniDBAdi = nullptr;
    QProgressBar* PB = nullptr;
    QTableWidget* dbg = nullptr;
    QPushButton* BtnPost = nullptr;
    QPushButton* BtnVazgec = nullptr;

    // Whether the server's list is open (the listing last succeeded).
    bool ListOpen() const { return mListOpen; }

    // Lists the server's databases; Enter in the server field does the same.
    void RServerClick();
    // Switches to the chosen database; the modal result is OK when it did.
    void BtnPostClick();
    // Creates the database named in EDBName on the server.
    void YSKurClick();
    // A click on the label decodes nothing: a stored password is never shown.
    void lblYeniDBAdiClick() {}

protected:
    void FormCreate() override;
    void FormShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The login after a switch (TFLogin2); a login left without logging in ends the program.
    virtual void RunLoginAgain();

private:
    void ESQLServerNameKeyDown(int key);
    void EDBNameKeyUp();
    // The login typed on the server page.
    ServerLogin TypedLogin() const;
    // Lists the databases; false when the list could not be opened.
    bool ListDatabases();
    void CloseList();
    // After a switch, and after a creation while a user is logged in, the login runs again.
    void RecheckUser(bool onlyWithUser);

    bool mListOpen = false;
};

// Opens the database dialog modally through the form opener; its modal result.
int ShowDatabaseChoiceDialog();
