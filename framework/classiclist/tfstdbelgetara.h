#pragma once

#include "tformml.h"

#include <QImage>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TFStdBelge;

// "Belge Tara": scans a page with a scanner of this computer and saves it as a JPEG picture
// among the documents the documents window (its parent) shows at that moment. Freed on close.
class TFStdBelgeTara : public TFormML
{
    Q_OBJECT

public:
    explicit TFStdBelgeTara(TFStdBelge* belge);

    QTabWidget* Pages = nullptr;
    QLabel* Hedef = nullptr;            // the scanned page, on "Taranan Belge"
    QComboBox* CB_TARAYICISec = nullptr;
    QLabel* Label7 = nullptr;           // "Tarayıcı": a click lists the devices anew
    QPushButton* btntara = nullptr;
    QPushButton* BtnAyar = nullptr;
    QLineEdit* EFormAdi = nullptr;
    QPushButton* btnkaydet = nullptr;
    QPushButton* btnKapat = nullptr;

    // The picture of the last scan; null before the first.
    const QImage& Image() const { return mImage; }
    // Fills the device list anew and selects the first device; "Tarayıcı bulunamadı"
    // when there is none.
    void RefreshScanners();

    void Label7Click();
    void BtnAyarClick();
    void btntaraClick();
    void btnkaydetClick();
    void btnKapatClick();

protected:
    void FormShow() override;
    void FormClose(CloseAction& action) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString SelectedDevice() const;
    void ShowImage();

    TFStdBelge* mBelge;
    QImage mImage;
};
