/*
 * Turns the text of a report file into an RprFile and works out which file to read. ReadRprFile
 * decodes the bytes and passes them to ParseRprFile, which takes off the statement, the optional
 * output kind and the template in that order. Field names are collected from the template first;
 * ReadConditionMark then reads those the statement itself names. FieldTypeOf works later on the
 * parsed result. A file that cannot be opened or parsed gives std::nullopt, with the reason in
 * `error` if the caller passed one.
 */
#include "rprfile.h"

#include "appglobals.h"
#include "base/eabort.h"
#include "codepage.h"
#include "sitefolder.h"
#include "sqltokenizer.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Words a title line holds (upper-cased, Turkish dotted capitals included).
const QStringList kTitleWords = {u"LİSTESİ"_s, u"R A P O R U"_s, u"RAPORU"_s, u"L İ S T E S İ"_s,
                                 u"L I S T"_s, u"LIST"_s, u"R E P O R T"_s, u"REPORT"_s};

// The first word of a statement, upper-cased; empty when the text has none.
QString FirstWord(const QString& sql)
{
    std::vector<SqlToken> tokens;
    QString error;
    // A text that does not tokenize, or starts with something like a parenthesis, gives an empty
    // word too, and ParseRprFile then reports the file as damaged.
    if (!SqlTokenizer::Tokenize(QStringView(sql), tokens, error) || tokens.empty() ||
        tokens.front().kind != SqlTokenKind::Identifier)
        return {};
    return sql.mid(tokens.front().start, tokens.front().length).toUpper();
}

bool IsStatementWord(const QString& word)
{
    static const QStringList words = {u"SELECT"_s, u"WITH"_s,   u"INSERT"_s, u"UPDATE"_s, u"DELETE"_s,
                                      u"EXEC"_s,   u"CREATE"_s, u"DROP"_s,   u"ALTER"_s,  u"TRANSFORM"_s};
    return words.contains(word);
}

// The field names of one template line's slots.
void CollectSlots(const QString& line, QStringList& fields)
{
    QString rest = line;
    for (;;) {
        const qsizetype open = rest.indexOf(u'[');
        const qsizetype close = rest.indexOf(u']');
        if (open < 0 || close < 0)
            return;
        // When a "]" comes before the next "[", all the text up to it is taken as the name.
        QString name = close > open ? rest.mid(open, close - open + 1) : rest.left(close + 1);
        rest = rest.mid(close + 1);
        for (const QChar c : {u'~', u'>', u'+', u'^', u'[', u']', u' '})
            name.remove(c);
        // Drops the colon and the one letter after it: "[~TUTAR:N]" has become "TUTAR:N" by now
        // and ends as TUTAR. FieldTypeOf looks the type up in the template again.
        if (const qsizetype colon = name.indexOf(u':'); colon >= 0)
            name.remove(colon, 2);
        if (name.isEmpty() || name.contains(u'#'))
            continue;
        fields << name;
    }
}

// Finds the condition mark of `file.sql` outside its literals and reads the fields it names.
// False when the mark is not closed or a field of it does not read.
bool ReadConditionMark(RprFile& file, QString& why)
{
    std::vector<SqlToken> tokens;
    QString error;
    // A statement that does not tokenize is not reported here; it counts as having no mark, and
    // markStart stays -1.
    if (!SqlTokenizer::Tokenize(QStringView(file.sql), tokens, error))
        return true;
    const QString mark = QString::fromUtf16(kRprConditionMark);
    for (qsizetype at = file.sql.indexOf(mark, 0, Qt::CaseInsensitive); at >= 0;
         at = file.sql.indexOf(mark, at + 1, Qt::CaseInsensitive)) {
        const bool inToken = std::any_of(tokens.begin(), tokens.end(), [at](const SqlToken& token) {
            return at >= token.start && at < token.start + token.length;
        });
        // A hit inside a token, such as a string literal, is ordinary text, so the search goes on
        // one character further.
        if (inToken)
            continue;
        const qsizetype end = file.sql.indexOf(u"*/"_s, at);
        if (end < 0) {
            why = u"KOSUL işareti kapanmamış"_s;
            return false;
        }
        file.markStart = at;
        file.markLength = end + 2 - at;
        const QString inside = file.sql.mid(at + mark.size(), end - at - mark.size());
        for (const QString& entry : inside.split(u';', Qt::SkipEmptyParts)) {
            if (entry.trimmed().isEmpty())
                continue;
            // Only the first "=" separates, so an expression may hold further ones.
            // "TARIH:D=A.TARIH" splits into "TARIH:D" and "A.TARIH", and the name then into TARIH
            // and the type Date.
            const qsizetype equals = entry.indexOf(u'=');
            RprMarkedField field;
            QString name = equals < 0 ? QString() : entry.left(equals).trimmed();
            field.expression = equals < 0 ? QString() : entry.mid(equals + 1).trimmed();
            if (const qsizetype colon = name.indexOf(u':'); colon >= 0) {
                const QString type = name.mid(colon + 1).trimmed().toUpper();
                field.type = type == u"N"_s ? RprFieldType::Number
                             : type == u"D"_s ? RprFieldType::Date
                                              : RprFieldType::Text;
                name = name.left(colon).trimmed();
            }
            field.name = name;
            // An entry without "=" has left both parts empty and is refused here too.
            if (field.name.isEmpty() || field.expression.isEmpty() || field.name.contains(u' ')) {
                why = u"KOSUL alanı okunamadı: %1"_s.arg(entry.trimmed());
                return false;
            }
            file.markedFields.append(field);
        }
        // The first mark outside a token is the one used; later ones stay in the statement as
        // comments.
        return true;
    }
    return true;
}

} // namespace

