/*
 * Turns the columns of a report grid view into INI text and back again. Writing gathers the lines
 * of each field and joins them in LayoutBytes. Reading splits the bytes into Section records, and
 * a SectionReader then lays each key over the column's current value. Both reading steps throw
 * Damage, which ReadGridLayoutText catches and turns into the untouched view plus the section's
 * name. SaveGridDesign and LoadGridDesign carry the result between view and definition, while the
 * caption helpers at the end work without the text.
 */
#include "gridlayouttext.h"

#include "dialogroutines.h"
#include "eabort.h"
#include "tsrvreportdesigner.h"

#include <algorithm>
#include <QSet>

#include <map>

using namespace Qt::StringLiterals;

namespace {

// The key names of the summary pairs by position: footer, group footer, group row.
constexpr std::array<const char16_t*, 3> kSummaryKind{u"Summary.FooterKind", u"Summary.GroupFooterKind",
                                                      u"Summary.GroupKind"};
// Runs parallel to kSummaryKind: one summary position from 0 to 2 picks the kind key and its
// format key, so both arrays must keep the same order.
constexpr std::array<const char16_t*, 3> kSummaryFormat{u"Summary.FooterFormat", u"Summary.GroupFooterFormat",
                                                        u"Summary.GroupFormat"};

// Lines joined with CR LF behind a byte-order mark.
QByteArray LayoutBytes(const QStringList& lines)
{
    QByteArray bytes("\xEF\xBB\xBF");
    for (const QString& line : lines) {
        // The last line gets its break too, because ParseSections takes a last line without one as
        // a text cut off.
        bytes += line.toUtf8();
        bytes += "\r\n";
    }
    return bytes;
}

// Line breaks inside a value would split its line.
QString OneLine(const QString& value)
{
    QString text = value;
    // CR and LF are replaced one by one, so a caption "A\r\nB" is stored with two spaces between A
    // and B and does not get its break back on reading.
    for (QChar& c : text) {
        if (c == u'\r' || c == u'\n')
            c = u' ';
    }
    return text;
}

QString Key(const QString& key, const QString& value)
{
    return key + u'=' + OneLine(value);
}

QString Key(const QString& key, int value)
{
    return key + u'=' + QString::number(value);
}

// A damaged text: the section it was found in.
struct Damage
{
    QString section;
};

// One section of a layout text: its keys by their upper-case name, the first of a repeated
// key winning, as INI readers take them.
struct Section
{
    // Spelled as in the text, not in upper case: it becomes the field name of a newly added column
    // and the name reported for damage.
    QString name;
    QHash<QString, QString> keys;
};

// The sections of a layout text in order, the first of a repeated section winning. A line
// that is neither blank, a comment, a section header nor a key, or a last line without its
// line break (a text cut off), is damage in the section it belongs to.
std::vector<Section> ParseSections(const QByteArray& text)
{
    QString decoded = QString::fromUtf8(text);
    // A mark left in front of the first "[" would keep that line from being seen as a header, and
    // it would count as damage.
    if (decoded.startsWith(u'\uFEFF'))
        decoded.remove(0, 1);
    std::vector<Section> sections;
    QSet<QString> seen;
    bool skipping = false; // inside a repeated section
    QString currentName;
    const QStringList lines = decoded.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i);
        if (line.endsWith(u'\r'))
            line.chop(1);
        const bool last = i == lines.size() - 1;
        // A text that ends with a line break splits into one more, empty piece: "[A]\r\n" gives
        // "[A]\r" and "". That empty piece is the normal end; anything else in last place has lost
        // its break.
        if (last && line.isEmpty())
            break;
        if (last)
            throw Damage{currentName};
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u';'))
            continue;
        if (trimmed.startsWith(u'[') && trimmed.endsWith(u']')) {
            // Set for a repeated section as well, so that damage inside it is reported under its
            // own name.
            currentName = trimmed.mid(1, trimmed.size() - 2).trimmed();
            const QString key = currentName.toUpper();
            skipping = seen.contains(key);
            if (!skipping) {
                seen.insert(key);
                sections.push_back({currentName, {}});
            }
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        // Covers a line without "=", a line that starts with "=" and a key ahead of the first
        // header; in that last case the reported name is empty. The test stands before the skip,
        // so lines of a repeated section must be well formed too.
        if (equals <= 0 || sections.empty())
            throw Damage{currentName};
        // Without this the keys of a repeated section would land in sections.back(), which is the
        // last new section and not necessarily the one being repeated.
        if (skipping)
            continue;
        const QString key = line.left(equals).trimmed().toUpper();
        QHash<QString, QString>& keys = sections.back().keys;
        // Only the first "=" separates, and the value keeps its spaces: "Caption=A=B" gives the
        // value "A=B".
        if (!keys.contains(key))
            keys.insert(key, line.mid(equals + 1));
    }
    return sections;
}

