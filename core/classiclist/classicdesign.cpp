/*
 * Reads and writes the INI design of a list form and works out its tabs, column widths and column
 * looks. ClassicDesignFile wraps an IniFile; its setting readers mostly go through Value, which
 * stores a missing default in memory, so reading can change the design. Nothing reaches the disk
 * until Save or SaveQuietly is called. The free functions below the class check and run the query
 * that fills tabs, and compute the chooser's columns and the grid styles from their arguments
 * alone.
 */
#include "classicdesign.h"

#include "eabort.h"
#include "inifile.h"
#include "sitefolder.h"
#include "sqlroutines.h"
#include "sqltokenizer.h"
#include "tdataset.h"
#include "tfield.h"
#include "tsorvanadb.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

using namespace ClassicDesignKeys;

namespace {

constexpr int kDefaultColumnWidth = 30;
constexpr int kMaxFileTabs = 100;
constexpr int kChooserMaxColumns = 20;
// Up to and including this count the grid width is divided by the number of chosen columns; from
// 16 on it is divided by kChooserMaxColumns.
constexpr int kChooserWideDivisorFrom = 15;

// Field names are identifiers: upper case in ASCII only, so "tarih" stays "TARIH".
QString AsciiUpper(const QString& text)
{
    QString result = text;
    for (QChar& c : result) {
        // Letters outside a to z, such as "ş", pass unchanged.
        if (c.unicode() >= u'a' && c.unicode() <= u'z')
            c = QChar(char16_t(c.unicode() - 32));
    }
    return result;
}

// The whole trimmed text must be a number that fits an int: " 40 " gives 40, while "40px", an
// empty text and an overflow give the fallback.
int ReadInt(const QString& text, int fallback)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : fallback;
}

} // namespace

DesignColumn ParseColumnValue(const QString& fieldName, const QString& value)
{
    DesignColumn column;
    column.fieldName = fieldName;
    const qsizetype comma = value.indexOf(QLatin1Char(','));
    // The column keeps its defaults then: an empty caption and width 30.
    if (comma < 0)
        return column;
    column.caption = value.left(comma);
    column.width = ReadInt(value.mid(comma + 1), kDefaultColumnWidth);
    return column;
}

// Writes the form that ParseColumnValue reads, for example "Tutar,80". Since that function cuts at
// the first comma, the round trip holds for captions without one.
QString ColumnValueText(const QString& caption, int width)
{
    return caption + QLatin1Char(',') + QString::number(width);
}

QString ClassicDesignName(const QString& objectName, const QString& caption)
{
    // "FGeneric" is itself eight characters long, so without the caption all generic forms would
    // share one design file.
    const QString source = objectName == QStringLiteral("FGeneric") ? caption : objectName;
    QString name = source.left(8);
    for (QChar& c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20)
            c = QLatin1Char('_');
    }
    return name;
}

QString ClassicDesignPath(const QString& objectName, const QString& caption)
{
    // Called for its effect on the folder, before the path inside it is resolved; the result is
    // not needed.
    AppSubFolder(QStringLiteral("Tnm"));
    return ResolveSitePath(QStringLiteral("Tnm/") + ClassicDesignName(objectName, caption) +
                           QStringLiteral(".tnm"));
}

// The members are initialised in the order of their declaration, so whether the file existed is
// recorded before the IniFile is constructed.
ClassicDesignFile::ClassicDesignFile(const QString& path)
    : mPath(path), mExisted(QFileInfo::exists(path)), mIni(std::make_unique<IniFile>(path))
{}

// Defined here, where IniFile is a complete type; the header only declares it, and std::unique_ptr
// cannot delete an incomplete type.
ClassicDesignFile::~ClassicDesignFile() = default;

void ClassicDesignFile::Save()
{
    // An unmodified design is still written when its file is missing, so the file exists after the
    // first save even if no value was stored.
    if (!mIni->Modified() && QFileInfo::exists(mPath))
        return;
    QDir().mkpath(QFileInfo(mPath).absolutePath());
    mIni->Save();
}

void ClassicDesignFile::SaveQuietly()
{
    try {
        Save();
    } catch (const ESystemError& error) {
        // The caller is not told of the failure; the changes stay in memory and a later save can
        // try again.
        SaveErrorLog(QString::fromUtf8(error.what()));
    }
}

