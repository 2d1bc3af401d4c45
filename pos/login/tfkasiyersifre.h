#pragma once

#include "operationrights.h"
#include "tfsimple.h"
#include "waiterpasswords.h"

#include <QList>
#include <QString>
#include <optional>

class PasswordThrottle;
class QLabel;
class QLineEdit;
class QPushButton;

// "Kasiyer Şifre": the cashier override of one refused command. A waiter whose group holds
// the operation's right types his password on the pad; "&Devam" closes with OK only for such
// a password, a wrong one empties the edit, is written to the audit log and counts towards
// the terminal's throttle. Nothing is shown that would help guessing.
class TFKasiyerSifre : public TFSimple
{
    Q_OBJECT

public:
    // `throttle` is not owned and must outlive the dialog.
    TFKasiyerSifre(const QString& op, const BillReference& bill, PasswordThrottle& throttle,
                   QWidget* parent = nullptr);

    QLabel* STISLEMADI = nullptr; // the operation's name
    QLabel* Label1 = nullptr;
    QLineEdit* ESifre = nullptr;
    QLabel* LabelENo = nullptr;
    QLineEdit* dbedtADISYONNO = nullptr; // the open bill's number, read only
    QList<QPushButton*> PadKeys;         // "1" … "9", "0", "T", "Sil"

    // The waiter whose password was accepted; std::nullopt until one was.
    const std::optional<WaiterMatch>& Supervisor() const { return mSupervisor; }

protected:
    void FormShow() override;
    bool PostCheck() override;
    void BtnVazgecClick() override;

private:
    // Every pad key: appends its caption to the focused edit, "Sil" empties it.
    void btn11Click(QPushButton* key);

    QString mOperation;
    BillReference mBill;
    PasswordThrottle& mThrottle;
    std::optional<WaiterMatch> mSupervisor;
};
