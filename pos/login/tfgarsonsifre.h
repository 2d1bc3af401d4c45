#pragma once

#include "tfsimple.h"

#include <QList>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class TDBLookupComboBox;
class TDDSet;
class TDataSource;

// "Garson Şifre": sets the PIN of one waiter, typed twice, after the system password. A
// PIN another waiter already holds is refused, since a PIN must name one waiter.
class TFGarsonSifre : public TFSimple
{
    Q_OBJECT
    Q_CLASSINFO("RightsExempt", "true")

public:
    explicit TFGarsonSifre(QWidget* parent = nullptr);
    ~TFGarsonSifre() override;

    QLabel* Label1 = nullptr;
    TDBLookupComboBox* DBGarson = nullptr; // key ID, list GADI
    QLabel* Label2 = nullptr;
    QLineEdit* ESifre = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* ESifre2 = nullptr;
    QList<QPushButton*> PadKeys; // "1" … "9", "0", "Sil"

    std::unique_ptr<TDDSet> tGarson;
    std::unique_ptr<TDataSource> dsGarson;

    // Fixes the waiter to the one with that ID: the combo shows him and cannot be changed.
    void SetWaiter(int id);

protected:
    void FormShow() override;
    bool PostCheck() override;

private:
    // Every pad key: appends its caption to the focused PIN box, "Sil" empties it.
    void PadKeyClick(QPushButton* key);
    void ClearPins();

    int mFixedWaiter = 0; // 0: the waiter is chosen in the combo
};
