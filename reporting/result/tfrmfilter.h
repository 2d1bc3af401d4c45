#pragma once

#include "filterwhere.h"
#include "tsrvgridview.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStringListModel;
class TDataSet;
class TSrvReportDesigner;

// The filter frame of a report: seven condition rows on the fields the report's SQL returns
// (captions from its grid layout), a free condition, a hotel list, the report's title and a
// progress bar. Editors follow the layout column or the field type (FilterEditorKindFor);
// the layout's default values are evaluated by the report expression language. The frame
// collects input; BuildFilterWhere turns it into the bound WHERE text.
class TfrmFilter : public QWidget
{
    Q_OBJECT

public:
    explicit TfrmFilter(QWidget* parent = nullptr);
    ~TfrmFilter() override;

    // Learns the fields (the SQL under WHERE 1=0, read-only) and the layout of `ADesigner`
    // (not owned; it must outlive the frame) and presets the rows of the columns marked
    // Tag 1, at most seven. A failing SQL is shown and leaves the field list empty.
    void PrepareFilter(TSrvReportDesigner& ADesigner);
    TSrvReportDesigner* Designer() const { return FDesigner; }

    // The entries as plain values, and back (rows rebuild their editors).
    FilterSettings Settings() const;
    void SetSettings(const FilterSettings& settings);
    // Copies another prepared frame's entries into this one.
    void AssingSettings(const TfrmFilter& AMaster) { SetSettings(AMaster.Settings()); }
    // Every date box holds a date or nothing; otherwise the message naming the field and
    // the text, with the box focused. Empty when every date is right.
    QString CheckDates();
    // The bound WHERE text of the entries, on the definition's data connection's dialect.
    FilterWhere GetWhere() const;
    // The same for entries kept apart from a frame; the free condition's right is asked only
    // when there is one.
    static FilterWhere WhereFor(const FilterSettings& settings, const TSrvReportDesigner& definition);

    // The fields offered, in the report's field order, and the row's field box text.
    QStringList FieldCaptions() const;
    QStringList FieldNames() const { return mFieldNames; }
    QList<TFieldType> FieldTypes() const { return mFieldTypes; }
    // The editor of row `row` (0 … 6), first or second value; nullptr when it has none.
    QWidget* ValueEditor(int row, bool second) const;
    FilterEditorKind RowEditorKind(int row) const;
    // The copy buttons read "..." inside the filter dialog.
    void SetCopyCaption(const QString& caption);
    QProgressBar* Progress() const { return mnuProgress; }

protected:
    // Up and Down on the value editors: a date steps a day, a text browses (ValueEditKeyDown).
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Row
    {
        QComboBox* field = nullptr;
        QWidget* firstPanel = nullptr;
        QWidget* secondPanel = nullptr;
        QWidget* first = nullptr;
        QWidget* second = nullptr;
        QPushButton* copy = nullptr;
        QPushButton* op = nullptr; // nullptr for row 0
        FilterEditorKind kind = FilterEditorKind::Text;
    };

    void BuildControls();
    // Opens Q; a failure shows the database's text and leaves it closed.
    bool OpenQ();
    // A text editor takes the value of its field in Q's current row, then Q moves to the
    // previous (Up) or next (Down) row; the first press reads the report's rows.
    void ValueEditKeyDown(QLineEdit& editor, int key);
    // Rebuilds the editors of row `index` for the field its box selects.
    void RebuildRow(int index);
    QWidget* MakeEditor(FilterEditorKind kind, const TSrvGridColumn* column, QWidget* panel, int row);
    static QVariant EditorValue(const QWidget* editor, FilterEditorKind kind);
    static void SetEditorValue(QWidget* editor, FilterEditorKind kind, const QVariant& value);
    const TSrvGridColumn* ColumnOf(const QString& fieldName) const;

    TSrvReportDesigner* FDesigner = nullptr;
    std::unique_ptr<TDataSet> Q;
    QString mSql;
    bool mBrowsing = false;
    TSrvGridView FGridView;
    QStringList mFieldNames;
    QList<TFieldType> mFieldTypes;
    QStringListModel* repFields = nullptr;
    QList<Row> mRows;
    QLabel* lblReportTitle = nullptr;
    QLineEdit* txtEkKosul = nullptr;
    QPushButton* cxButton1 = nullptr;
    QLineEdit* txtOtelAdi = nullptr;
    QProgressBar* mnuProgress = nullptr;
};
