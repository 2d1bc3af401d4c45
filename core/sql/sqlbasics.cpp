/*
 * Isolates a step within an open transaction, quotes literals, and scans text for unstorable
 * characters, whose description UnstorableTextMessage takes as `problem`.
 */
#include "sqlbasics.h"

#include "transactionscope.h"
#include "tsorvanadb.h"

using namespace Qt::StringLiterals;

void RunInSavepoint(TSorvanaDB& db, const std::function<void()>& step)
{
    // With no transaction open there is nothing to protect, so a failing step gets no rollback
    // here.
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
    // Doubling comes before the outer quotes are added, so those stay single: O'Neil gives
    // 'O''Neil'.
    quoted.replace(u'\'', u"''"_s);
    return u'\'' + quoted + u'\'';
}

QString UnstorableCharacter(QStringView text)
{
    const qsizetype n = text.size();
    // Every statement and value is checked and nearly none holds either: whole blocks are
    // passed without a branch per character, the rest character by character.
    constexpr qsizetype kBlock = 32;
    const char16_t* data = text.utf16();
    qsizetype from = 0;
    for (; from + kBlock <= n; from += kBlock) {
        bool suspect = false;
        // The mask matches D800 to DFFF, so valid pairs also end the fast pass.
        for (qsizetype i = from; i < from + kBlock; ++i)
            suspect |= (data[i] == 0) | ((data[i] & 0xF800) == 0xD800);
        if (suspect)
            break;
    }
    // Resumes at the first suspect block; 70 plain characters leave only the last 6.
    for (qsizetype i = from; i < n; ++i) {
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
    // Both arguments are filled in one pass, so a %2 inside `field` stays literal.
    return QStringLiteral("'%1' alanındaki metin veritabanına yazılamayacak bir karakter içeriyor (%2).").arg(field, problem);
}
