#pragma once

#include "tfsimple.h"

class QLineEdit;

// "Şifre Değiştirme": a user replaces the password of USER after proving the old one
// (UserLogin::ChangePassword). Opened by the login when the password must be replaced;
// then the code is fixed. It closes with OK only once the password was stored.
class TFSifreD : public TFSimple
{
    Q_OBJECT
    Q_CLASSINFO("RightsExempt", "true")

public:
    explicit TFSifreD(QWidget* parent = nullptr);

    QLineEdit* EUser = nullptr;
    QLineEdit* EESifre = nullptr;
    QLineEdit* EYSifre = nullptr;
    QLineEdit* EYSifre2 = nullptr;

    // The change the login forces on `userCode`: the code cannot be edited.
    void ForceChangeOf(const QString& userCode);

protected:
    void FormShow() override;
    bool PostCheck() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString mForcedUser;
};

// Opens the password change modally for the logged-in user; true when the password was
// changed.
bool ShowPasswordChange(QWidget* parent = nullptr);
// The change the login forces on `userCode`; true when the password was changed.
bool ForcePasswordChange(const QString& userCode, QWidget* parent = nullptr);
