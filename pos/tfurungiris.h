#pragma once

#include "tformml.h"

class QCheckBox;
class QKeyEvent;
class QPushButton;
class QSplitter;
class QTabWidget;
class TDBGrid;
class TDBNavigator;
class TUrunDepartmanPanel;

// "Ürün Giriş": the product groups, the products of the group in hand and, for the product
// in hand, its options, department prices, recipe and movements. The window binds the
// data module's product datasets and calls its rules; every check and write is there.
class TFUrunGiris : public TFormML
{
    Q_OBJECT
    // The menu's right or the system password is the gate, not the form rights.
    Q_CLASSINFO("RightsExempt", "true")

public:
    explicit TFUrunGiris(QWidget* parent = nullptr);
    ~TFUrunGiris() override;

    QSplitter* splGrupUrun = nullptr;
    TDBGrid* dbgGrup = nullptr;
    TDBGrid* dbgUrun = nullptr;
    TDBGrid* dbgOzellik = nullptr;
    TDBGrid* dbgFiyat = nullptr;
    TDBGrid* dbgRecete = nullptr;
    TDBGrid* dbgIslem = nullptr;
    TDBNavigator* navGrup = nullptr;
    TDBNavigator* navUrun = nullptr;
    TDBNavigator* navOzellik = nullptr;
    TDBNavigator* navFiyat = nullptr;
    TDBNavigator* navRecete = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QPushButton* btnTumDepartmanlar = nullptr;
    QPushButton* btnKapat = nullptr;
    QCheckBox* chkArsiv = nullptr;
    TUrunDepartmanPanel* pnlDepartman = nullptr;

    // "Tüm Departmanları Ekle": a price row for every outlet the product has none for.
    void btnTumDepartmanlarClick();
    // F11 on the products: the panel of sales departments for the product in hand.
    void ShowDepartmentChoice();

protected:
    void FormShow() override;
    void FormClose(CloseAction& action) override;
    void keyPressEvent(QKeyEvent* event) override;
};

// Opens "Ürün Giriş" modally; the caller has checked the right to.
void ShowProductCards(QWidget* parent = nullptr);
