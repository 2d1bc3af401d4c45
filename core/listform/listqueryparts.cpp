/*
 * Hands a list's filter conditions and row limit to its dataset, and builds the branch condition
 * from a code list. ApplyListQueryParts compares the new parts with those the dataset holds,
 * stores them and reopens an open dataset when they differ.
 */
#include "listqueryparts.h"

#include "rights.h"
#include "tddset.h"

bool ApplyListQueryParts(TDDSet& dataSet, const ListQueryParts& parts)
{
    // Set ahead of the comparison, so a new limit is stored even when the function then returns
    // without reopening.
    dataSet.eTop = parts.user.IsEmpty() ? parts.top : QString();
    // Bound values change without the text changing, so both are compared.
    const bool changed = parts.user.text != dataSet.eFilterUser || parts.user.params != dataSet.eFilterUserParams ||
                         parts.branch.text != dataSet.eFilterSube ||
                         parts.branch.params != dataSet.eFilterSubeParams;
    if (!changed)
        return false;
    dataSet.eFilterUser = parts.user.text;
    dataSet.eFilterUserParams = parts.user.params;
    dataSet.eFilterSube = parts.branch.text;
    dataSet.eFilterSubeParams = parts.branch.params;
    if (!dataSet.Active())
        return false;
    // The parts must be stored before this call, since the reopened query is made from them.
    dataSet.CloseOpen();
    return true;
}

SqlCondition BranchPart(const QString& codes, bool hasKSKODU, bool hasSKODU, bool subeIdRequired)
{
    SqlCondition result;
    if (codes.trimmed().isEmpty())
        return result;
    // The builders quote every code themselves, so the text carries no parameters.
    if (hasKSKODU)
        result = And(result, {CommaListLikeFilterSql(codes, QStringLiteral("KSKODU")), {}});
    if (hasSKODU)
        result = And(result, {CommaListLikeFilterSql(codes, QStringLiteral("SKODU")), {}});
    if (subeIdRequired)
        result = And(result, {BranchCodesFilterSql(codes), {}});
    return result;
}