bool RprFile::IsLabel() const
{
    return name.contains(u".SBL"_s, Qt::CaseInsensitive);
}

std::optional<RprFile> ParseRprFile(const QString& name, const QString& path, const QString& text, QString* error)
{
    QString body = text;
    body.replace(u"\r\n"_s, u"\n"_s);
    // Only one final line break goes, as it would add an empty template line; further blank lines
    // are kept.
    if (body.endsWith(u'\n'))
        body.chop(1);
    QStringList lines = body.split(u'\n');
    const auto damaged = [&](const QString& why) -> std::optional<RprFile> {
        if (error)
            *error = QString::fromUtf16(kRprDamaged).arg(path, why);
        return std::nullopt;
    };
    if (body.trimmed().isEmpty())
        return damaged(u"dosya boş"_s);
    // A blank first line has no first word, so it is refused even when a statement follows below
    // it.
    if (!IsStatementWord(FirstWord(lines.first())))
        return damaged(u"ilk satır bir SQL cümlesi değil"_s);

    RprFile file;
    file.name = name;
    file.path = path;
    file.sql = lines.takeFirst().trimmed();
    if (!lines.isEmpty()) {
        QString kind = lines.first();
        kind.remove(u' ');
        bool ok = false;
        const int value = kind.toInt(&ok);
        // The line leaves the template only when it reads as a number, with blanks ignored.
        if (ok) {
            file.outputType = value;
            lines.removeFirst();
        }
    }
    file.templateLines = lines;
    for (const QString& line : std::as_const(lines)) {
        const QString upper = line.toUpper();
        // toUpper does not follow Turkish rules: "Listesi" becomes "LISTESI", which matches
        // through LIST and not through the dotted form. The break leaves only the word loop, so
        // the last matching line gives the title.
        for (const QString& word : kTitleWords) {
            if (upper.contains(word)) {
                file.title = line.trimmed();
                break;
            }
        }
        // In a label each line may hold fields; in other reports only lines with both braces are
        // searched.
        if (!file.IsLabel() && !(line.contains(u'{') && line.contains(u'}')))
            continue;
        CollectSlots(line, file.fields);
    }
    QString why;
    if (!ReadConditionMark(file, why))
        return damaged(why);
    // BuildRprQuery accepts only names found in `fields`, so marked fields must be listed there to
    // be usable in conditions.
    for (const RprMarkedField& field : std::as_const(file.markedFields))
        if (!file.fields.contains(field.name, Qt::CaseInsensitive))
            file.fields.append(field.name);
    return file;
}

QString RprVariantFolder(SqlBackend backend)
{
    return u"Rpr"_s + BackendName(backend);
}

QString RprFilePath(const QString& reportName, SqlBackend backend)
{
    const QString name = QString(reportName).replace(u'\\', u'/');
    if (name.contains(u'/'))
        return name;
    try {
        const QString variant = ResolveSitePath(RprVariantFolder(backend) + u'/' + name);
        if (QFileInfo(variant).isFile())
            return variant;
        // This path is returned without a check that the file exists; ReadRprFile reports a
        // missing one.
        return ResolveSitePath(RprFolderName.isEmpty() ? u"RPR/"_s + name : RprFolderName + u'/' + name);
    } catch (const ESystemError&) {
        // When the site folder cannot be resolved, the bare name goes back, and ReadRprFile opens
        // it relative to the working directory.
        return name;
    }
}

std::optional<RprFile> ReadRprFile(const QString& reportName, const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = path + u' ' + QString::fromUtf16(kRprNotFound);
        return std::nullopt;
    }
    const QString name = QFileInfo(QString(reportName).replace(u'\\', u'/')).fileName();
    return ParseRprFile(name, path, DecodeUtf8OrCp1254(file.readAll()), error);
}

RprFieldType FieldTypeOf(const RprFile& file, const QString& field)
{
    // The mark decides before the template does: a marked field without a type is Text, even if
    // its slot says otherwise.
    for (const RprMarkedField& marked : file.markedFields)
        if (marked.name.compare(field, Qt::CaseInsensitive) == 0)
            return marked.type;
    const QString text = file.templateLines.join(u'\n').toUpper();
    const QString upper = field.toUpper();
    // An empty name would otherwise match the first ":N" of any slot.
    if (upper.isEmpty())
        return RprFieldType::Text;
    if (text.contains(upper + u":N"_s))
        return RprFieldType::Number;
    if (text.contains(upper + u":D"_s))
        return RprFieldType::Date;
    return RprFieldType::Text;
}