// Typed access to one section, where the caller passes the value to keep when a key is missing. It
// holds a reference, so the Section must outlive it.
class SectionReader
{
public:
    explicit SectionReader(const Section& section) : mSection(section) {}

    bool Has(const QString& key) const { return mSection.keys.contains(key.toUpper()); }
    QString Text(const QString& key, const QString& current) const
    {
        // A key that is present but empty gives the empty text, not `current`; this is how an
        // emptied caption survives saving and loading.
        return mSection.keys.value(key.toUpper(), current);
    }
    int Number(const QString& key, int current) const
    {
        const auto found = mSection.keys.constFind(key.toUpper());
        if (found == mSection.keys.constEnd())
            return current;
        // A present key has to hold a whole number. "Width=" with nothing behind it is damage and
        // does not fall back to `current`.
        bool ok = false;
        const int value = found->trimmed().toInt(&ok);
        if (!ok)
            throw Damage{mSection.name};
        return value;
    }
    bool Flag(const QString& key, bool current) const
    {
        const auto found = mSection.keys.constFind(key.toUpper());
        if (found == mSection.keys.constEnd())
            return current;
        const QString value = found->trimmed();
        if (value == u"1"_s || value.compare(u"True"_s, Qt::CaseInsensitive) == 0)
            return true;
        if (value == u"0"_s || value.compare(u"False"_s, Qt::CaseInsensitive) == 0)
            return false;
        // Other spellings, such as "2" or an empty value, are damage; they are not read as false.
        throw Damage{mSection.name};
    }

private:
    const Section& mSection;
};

// Puts the columns that a layout placed where their Index says, in ascending Index order.
// A layout whose indexes are not positions of the view (a converted one counts lines)
// places its columns after the others, in the same order.
void PlaceColumns(TSrvGridView& view, std::vector<std::pair<int, QString>> placed)
{
    // Stable, so columns with the same Index keep the order of their sections in the text.
    std::stable_sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    bool positions = true;
    for (std::size_t i = 0; i < placed.size(); ++i) {
        // The indexes count as positions only if all of them lie inside the view and none repeats.
        // In a view of three columns, converted indexes 1, 6 and 11 fail at 6, and the three
        // columns are then moved to the end one after another, which leaves them in the order 1,
        // 6, 11.
        if (placed[i].first < 0 || placed[i].first >= view.columns.size() ||
            (i > 0 && placed[i].first == placed[i - 1].first))
            positions = false;
    }
    // Ascending order matters. When the indexes 0 to n-1 are all given, the front fills up first
    // and each later column comes from its target or further right, so columns already placed do
    // not shift.
    for (const auto& [index, name] : placed) {
        // Looked up by name for each move, since the moves before it may have changed the column's
        // position.
        const int from = view.ColumnNamed(name);
        const int to = positions ? index : int(view.columns.size()) - 1;
        view.columns.move(from, to);
    }
}

} // namespace

