#pragma once

#include "tfsimple.h"

#include <memory>

class QAction;
class QMenuBar;
class QTimeEdit;
class QPushButton;
class TDataSource;
class TDBGrid;
class TDDSet;

// "Happy Hour Fiyat Bilgileri": the happy-hour prices of HHOUR in a grid, with the
// department and product looked up. A new row starts with NewHappyHourRow of the login
// department; "Ürünleri Aktar" fills an empty table from the product list.
class TFHHour : public TFSimple
{
    Q_OBJECT

public:
    explicit TFHHour(QWidget* parent = nullptr);
    ~TFHHour() override;

    std::unique_ptr<TDDSet> tHHour;
    std::unique_ptr<TDDSet> tDepart;
    std::unique_ptr<TDDSet> tStok;
    std::unique_ptr<TDataSource> dsHHour;

    QMenuBar* MainMenu1 = nullptr;
    QAction* UrunleriAktar1 = nullptr;
    TDBGrid* dbgrdList = nullptr;
    QPushButton* btnYeni = nullptr;
    QPushButton* btnSil = nullptr;
    // The current row's start and end times, as hours and minutes.
    QTimeEdit* edtHBasSaat = nullptr;
    QTimeEdit* edtHBitSaat = nullptr;

    // "Ürünleri Aktar": asks, copies (only into an empty table) and reopens the list.
    void UrunleriAktar1Click();

protected:
    void FormShow() override;
    void FormClose(CloseAction& action) override;
    bool PostCheck() override;
    void BtnVazgecClick() override;

private:
    // The time edits follow the current row.
    void ShowRowTimes();
    void SetRowTime(const QString& field, const QTime& time);
};

// Opens the window modally (the caller has asked the named password "Happy Hour Fiyat
// Listesi").
void ShowHappyHourPrices(QWidget* parent = nullptr);