// The base of most setting readers. With `writeDefault` the call also changes the design, and a
// key that is present but empty gets the default as well.
QString ClassicDesignFile::Value(const QString& section, const QString& key, const QString& defaultValue,
                                 bool writeDefault)
{
    const QString value = mIni->ReadString(section, key);
    if (!value.isEmpty())
        return value;
    if (writeDefault)
        mIni->WriteString(section, key, defaultValue);
    return defaultValue;
}

void ClassicDesignFile::SetValue(const QString& section, const QString& key, const QString& value)
{
    // A missing key reads as empty, so comparing values alone would never create a key whose value
    // is to be empty. An equal value is not written again, which keeps an unchanged design
    // unmodified.
    if (mIni->ReadString(section, key) != value || !mIni->ValueExists(section, key))
        mIni->WriteString(section, key, value);
}

QString ClassicDesignFile::Stored(const QString& section, const QString& key) const
{
    return mIni->ReadString(section, key);
}

bool ClassicDesignFile::HasSection(const QString& section) const
{
    return mIni->SectionExists(section);
}

QStringList ClassicDesignFile::Keys(const QString& section) const
{
    return mIni->Keys(section);
}

int ClassicDesignFile::WindowState()
{
    // Only the exact text "2" means maximised; anything else counts as normal.
    return Value(Gorunum, ClassicDesignKeys::WindowState, QStringLiteral("1")) == QStringLiteral("2") ? 2 : 1;
}

int ClassicDesignFile::MaxRecords(int current)
{
    // `current` serves twice: as the default stored for a missing key and as the answer for text
    // that is no number, zero or negative. In the latter case the file keeps its own text.
    const int value = ReadInt(Value(Max, ClassicDesignKeys::MaxRecords, QString::number(current)), current);
    return value > 0 ? value : current;
}

DesignDateFilter ClassicDesignFile::DateFilter()
{
    DesignDateFilter filter;
    filter.active = Value(Genel, DateFilterActive, QStringLiteral("0")) == QStringLiteral("1");
    // The two keys below are read, and so stored, only once the filter is active.
    if (!filter.active)
        return filter;
    filter.field = AsciiUpper(Value(Genel, DateField, QStringLiteral("TARIH")).trimmed());
    filter.hasTime = Value(Genel, DateFieldHasTime, QStringLiteral("0")) == QStringLiteral("1");
    return filter;
}

bool ClassicDesignFile::ListReadOnly()
{
    // Only the exact text "1" means yes here and in the other yes/no settings.
    return Value(Genel, ClassicDesignKeys::ListReadOnly, QStringLiteral("0")) == QStringLiteral("1");
}

bool ClassicDesignFile::DetailReadOnly()
{
    return Value(Genel, ClassicDesignKeys::DetailReadOnly, QStringLiteral("0")) == QStringLiteral("1");
}

DesignTitles ClassicDesignFile::Titles(const QString& caption)
{
    // A braced list is evaluated from left to right, so missing keys are stored in the order list,
    // card, detail.
    return {Value(Baslik, ListTitle, caption), Value(Baslik, CardTitle, caption),
            Value(Baslik, DetailTitle, caption)};
}

DesignTabSettings ClassicDesignFile::TabSettings()
{
    DesignTabSettings settings;
    settings.field = Value(Tabs, TabField, QString()).trimmed();
    // Without a field there are no tabs, and the width key is neither read nor stored.
    if (settings.field.isEmpty())
        return settings;
    const int width = ReadInt(Value(Tabs, TabWidth, QStringLiteral("0")), 0);
    // Widths below 2, negative ones included, all become 0, the one value for automatic.
    settings.width = width < 2 ? 0 : width;
    // Read directly and not through Value, so a missing query leaves no empty key in the file. A
    // query takes precedence: the file's own captions are collected only without one.
    settings.sql = mIni->ReadString(Tabs, TabSql).trimmed();
    if (settings.sql.isEmpty())
        settings.fileCaptions = FileTabCaptions(*this);
    return settings;
}

