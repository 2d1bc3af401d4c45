#pragma once

#include "tfsimple.h"

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class TDBText;
class TFieldDataLink;

// "İndirim Menüsü": the bill discount rate of the open bill. The rate is chosen in the radio
// group or typed or chosen in the drop-down list, and the totals follow at once;
// "İndirimi &Uygula" posts the bill, "&Vazgeç" puts back the rate the bill had when the
// dialog was shown. A typed rate outside 0 … 100 is refused and the bill keeps its rate.
// With SetPostsRate(false) "İndirimi &Uygula" only accepts: the rate stays in the bill's
// buffer for the opener to take, and nothing is written.
class TFIndMenu : public TFSimple
{
    Q_OBJECT
    Q_CLASSINFO("RightsExempt", "true")

public:
    explicit TFIndMenu(QWidget* parent = nullptr);

    void SetPostsRate(bool posts) { mPostsRate = posts; }

    QGroupBox* rgp1 = nullptr;
    QButtonGroup* rgp1Items = nullptr;
    QComboBox* dbcbbINDORAN = nullptr;
    QLabel* lblINDTUTAR = nullptr;
    TDBText* dbtINDTUTAR = nullptr;
    QLabel* lblTOPLAM = nullptr;
    TDBText* dbtTOPLAM = nullptr;
    QPushButton* btn13 = nullptr;

protected:
    void FormShow() override;
    void BtnVazgecClick() override;

private:
    void RebuildRates();
    void rgp1Click(int index);
    // Takes the typed rate; false when it was refused.
    bool dbcbbINDORANChange();
    void btn13Click();
    // Writes the rate into the bill and recomputes its totals.
    void SetRate(double rate);
    void ShowRate();

    TFieldDataLink* mRateLink = nullptr;
    QList<double> mRates;
    double mRateAtShow = 0;
    bool mShown = false;
    bool mPostsRate = true;
};

// Opens the discount menu on the open bill, not modally; the menu frees itself when closed.
// With PosDialogSettings::DiscountMenuNeedsRight on, the waiter needs "INDIRIM SEC" (or the
// cashier override) first. The menu shown; nullptr when no bill is open or it was refused.
TFIndMenu* ShowDiscountMenu(QWidget* parent);
