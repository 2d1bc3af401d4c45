#pragma once

#include "tablewizardchoice.h"

#include <QDialog>

#include <array>

class QAction;
class QComboBox;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class TSorvanaDB;

// The tables and views of the connection's database, sorted (catalogue names).
QStringList WizardTableNames(TSorvanaDB& db);
// The fields of a table or view in its own order.
QStringList WizardFieldNames(TSorvanaDB& db, const QString& table);
// The reserved-word rule of the connection's backend.
ReservedWordTest WizardReservedWords(const TSorvanaDB& db);

// "Tablo/View Seç": starts a report's SQL from one table or view: the user ticks fields, orders
// them and picks up to six sort fields; the dialog gives back a SELECT. "Tamam" stays disabled
// while no field is chosen.
class TFReportingTableWizard : public QDialog
{
    Q_OBJECT

public:
    explicit TFReportingTableWizard(TSorvanaDB& cnn, QWidget* parent = nullptr);

    // Shows the wizard modally on `cnn` and, on OK, writes the statement into `result`;
    // on cancel `result` stays as it was. True on OK.
    static bool ShowWizard(TSorvanaDB& cnn, QString& result);

    // The statement the current choice makes; empty without a table or a field.
    QString BuildWizardSql() const;
    // cxButton1Click ("Yenile"): fills the table list again.
    void LoadTableNames();

private:
    void TablesChanged();
    void FieldTicked(QListWidgetItem* item);
    void ShowChoice(int selected = -1);
    void UpdateActions();

    TSorvanaDB& FCnn;
    TableWizardChoice mChoice;
    bool mFilling = false;

    QComboBox* txtTables = nullptr;
    QListWidget* lstFields = nullptr;
    QListWidget* lstVisibleFlds = nullptr;
    std::array<QComboBox*, 6> txtSort{};
    QAction* AUp = nullptr;
    QAction* ADown = nullptr;
    QAction* ARemove = nullptr;
    QPushButton* btnOk = nullptr;
};