QByteArray ConvertedLayoutText(const QList<RprColumn>& columns)
{
    QStringList lines;
    int index = 1;
    for (const RprColumn& column : columns) {
        // Older conversions numbered the columns 1, 6, 11, …, their IDs one more.
        lines << u"["_s + column.fieldName + u"]"_s;
        lines << Key(u"Index"_s, index);
        lines << Key(u"ID"_s, index + 1);
        index += 5;
        lines << Key(u"Caption"_s, column.caption);
        lines << Key(u"FieldName"_s, column.fieldName);
        // Keys left out here, such as Width or GroupIndex, keep the column's current value when
        // the text is read.
        lines << u"Visible=1"_s;
    }
    return LayoutBytes(lines);
}

QByteArray GridLayoutText(const TSrvGridView& view, const QList<TSrvGridSumItem>& summaries,
                          const QHash<QString, QString>& defaults1, const QHash<QString, QString>& defaults2)
{
    // One section per field, at the place of its first column, with its last column's keys.
    std::vector<QString> order;
    // The map sorts by field name, so `order` separately remembers where each field first
    // appeared.
    std::map<QString, QStringList> sections;
    for (int position = 0; position < view.columns.size(); ++position) {
        const TSrvGridColumn& column = view.columns.at(position);
        const QString section = column.fieldName.toUpper();
        if (!sections.contains(section))
            order.push_back(section);
        QStringList& lines = sections[section];
        // Drops what an earlier column of the same field wrote. With one field at positions 0 and
        // 3, the section stays in first place but carries Index=3 and the later column's keys.
        lines.clear();
        lines << u"["_s + column.fieldName + u"]"_s;
        lines << Key(u"Index"_s, position) << Key(u"ID"_s, column.id) << Key(u"Caption"_s, column.caption)
              << Key(u"FieldName"_s, column.fieldName) << Key(u"Visible"_s, column.visible ? 1 : 0)
              << Key(u"Width"_s, column.width) << Key(u"GroupIndex"_s, column.groupIndex)
              << Key(u"SortOrder"_s, column.sortOrder) << Key(u"SortIndex"_s, column.sortIndex)
              << Key(u"AlternateCaption"_s, column.alternateCaption) << Key(u"Tag"_s, column.tag)
              << Key(u"DefaultValue1"_s, defaults1.value(column.name))
              << Key(u"DefaultValue2"_s, defaults2.value(column.name));
        const bool lookup = column.editor == TSrvEditorKind::LookupComboBox;
        // Properties that do not fit the editor are written as empty text or -1.
        // ReadGridLayoutText ignores both, so they do not overwrite what the column holds.
        const bool textBased = column.editor != TSrvEditorKind::None && column.editor != TSrvEditorKind::CheckBox;
        // An editor of kind Other is written under its own name, which the reader puts back into
        // editorName when the name again resolves to Other.
        const QString editorName = column.editor == TSrvEditorKind::Other ? column.editorName
                                                                          : EditorKindName(column.editor);
        lines << Key(u"Properties"_s, editorName)
              << Key(u"Properties.KeyFieldNames"_s, lookup ? column.keyFieldNames : QString())
              << Key(u"Properties.ListFieldNames"_s, lookup ? column.listFieldNames : QString())
              << Key(u"Properties.DisplayFormat"_s, textBased ? column.displayFormat : QString())
              << Key(u"Properties.Kind"_s, column.editor == TSrvEditorKind::DateEdit ? column.dateKind : -1)
              << Key(u"Properties.Alignment"_s, column.editor == TSrvEditorKind::None ? -1 : column.alignment);
        for (const TSrvGridSumItem& item : summaries) {
            // Items belong to a column by its component name, not its field. The range check also
            // protects the two key arrays, which have three entries. If two items share a column
            // and position, both pairs are written and the first one wins on reading.
            if (item.ColumnName != column.name || item.Position < 0 || item.Position > 2)
                continue;
            lines << Key(QString::fromUtf16(kSummaryKind[item.Position]), item.Kind)
                  << Key(QString::fromUtf16(kSummaryFormat[item.Position]), item.Format);
        }
        lines << QString();
    }
    QStringList all;
    // Sections are joined in order of first appearance, not in the map's alphabetical order.
    for (const QString& section : order)
        all += sections[section];
    return LayoutBytes(all);
}