DesignRecordDetailParams ClassicDesignFile::RecordDetailParams()
{
    const QStringList keys = Keys(RecordDetayAlanlar);
    DesignRecordDetailParams params;
    // QList::value gives an empty string past the end, so a section with fewer than two keys is
    // fine. The default is not stored at this point because the trimmed, upper-case name is what
    // SetValue writes below: " kod" in the file ends up as "KOD".
    params.editButtonField =
        AsciiUpper(Value(RecordDetayParametreleri, EditButtonColumn, keys.value(0), false).trimmed());
    params.autoOpenField =
        AsciiUpper(Value(RecordDetayParametreleri, AutoOpenColumn, keys.value(1), false).trimmed());
    SetValue(RecordDetayParametreleri, EditButtonColumn, params.editButtonField);
    SetValue(RecordDetayParametreleri, AutoOpenColumn, params.autoOpenField);
    return params;
}

QList<DesignReport> ClassicDesignFile::Reports(const QString& formName)
{
    if (Keys(Raporlar).isEmpty())
        mIni->WriteString(Raporlar, formName + QStringLiteral(" Formu"), formName);
    QList<DesignReport> reports;
    // The keys are fetched again so that the entry just seeded is listed as well. An entry without
    // a report name is left out.
    for (const QString& key : Keys(Raporlar)) {
        const QString name = mIni->ReadString(Raporlar, key);
        if (!name.isEmpty())
            reports.append({key, name});
    }
    return reports;
}

bool ClassicDesignFile::UseFrfDesign()
{
    return Value(Yazdir, ClassicDesignKeys::UseFrfDesign, QStringLiteral("1")) == QStringLiteral("1");
}

QList<DesignColumn> ClassicDesignFile::Columns(const QString& section) const
{
    QList<DesignColumn> columns;
    for (const QString& key : Keys(section)) {
        // Looked up by the key as stored; only the field name in the result is trimmed.
        QString value = mIni->ReadString(section, key);
        if (value.isEmpty())
            value = QStringLiteral("Alan");
        columns.append(ParseColumnValue(key.trimmed(), value));
    }
    return columns;
}

void ClassicDesignFile::WriteColumns(const QString& section, const QList<DesignColumn>& columns)
{
    // Erasing first drops the columns that are no longer chosen and lets the keys follow the order
    // of `columns`.
    mIni->EraseSection(section);
    for (const DesignColumn& column : columns)
        mIni->WriteString(section, column.fieldName, ColumnValueText(column.caption, column.width));
    if (columns.isEmpty()) {
        // The section stays, empty: the design chose no column, which differs from a
        // design that never had any.
        const QString placeholder = QStringLiteral("_");
        // Writing a key brings the erased section back, and deleting that key leaves it empty.
        mIni->WriteString(section, placeholder, placeholder);
        mIni->DeleteKey(section, placeholder);
    }
}

QStringList ClassicDesignFile::RequiredFields() const
{
    QStringList fields;
    for (const QString& key : Keys(ZorunluAlanlar))
        fields.append(key.trimmed());
    return fields;
}

// Adds to the sections without erasing them, so it suits a design that has no columns yet.
// RequiredFields later reads only the keys; the label is stored as the value for someone reading
// the file.
void ClassicDesignFile::WriteDefaultColumns(const QList<DesignField>& fields)
{
    for (const DesignField& field : fields) {
        mIni->WriteString(Alanlar, field.fieldName, ColumnValueText(field.displayLabel, field.width));
        if (field.required)
            mIni->WriteString(ZorunluAlanlar, field.fieldName, field.displayLabel);
    }
}

// The readers' results are dropped, as only their storing matters. The defaults are in memory
// afterwards and still need a save.
void ClassicDesignFile::StoreListDefaults(const QString& caption, bool hasDetail)
{
    // The readers store what they miss, so the keys are exactly those an opening reads.
    DateFilter();
    ListReadOnly();
    if (hasDetail)
        DetailReadOnly();
    Titles(caption);
    TabSettings();
}

