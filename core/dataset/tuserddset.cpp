/*
 * Extends the statements built for a deleted row with a parameterised DELETE on USERD, prepended
 * so that it comes first in the list. Other changes, and datasets without a KODU field, keep the
 * base class's statements unchanged.
 */
#include "tuserddset.h"

#include "tfield.h"

using namespace Qt::StringLiterals;

QList<TPendingStatement> TUserDDSet::BuildRowStatements(const TRowChange& change)
{
    QList<TPendingStatement> statements = TDDSet::BuildRowStatements(change);
    if (change.kind != usDeleted)
        return statements;
    const TField* kodu = FindField(u"KODU"_s);
    if (!kodu)
        return statements;
    // The original values win over the current ones when present, so the code is not taken from an
    // edited row.
    const QVariantList& row = change.original.isEmpty() ? change.values : change.original;
    // A user without a code has no rights rows of its own.
    if (kodu->Index() < 0 || kodu->Index() >= row.size() || row.at(kodu->Index()).isNull())
        return statements;
    TPendingStatement rights;
    rights.sql = u"DELETE FROM USERD WHERE KODU = ?"_s;
    rights.params = {row.at(kodu->Index()).toString()};
    statements.prepend(rights);
    return statements;
}