GridLayoutRead ReadGridLayoutText(const TSrvGridView& view, const QByteArray& text)
{
    GridLayoutRead result;
    // The layout is worked into this copy, so damage found in a late section cannot leave the
    // caller's view half changed.
    result.view = view;
    try {
        const std::vector<Section> sections = ParseSections(text);
        TSrvGridView& target = result.view;
        std::vector<std::pair<int, QString>> placed;
        for (const Section& parsed : sections) {
            const QString& section = parsed.name;
            const SectionReader keys(parsed);
            int at = target.ColumnOfField(section);
            // A field unknown to the view gets a new column at the end, with the section name as
            // field name and as caption until a Caption key replaces it.
            if (at < 0) {
                TSrvGridColumn column;
                column.fieldName = section;
                column.caption = section;
                column.name = target.UniqueColumnName(section);
                // Raises the new id above all existing ones: with ids 2 and 7 in the view it
                // becomes at least 8. The ID key of the text is not read, here or for existing
                // columns.
                for (const TSrvGridColumn& other : std::as_const(target.columns))
                    column.id = std::max(column.id, other.id + 1);
                target.columns.append(column);
                at = int(target.columns.size()) - 1;
            }
            // Taken only after the append, which may move the list's elements and would leave an
            // earlier reference dangling.
            TSrvGridColumn& column = target.columns[at];
            if (keys.Has(u"Index"_s))
                placed.emplace_back(keys.Number(u"Index"_s, at), column.name);
            column.caption = keys.Text(u"Caption"_s, column.caption);
            column.visible = keys.Flag(u"Visible"_s, column.visible);
            column.width = keys.Number(u"Width"_s, column.width);
            column.groupIndex = keys.Number(u"GroupIndex"_s, column.groupIndex);
            column.sortOrder = keys.Number(u"SortOrder"_s, column.sortOrder);
            column.sortIndex = keys.Number(u"SortIndex"_s, column.sortIndex);
            column.alternateCaption = keys.Text(u"AlternateCaption"_s, column.alternateCaption);
            column.tag = keys.Number(u"Tag"_s, column.tag);
            // Unlike the other keys, a missing default value does not keep anything: the column
            // gets an entry with an empty text.
            result.defaults1.insert(column.name, keys.Text(u"DefaultValue1"_s, QString()));
            result.defaults2.insert(column.name, keys.Text(u"DefaultValue2"_s, QString()));
            if (const QString editor = keys.Text(u"Properties"_s, QString()); !editor.isEmpty()) {
                column.editor = EditorKindFromName(editor);
                column.editorName = column.editor == TSrvEditorKind::Other ? editor : QString();
            }
            if (const QString value = keys.Text(u"Properties.KeyFieldNames"_s, QString()); !value.isEmpty())
                column.keyFieldNames = value;
            if (const QString value = keys.Text(u"Properties.ListFieldNames"_s, QString()); !value.isEmpty())
                column.listFieldNames = value;
            if (const QString value = keys.Text(u"Properties.DisplayFormat"_s, QString()); !value.isEmpty())
                column.displayFormat = value;
            // Depends on the editor set from Properties just above: a date kind is taken only if
            // the column is a date editor by now.
            if (const int kind = keys.Number(u"Properties.Kind"_s, -1);
                kind > -1 && column.editor == TSrvEditorKind::DateEdit)
                column.dateKind = kind;
            if (const int alignment = keys.Number(u"Properties.Alignment"_s, -1); alignment > -1)
                column.alignment = alignment;
            for (int position = 0; position < 3; ++position) {
                const int kind = keys.Number(QString::fromUtf16(kSummaryKind[position]), column.summaryKind[position]);
                const QString format =
                    keys.Text(QString::fromUtf16(kSummaryFormat[position]), column.summaryFormat[position]);
                column.summaryKind[position] = kind;
                column.summaryFormat[position] = format;
                // An item is made only from a kind the text itself carries. A kind the column
                // already had stays on the column but adds nothing to the summaries.
                if (kind != 0 && keys.Has(QString::fromUtf16(kSummaryKind[position])))
                    result.summaries.append(TSrvGridSumItem::CreateItem(column.name, format, position, kind));
            }
        }
        PlaceColumns(target, std::move(placed));
    } catch (const Damage& damage) {
        // By now the copy may hold new or changed columns, so it is put back along with the lists,
        // and the caller sees no partial result.
        result.view = view;
        result.summaries.clear();
        result.defaults1.clear();
        result.defaults2.clear();
        result.damagedSection = damage.section;
    }
    return result;
}

