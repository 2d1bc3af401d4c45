/*
 * Lets the user pick report fields and values for them, and hands the entries on as plain settings
 * or as a WHERE condition. PrepareFilter must come first: it reads field names and types through
 * Q, loads the layout and fills the field boxes. Choosing a field runs RebuildRow, which replaces
 * the row's two editors by ones of the fitting kind and enters their defaults. Settings and
 * SetSettings carry the entries out and back, and WhereFor passes them to BuildFilterWhere. Q
 * serves twice, first for the field list and later, with another command, for browsing values with
 * the arrow keys.
 */
#include "tfrmfilter.h"

#include "dialogroutines.h"
#include "eabort.h"
#include "gridlayouttext.h"
#include "guard.h"
#include "lookupcolumns.h"
#include "reportstatement.h"
#include "rprrunner.h"
#include "tdataset.h"
#include "tdatasource.h"
#include "tfield.h"
#include "tfilterdateedit.h"
#include "tlookupfiltercombo.h"
#include "tsorvanadb.h"
#include "tsrvreportdesigner.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleValidator>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStringListModel>
#include <QVBoxLayout>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

// The property holding a text editor's field name.
const char* const kFieldHint = "fieldHint";
// How many of the report's rows the arrow keys browse.
constexpr int kBrowseRecords = 50000;

QString PanelName(int row, bool second)
{
    // The design's names: Edeger0, EDeger1 … EDeger6 and their "s" twins.
    QString name = row == 0 ? u"Edeger0"_s : u"EDeger%1"_s.arg(row);
    if (second)
        name += u's';
    return name;
}

} // namespace

TfrmFilter::TfrmFilter(QWidget* parent) : QWidget(parent)
{
    setObjectName(u"frmFilter"_s);
    BuildControls();
}

// Defined here because the header only declares TDataSet, and unique_ptr needs the whole type to
// delete it.
TfrmFilter::~TfrmFilter() = default;

// Only an ESystemError becomes a message and false; another exception goes on to the caller. Q
// must already exist.
bool TfrmFilter::OpenQ()
{
    try {
        OpenReportDataSet(*Q);
        return true;
    } catch (const ESystemError& error) {
        ShowMsg(ReportErrorText(error, Q->Connection()));
        return false;
    }
}

