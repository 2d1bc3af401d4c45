#pragma once

#include "printerassignment.h"
#include "tformml.h"

#include <QList>

#include <memory>

class PrinterList;
class QComboBox;
class QLabel;
class QPushButton;
class TDataSet;
class TDataSource;
class TDBLookupComboBox;

// "Yazıcı Ayarları": picks the bill, invoice and order-group printers of one department.
// It shows what is stored for the department chosen and saves only the printers changed.
class TFYazici : public TFormML
{
    Q_OBJECT

public:
    // The boxes offer the printers already named in the settings.
    explicit TFYazici(QWidget* parent = nullptr);
    // The boxes offer `printers`' names.
    explicit TFYazici(std::unique_ptr<PrinterList> printers, QWidget* parent = nullptr);
    ~TFYazici() override;

    QLabel* LCiktiTuru = nullptr;
    TDBLookupComboBox* DBDepart = nullptr;
    QComboBox* CBAdisyonPrn = nullptr;
    QComboBox* CBFaturaPrn = nullptr;
    QComboBox* CBYazici1 = nullptr;
    QComboBox* CBYazici2 = nullptr;
    QComboBox* CBYazici3 = nullptr;
    QComboBox* CBYazici4 = nullptr;
    QPushButton* BtnPost = nullptr;
    QPushButton* BtnCik = nullptr;

    const PrinterAssignment& Assignment() const { return mAssignment; }

protected:
    void FormShow() override;
    void FormClose(CloseAction& action) override;
    void BtnPostClick();

private:
    QString ChosenDepartment() const;
    // Shows the stored printers of the department in the lookup.
    void LoadDepartment();
    // The user picked a department: unsaved changes are dropped only when the user agrees.
    void DepartmentChosen();
    void ShowAssignment();

    std::unique_ptr<PrinterList> mPrinters;
    std::unique_ptr<TDataSet> tDept;
    std::unique_ptr<TDataSource> mDeptSource;
    PrinterAssignment mAssignment;
    // The boxes in the assignment's slot order.
    QList<QComboBox*> mBoxes;
    bool mShowing = false;
};
