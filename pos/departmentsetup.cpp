#include "departmentsetup.h"

DeptListOptions DeptListOptions::Read(const QString& dept, int productType)
{
    DeptListOptions options;
    options.dept = dept;
    options.productType = productType;
    return options;
}

BoundSql GroupListQuery(const DeptListOptions&)
{
    return {};
}

BoundSql ProductCondition(const DeptListOptions&, const QString&)
{
    return {};
}

BoundSql ProductDeptAndPriceCondition(const DeptListOptions&)
{
    return {};
}
