#include "sqlbasics.h"

#include "transactionscope.h"
#include "tsorvanadb.h"

using namespace Qt::StringLiterals;

void RunInSavepoint(TSorvanaDB& db, const std::function<void()>& step)
{
    if (!db.InTransaction()) {
        step();
        return;
    }
    TransactionScope scope(db);
    step();
    scope.Commit();
}

QString SqlQuote(const QString& text)
{
    QString quoted = text;
    quoted.replace(u'\'', u"''"_s);
    return u'\'' + quoted + u'\'';
}
