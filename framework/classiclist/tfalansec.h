#pragma once

#include "tformml.h"

#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

// The two-list field chooser "Alan Seçimi": the fields on offer on the left ("Alan
// Seçenekleri"), the chosen ones in their order on the right ("Seçilenler"). ">" and a
// double click move the selected items across, ">>" and "<<" all of them, "^" and "v" move
// the first selected chosen item; a move button is enabled only while its list has items.
// "&Aktar" closes with OK, "&Vazgeç" cancels.
class TFAlanSec : public TFormML
{
    Q_OBJECT

public:
    explicit TFAlanSec(QWidget* parent = nullptr);

    // Fills both lists (the sort drop-down takes the fields on offer) and sets the buttons.
    void SetItems(const QStringList& available, const QStringList& chosen);
    QStringList Available() const;
    QStringList Chosen() const;

    void IncludeBtnClick();
    void IncAllBtnClick();
    void ExcludeBtnClick();
    void ExAllBtnClick();
    void UpBtnClick();
    void DownBtnClick();

    QListWidget* SrcList = nullptr;
    QListWidget* DstList = nullptr;
    QPushButton* IncludeBtn = nullptr;
    QPushButton* IncAllBtn = nullptr;
    QPushButton* ExcludeBtn = nullptr;
    QPushButton* ExAllBtn = nullptr;
    QPushButton* UpBtn = nullptr;
    QPushButton* DownBtn = nullptr;
    QLabel* lblSiralama = nullptr; // "Sıralama", over the order buttons
    QLabel* lblSira = nullptr;     // "Sıra", beside the sort drop-down
    QComboBox* cbSiralama = nullptr;
    QCheckBox* Hepsi = nullptr;
    QPushButton* OkBtn = nullptr;
    QPushButton* BtnVazgec = nullptr;

protected:
    // "&Aktar": closes with OK.
    virtual void OKBtnClick();
    void SetButtons();

private:
    void MoveSelected(QListWidget* from, QListWidget* to);
    void MoveAll(QListWidget* from, QListWidget* to);
    void MoveChosen(int step);
};