void TfrmFilter::BuildControls()
{
    auto* layout = new QVBoxLayout(this);
    auto* top = new QWidget(this);
    top->setObjectName(u"Panel4"_s);
    auto* topLayout = new QHBoxLayout(top);
    lblReportTitle = new QLabel(top);
    lblReportTitle->setObjectName(u"lblReportTitle"_s);
    lblReportTitle->setAlignment(Qt::AlignCenter);
    lblReportTitle->setWordWrap(true);
    topLayout->addWidget(lblReportTitle, 1);
    layout->addWidget(top);

    auto* group = new QGroupBox(this);
    auto* grid = new QGridLayout(group);
    grid->addWidget(new QLabel(u"Alan Adı"_s, group), 0, 1);
    grid->addWidget(new QLabel(u"İlk Değer"_s, group), 0, 2);
    grid->addWidget(new QLabel(u"Son Değer"_s, group), 0, 4);
    // One model serves all the field boxes, so a single setStringList refills every row.
    repFields = new QStringListModel(this);
    // The headings take grid row 0, so condition row i sits in grid row i + 1. With seven rows
    // they fill 1 to 7, the free condition follows in 8 and the hotel list in 9.
    for (int i = 0; i < kFilterRowCount; ++i) {
        Row row;
        // Row 0 has nothing before it to be joined to, so its `op` stays nullptr and users of `op`
        // must test it.
        if (i > 0) {
            row.op = new QPushButton(u"AND"_s, group);
            row.op->setObjectName(u"butOp%1"_s.arg(i));
            row.op->setVisible(false);
            // The caption itself is the stored choice: Settings reads AND or OR from the button's
            // text. The button is captured by value because `row` is a local of this loop pass.
            connect(row.op, &QPushButton::clicked, row.op, [button = row.op] {
                button->setText(button->text() == u"AND"_s ? u"OR"_s : u"AND"_s);
            });
            grid->addWidget(row.op, i + 1, 0);
        }
        row.field = new QComboBox(group);
        row.field->setObjectName(u"TableCB%1"_s.arg(i));
        row.field->setModel(repFields);
        row.field->setCurrentIndex(-1);
        grid->addWidget(row.field, i + 1, 1);
        row.firstPanel = new QWidget(group);
        row.firstPanel->setObjectName(PanelName(i, false));
        // A layout made with a widget as its parent installs itself there; MakeEditor later adds
        // the editor to it.
        new QHBoxLayout(row.firstPanel);
        row.firstPanel->layout()->setContentsMargins(0, 0, 0, 0);
        grid->addWidget(row.firstPanel, i + 1, 2);
        row.copy = new QPushButton(u">"_s, group);
        row.copy->setObjectName(u"BtnCopy%1"_s.arg(i));
        grid->addWidget(row.copy, i + 1, 3);
        row.secondPanel = new QWidget(group);
        row.secondPanel->setObjectName(PanelName(i, true));
        new QHBoxLayout(row.secondPanel);
        row.secondPanel->layout()->setContentsMargins(0, 0, 0, 0);
        grid->addWidget(row.secondPanel, i + 1, 4);
        mRows.append(row);
        // The handlers keep the index and look the row up in mRows when they run. A captured
        // editor pointer would dangle after RebuildRow, which deletes the old editors.
        connect(row.field, &QComboBox::currentIndexChanged, this, [this, i] { RebuildRow(i); });
        connect(row.copy, &QPushButton::clicked, this, [this, i] {
            // Both editors of a row share one kind, so a value read from the first suits the
            // second. A row without a field has no editors and the click does nothing.
            const Row& r = mRows[i];
            if (r.first && r.second)
                SetEditorValue(r.second, r.kind, EditorValue(r.first, r.kind));
        });
    }
    auto* freeRow = new QHBoxLayout;
    cxButton1 = new QPushButton(u"AND"_s, group);
    cxButton1->setObjectName(u"cxButton1"_s);
    cxButton1->setVisible(false);
    connect(cxButton1, &QPushButton::clicked, cxButton1,
            [this] { cxButton1->setText(cxButton1->text() == u"AND"_s ? u"OR"_s : u"AND"_s); });
    txtEkKosul = new QLineEdit(group);
    txtEkKosul->setObjectName(u"txtEkKosul"_s);
    txtEkKosul->setPlaceholderText(u"<Özel Filtreleme Yapmak İçin Buraya Tıklayın.>"_s);
    freeRow->addWidget(cxButton1);
    freeRow->addWidget(txtEkKosul, 1);
    grid->addLayout(freeRow, kFilterRowCount + 1, 0, 1, 5);
    txtOtelAdi = new QLineEdit(group);
    txtOtelAdi->setObjectName(u"txtOtelAdi"_s);
    txtOtelAdi->setPlaceholderText(u"<Otel Seçimi>"_s);
    grid->addWidget(txtOtelAdi, kFilterRowCount + 2, 0, 1, 5);
    layout->addWidget(group);
    mnuProgress = new QProgressBar(this);
    mnuProgress->setObjectName(u"mnuProgress"_s);
    mnuProgress->setVisible(false);
    layout->addWidget(mnuProgress);
}

