#pragma once

#include "tfsimple.h"

#include <QList>
#include <QString>

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// "Kişi": the cover dialog of the table map. It asks for the table number, the covers and
// an optional bill name on a touch pad (digits, or letters for table names), checks the
// table against the department's open bills and table list, and hands the values over in
// the working values (SelectedTableNo, NewBillTableNo, SelectedCovers, SelectedBillNo)
// when it ends with OK. A refusal keeps it open; "Vazgeç" changes nothing.
class TFKisiS : public TFSimple
{
    Q_OBJECT
    Q_CLASSINFO("RightsExempt", "true")

public:
    explicit TFKisiS(QWidget* parent = nullptr);

    QLabel* lblMasaNo = nullptr;
    QLineEdit* edtMasaNo = nullptr;
    QLabel* lblKisi = nullptr;
    QLineEdit* edtKisi = nullptr;
    QLabel* lblANo = nullptr;
    QLineEdit* edtANo = nullptr;
    // The digit pad: checkable keys "1" … "9", "0" and "Sil" in one group.
    QWidget* tbc1 = nullptr;
    QButtonGroup* tbc1Keys = nullptr;
    // The letter pad: A … Z, "Boşluk", "<-" and "Sil".
    QWidget* pnlABC = nullptr;
    QList<QPushButton*> LetterKeys;
    QPushButton* btnKlavye = nullptr;
    QPushButton* btnSil = nullptr;

protected:
    void FormShow() override;
    bool PostCheck() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void tbc1Change(QAbstractButton* key);
    void btn15Click(QPushButton* key);
    void btnKlavyeClick();
    void edtKisiEnter();
    void btnSilClick();
    // The edit that has the focus; null when the focus is elsewhere.
    QLineEdit* FocusedEdit() const;
    void ShowLetters(bool letters);
    static void Append(QLineEdit* edit, const QString& text);
};
