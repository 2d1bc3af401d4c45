#pragma once

#include "tformml.h"

#include <memory>

class QPushButton;
class QTabWidget;
class QWidget;
class TDBGrid;
class TDBNavigator;
class TDataSource;
class TPosDataSet;

// "Salon Masa ve Garson Tanımları": the halls and their tables on one page, the waiter
// groups with their operation rights and the waiters on the other. The rules sit on the
// datasets (floorstaffrules.h); the window binds them and opens TFGarsonSifre for a PIN.
class TFSalonMasa : public TFormML
{
    Q_OBJECT
    Q_CLASSINFO("RightsExempt", "true")

public:
    explicit TFSalonMasa(QWidget* parent = nullptr);
    ~TFSalonMasa() override;

    std::unique_ptr<TPosDataSet> tMaster; // halls (DEPART)
    std::unique_ptr<TPosDataSet> tMasa;   // the hall's tables (MASALAR)
    std::unique_ptr<TPosDataSet> tGrup;   // waiter groups
    std::unique_ptr<TPosDataSet> tYetki;  // the group's rights
    std::unique_ptr<TPosDataSet> tGarson; // waiters
    std::unique_ptr<TDataSource> dsMaster, dsMasa, dsGrup, dsYetki, dsGarson;

    QTabWidget* PC = nullptr;
    QWidget* tsSalon = nullptr;
    QWidget* tsGarson = nullptr;
    TDBGrid* dbgSalon = nullptr;
    TDBGrid* dbgMasa = nullptr;
    TDBGrid* dbgGrup = nullptr;
    TDBGrid* dbgYetki = nullptr;
    TDBGrid* dbgGarson = nullptr;
    TDBNavigator* navSalon = nullptr;
    TDBNavigator* navMasa = nullptr;
    TDBNavigator* navGrup = nullptr;
    TDBNavigator* navYetki = nullptr;
    TDBNavigator* navGarson = nullptr;
    QPushButton* SpeedButton1 = nullptr; // "Tüm Yetkileri Aktar"
    QPushButton* btnSifre = nullptr;     // "Şifre Tanımla"
    QPushButton* btnKapat = nullptr;

    // Page 0 opens halls and tables and closes groups, waiters and rights; page 1 the reverse.
    // Unsaved rows are settled first; a refusal or "Vazgeç" keeps the page shown before.
    void PCChange(int page);
    void SpeedButton1Click();
    // Posts an unsaved waiter, then asks his PIN through TFGarsonSifre.
    void btnSifreClick();

protected:
    void FormShow() override;
    void FormClose(CloseAction& action) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The open lists' edits and inserts, asked once: posted on "Evet", dropped on "Hayır";
    // false on "Vazgeç". A refused post throws.
    bool SavePendingEdits();
    // Shows `page` without running PCChange.
    void ShowPage(int page);
    void OpenSet(TPosDataSet& set);
    bool OnPasswordColumn() const;

    int mPage = 0; // the page whose lists are open
};

// Shows TFSalonMasa modally; the menu guards the way in.
void ShowHallsAndWaiters(QWidget* parent = nullptr);