// Can be called again for another report: field lists, query, layout and rows are all set anew.
// The designer's address is kept for later defaults, lookups and conditions.
void TfrmFilter::PrepareFilter(TSrvReportDesigner& ADesigner)
{
    FDesigner = &ADesigner;
    lblReportTitle->setText(ADesigner.ReportCaption());
    mFieldNames.clear();
    mFieldTypes.clear();
    QStringList captions;
    Q = std::make_unique<TDataSet>(ADesigner.Cnn);
    mBrowsing = false;
    // The SQL is wrapped as a derived table below and in ValueEditKeyDown, and T-SQL refuses a
    // plain ORDER BY there.
    mSql = StripTrailingOrderBy(ADesigner.GetSql());
    bool opened = false;
    // With no SQL or no connection nothing is opened and the field boxes stay empty. The line
    // break in the command ends its leading "---" comment; without it the SELECT would be part of
    // the comment.
    if (!mSql.trimmed().isEmpty() && ADesigner.Cnn) {
        // Only the fields and their types are wanted: no row is read.
        Q->SetCommandText(u"--- filtre hazırlığı toplam 1 kayıt \nSELECT * FROM ("_s + mSql + u") T WHERE 1=0"_s);
        opened = OpenQ();
    }
    FGridView = TSrvGridView();
    // Must precede the loop below, which takes captions and tags from the layout, and the row
    // rebuilding, which takes editor kinds from it.
    LoadGridDesign(FGridView, ADesigner);
    QList<int> presets;
    if (opened) {
        for (const TField* field : Q->Fields()) {
            // Names, types and captions grow in step, so the index chosen in a field box is valid
            // in all three lists.
            mFieldNames.append(field->FieldName());
            mFieldTypes.append(field->DataType());
            const TSrvGridColumn* column = ColumnOf(field->FieldName());
            captions.append(column && !column->caption.isEmpty() ? column->caption : field->FieldName());
            // A preset is the position of the field just appended: if the third field's column has
            // tag 1, the list holds 3 - 1 = 2.
            if (column && column->tag == 1 && presets.size() < kFilterRowCount)
                presets.append(int(mFieldNames.size()) - 1);
        }
    }
    repFields->setStringList(captions);
    // Every row starts empty; the model's reset may have picked an entry.
    for (int i = 0; i < mRows.size(); ++i) {
        {
            // With signals blocked the box change doesn't rebuild the row; the direct call below
            // does so once, even if the box was already at -1 and would have sent no signal.
            const QSignalBlocker block(mRows[i].field);
            mRows[i].field->setCurrentIndex(-1);
        }
        RebuildRow(i);
    }
    // Signals are on here, so each selection builds the row's editors through RebuildRow. Presets
    // fill rows from the top: {0, 4} puts field 0 in row 0 and field 4 in row 1.
    for (qsizetype i = 0; i < presets.size(); ++i)
        mRows[i].field->setCurrentIndex(presets[i]);
}

