#pragma once

#include <QString>
#include <QStringView>
#include <QVariantList>

class TDataSet;
class TDDSet;

// A statement or a condition with :NAME placeholders and their values. Every placeholder
// appears once, and `params` holds the values in the order the text names them, which is
// the order a dataset lists its parameters in.
struct BoundSql
{
    QString sql;
    QVariantList params;
    friend bool operator==(const BoundSql&, const BoundSql&) = default;
};

// Closes the dataset, sets its command text to `query` and binds its values; the caller
// opens it. The text may name no parameter but those of `query` (ESystemError otherwise).
void SetBoundCommandText(TDataSet& dataset, const BoundSql& query);

// The department code as the sales screen uses it: every blank removed ("0 1" is "01").
QString DepartmentCodeWithoutBlanks(const QString& code);

// The sort keys of the fixed group entries, which head the list before the real groups.
inline constexpr int kFixedGroupSortKey = 0;
inline constexpr int kGroupSortKey = 1;
// The fixed entries of the group list, found by their codes.
inline constexpr QStringView kQuickListGroupCode = u"-99";
inline constexpr QStringView kAllProductsGroupCode = u"-98";

// How the group and product lists of one department are built: the department, the product
// type filter and the settings that shape the lists.
struct DeptListOptions
{
    QString dept;
    // 0 any product; 1 to 3 only products of that POSTURU.
    int productType = 0;
    // "Urunler Urun Fiyata Göre Gelsin": any text but "0" turns it on.
    bool groupsByProductPrice = false;
    // "Urunler Sadece Fiyat Tanımlanan Departmanlara Gore Gelsin": products with a UFIYAT
    // row of the department.
    bool departmentPricedOnly = false;
    // "Urunler Satildigi Departmanlara Gore Gelsin": products whose SDEPART lists the
    // department.
    bool soldInDepartmentOnly = false;
    // Only products without a price; wins over pricedOnly.
    bool zeroPriceOnly = false;
    bool pricedOnly = false;
    bool groupsByName = true;
    bool groupsByCode = false;
    bool productsByName = true;
    // The quick department switch on the table map.
    bool quickDepartmentSwitch = false;

    // The settings of `dept` (blanks removed) with the given product type.
    static DeptListOptions Read(const QString& dept, int productType);
};

// The product group list: columns KODU, ADI and SIRA (the sort key, 0 for the fixed entries
// and 1 for the groups), ordered by SIRA first. Only groups whose POSAKTIF is NULL or 1.
BoundSql GroupListQuery(const DeptListOptions& options);

// The condition on STOK (written for a dataset on STOK without an alias) listing the products
// of group `groupCode`: the quick list for "-99", every product for "-98", else the group's
// products; then the department and price conditions. The product type filter does not apply.
BoundSql ProductCondition(const DeptListOptions& options, const QString& groupCode);

// The department and price conditions of the product list, for other product pickers; "1=1"
// when neither applies.
BoundSql ProductDeptAndPriceCondition(const DeptListOptions& options);

// The product order of the product list: "ADI", or empty for none.
QString ProductOrder(const DeptListOptions& options);

// Puts `condition` and `order` on the product dataset and opens it, unless it is open with
// that condition, order and values already (then it keeps its rows and position). Returns
// whether it was opened.
bool ShowProducts(TDDSet& menu, const BoundSql& condition, const QString& order);
