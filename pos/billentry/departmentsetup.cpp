/*
 * Turns a department's settings into SQL for the product group list and the product list, and puts
 * such SQL on a dataset. DeptListOptions::Read gathers the settings; GroupListQuery,
 * ProductCondition and ProductOrder then work from that struct without reading settings again.
 * Conditions travel with their values as a BoundSql, put together by ConditionBuilder. Values meet
 * their placeholders by position, so the order of the Add calls matters. ShowProducts ends the
 * path: it stores condition and order on the dataset, binds the values through SetBoundCommandText
 * and opens it.
 */
#include "departmentsetup.h"

#include "eabort.h"
#include "tdataset.h"
#include "tddset.h"
#include "typedsettings.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

namespace Keys {
// clang-format off
const Settings::Text GroupsByProductPrice{u"Adisyon"_s, u"Urunler Urun Fiyata Göre Gelsin"_s, u"0"_s};
const Settings::Switch DepartmentPricedOnly{u"Adisyon"_s, u"Urunler Sadece Fiyat Tanımlanan Departmanlara Gore Gelsin"_s, u"0"_s};
const Settings::Switch SoldInDepartmentOnly{u"Adisyon"_s, u"Urunler Satildigi Departmanlara Gore Gelsin"_s, u"0"_s};
const Settings::Switch GroupsByName{u"Adisyon"_s, u"Urun Gruplari Grup Adina Gore Gelsin"_s, u"1"_s};
const Settings::Switch GroupsByCode{u"Adisyon"_s, u"Urun Gruplari Grup Koduna Gore Gelsin"_s, u"0"_s};
const Settings::Switch QuickDepartmentSwitch{u"Adisyon"_s, u"Hizli Departman Gecisi Aktif"_s, u"0"_s};
const Settings::Switch ProductsByName{u"Menu"_s, u"Urunler Adına Gore Gelsin"_s, u"1"_s};
// clang-format on
} // namespace Keys

// A switch with one key per department, off by default: the key is the code followed by `keyEnd`,
// so `keyEnd` has to start with its own blank.
bool DeptSwitch(const QString& dept, const QString& keyEnd)
{
    const Settings::Switch setting{u"Adisyon"_s, dept + keyEnd, u"0"_s};
    return Settings::Value(setting);
}

// Conditions joined with AND, their values in the same order.
class ConditionBuilder
{
public:
    // The values in `params` must follow the order of the placeholders in `condition`; text and
    // values grow together, which keeps the joined text and the value list in step.
    void Add(const QString& condition, const QVariantList& params = {})
    {
        mParts.append(condition);
        mParams.append(params);
    }
    // Without conditions the result is "1=1", so a caller can put it after WHERE or AND unchecked.
    BoundSql Result() const { return {mParts.isEmpty() ? u"1=1"_s : mParts.join(u" AND "_s), mParams}; }

private:
    QStringList mParts;
    QVariantList mParams;
};

void AddPriceCondition(ConditionBuilder& c, const DeptListOptions& o)
{
    // NULL needs its own test, as "SFIYAT1 = 0" is not true for it in SQL; "> 0" leaves NULL
    // prices out by the same rule.
    if (o.zeroPriceOnly)
        c.Add(u"(STOK.SFIYAT1 IS NULL OR STOK.SFIYAT1 = 0)"_s);
    else if (o.pricedOnly)
        c.Add(u"STOK.SFIYAT1 > 0"_s);
}

// SDEPART is a comma list of codes; a code matches only as a whole item, blanks ignored.
void AddSoldInDepartment(ConditionBuilder& c, const DeptListOptions& o)
{
    // Commas around both sides make the match whole: the list "1, 12" becomes ",1,12,", which
    // contains ",1," but not ",2,". `o.dept` must hold no blanks, since they are stripped from the
    // list.
    c.Add(u"CHARINDEX(:ADEPLISTE, ',' + REPLACE(ISNULL(STOK.SDEPART, ''), ' ', '') + ',') > 0"_s,
          {u',' + o.dept + u','});
}

