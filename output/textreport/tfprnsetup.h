#pragma once

#include "tfsimple.h"

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "Ekran ve Yazici Ayarlari": this computer's screen and print settings and the standard
// output kind of the run. "&Kaydet" stores them and updates the open report window.
class TFPrnSetup : public TFSimple
{
    Q_OBJECT

public:
    explicit TFPrnSetup(QWidget* parent = nullptr);

    QComboBox* EkranFontName = nullptr;
    QComboBox* EkranFontSize = nullptr;
    QComboBox* WinSatS = nullptr;
    QComboBox* WinFontName = nullptr;
    QComboBox* WinFontSize = nullptr;
    QComboBox* DosSatS = nullptr;
    QLineEdit* DosKoyu = nullptr;
    QLineEdit* DosDar = nullptr;
    QGroupBox* RGCikti = nullptr;       // "Standart Çikti Türü"
    QButtonGroup* RGCiktiGroup = nullptr;
    QPushButton* BtnEkranFont = nullptr;
    QPushButton* BtnWinFont = nullptr;

    // The output kind checked in RGCikti (0 to 3); -1 when none is.
    int CheckedOutputKind() const;

protected:
    void FormShow() override;
    bool PostCheck() override;

private:
    void LoadFields();
    void FontButtonClick(bool screen);
};
