/*
 * Prepares rates, group list and table map for Pos.CurrentDepartmentCode, and lists the products
 * of a group. DepAyarlari does the set-up in that order and is run again after a department switch
 * or a filter change. MenuGoster depends on its result, since it takes the group from the current
 * row of tUGrup.
 */
#include "salesdepartments.h"

#include "departmentsetup.h"
#include "possession.h"
#include "tdblookupcombobox.h"
#include "tddset.h"
#include "tfdm.h"
#include "tfmain.h"

#include <QComboBox>
#include <QLabel>
#include <QTabWidget>

using namespace Qt::StringLiterals;

namespace {

constexpr int kBillPage = 1;
constexpr int kProductPage = 2;

} // namespace

SalesDepartments::SalesDepartments(TFMain& screen) : mScreen(screen) {}

int SalesDepartments::ProductTypeFilter() const
{
    const QComboBox* picker = nullptr;
    if (mScreen.MR->currentIndex() == kBillPage)
        picker = mScreen.cbYI;
    else if (mScreen.MR->currentIndex() == kProductPage)
        picker = mScreen.cbYI2;
    // Only entries 1 to 3 filter; the first entry, no selection (-1) and higher ones all give 0,
    // as do the other pages.
    const int index = picker ? picker->currentIndex() : 0;
    return index >= 1 && index <= 3 ? index : 0;
}

void SalesDepartments::DepAyarlari()
{
    Pos.CurrentDepartmentCode = DepartmentCodeWithoutBlanks(Pos.CurrentDepartmentCode);
    if (Pos.CurrentDepartmentCode.isEmpty()) {
        // A completed login sets the department and comes back here.
        mScreen.WaiterLogin(false);
        return;
    }
    LoadDeptRates(Pos);

    const DeptListOptions options = DeptListOptions::Read(Pos.CurrentDepartmentCode, ProductTypeFilter());
    SetBoundCommandText(*mScreen.tUGrup, GroupListQuery(options));
    mScreen.tUGrup->Open();

    mScreen.cbDept->setVisible(options.quickDepartmentSwitch);
    if (options.quickDepartmentSwitch && FDM) {
        FDM->tDepart->Open();
        mScreen.cbDept->SetKeyValue(Pos.CurrentDepartmentCode);
    }
    mScreen.MasaGoster();
}

void SalesDepartments::MenuGoster()
{
    TDDSet& groups = *mScreen.tUGrup;
    // With no group row the code is empty, and the product condition is built from that.
    const QString group =
        groups.Active() && !groups.IsEmpty() ? groups.FieldByName(u"KODU"_s).AsString() : QString();
    const DeptListOptions options = DeptListOptions::Read(Pos.CurrentDepartmentCode, 0);
    ShowProducts(*FDM->tMenu, ProductCondition(options, group), ProductOrder(options));
}

void SalesDepartments::cbDeptCloseUp()
{
    const QString code = DepartmentCodeWithoutBlanks(mScreen.cbDept->KeyValue().toString());
    // Choosing the current department again must end here, or the open bill would be closed for
    // nothing.
    if (code.isEmpty() || code == Pos.CurrentDepartmentCode)
        return;
    // The department's name on the screen changes; CurrentDepartmentName stays the login
    // department's, whose print sections the bill keeps using.
    const QString name = mScreen.cbDept->currentText();
    // Must be set before DepAyarlari, which reads it and sets the picker again; the caption was
    // therefore taken beforehand.
    Pos.CurrentDepartmentCode = code;
    DepAyarlari();
    FDM->CloseBill();
    mScreen.lblDept->setText(name);
}

void SalesDepartments::cbYICloseUp()
{
    DepAyarlari();
}

void SalesDepartments::cbYI2CloseUp()
{
    DepAyarlari();
}
