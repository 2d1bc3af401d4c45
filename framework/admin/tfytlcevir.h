#pragma once

#include "tformml.h"

class QLineEdit;
class QPushButton;

// The converter between the old lira (TL) and the new lira (YTL). "Çevir" or Enter
// converts from the entry last typed in into the other one.
class TFYTLCevir : public TFormML
{
    Q_OBJECT

public:
    explicit TFYTLCevir(QWidget* parent = nullptr);

    QLineEdit* ETL = nullptr;
    QLineEdit* EYTL = nullptr;
    QPushButton* Btncevir = nullptr;
    QPushButton* BitBtn1 = nullptr; // "&Kapat"

    // An amount in the form "#,###.##" ("1.234.567", "1,23"; empty for zero) and back
    // (an entry that is no number counts 0).
    static QString FormatAmount(double value);
    static double ParseAmount(const QString& text);

    // Converts from `source`, one of the two entries.
    void Convert(QLineEdit* source);
    void BtncevirClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* mLastEdit = nullptr;
};
