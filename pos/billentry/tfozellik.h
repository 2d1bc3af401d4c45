#pragma once

#include "tformml.h"

#include <QList>

#include <memory>

class QPushButton;
class QTabWidget;
class QWidget;
class TDataSource;
class TDBEdit;
class TDBGrid;
class TDBText;
class TDDSet;

// "Ek": the features of the open bill's current line. Adding a feature appends " +" and its
// name to the line's note and its price to the line's unit price; "Çıkar" takes one off
// again, "Sıfırla" takes them all off (LineFeatures). A second page types the note on
// letter keys. A line already sent to the kitchen is not changed here. The changes stay in
// the bill's pending edits until the bill is posted.
class TFOzellik : public TFormML
{
    Q_OBJECT
    Q_CLASSINFO("RightsExempt", "true")

public:
    explicit TFOzellik(QWidget* parent = nullptr);
    ~TFOzellik() override;

    // The features of the line's product (OZELLIK by STOKID).
    std::unique_ptr<TDDSet> tOzellik;
    std::unique_ptr<TDataSource> dsOzellik;

    TDBText* dbtURUNADI = nullptr;
    QTabWidget* PageControl1 = nullptr;
    TDBGrid* dbgrd1 = nullptr;
    // Adding, deleting and changing feature rows: "Yeni", "Sil", "Değiştir", "Kaydet",
    // "İptal", "Yenile".
    QWidget* DBNavigator1 = nullptr;
    QPushButton* btnEkle = nullptr;
    QPushButton* btn2 = nullptr;
    QPushButton* btn3 = nullptr;
    QPushButton* btn4 = nullptr;
    // The note of the line and the letter keys.
    TDBEdit* dbedtACIKLAMA = nullptr;
    QList<QPushButton*> LetterKeys;
    QPushButton* btnKapat2 = nullptr;

protected:
    void FormShow() override;
    void FormClose(CloseAction& action) override;
    void reject() override;

private:
    void dbgrd1CellClick();
    void btnEkleClick();
    void btn2Click();
    void btn3Click();
    void btn4Click();
    void btn15Click(QPushButton* key);
    void tOzellikNewRecord();
    void tOzellikBeforePost();

    // The open bill's lines on a line that may be changed here; nullptr (after the message)
    // when there is none or it was sent to the kitchen.
    TDDSet* ChangeableLine();
    // Writes a feature change into the current line and posts it; a refusal is shown and
    // changes nothing.
    void ApplyToLine(bool add);
    QPushButton* NavigatorButton(const QString& caption, const QString& name);
};

// Shows the feature dialog on the current line of the open bill, modally; false when there
// was nothing to show.
bool ShowTFOzellik(QWidget* parent);
