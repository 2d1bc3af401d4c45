#pragma once

#include "tformml.h"
#include "waiterlogin.h"

#include <QList>
#include <QStringList>
#include <memory>
#include <optional>

class PasswordThrottle;
class QLabel;
class QLineEdit;
class QPushButton;
class TDBLookupComboBox;
class TDDSet;
class TDataSource;

// The waiter login of the sales screen: the waiter types his PIN (or a card reader types
// it), picks one of the departments his record and this terminal allow, and "&Tamam" fills
// the working values. The result is carried by the working values and Completed(); a
// caller that finds no completed login ends the program. Wrong PINs are audited and
// counted by the terminal's throttle.
class TFTSLogin : public TFormML
{
    Q_OBJECT
    Q_CLASSINFO("RightsExempt", "true")

public:
    explicit TFTSLogin(QWidget* parent = nullptr);
    ~TFTSLogin() override;

    // `throttle` is not owned and must outlive the form; WaiterLoginThrottle() by default.
    void SetThrottle(PasswordThrottle& throttle);
    // True once a waiter and a department were accepted.
    bool Completed() const { return mCompleted; }

    QLabel* Label1 = nullptr; // "Kasiyer"
    QLabel* Label2 = nullptr; // "Depart"
    QLineEdit* ESifre = nullptr;
    QLineEdit* EDepKodu = nullptr;
    TDBLookupComboBox* DBDepKodu = nullptr;
    QList<QPushButton*> PadKeys; // "1" … "9", "0", "00", "Sil"
    QPushButton* BtnLogin = nullptr;
    QPushButton* BtnDepartSec = nullptr;
    QPushButton* BtnOk = nullptr;
    QPushButton* BtnCikis = nullptr;
    QPushButton* btnGarsonSifre = nullptr;
    QLabel* LMsg = nullptr;

    // The departments the last lookup allows, in name order; the drop-down lists them.
    std::unique_ptr<TDDSet> tdepart;
    std::unique_ptr<TDataSource> dsdepart;

    // Looks the PIN up and lists the waiter's departments; with the automatic department
    // put in (and no department change under way) the login completes at once.
    void GarsonLogin();
    // Completes the login with the waiter the PIN names now and the department typed or chosen.
    void BtnOkClick();
    // The lookup, then the department picker over the list.
    void BtnDepartSecClick();
    // Leaves the login without a waiter.
    void BtnCikisClick();
    // Behind the system password: a waiter's PIN is set.
    void btnGarsonSifreClick();

public Q_SLOTS:
    // Closing the window is leaving the login, allowed only while the exit button is offered.
    void reject() override;

protected:
    void FormShow() override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Every pad key: appends its caption to the focused box, "Sil" empties it.
    void PadKeyClick(QPushButton* key);
    // Closes the department list and clears the drop-down's choice: nothing of an earlier
    // lookup is offered.
    void ClearDepartmentList();
    // The refusal of a PIN: the list and the department box cleared, the PIN box emptied
    // and focused, the message shown, the try counted.
    void RefusePin(const QString& message);
    void ShowMessage(const QString& text, bool accepted);
    void ShowFirstMessage();
    void SetPinAccepted(bool accepted);

    PasswordThrottle* mThrottle;
    bool mCompleted = false;
    // Whether a lookup has listed departments since the form was shown.
    bool mListed = false;
};