void SaveGridDesign(const TSrvGridView& view, TSrvReportDesigner& definition)
{
    // A view without columns would give just the byte-order mark, and that would replace the
    // stored design.
    if (view.columns.isEmpty())
        return;
    // Summaries come from the definition's items, not from the summary kinds held in the view's
    // columns.
    definition.GridDesign =
        GridLayoutText(view, definition.SummaryItems, definition.FDefaultValues, definition.FDefaultValues2);
}

bool LoadGridDesign(TSrvGridView& view, TSrvReportDesigner& definition)
{
    // No design is a success: the view, summary items and default values stay as they are.
    if (definition.GridDesign.isEmpty())
        return true;
    GridLayoutRead read = ReadGridLayoutText(view, definition.GridDesign);
    if (read.damagedSection) {
        ShowMsg(QString::fromUtf16(kGridDesignDamaged) + *read.damagedSection);
        return false;
    }
    // View and definition change together, and only after the whole text was read. The lists are
    // replaced, not merged, so earlier summary items are gone.
    view = std::move(read.view);
    definition.SummaryItems = std::move(read.summaries);
    definition.FDefaultValues = std::move(read.defaults1);
    definition.FDefaultValues2 = std::move(read.defaults2);
    return true;
}

void ApplySummaryItems(TSrvGridView& view, const TSrvReportDesigner& definition)
{
    for (const TSrvGridSumItem& item : definition.SummaryItems) {
        const int at = view.ColumnNamed(item.ColumnName);
        if (at < 0 || item.Kind == 0 || item.Position < 0 || item.Position > 2)
            continue;
        TSrvGridColumn& column = view.columns[at];
        // A column that already has this kind also keeps its own format, even where the item's
        // format differs.
        if (column.summaryKind[item.Position] == item.Kind)
            continue;
        column.summaryKind[item.Position] = item.Kind;
        column.summaryFormat[item.Position] = item.Format;
    }
}

QString FieldDisplayName(const QString& fieldName)
{
    QString name;
    name.reserve(fieldName.size());
    const auto upper = [](QChar c) { return c >= u'a' && c <= u'z' ? QChar(c.unicode() - 32) : c; };
    const auto lower = [](QChar c) { return c >= u'A' && c <= u'Z' ? QChar(c.unicode() + 32) : c; };
    bool raise = true;
    for (qsizetype i = 0; i < fieldName.size(); ++i) {
        const QChar c = fieldName.at(i);
        const bool last = i == fieldName.size() - 1;
        // Each separator becomes one space and raises the next character: "URUN_ADI" gives "Urun
        // Adi", and "A__B" keeps two spaces. At the end there is nothing left to separate, so
        // "ADI_" gives "Adi_".
        if ((c == u' ' || c == u'_') && !last) {
            name += u' ';
            raise = true;
            continue;
        }
        name += raise ? upper(lower(c)) : lower(c);
        raise = false;
    }
    return name;
}

void PrettifyColumnCaptions(TSrvGridView& view)
{
    for (TSrvGridColumn& column : view.columns) {
        // The comparison is exact, so a caption that differs even in letter case is left alone.
        // Columns that ReadGridLayoutText added without a Caption key do qualify.
        if (!column.caption.isEmpty() && column.caption == column.fieldName)
            column.caption = FieldDisplayName(column.caption);
    }
}
