#pragma once

#include "tformml.h"

#include <memory>

class QComboBox;
class QPushButton;
class QTabBar;
class TableEditor;
class TDataSet;
class TDataSource;
class TDBGrid;
class TDBNavigator;

// "Genel Tablolar": any table of the company database (the credential and audit tables aside)
// in a grid, chosen by name ("Tablo Adı") or by one of the tabs of the common tables. A
// table opens read-only; "Düzenle" lets its rows be changed, each change with its audit
// row. The tab shown names the open table: a table chosen by name that has no tab of its
// own takes one after the common tables'. "Kapat" closes the window. The menu's system
// password is its gate.
class TFTableEdit : public TFormML
{
    Q_OBJECT
    Q_CLASSINFO("RightsExempt", "true")

public:
    explicit TFTableEdit(QWidget* parent = nullptr);
    ~TFTableEdit() override;

    QComboBox* cbTabloAdi = nullptr;
    QTabBar* TabControl1 = nullptr;
    QPushButton* btnDuzenle = nullptr;
    QPushButton* btnKapat = nullptr;
    TDBGrid* DBGrid1 = nullptr;
    TDBNavigator* DBNavigator1 = nullptr;

    TableEditor& Editor() { return *mEditor; }
    // The open table's rows; null when none is open.
    TDataSet* t() const;

    // Opens the table `name` read-only in the grid; a refusal leaves no table open.
    void OpenTable(const QString& name);
    // "Düzenle": the open table's rows can be changed.
    void btnDuzenleClick();

protected:
    void FormShow() override;

private:
    void ShowTable();
    void ShowTabOfTable();

    std::unique_ptr<TableEditor> mEditor;
    std::unique_ptr<TDataSource> mSource;
    // How many tabs are the common tables'; a tab after them names a table chosen by name.
    int mCommonTabs = 0;
};

// The tabs of the common tables, in their order; a tab shows only when the database has
// its table and the editor offers it.
inline constexpr const char16_t* kTableEditTabs[] = {u"MASALAR", u"GARSON", u"DEPART",
                                                      u"URUNGRUP", u"URUN",   u"MUSTERI"};

// "Genel Tablolar": the window, modally (the caller has asked the system password).
void ShowTableEditor(QWidget* parent = nullptr);
