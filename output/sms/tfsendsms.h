#pragma once

#include "smssender.h"
#include "tformml.h"

#include <QStringList>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

// "Mobilus SMS": a message sent to the numbers the address book hands over (bulk send) or
// to one typed number. The account page is filled by the bulk send from the settings, not
// by the user; its tab is not shown.
class TFSendSMS : public TFormML
{
    Q_OBJECT

public:
    // `numbers`: the selected contacts' GSM numbers in the order they are sent.
    explicit TFSendSMS(const QStringList& numbers = {}, QWidget* parent = nullptr);

    QTabWidget* PageControl1 = nullptr;
    QPlainTextEdit* memMsg = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BtnVazgec = nullptr;
    QLineEdit* txtUser = nullptr;
    QLineEdit* txtPw = nullptr;
    QLineEdit* txtCompany = nullptr;
    QLineEdit* txtCredit = nullptr;
    QComboBox* cmbOriginator = nullptr;
    QPushButton* btnGetCreditOriginator = nullptr;
    QLineEdit* txtGSMNu = nullptr;
    QPushButton* btnSend = nullptr;

    // The bulk send, with a progress window that can stop it; closes the window with OK
    // when the run went through.
    void BitBtn1Click();
    void btnSendClick();
    void btnGetCreditOriginatorClick();

    // The memo's lines, as sent (each followed by CR LF).
    QStringList MessageLines() const;

private:
    // The fields into the sender, and back.
    void ToSender();
    void FromSender();

    SmsSender mSender;
    QStringList mNumbers;
};
