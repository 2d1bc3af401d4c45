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

QString UnstorableCharacter(QStringView text)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c.unicode() == 0)
            return QStringLiteral("NUL");
        if (c.isHighSurrogate() && i + 1 < n && text[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        if (c.isSurrogate())
            return QStringLiteral("yarım Unicode karakteri");
    }
    return {};
}

QString UnstorableTextMessage(const QString& problem, const QString& field)
{
    if (field.isEmpty())
        return QStringLiteral("Metin veritabanına yazılamayacak bir karakter içeriyor (%1).").arg(problem);
    return QStringLiteral("'%1' alanındaki metin veritabanına yazılamayacak bir karakter içeriyor (%2).").arg(field, problem);
}