void AddPricedInDepartment(ConditionBuilder& c, const DeptListOptions& o)
{
    // EXISTS instead of a join, so a product with several UFIYAT rows of the department is still
    // listed once.
    c.Add(u"EXISTS (SELECT 1 FROM UFIYAT WHERE UFIYAT.STOKID = STOK.STOKID AND UFIYAT.DEPART = :ADEPART)"_s,
          {o.dept});
}

// The product type filter of the group list; POSTURU is text.
void AddProductType(ConditionBuilder& c, const DeptListOptions& o)
{
    if (o.productType >= 1 && o.productType <= 3)
        c.Add(u"STOK.POSTURU = :APOSTURU"_s, {QString::number(o.productType)});
}

// The product list's department condition: the departments that sell a product win over
// the departments that price it.
void AddProductDeptAndPrice(ConditionBuilder& c, const DeptListOptions& o)
{
    if (o.soldInDepartmentOnly)
        AddSoldInDepartment(c, o);
    else if (o.departmentPricedOnly)
        AddPricedInDepartment(c, o);
    AddPriceCondition(c, o);
}

QString GroupOrder(const DeptListOptions& o)
{
    // SIRA leads so the fixed entries stay on top. With the name order off the code is used even
    // if its switch is off too, so the groups always have an order; both on gives "SIRA, ADI,
    // KODU".
    QStringList order{u"SIRA"_s};
    if (o.groupsByName)
        order.append(u"ADI"_s);
    if (o.groupsByCode || !o.groupsByName)
        order.append(u"KODU"_s);
    return order.join(u", "_s);
}

} // namespace

void SetBoundCommandText(TDataSet& dataset, const BoundSql& query)
{
    dataset.Close();
    dataset.SetCommandText(query.sql);
    // The names come from the text just set, so the command text has to be assigned first. A count
    // that differs throws before a value is bound, leaving the dataset closed.
    const QStringList names = dataset.ParamNames();
    if (names.size() != query.params.size())
        throw ESystemError(u"Sorgunun parametreleri eşleşmiyor: %1"_s.arg(query.sql));
    for (qsizetype i = 0; i < names.size(); ++i)
        dataset.ParamByName(names.at(i)) = query.params.at(i);
}

QString DepartmentCodeWithoutBlanks(const QString& code)
{
    QString result = code;
    result.remove(u' ');
    return result;
}

DeptListOptions DeptListOptions::Read(const QString& dept, int productType)
{
    DeptListOptions o;
    // Set before the DeptSwitch calls below, which build their keys from it.
    o.dept = DepartmentCodeWithoutBlanks(dept);
    o.productType = productType;
    o.groupsByProductPrice = Settings::Value(Keys::GroupsByProductPrice).trimmed() != u"0"_s;
    o.departmentPricedOnly = Settings::Value(Keys::DepartmentPricedOnly);
    o.soldInDepartmentOnly = Settings::Value(Keys::SoldInDepartmentOnly);
    o.zeroPriceOnly = DeptSwitch(o.dept, u" Nolu Departmanda Sadece 0 Fiyatli Urunler Gelsin"_s);
    o.pricedOnly = DeptSwitch(o.dept, u" Nolu Departmanda Sadece FIYATLI Urunler Gelsin"_s);
    o.groupsByName = Settings::Value(Keys::GroupsByName);
    o.groupsByCode = Settings::Value(Keys::GroupsByCode);
    o.productsByName = Settings::Value(Keys::ProductsByName);
    o.quickDepartmentSwitch = Settings::Value(Keys::QuickDepartmentSwitch);
    return o;
}

