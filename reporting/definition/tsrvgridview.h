#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

// The editor a report grid column edits and shows its values with. The stored names are
// those older layouts carry, so that their layout texts stay readable.
enum class TSrvEditorKind { None, LookupComboBox, DateEdit, CurrencyEdit, CheckBox, TextEdit, Other };

// "TcxLookupComboBoxProperties", "TcxDateEditProperties", "TcxCurrencyEditProperties",
// "TcxCheckBoxProperties", "TcxTextEditProperties"; empty for None; the kept name for Other.
QString EditorKindName(TSrvEditorKind kind);
// The kind of a stored name; an unknown non-empty name is Other.
TSrvEditorKind EditorKindFromName(const QString& name);

// One column of a report grid view with everything its layout text keeps.
struct TSrvGridColumn
{
    // The component name: unique within the view, made by UniqueColumnName; summary items
    // refer to the column by it.
    QString name;
    int id = 0;
    QString fieldName;
    QString caption;
    bool visible = true;
    int width = 64;
    int groupIndex = -1;
    int sortOrder = 0; // 0 none, 1 ascending, 2 descending
    int sortIndex = -1;
    // The header hint; for a lookup column the lookup source (a table or view name, or a
    // whole SELECT).
    QString alternateCaption;
    // 1 marks a field the filter frame offers as a preset condition row.
    int tag = 0;
    TSrvEditorKind editor = TSrvEditorKind::None;
    QString editorName; // the stored name of an Other editor
    QString keyFieldNames;
    QString listFieldNames;
    QString displayFormat;
    int dateKind = 0;       // the date editor's kind
    int alignment = -1;     // 0 left, 1 right, 2 centre; -1 without an editor
    bool numericField = false; // the bound field holds numbers: the display format is its format too
    std::array<int, 3> summaryKind{0, 0, 0}; // by position: footer, group footer, group row
    std::array<QString, 3> summaryFormat;

    friend bool operator==(const TSrvGridColumn&, const TSrvGridColumn&) = default;
};

// A report grid view as plain data: its name and its columns in position order. The screens
// show it on the framework's grid; the definition's routines read and write it headless.
struct TSrvGridView
{
    QString name = QStringLiteral("cxGrid1DBTableView1");
    QList<TSrvGridColumn> columns;

    // The column bound to the field (compared without ASCII case); -1 when none.
    int ColumnOfField(const QString& fieldName) const;
    int ColumnNamed(const QString& name) const;
    // A component name for a column of `fieldName` that no other column of the view has:
    // the view's name and the field name, with a number added when taken.
    QString UniqueColumnName(const QString& fieldName, int except = -1) const;
    // A column for every field in `fieldNames` that has none (visible), and, when
    // `removeMissing`, every column whose field is not among them removed, last first.
    void SyncGridColumns(const QStringList& fieldNames, bool removeMissing);

    friend bool operator==(const TSrvGridView&, const TSrvGridView&) = default;
};
