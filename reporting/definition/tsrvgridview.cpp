/*
 * Finds, names and matches the columns of a report grid view held as plain data, and maps editor
 * kinds to their stored names. SyncGridColumns is where the parts meet: it looks fields up with
 * ColumnOfField, names new columns through UniqueColumnName, which asks ColumnNamed, and changes
 * the shared column list. Fields match without case, component names exactly.
 */
#include "tsrvgridview.h"

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace {

struct EditorName
{
    TSrvEditorKind kind;
    const char16_t* name;
};

constexpr std::array<EditorName, 5> kEditorNames{{
    {TSrvEditorKind::LookupComboBox, u"TcxLookupComboBoxProperties"},
    {TSrvEditorKind::DateEdit, u"TcxDateEditProperties"},
    {TSrvEditorKind::CurrencyEdit, u"TcxCurrencyEditProperties"},
    {TSrvEditorKind::CheckBox, u"TcxCheckBoxProperties"},
    {TSrvEditorKind::TextEdit, u"TcxTextEditProperties"},
}};

} // namespace

QString EditorKindName(TSrvEditorKind kind)
{
    for (const EditorName& entry : kEditorNames) {
        if (entry.kind == kind)
            return QString::fromUtf16(entry.name);
    }
    // None and Other have no entry and give an empty string; an Other editor's name is kept in the
    // column's editorName.
    return {};
}

TSrvEditorKind EditorKindFromName(const QString& name)
{
    if (name.isEmpty())
        return TSrvEditorKind::None;
    for (const EditorName& entry : kEditorNames) {
        if (name.compare(QString::fromUtf16(entry.name), Qt::CaseInsensitive) == 0)
            return entry.kind;
    }
    return TSrvEditorKind::Other;
}

int TSrvGridView::ColumnOfField(const QString& fieldName) const
{
    for (int i = 0; i < columns.size(); ++i) {
        if (columns.at(i).fieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int TSrvGridView::ColumnNamed(const QString& columnName) const
{
    for (int i = 0; i < columns.size(); ++i) {
        if (columns.at(i).name == columnName)
            return i;
    }
    return -1;
}

QString TSrvGridView::UniqueColumnName(const QString& fieldName, int except) const
{
    QString base = name;
    for (const QChar c : fieldName)
        base += c.isLetterOrNumber() || c == u'_' ? c : u'_';
    QString candidate = base;
    // Fields "A B" and "A-B" both reduce to "A_B", so the second gets "A_B1" after the view's
    // name. `except` lets a column keep the name it already has.
    for (int n = 1;; ++n) {
        const int taken = ColumnNamed(candidate);
        if (taken < 0 || taken == except)
            return candidate;
        candidate = base + QString::number(n);
    }
}

void TSrvGridView::SyncGridColumns(const QStringList& fieldNames, bool removeMissing)
{
    for (const QString& field : fieldNames) {
        // Columns just appended are seen too, so a field listed twice gets one column.
        if (ColumnOfField(field) >= 0)
            continue;
        TSrvGridColumn column;
        column.fieldName = field;
        column.caption = field;
        column.name = UniqueColumnName(field);
        int id = 0;
        // One above the highest id in use: ids 0 and 3 give 4, an empty view gives 0.
        for (const TSrvGridColumn& other : std::as_const(columns))
            id = std::max(id, other.id + 1);
        column.id = id;
        columns.append(column);
    }
    if (!removeMissing)
        return;
    // Backwards, so a removal does not shift the columns still to be checked. An empty field list
    // removes every column.
    for (qsizetype i = columns.size() - 1; i >= 0; --i) {
        const bool known = std::any_of(fieldNames.begin(), fieldNames.end(), [&](const QString& field) {
            return field.compare(columns.at(i).fieldName, Qt::CaseInsensitive) == 0;
        });
        if (!known)
            columns.removeAt(i);
    }
}
