#pragma once

#include "tddset.h"

// The dataset of the user table: deleting a user deletes the user's rights rows of USERD
// (by KODU) before the user's row, in the same transaction, whether the delete is written
// at once or held for UpdateBatch.
class TUserDDSet : public TDDSet
{
public:
    using TDDSet::TDDSet;

protected:
    QList<TPendingStatement> BuildRowStatements(const TRowChange& change) override;
};
