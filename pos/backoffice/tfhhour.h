#pragma once

#include "tfpricelist.h"

class QAction;
class QMenuBar;
class QTime;
class QTimeEdit;
class TDataSource;
class TDDSet;

// "Happy Hour Fiyat Bilgileri": the happy-hour prices of HHOUR in a grid, with the
// department and product looked up. A new row starts with NewHappyHourRow of the login
// department; "Ürünleri Aktar" fills an empty table from the product list.
class TFHHour : public TFPriceList
{
    Q_OBJECT

public:
    explicit TFHHour(QWidget* parent = nullptr);

    // The prices and their source, owned by the list.
    TDDSet* tHHour = nullptr;
    TDataSource* dsHHour = nullptr;

    QMenuBar* MainMenu1 = nullptr;
    QAction* UrunleriAktar1 = nullptr;
    // The current row's start and end times, as hours and minutes.
    QTimeEdit* edtHBasSaat = nullptr;
    QTimeEdit* edtHBitSaat = nullptr;

    // "Ürünleri Aktar": asks, copies (only into an empty table) and reopens the list.
    void UrunleriAktar1Click();

private:
    // The time edits follow the current row.
    void ShowRowTimes();
    void SetRowTime(const QString& field, const QTime& time);
};

// Opens the window modally (the caller has asked the named password "Happy Hour Fiyat
// Listesi").
void ShowHappyHourPrices(QWidget* parent = nullptr);
