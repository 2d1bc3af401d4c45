#pragma once

#include "tformml.h"

class QCheckBox;
class QEvent;
class QKeyEvent;
class QPushButton;
class QSplitter;
class QTabWidget;
class TDataSource;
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

    // The controls of a page are made when the page is first looked at (the page in front
    // once the window is on screen), the department panel at its first F11; null until then.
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
    QPushButton* btnSatisDepartmanlari = nullptr; // opens the sales departments as F11 does
    QPushButton* btnKapat = nullptr;
    QCheckBox* chkArsiv = nullptr;
    TUrunDepartmanPanel* pnlDepartman = nullptr;

    // "Tüm Departmanları Ekle": a price row for every outlet the product has none for.
    void btnTumDepartmanlarClick();
    // F11 on the products, or "Satış Departmanları": the panel of sales departments for the
    // product in hand.
    void ShowDepartmentChoice();

    // Every page's controls and the department panel.
    void MakeAllParts() override;

protected:
    void FormShow() override;
    // Pending edits are posted or dropped as the user answers; "Vazgeç" keeps the window.
    void FormClose(CloseAction& action) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Makes the controls of a page, once.
    void BuildPage(int page);
    bool PageMade(int page) const;
    void MakeDepartmentPanel();
    void BuildOptionsPage(QWidget* options);
    void BuildPricesPage(QWidget* prices);
    void BuildRecipePage(QWidget* recipe);
    void BuildMovementsPage(QWidget* movements);
    // Makes the page's controls, then opens its lists on its first look: the prices, the
    // recipe, the movements or their archive.
    void OpenPage(int page);
    // False when the user chose to stay.
    bool SettlePendingEdits();
    void AcceptDepartments();
    void HideDepartmentChoice();

    QSplitter* splAna = nullptr;
    // Sources of the data module's detail lists that it keeps none for; owned by the window.
    TDataSource* mRecete = nullptr;
    TDataSource* mIslem = nullptr;
    TDataSource* mIslemArsiv = nullptr;
};

// Opens "Ürün Giriş" modally; the caller has checked the right to.
void ShowProductCards(QWidget* parent = nullptr);
