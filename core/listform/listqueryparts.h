#pragma once

#include "listcondition.h"

#include <QString>

class TDDSet;

// What a list dataset's SELECT is made of besides its own table and filter: the user's
// conditions (grid, date bar, tabs joined), the branch condition and the row limit.
struct ListQueryParts
{
    SqlCondition user;
    SqlCondition branch;
    // The row limit, taken only when there is no user condition.
    QString top;
};

// Puts the parts into the dataset (eFilterUser/eFilterUserParams, eFilterSube/
// eFilterSubeParams, eTop) and reopens it when a condition's text or one of its values
// changed; a change of the row limit alone never reopens. A closed dataset only takes the
// parts. Returns whether it reopened. Open errors reach the caller.
bool ApplyListQueryParts(TDDSet& dataSet, const ListQueryParts& parts);

// The branch condition for a code list ",A,B,": KSKODU and SKODU comma-list tests when the
// form's dataset has those fields, the SUBEID test when it has SUBEID and requires a branch;
// joined with AND. Empty for an empty list or when nothing applies.
SqlCondition BranchPart(const QString& codes, bool hasKSKODU, bool hasSKODU, bool subeIdRequired);