QStringList FileTabCaptions(const ClassicDesignFile& file)
{
    // Read through a copy of the keys: a hand-edited file may repeat or skip numbers.
    QStringList captions;
    const QStringList keys = file.Keys(Tabs);
    // Going by number and not by file order lists "2" before "10" wherever they stand. The first
    // of repeated keys wins, and a gap in the numbers does not end the search.
    for (int i = 1; i <= kMaxFileTabs; ++i) {
        const QString key = QString::number(i);
        const auto found = std::find_if(keys.begin(), keys.end(), [&key](const QString& candidate) {
            return candidate.trimmed() == key;
        });
        if (found == keys.end())
            continue;
        // Uses the key as it stands in the file, since the match above ignored blanks around it.
        // Key "3" with value "Açık" becomes "&3 Açık".
        const QString value = file.Stored(Tabs, *found);
        if (!value.isEmpty())
            captions.append(QStringLiteral("&") + key + QLatin1Char(' ') + value);
    }
    return captions;
}

// Works on tokens, not on a text search, and returns the first reason found. A text the tokenizer
// rejects is refused with the tokenizer's own error.
std::optional<QString> TabQueryRefusal(const QString& sql)
{
    std::vector<SqlToken> tokens;
    QString error;
    if (!SqlTokenizer::Tokenize(sql, tokens, error))
        return error;
    if (tokens.empty())
        return QStringLiteral("Boş sorgu");
    auto word = [&sql](const SqlToken& token) { return AsciiUpper(sql.mid(token.start, token.length)); };
    // The first token decides, in either case of letters, so a query that opens with WITH or a
    // bracket is refused too.
    if (tokens.front().kind != SqlTokenKind::Identifier || word(tokens.front()) != QStringLiteral("SELECT"))
        return QStringLiteral("Yalnız SELECT sorgusu kullanılabilir");
    // The tokenizer drops comments: any text between tokens other than blanks was one.
    qsizetype end = 0;
    for (const SqlToken& token : tokens) {
        if (!sql.mid(end, token.start - end).trimmed().isEmpty())
            return QStringLiteral("Sorguda açıklama kullanılamaz");
        end = token.start + token.length;
        // Refused even as the very last character.
        if (token.kind == SqlTokenKind::Semicolon)
            return QStringLiteral("Sorguda ; kullanılamaz");
        if (token.kind == SqlTokenKind::Identifier && word(token) == QStringLiteral("INTO"))
            return QStringLiteral("SELECT ... INTO kullanılamaz");
    }
    // The loop looks only at the gap before each token, so a comment after the last one is caught
    // here.
    if (!sql.mid(end).trimmed().isEmpty())
        return QStringLiteral("Sorguda açıklama kullanılamaz");
    return std::nullopt;
}

std::optional<QStringList> RunTabQuery(TSorvanaDB& db, const QString& sql, QString* error)
{
    // The single way out for refusals and failures: it logs the reason with the query, fills
    // `error` if the caller gave one, and returns no value.
    auto fail = [&](const QString& reason) -> std::optional<QStringList> {
        SaveErrorLog(QStringLiteral("Tab sorgusu çalışmadı: ") + reason + QStringLiteral(" : ") + sql);
        if (error)
            *error = reason;
        return std::nullopt;
    };
    // Checked before the database is touched, so a refused query does not even open the
    // connection.
    if (const std::optional<QString> refusal = TabQueryRefusal(sql))
        return fail(*refusal);
    QStringList values;
    bool began = false;
    try {
        db.EnsureOpen();
        db.BeginTrans();
        // Set only after BeginTrans has returned, so the handler does not roll back a transaction
        // that never began.
        began = true;
        // Lives inside the try block, so after a failure it is destroyed before the handler rolls
        // back.
        TDataSet query(&db);
        query.SetCommandText(sql);
        query.Open();
        // A result without fields gives an empty list, which differs from the std::nullopt of a
        // failure. Blank and repeated values are kept.
        if (query.FieldCount() > 0) {
            for (query.First(); !query.Eof(); query.Next())
                values.append(query.Fields().front()->AsString());
        }
        query.Close();
        // Rolled back on success too, after the query is closed. If this throws, the values
        // already read are dropped and the call counts as failed.
        db.RollbackTrans();
    } catch (const std::exception& failure) {
        if (began) {
            try {
                db.RollbackTrans();
            } catch (const std::exception&) {
                // The connection is gone; its transaction went with it.
            }
        }
        return fail(QString::fromUtf8(failure.what()));
    }
    return values;
}