BoundSql GroupListQuery(const DeptListOptions& o)
{
    // The products a group must have to be listed.
    ConditionBuilder products;
    // STOKGRUP.KODU refers to the group row of the outer select, so this text works only inside
    // the EXISTS below.
    products.Add(u"STOK.GRUP = STOKGRUP.KODU AND STOK.TURU = 'Mamul'"_s);
    AddProductType(products, o);
    AddPriceCondition(products, o);
    bool fixedEntries = false;
    bool anyGroupKind = false;
    // Grouping by product price overrides the sold-in-department switch: the groups then follow
    // the UFIYAT rows or, without the priced-only switch, SDEPART, and the fixed entries are left
    // out. With both switches off no department condition is set.
    if (o.groupsByProductPrice) {
        if (o.departmentPricedOnly)
            AddPricedInDepartment(products, o);
        else
            AddSoldInDepartment(products, o);
    } else if (o.soldInDepartmentOnly) {
        AddSoldInDepartment(products, o);
        fixedEntries = true;
        anyGroupKind = true;
    }
    const BoundSql having = products.Result();

    // The real groups come first in the text so that the list's columns take the table's
    // collation; the sort key puts the fixed entries at the head.
    QString sql = u"SELECT KODU, ADI, %1 AS SIRA FROM STOKGRUP WHERE "_s.arg(kGroupSortKey);
    if (!anyGroupKind)
        sql += u"STOKGRUP.TURU = 'URUN' AND "_s;
    sql += u"(STOKGRUP.POSAKTIF IS NULL OR STOKGRUP.POSAKTIF = 1) AND EXISTS (SELECT 1 FROM STOK WHERE "_s +
           having.sql + u')';
    if (fixedEntries) {
        // The columns match the first select in number and order, as UNION ALL requires. The text
        // has no placeholders, so `having.params` still fits the whole statement. The entries
        // appear only when STOKGRUP has a row.
        const QString fixed =
            u" UNION ALL SELECT '%1' AS KODU, '%2' AS ADI, %3 AS SIRA WHERE EXISTS (SELECT 1 FROM STOKGRUP)"_s;
        sql += fixed.arg(kQuickListGroupCode, u"HIZLI LISTE"_s).arg(kFixedGroupSortKey);
        sql += fixed.arg(kAllProductsGroupCode, u"HEPSI"_s).arg(kFixedGroupSortKey);
    }
    sql += u" ORDER BY "_s + GroupOrder(o);
    return {sql, having.params};
}

BoundSql ProductDeptAndPriceCondition(const DeptListOptions& o)
{
    ConditionBuilder c;
    AddProductDeptAndPrice(c, o);
    return c.Result();
}

BoundSql ProductCondition(const DeptListOptions& o, const QString& groupCode)
{
    ConditionBuilder c;
    if (groupCode == kQuickListGroupCode) {
        c.Add(u"STOK.TURU = 'Mamul' AND STOK.HLISTE = 1"_s);
    } else if (groupCode == kAllProductsGroupCode) {
        c.Add(u"STOK.TURU = 'Mamul'"_s);
    } else {
        // Added before the department condition, so the group code is the first value and the
        // department, if used, the second.
        c.Add(u"STOK.TURU = 'Mamul' AND STOK.GRUP = :AGRUP"_s, {groupCode});
    }
    AddProductDeptAndPrice(c, o);
    return c.Result();
}

QString ProductOrder(const DeptListOptions& o)
{
    return o.productsByName ? u"ADI"_s : QString();
}

bool ShowProducts(TDDSet& menu, const BoundSql& condition, const QString& order)
{
    if (menu.Active() && menu.eFilter == condition.sql && menu.eOrder == order) {
        // Two groups give the same condition text, with :AGRUP in it, and differ only in the
        // value, so equal text is not enough to keep the open rows.
        const QStringList names = menu.ParamNames();
        bool same = names.size() == condition.params.size();
        for (qsizetype i = 0; same && i < names.size(); ++i)
            same = menu.ParamValue(names.at(i)) == condition.params.at(i);
        if (same)
            return false;
    }
    menu.Close();
    // The filter and order are set before BuildSelect makes the statement, whose placeholders must
    // be those of `condition`. They are also what the next call compares with.
    menu.eFilter = condition.sql;
    menu.eOrder = order;
    SetBoundCommandText(menu, {menu.BuildSelect(), condition.params});
    menu.Open();
    return true;
}
