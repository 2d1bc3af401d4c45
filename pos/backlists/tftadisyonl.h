#pragma once

#include "billlist.h"
#include "tfstdado.h"

#include <memory>

class QGroupBox;
class QRadioButton;
class TDataSource;
class TDDSet;

// "Adisyon Listesi": bills with their lines on the detail page, from the source the choice
// box RG names (open bills, the day's, or the day's with the archive). A list to look at:
// bills are changed by the sales screen and the Z report, never here. "&Detay" shows the
// lines and DBakiye their total.
class TFTAdisyonL : public TFStdAdo
{
    Q_OBJECT

public:
    explicit TFTAdisyonL(QWidget* parent = nullptr);
    ~TFTAdisyonL() override;

    // The bills (the list's own dataset) and their lines, detail by FISCOUNTER.
    TDDSet* tADISYON = nullptr;
    std::unique_ptr<TDDSet> tAdsSatir;
    std::unique_ptr<TDataSource> dsAdsSatir;

    QGroupBox* RG = nullptr;
    QRadioButton* rbSadeceAcik = nullptr;
    QRadioButton* rbAcikGunluk = nullptr;
    QRadioButton* rbGunlukArsiv = nullptr;

    BillListSource Source() const { return mSource; }
    // Reads the list anew from `source`: both datasets close, the bills' condition becomes the
    // source's, and they open again (the lines when the detail page shows). Before the form is
    // shown it only chooses the source the list opens on.
    void SetSource(BillListSource source);
    // The archived bill `counter` alone, from the archive; the choice box is hidden. Set
    // before the form is shown.
    void OpenArchivedBill(qint64 counter);

protected:
    void FormShow() override;
    // The total of the bill's lines (TUTAR).
    QString DetailBalanceText(TDataSet& detail) override;

private:
    void ApplySource();
    void RGClick();

    BillListSource mSource = BillListSource::SadeceAcik;
};

// "Adisyon Arşivi": the bill list, modally (the caller has checked its guard).
void ShowBillList(QWidget* parent = nullptr);
// The archived bill `counter` in the bill list, modally; nothing when the archive does not
// hold it.
void ShowArchivedBill(qint64 counter, QWidget* parent = nullptr);