// For 3 columns in a grid 339 wide, each is (339 - 39) / 3 = 100, and the last gets 339 - 200 - 45
// = 94. For 16 columns in 439 the divisor is 20, so fifteen get 400 / 20 = 20 and the last gets
// 439 - 300 - 45 = 94.
QList<int> ChooserWidths(int chosenCount, int gridWidth)
{
    QList<int> widths;
    if (chosenCount <= 0)
        return widths;
    const int divisor = chosenCount > kChooserWideDivisorFrom ? kChooserMaxColumns : chosenCount;
    const int rewritten = std::min(chosenCount, kChooserMaxColumns);
    const int each = (gridWidth - 39) / divisor;
    int sum = 0;
    for (int i = 0; i < rewritten - 1; ++i) {
        widths.append(each);
        sum += each;
    }
    // The last width is what remains, so it also takes up the remainder of the integer division.
    widths.append(gridWidth - sum - 45);
    return widths;
}

QList<DesignColumn> ChooserColumns(const QStringList& chosen, const QList<DesignColumn>& current,
                                   const QStringList& fieldNames, const QStringList& fieldLabels,
                                   int gridWidth)
{
    const QList<int> widths = ChooserWidths(int(chosen.size()), gridWidth);
    QList<DesignColumn> columns;
    for (qsizetype i = 0; i < chosen.size(); ++i) {
        const QString& name = chosen.at(i);
        const auto old = std::find_if(current.begin(), current.end(), [&name](const DesignColumn& column) {
            return column.fieldName == name;
        });
        DesignColumn column;
        column.fieldName = name;
        // A caption already in the design wins over the field's label, so texts edited by hand
        // survive a new choice of columns.
        if (old != current.end()) {
            column.caption = old->caption;
            column.width = old->width;
        } else {
            // A name that is not among the fields serves as its own caption.
            const qsizetype field = fieldNames.indexOf(name);
            column.caption = field >= 0 ? fieldLabels.value(field) : name;
        }
        // `widths` holds at most 20 entries. Beyond them an existing column keeps its width and a
        // new one has the default of 30.
        if (i < widths.size())
            column.width = widths.at(i);
        columns.append(column);
    }
    return columns;
}

// Later steps override earlier ones: the grid sets the title colours, the kind of field may
// replace the font colour, and the list grid has the last word on it.
DesignColumnStyle ColumnStyle(const DesignFieldInfo& field, DesignGrid grid, int width)
{
    DesignColumnStyle style;
    switch (grid) {
    case DesignGrid::List:
        style.titleColor = DesignColors::Maroon;
        style.titleBold = true;
        break;
    case DesignGrid::Detail:
        style.titleColor = DesignColors::Navy;
        break;
    case DesignGrid::RecordDetail:
        style.titleColor = DesignColors::Blue;
        break;
    }
    style.titleFontColor = DesignColors::White;

    // A time of day takes no date mask, nor does a column the form marks with Tag 9.
    const bool dateValued = field.type == ftDate || field.type == ftDateTime;
    // The name is compared in upper case, so "CikisSaat" also counts as a time of day and gets no
    // mask.
    if (dateValued && !AsciiUpper(field.fieldName).contains(QStringLiteral("SAAT")) && field.tag != 9)
        style.editMask = QStringLiteral("!99/99/0000;1;_");
    style.rightAlignedTitle = IsNumericFieldType(field.type);
    if (field.type == ftBoolean)
        style.booleanTexts = QStringLiteral("Evet;Hayır");
    if (!field.isData) {
        style.titleFontColor = DesignColors::Yellow;
        // Neither data nor lookup means calculated, which gets its own column colour and a blue
        // title font in place of the yellow.
        if (field.isLookup) {
            style.columnColor = DesignColors::LookupColumn;
        } else {
            style.columnColor = DesignColors::CalculatedColumn;
            style.titleFontColor = DesignColors::Blue;
        }
    }
    // The list grid's titles end white whatever the set-up chose.
    if (grid == DesignGrid::List)
        style.titleFontColor = DesignColors::White;

    // A calculated column is the one kind without a filter.
    style.filterEnabled = field.isData || field.isLookup;
    // Depends on type and width alone: a date column left without a mask above still qualifies,
    // and a width of exactly 55 does not.
    style.dateFilterEdit = dateValued && width > 55;
    return style;
}
