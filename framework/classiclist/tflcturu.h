#pragma once

#include "tformml.h"

class QButtonGroup;
class QGroupBox;
class QPushButton;
class QRadioButton;

// The output-type chooser "Çıktı Türünü Seçiniz" of a list print: six kinds in "Çıktı
// Şekli", the item index being the text-report engine's output kind. "&Raporla" stores the
// chosen index in OutputType and closes with OK (1); "&Kapat" closes with Cancel (2) and
// leaves OutputType as it was. Shown, it selects the kind in force.
class TFLCTuru : public TFormML
{
    Q_OBJECT

public:
    static constexpr int ResultOk = 1;
    static constexpr int ResultCancel = 2;

    explicit TFLCTuru(QWidget* parent = nullptr);

    // The kind checked now; -1 when none.
    int ItemIndex() const;

    // Shows the chooser modally through the dialog seam; true when a kind was chosen.
    static bool Choose(QWidget* parent = nullptr);

    QGroupBox* RGCiktiTuru = nullptr;
    QButtonGroup* RGCiktiTuruGroup = nullptr;
    QPushButton* Raporla = nullptr;
    QPushButton* Vazgec = nullptr;

protected:
    void FormShow() override;
    void RaporlaClick();
    void VazgecClick();
};