bool TfrmFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            // Returning true consumes the key, so the editor doesn't handle it as well.
            if (auto* date = qobject_cast<TFilterDateEdit*>(watched)) {
                date->StepDays(key == Qt::Key_Up ? 1 : -1);
                return true;
            }
            // The property is set on text editors alone, so a currency box, also a QLineEdit,
            // keeps its normal key handling.
            if (auto* edit = qobject_cast<QLineEdit*>(watched); edit && edit->property(kFieldHint).isValid()) {
                RunGuarded([&] { ValueEditKeyDown(*edit, key); });
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmFilter::ValueEditKeyDown(QLineEdit& editor, int key)
{
    if (!Q || !FDesigner)
        return;
    // The first press swaps the command that returns no rows for one with at most kBrowseRecords
    // rows. The flag is set only after a successful open, so a failed read is tried again on the
    // next press.
    if (!mBrowsing) {
        // The frame read no row while preparing: the values are read on the first browse.
        Q->Close();
        if (mSql.trimmed().isEmpty())
            return;
        Q->SetCommandText(u"SELECT TOP %1 * FROM ("_s.arg(kBrowseRecords) + mSql + u") T"_s);
        if (!OpenQ())
            return;
        mBrowsing = true;
        Q->First();
    }
    if (!Q->Active())
        return;
    // The current value is shown before the cursor moves. On rows A, B, C, two Downs show A and B
    // and leave the cursor on C, so an Up then shows C and moves to B. The cursor belongs to Q, so
    // all text editors share the position. An empty result or an unknown field leaves the text
    // alone.
    if (const TField* field = Q->FindField(editor.property(kFieldHint).toString()); field && !Q->IsEmpty())
        editor.setText(field->AsString());
    if (key == Qt::Key_Up)
        Q->Prior();
    else
        Q->Next();
}

// The pointer leads into FGridView.columns and holds only until PrepareFilter replaces the layout;
// nullptr means the field has no column.
const TSrvGridColumn* TfrmFilter::ColumnOf(const QString& fieldName) const
{
    const int index = FGridView.ColumnOfField(fieldName);
    return index < 0 ? nullptr : &FGridView.columns[index];
}

void TfrmFilter::RebuildRow(int index)
{
    Row& row = mRows[index];
    // Deleting a widget also takes it out of its panel's layout, and deleting nullptr does
    // nothing.
    delete row.first;
    delete row.second;
    row.first = row.second = nullptr;
    const int selected = row.field->currentIndex();
    // The row then has no editors while `kind` keeps its last value, so test the editor pointers
    // before relying on the kind.
    if (selected < 0 || selected >= mFieldNames.size())
        return;
    const QString fieldName = mFieldNames[selected];
    const TSrvGridColumn* column = ColumnOf(fieldName);
    // `kind` must match the editors from here on: EditorValue and SetEditorValue cast by it
    // without a check.
    row.kind = FilterEditorKindFor(column, mFieldTypes[selected]);
    row.first = MakeEditor(row.kind, column, row.firstPanel, index);
    row.second = MakeEditor(row.kind, column, row.secondPanel, index);
    row.first->setObjectName(u"Value%1"_s.arg(index));
    row.second->setObjectName(u"Value%1s"_s.arg(index));
    if (row.kind == FilterEditorKind::Text) {
        // The field name rides on the editor, unseen: Up and Down browse its values.
        for (QWidget* editor : {row.first, row.second}) {
            editor->setProperty(kFieldHint, fieldName);
            editor->installEventFilter(this);
        }
    }
    // Defaults are stored by column name, not field name, so a field without a layout column can't
    // have one.
    if (!column || !FDesigner)
        return;
    // A blank default leaves the new editor in its empty state. A failing one is reported and
    // skipped, and the other editor's default is still tried.
    const auto setDefault = [&](const QHash<QString, QString>& defaults, QWidget* editor) {
        const QString text = defaults.value(column->name);
        if (text.trimmed().isEmpty())
            return;
        QString error;
        const QVariant value = EvaluateFilterDefault(text, &error);
        if (!error.isEmpty())
            ShowMsg(error);
        else
            SetEditorValue(editor, row.kind, value);
    };
    setDefault(FDesigner->FDefaultValues, row.first);
    setDefault(FDesigner->FDefaultValues2, row.second);
}

QWidget* TfrmFilter::MakeEditor(FilterEditorKind kind, const TSrvGridColumn* column, QWidget* panel, int row)
{
    QWidget* editor = nullptr;
    switch (kind) {
    case FilterEditorKind::Date: {
        auto* date = new TFilterDateEdit(panel);
        date->installEventFilter(this);
        editor = date;
        break;
    }
    case FilterEditorKind::Spin: {
        auto* spin = new QSpinBox(panel);
        // The minimum is given up as a number to mean "no value": QSpinBox shows the special text,
        // a blank, while it stands there. EditorValue and SetEditorValue rely on the same
        // convention.
        spin->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        spin->setSpecialValueText(u" "_s);
        spin->setValue(spin->minimum());
        editor = spin;
        break;
    }
    case FilterEditorKind::Check: {
        auto* check = new QCheckBox(panel);
        // The third state means "no condition", which leaves unchecked free to mean false.
        check->setTristate(true);
        check->setCheckState(Qt::PartiallyChecked);
        editor = check;
        break;
    }
    case FilterEditorKind::Currency: {
        auto* edit = new QLineEdit(panel);
        auto* validator = new QDoubleValidator(edit);
        // Turkish numbers use a decimal comma, so the box accepts input such as 12,50. The text is
        // handed over unparsed.
        validator->setLocale(QLocale(QLocale::Turkish));
        edit->setValidator(validator);
        editor = edit;
        break;
    }
    case FilterEditorKind::Lookup: {
        auto* combo = new TLookupFilterCombo(panel);
        TDataSet* list = column && FDesigner ? OpenColumnLookupDataset(*column, *FDesigner).DataSet() : nullptr;
        combo->SetList(list, column ? column->listFieldNames : QString(), column ? column->keyFieldNames : QString());
        editor = combo;
        break;
    }
    case FilterEditorKind::Text:
        editor = new QLineEdit(panel);
        break;
    }
    Q_UNUSED(row);
    panel->layout()->addWidget(editor);
    return editor;
}

// An invalid QVariant stands for "nothing entered" in every kind. This keeps a real 0 or false
// apart from an untouched editor.
QVariant TfrmFilter::EditorValue(const QWidget* editor, FilterEditorKind kind)
{
    switch (kind) {
    case FilterEditorKind::Date: {
        const QDate date = static_cast<const TFilterDateEdit*>(editor)->Date();
        return date.isValid() ? QVariant(date) : QVariant();
    }
    case FilterEditorKind::Spin: {
        const auto* spin = static_cast<const QSpinBox*>(editor);
        return spin->value() == spin->minimum() ? QVariant() : QVariant(spin->value());
    }
    case FilterEditorKind::Check: {
        const Qt::CheckState state = static_cast<const QCheckBox*>(editor)->checkState();
        return state == Qt::PartiallyChecked ? QVariant() : QVariant(state == Qt::Checked);
    }
    case FilterEditorKind::Lookup:
        return static_cast<const QComboBox*>(editor)->currentData();
    case FilterEditorKind::Currency:
    case FilterEditorKind::Text:
        break;
    }
    const QString text = static_cast<const QLineEdit*>(editor)->text();
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// The reverse of EditorValue, but the value may also be an evaluated default or a saved setting,
// so its type need not match the editor. An invalid value clears a date, number, check or text
// box.
void TfrmFilter::SetEditorValue(QWidget* editor, FilterEditorKind kind, const QVariant& value)
{
    switch (kind) {
    case FilterEditorKind::Date: {
        // A date with time loses its time. Text that QVariant can't turn into a date is given to
        // ParseFilterDate, and if that fails too the box gets an invalid QDate.
        QDate date = value.typeId() == QMetaType::QDateTime ? value.toDateTime().date() : value.toDate();
        if (!date.isValid())
            date = ParseFilterDate(value.toString()).value_or(QDate());
        static_cast<TFilterDateEdit*>(editor)->SetDate(date);
        return;
    }
    case FilterEditorKind::Spin: {
        auto* spin = static_cast<QSpinBox*>(editor);
        bool ok = false;
        const int number = value.toInt(&ok);
        // What isn't a whole number becomes the blank minimum: "12" gives 12, "abc" gives an empty
        // box.
        spin->setValue(ok && value.isValid() ? number : spin->minimum());
        return;
    }
    case FilterEditorKind::Check:
        static_cast<QCheckBox*>(editor)->setCheckState(
            !value.isValid() ? Qt::PartiallyChecked : (value.toBool() ? Qt::Checked : Qt::Unchecked));
        return;
    case FilterEditorKind::Lookup: {
        auto* combo = static_cast<QComboBox*>(editor);
        const int found = combo->findData(value);
        // A key missing from the list selects the first entry.
        combo->setCurrentIndex(found < 0 ? 0 : found);
        return;
    }
    case FilterEditorKind::Currency:
    case FilterEditorKind::Text:
        break;
    }
    QString text = value.toString();
    // QVariant would write a date in ISO form, 2024-03-05; the box shows 05.03.2024 instead.
    if (value.typeId() == QMetaType::QDate)
        text = value.toDate().toString(u"dd.MM.yyyy"_s);
    static_cast<QLineEdit*>(editor)->setText(text);
}

FilterSettings TfrmFilter::Settings() const
{
    FilterSettings settings;
    // Each row gives an entry, even with no field chosen, so entry i belongs to row i when
    // SetSettings reads them back.
    for (const Row& row : mRows) {
        FilterRowEntry entry;
        const int selected = row.field->currentIndex();
        // Both editors are made and deleted together, so testing the first covers the second.
        if (selected >= 0 && selected < mFieldNames.size() && row.first) {
            entry.fieldName = mFieldNames[selected];
            entry.type = mFieldTypes[selected];
            // A text editor hands its text over; the condition parses it by the field type.
            entry.first = EditorValue(row.first, row.kind);
            entry.second = EditorValue(row.second, row.kind);
        }
        entry.orJoin = row.op && row.op->text() == u"OR"_s;
        settings.rows.append(entry);
    }
    settings.freeCondition = txtEkKosul->text();
    settings.freeOr = cxButton1->text() == u"OR"_s;
    settings.hotels = txtOtelAdi->text();
    return settings;
}

void TfrmFilter::SetSettings(const FilterSettings& settings)
{
    for (int i = 0; i < mRows.size(); ++i) {
        Row& row = mRows[i];
        // Past the end of the list value(i) gives a default entry, so surplus rows are reset
        // instead of keeping old input.
        const FilterRowEntry entry = settings.rows.value(i);
        const int found = int(mFieldNames.indexOf(entry.fieldName));
        // A changed index runs RebuildRow at once, which makes new editors and enters the
        // defaults. The values must therefore follow, or the defaults would replace them. With an
        // unchanged index the editors stay and are overwritten. A field this report lacks gives -1
        // and empties the row.
        row.field->setCurrentIndex(found);
        if (row.op)
            row.op->setText(entry.orJoin ? u"OR"_s : u"AND"_s);
        if (found >= 0 && row.first) {
            SetEditorValue(row.first, row.kind, entry.first);
            SetEditorValue(row.second, row.kind, entry.second);
        }
    }
    txtEkKosul->setText(settings.freeCondition);
    cxButton1->setText(settings.freeOr ? u"OR"_s : u"AND"_s);
    txtOtelAdi->setText(settings.hotels);
}

// Stops at the first wrong box, going by rows and first value before second, so one message and
// one focus change come from each call.
QString TfrmFilter::CheckDates()
{
    for (const Row& row : std::as_const(mRows)) {
        if (row.kind != FilterEditorKind::Date)
            continue;
        for (QWidget* editor : {row.first, row.second}) {
            // The cast gives nullptr for a missing editor, which covers a row whose field was
            // cleared while its kind is still Date.
            auto* date = qobject_cast<TFilterDateEdit*>(editor);
            if (!date || date->IsValid())
                continue;
            date->setFocus();
            date->selectAll();
            return u"\"%1\" alanına yazılan \"%2\" bir tarih değil; tarihi gg.aa.yyyy olarak yazın."_s.arg(
                row.field->currentText(), date->text().trimmed());
        }
    }
    return {};
}

FilterWhere TfrmFilter::GetWhere() const
{
    // Before PrepareFilter there is no definition, and the result is an empty condition.
    if (!FDesigner)
        return {};
    return WhereFor(Settings(), *FDesigner);
}

FilterWhere TfrmFilter::WhereFor(const FilterSettings& settings, const TSrvReportDesigner& definition)
{
    if (!definition.Cnn)
        return {};
    // False both when the text is blank and when the right is missing; BuildFilterWhere gets the
    // settings unchanged and this flag beside them.
    const bool freeAllowed = !settings.freeCondition.trimmed().isEmpty() && RprRunner::ExtraConditionAllowed();
    return BuildFilterWhere(settings, definition.Cnn->Dialect(), freeAllowed);
}

// Index for index the same order as FieldNames and FieldTypes.
QStringList TfrmFilter::FieldCaptions() const
{
    return repFields->stringList();
}

QWidget* TfrmFilter::ValueEditor(int row, bool second) const
{
    if (row < 0 || row >= mRows.size())
        return nullptr;
    return second ? mRows[row].second : mRows[row].first;
}

FilterEditorKind TfrmFilter::RowEditorKind(int row) const
{
    // A row number out of range gives a default Row, so the answer is Text and not an error.
    return mRows.value(row).kind;
}

void TfrmFilter::SetCopyCaption(const QString& caption)
{
    for (Row& row : mRows)
        row.copy->setText(caption);
}
