#pragma once

#include <QString>
#include <QVariantList>

// A statement or condition with its bound values.
struct BoundSql
{
    QString sql;
    QVariantList params;
    friend bool operator==(const BoundSql&, const BoundSql&) = default;
};

// The settings that shape a department's product group and product lists.
struct DeptListOptions
{
    QString dept;
    int productType = 0; // 0 any, 1–3

    static DeptListOptions Read(const QString& dept, int productType);
};

BoundSql GroupListQuery(const DeptListOptions& options);
BoundSql ProductCondition(const DeptListOptions& options, const QString& groupCode);
BoundSql ProductDeptAndPriceCondition(const DeptListOptions& options);
