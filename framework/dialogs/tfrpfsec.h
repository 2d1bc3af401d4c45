#pragma once

#include "tfsimple.h"

class QLabel;
class QListWidget;
class QToolButton;

// The print-layout chooser "Formu Seçiniz": the caller fills the list; "Seçili Olanı
// &Hazırla" closes with ResultPrepare, the cancel button with ResultCancel, and "+" opens
// the file named in LDosya in the text editor after the system password.
class TFRPFSec : public TFSimple
{
    Q_OBJECT

public:
    static constexpr int ResultCancel = 10;
    static constexpr int ResultPrepare = 11;

    explicit TFRPFSec(QWidget* parent = nullptr);

    QListWidget* LB = nullptr;
    QLabel* LDosya = nullptr;
    QToolButton* SpeedButton1 = nullptr;

protected:
    void BtnPostClick() override;
    void BtnVazgecClick() override;
    void SpeedButton1Click();
    void FormShow() override;
};
