#pragma once

#include "tformml.h"
#include "userlogin.h"

#include <QList>

class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

// The framework login: a user of USER with a password and a language. The check and the
// context it sets are UserLogin's (userlogin.h); the form collects the input, moves the
// focus and shows the password change when the password must be replaced. Enter moves to
// the next field, Alt+F4 is swallowed; leaving it without a login ends the program.
class TFLogin : public TFormML
{
    Q_OBJECT
    Q_CLASSINFO("RightsExempt", "true")

public:
    explicit TFLogin(QWidget* parent = nullptr);

    QLineEdit* EUserKodu = nullptr;
    QLineEdit* ESifre = nullptr;
    // The language: item data LANGCODE, text LANGNAME.
    QComboBox* DBLLang = nullptr;
    QLabel* lblKodu = nullptr;
    QLabel* lblPwd = nullptr;
    QLabel* lblDil = nullptr;
    QPushButton* BtnOk = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormClose(CloseAction& action) override;
    void keyPressEvent(QKeyEvent* event) override;

    virtual void BtnOkClick();
    void btnCancelClick();
    void EUserKoduExit();
    void DBLLangPropertiesChange();
    // Fills the language choice from LANGCODE of the setup database.
    void LoadLanguages();

    QWidget* mBody = nullptr;
};

// The login with the choice of a company of SIRKETLER; stays on top.
class TFLogin2 : public TFLogin
{
    Q_OBJECT
    Q_CLASSINFO("RightsExempt", "true")

public:
    explicit TFLogin2(QWidget* parent = nullptr);

    // The company: item data SIRKETID, text SIRKETADI.
    QComboBox* DBLSIRKET = nullptr;
    QLabel* lblSIRKET = nullptr;

protected:
    void FormShow() override;
    void BtnOkClick() override;

private:
    void LoadCompanies();

    QList<UserLogin::ListItem> mCompanies;
};

// Turns every letter typed into `edit` into upper case (Turkish rules).
void SetUpperCaseInput(QLineEdit* edit);

// Opens the login (TFLogin2) modally through the form opener and frees it. True after a completed login
// (LoginSucceeded); false when it was left without one.
bool RunLogin(QWidget* parent = nullptr);
// RunLogin for the program's own callers: a login left without logging in ends the program
// (QCoreApplication::exit(0)) and the current action (EAbort).
void ShowLogin(QWidget* parent = nullptr);
