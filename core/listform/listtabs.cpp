/*
 * Builds tab captions from row texts and reads a chosen caption back into the value to filter on.
 * The two must agree on the "&n " prefix, which TabCaptions writes and ParseTabText cuts at the
 * first blank.
 */
#include "listtabs.h"

#include "eabort.h"
#include "textutils.h"
#include "turkishtext.h"

#include <QLocale>

std::optional<TabValue> ParseTabText(const QString& caption, bool dateField)
{
    QString text = caption;
    const qsizetype blank = text.indexOf(u' ');
    if (blank >= 0)
        text = text.mid(blank + 1);
    // Tested on the whole caption, because the cuts below remove the colons from the text.
    const bool number = caption.contains(QStringLiteral("::"));
    // The longer mark goes first: ": " alone would turn "12,5:: 4" into "12,5:" and leave a colon
    // behind.
    for (const QString& cut : {QStringLiteral(":: "), QStringLiteral(": ")}) {
        const qsizetype at = text.indexOf(cut);
        if (at >= 0)
            text = text.left(at);
    }
    const QString upper = TurkishUpper(text.trimmed());
    if (upper.startsWith(QStringLiteral("HEPS")) || upper.startsWith(QStringLiteral("ALL")))
        return TabValue{};
    if (dateField) {
        try {
            return TabValue{TabValue::Date, ParseDdMmYyyy(text.trimmed())};
        } catch (const ESystemError&) {
            return std::nullopt;
        }
    }
    if (number) {
        QString digits = text.trimmed();
        // A "5::" caption keeps its colons once the label is cut.
        while (digits.endsWith(u':'))
            digits.chop(1);
        bool ok = false;
        const double value = QLocale::c().toDouble(digits.replace(u',', u'.'), &ok);
        if (!ok)
            return std::nullopt;
        // Whole numbers are stored as qint64 and others as double: "&3 5:: 4" gives 5, "&3 12,5::
        // 4" gives 12.5.
        if (value == double(qint64(value)))
            return TabValue{TabValue::Number, qint64(value)};
        return TabValue{TabValue::Number, value};
    }
    return TabValue{TabValue::Text, text};
}

QStringList TabCaptions(const QStringList& rows)
{
    QStringList captions{QStringLiteral("&0 HEPSI")};
    for (qsizetype i = 0; i < rows.size(); ++i)
        captions.append(u'&' + QString::number(i + 1) + u' ' + rows[i]);
    return captions;
}
