/*
 * Drives a list form's look from its design file: the columns, header and cell colours, filter
 * row, date filter, read-only flags, titles and tabs. AlanlariOku is the centre. It loads the
 * file, writes a default set if there is none, and then dresses the list grid, the record-detail
 * grid and the tab bar. The detail grid is dressed on its own through DetayAlanlariOku, once per
 * reading of the design. Datasets that are closed at that moment are opened briefly by
 * FieldsOnlyOpen, because columns are matched to fields by name. The save and chooser handlers go
 * the other way: they write the file first and then call AlanlariOku, so the screen follows what
 * was stored.
 */
#include "classicdesign.h"
#include "dialogroutines.h"
#include "eabort.h"
#include "guard.h"
#include "listtabs.h"
#include "sqlroutines.h"
#include "tdataset.h"
#include "tdatasetmodel.h"
#include "tdatasource.h"
#include "tdbgrid.h"
#include "tdbgriddelegate.h"
#include "tddset.h"
#include "tfield.h"
#include "tfkolond.h"
#include "tfsdm.h"
#include "tfstdado.h"
#include "typedsettings.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QDate>
#include <QDateTimeEdit>
#include <QFrame>
#include <QHash>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <QTabBar>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

const QString kFilterHint = u"Aramak istediğiniz bilgiyi yazarak Enter a basınız. "_s;
constexpr int kFilterEditHeight = 22;
constexpr int kFilterEditTop = 5;
constexpr int kTabBarHeight = 24;
// Saving the layout drops columns up to these widths in pixels. The detail and record-detail grids
// use the higher limit, so a 15 pixel column is kept in the list but dropped there.
constexpr int kListSaveMinWidth = 10;
constexpr int kDetailSaveMinWidth = 20;

// Reads the value as 0xRRGGBB at full opacity: 0x3366CC gives red 0x33, green 0x66 and blue 0xCC.
QColor ToColor(DesignRgb rgb)
{
    return QColor::fromRgb(QRgb(0xFF000000u | rgb));
}

// Paints the titles of a grid in the colours the design file's column set-up chose: the
// platform styles ignore a header's background role, so the section is filled here.
class DesignHeaderStyle : public QProxyStyle
{
public:
    DesignHeaderStyle(TDBGrid* grid, QHeaderView* header) : QProxyStyle(nullptr), mGrid(grid)
    {
        // QWidget::setStyle takes no ownership, so the header as parent is what deletes this
        // style. HeaderStyleOf also relies on it being a direct child of the header to find it
        // again.
        setParent(header);
    }

    // Styles by field name (upper case).
    void SetStyles(QHash<QString, DesignColumnStyle> styles) { mStyles = std::move(styles); }

    // Goes from the section to its field and from the field to its style at each painting, so
    // moved or replaced columns need no bookkeeping here. A section without a field or a style is
    // drawn by the base style.
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        // The cast gives null for options that are not header options. The field is then null too,
        // the lookup ends at constEnd, and the header pointer is not used further down.
        const auto* header = qstyleoption_cast<const QStyleOptionHeader*>(option);
        const TField* field = header && mGrid ? mGrid->Model()->FieldAt(header->section) : nullptr;
        const auto found = field ? mStyles.constFind(field->FieldName().toUpper()) : mStyles.constEnd();
        if (found == mStyles.constEnd()) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        const DesignColumnStyle& style = found.value();
        if (element == CE_HeaderSection) {
            painter->fillRect(option->rect, ToColor(style.titleColor));
            painter->save();
            // Only the right and bottom edges are drawn, in a darker shade of the fill, so
            // neighbouring sections share one line instead of showing two.
            painter->setPen(ToColor(style.titleColor).darker(140));
            painter->drawLine(option->rect.topRight(), option->rect.bottomRight());
            painter->drawLine(option->rect.bottomLeft(), option->rect.bottomRight());
            painter->restore();
            return;
        }
        if (element == CE_HeaderLabel) {
            QStyleOptionHeader label(*header);
            label.palette.setColor(QPalette::ButtonText, ToColor(style.titleFontColor));
            label.palette.setColor(QPalette::WindowText, ToColor(style.titleFontColor));
            label.textAlignment =
                Qt::AlignVCenter | (style.rightAlignedTitle ? Qt::AlignRight : Qt::AlignLeft);
            painter->save();
            QFont font = painter->font();
            // The style can add bold but not remove it: a painter font that is already bold stays
            // bold.
            font.setBold(style.titleBold || font.bold());
            painter->setFont(font);
            painter->setPen(ToColor(style.titleFontColor));
            // Leaves 4 pixels free on both sides, so a section 80 pixels wide has 72 for its text.
            const QRect text = label.rect.adjusted(4, 0, -4, 0);
            painter->drawText(text, int(label.textAlignment), label.text);
            painter->restore();
            return;
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }

private:
    // Turns null when the grid is destroyed; drawControl tests it and falls back to the base
    // style.
    QPointer<TDBGrid> mGrid;
    QHash<QString, DesignColumnStyle> mStyles;
};

// Colours the cells of lookup and calculated columns as the column set-up chose.
class DesignCellDelegate : public TDBGridDelegate
{
public:
    explicit DesignCellDelegate(TDBGrid* grid) : TDBGridDelegate(grid), mGrid(grid) {}

    // Column colours by field name (upper case).
    void SetColors(QHash<QString, DesignRgb> colors) { mColors = std::move(colors); }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        // The base class runs first, so the column colour set below replaces any background it
        // chose.
        TDBGridDelegate::initStyleOption(option, index);
        const TField* field = mGrid ? mGrid->Model()->FieldAt(index.column()) : nullptr;
        if (!field)
            return;
        const auto found = mColors.constFind(field->FieldName().toUpper());
        if (found != mColors.constEnd())
            option->backgroundBrush = ToColor(found.value());
    }

private:
    QPointer<TDBGrid> mGrid;
    QHash<QString, DesignRgb> mColors;
};

// Installs the delegate on the first call and returns the same one later, so dressing a grid again
// only swaps its colour map.
DesignCellDelegate* CellDelegateOf(TDBGrid* grid)
{
    auto* delegate = dynamic_cast<DesignCellDelegate*>(grid->itemDelegate());
    if (!delegate) {
        delegate = new DesignCellDelegate(grid);
        grid->setItemDelegate(delegate);
    }
    return delegate;
}

// Looks for the style among the header's children before creating one, so repeated design readings
// do not pile up styles on the header.
DesignHeaderStyle* HeaderStyleOf(TDBGrid* grid)
{
    QHeaderView* header = grid->horizontalHeader();
    auto* style = header->findChild<DesignHeaderStyle*>(QString(), Qt::FindDirectChildrenOnly);
    if (!style) {
        style = new DesignHeaderStyle(grid, header);
        header->setStyle(style);
    }
    return style;
}

// Gathers the facts ColumnStyle decides by. ApplyColumns and BuildFilterRow both go through here,
// so a column and its filter edit are judged on the same data.
DesignFieldInfo InfoOf(const TField& field)
{
    DesignFieldInfo info;
    info.fieldName = field.FieldName();
    info.type = field.DataType();
    info.isData = field.IsData();
    info.isLookup = field.FieldKind() == fkLookup;
    info.tag = field.Tag();
    return info;
}

// Opens a closed dataset without rows so that its fields are known, and puts it back as it
// was when it goes.
class FieldsOnlyOpen
{
public:
    // Does nothing for a null or already open dataset, or for one whose fields are known unless
    // `always` is set. mDataSet then stays null, and the destructor leaves the dataset alone.
    explicit FieldsOnlyOpen(TDataSet* dataSet, bool always = false)
    {
        if (!dataSet || dataSet->Active() || (!always && dataSet->FieldCount() > 0))
            return;
        mDataSet = dataSet;
        mDDSet = dynamic_cast<TDDSet*>(dataSet);
        if (mDDSet) {
            mFilter = mDDSet->eFilter;
            // The condition is never true, so the opening brings the field definitions without
            // rows. Only a TDDSet gets it; another kind of dataset opens as it stands.
            mDDSet->eFilter = u"1=0"_s;
        }
        try {
            dataSet->Open();
        } catch (...) {
            // The destructor does not run for an object whose constructor throws, so the filter
            // has to be put back here before the error goes on.
            Restore();
            throw;
        }
    }
    ~FieldsOnlyOpen() { Restore(); }
    FieldsOnlyOpen(const FieldsOnlyOpen&) = delete;
    FieldsOnlyOpen& operator=(const FieldsOnlyOpen&) = delete;

private:
    void Restore()
    {
        if (!mDataSet)
            return;
        // Reached only if this object did the opening. The saved filter goes back after the close,
        // so the next real opening uses it and not 1=0.
        mDataSet->Close();
        if (mDDSet)
            mDDSet->eFilter = mFilter;
        mDataSet = nullptr;
    }

    // Not owned: the dataset must outlive this object, since the destructor still closes it.
    TDataSet* mDataSet = nullptr;
    TDDSet* mDDSet = nullptr;
    QString mFilter;
};

// The grid's columns in the order shown that are wider than `minimumWidth`: field name,
// the title shown and the width.
QList<DesignColumn> ShownColumns(const TDBGrid& grid, int minimumWidth)
{
    QList<DesignColumn> columns;
    const QHeaderView* header = grid.horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        // Walks by visual position and translates to the logical column, so an order the user made
        // by dragging headers is the order returned.
        const int column = header->logicalIndex(visual);
        const TField* field = grid.Model()->FieldAt(column);
        // The limit itself is excluded: with a minimum of 10, a width of 10 is dropped and 11 is
        // kept. A minimum of 0 drops only columns without width.
        if (!field || header->isSectionHidden(column) || header->sectionSize(column) <= minimumWidth)
            continue;
        columns.append({field->FieldName(), grid.Model()->TitleAt(column), header->sectionSize(column)});
    }
    return columns;
}

} // namespace

namespace {

// Puts the design's columns on a grid, skipping those whose field the dataset lacks (each
// named on the status line), and dresses their titles.
void ApplyColumns(TDBGrid& grid, TDataSet* dataSet, const QList<DesignColumn>& columns, DesignGrid kind)
{
    QList<TDBGridColumn> gridColumns;
    QHash<QString, DesignColumnStyle> styles;
    QHash<QString, DesignRgb> colors;
    for (const DesignColumn& column : columns) {
        // With a null dataset no field is found, so each column is reported and the grid ends up
        // with an empty column list.
        const TField* field = dataSet ? dataSet->FindField(column.fieldName) : nullptr;
        if (!field) {
            ShowStatus(u"Alan bulunamadı: %1"_s.arg(column.fieldName));
            continue;
        }
        TDBGridColumn gridColumn;
        gridColumn.fieldName = field->FieldName();
        gridColumn.width = column.width;
        gridColumn.title = column.caption;
        gridColumns.append(gridColumn);
        const DesignColumnStyle style = ColumnStyle(InfoOf(*field), kind, column.width);
        // Keys are upper case because the header style and the cell delegate look them up that
        // way; a key in another case would not be found.
        styles.insert(field->FieldName().toUpper(), style);
        // Only a column with a colour of its own enters the map; the others keep the background
        // the base delegate gives them.
        if (style.columnColor)
            colors.insert(field->FieldName().toUpper(), *style.columnColor);
    }
    grid.SetColumns(gridColumns);
    HeaderStyleOf(&grid)->SetStyles(styles);
    CellDelegateOf(&grid)->SetColors(colors);
    // Replacing the style map repaints nothing by itself, so the header is asked to.
    grid.horizontalHeader()->viewport()->update();
}

// The detail or record-detail columns: written from the grid's own columns when the
// section has none yet, then read back.
QList<DesignColumn> DetailColumns(ClassicDesignFile& file, const QString& section, TDBGrid& grid)
{
    if (file.Keys(section).isEmpty()) {
        // Opened even if fields are already known. The block ends before the section is read back,
        // so the dataset is in its former state by then.
        FieldsOnlyOpen open(grid.DataSet(), true);
        file.WriteColumns(section, ShownColumns(grid, 0));
    }
    return file.Columns(section);
}

} // namespace

// Keeps the filter edits above their columns when a header section is resized or moved, or the
// grid scrolls. Call it once per form: each further call adds another set of connections, and
// PlaceFilterEdits would run several times per change.
void TFStdAdo::WireDesign()
{
    QHeaderView* header = DBG()->horizontalHeader();
    const auto place = [this] { PlaceFilterEdits(); };
    connect(header, &QHeaderView::sectionResized, this, place);
    connect(header, &QHeaderView::sectionMoved, this, place);
    connect(header, &QHeaderView::geometriesChanged, this, place);
    connect(DBG()->horizontalScrollBar(), &QScrollBar::valueChanged, this, place);
}

QString TFStdAdo::TnmName() const
{
    return ClassicDesignName(objectName(), windowTitle());
}

// The path depends on the window title as well as the object name, so a changed title leads to
// another design file.
QString TFStdAdo::TnmFile() const
{
    return ClassicDesignPath(objectName(), windowTitle());
}

// Reads the whole design and applies it; safe to repeat, as the save and chooser handlers do after
// writing the file. It has three outcomes: an unreadable file leaves the grid's columns as they
// are, a file without list columns gets defaults written, and otherwise everything in the file is
// applied.
void TFStdAdo::AlanlariOku()
{
    TDataSet* list = GridDataSet();
    // Moving the pointer out empties the member, so a design loaded earlier serves one reading at
    // most and later calls read the file again.
    std::unique_ptr<ClassicDesignFile> file = std::move(mCreationDesign);
    try {
        const QString path = TnmFile();
        // The design loaded earlier counts only if its path still matches; the title may have
        // changed the path since.
        if (!file || file->Path() != path)
            file = std::make_unique<ClassicDesignFile>(path);
    } catch (const ESystemError& error) {
        // A damaged file stays for the user to mend; the form opens on its own columns and
        // the fields the table requires.
        const QString text = QString::fromUtf8(error.what());
        SaveErrorLog(text);
        ShowStatus(text);
        QStringList required;
        if (list) {
            for (const TField* field : list->Fields()) {
                if (field->Required())
                    required.append(field->FieldName());
            }
        }
        ZorunluAlanlar = required;
        return;
    }

    if (!file->HasSection(ClassicDesignKeys::Alanlar)) {
        // The first opening writes the list's own columns and required fields; the
        // required fields count from now on.
        QList<DesignField> fields;
        try {
            FieldsOnlyOpen open(list, true);
            if (list) {
                for (const TField* field : list->Fields()) {
                    if (!field->Visible())
                        continue;
                    const int column = DBG()->ColumnOfField(field->FieldName());
                    // A field with no grid column, or with a column of no width, is written with
                    // 64 pixels; a column 120 pixels wide is written as 120.
                    const int width = column >= 0 ? DBG()->columnWidth(column) : 0;
                    fields.append({field->FieldName(), field->DisplayLabel(), width > 0 ? width : 64,
                                   field->Required()});
                }
            }
        } catch (const ESystemError& error) {
            // The list's own opening reports the failure and offers the repair; a design
            // written now would have no columns.
            ShowStatus(QString::fromUtf8(error.what()));
            return;
        }
        // With no list or no visible field nothing is written, so the section stays missing and
        // the next call tries again.
        if (fields.isEmpty())
            return;
        file->WriteDefaultColumns(fields);
        file->StoreListDefaults(windowTitle(), DBDDataSet() != nullptr);
        file->SaveQuietly();
        ZorunluAlanlar = file->RequiredFields();
        return;
    }

    // The list.
    TarihFiltresiAktif = false;
    const DesignDateFilter dateFilter = file->DateFilter();
    TarihFiltresiAktif = dateFilter.active;
    // The field name and time flag keep their old values when the filter is off; BuildFilterRow
    // tests TarihFiltresiAktif before it uses the name.
    if (dateFilter.active) {
        TarihFilitrelemeAlani = dateFilter.field;
        TarihFiltreAlanSaatIceriyor = dateFilter.hasTime;
    }
    cbTarihFiltreVar()->setVisible(dateFilter.active);
    ZorunluAlanlar = file->RequiredFields();
    try {
        // One opening serves both calls, since ApplyColumns and BuildFilterRow each look up fields
        // in the list. If it fails, the titles, read-only flags, detail grids and tabs below are
        // still read.
        FieldsOnlyOpen open(list, true);
        ApplyColumns(*DBG(), list, file->Columns(ClassicDesignKeys::Alanlar), DesignGrid::List);
        BuildFilterRow();
    } catch (const ESystemError& error) {
        // Left to the list's own opening, which reports it and offers the repair.
        ShowStatus(QString::fromUtf8(error.what()));
    }

    const DesignTitles titles = file->Titles(windowTitle());
    CTSG = titles.list;
    CTSR = titles.card;
    CTSD = titles.detail;
    DBG()->SetReadOnly(file->ListReadOnly());

    // The detail grid: most visits never open its page, so its columns wait for it.
    mDetailDesignRead = false;
    if (!DBDDataSet()) {
        BtnDetay()->setEnabled(false);
    } else {
        // While mDBD is still null the flag is only stored in mDetailReadOnly, so that reading the
        // design does not call for the detail grid.
        if (mDBD)
            mDBD->SetReadOnly(file->DetailReadOnly());
        else
            mDetailReadOnly = file->DetailReadOnly();
        // With the detail page already in front, its columns are applied now, from the file object
        // in hand.
        if (ActivePage() == PageDetail)
            DetayAlanlariOku(*file);
    }

    // The record-detail grid.
    if (RDBDDataSet()) {
        // Noted before the steps below, which may open the dataset for a moment.
        tAcikRD = RDBDDataSet()->Active();
        const QList<DesignColumn> columns =
            DetailColumns(*file, ClassicDesignKeys::RecordDetayAlanlar, *RDBD());
        const DesignRecordDetailParams params = file->RecordDetailParams();
        FieldEditButton = params.editButtonField;
        FieldDown = params.autoOpenField;
        FieldsOnlyOpen open(RDBDDataSet());
        ApplyColumns(*RDBD(), RDBDDataSet(), columns, DesignGrid::RecordDetail);
    }

    FillDesignTabs(file->TabSettings());
    file->SaveQuietly();
}

// Reads the detail columns at most once between two runs of AlanlariOku, and not at all without a
// detail dataset.
void TFStdAdo::DetayAlanlariOku()
{
    if (mDetailDesignRead || !DBDDataSet())
        return;
    ClassicDesignFile file(TnmFile());
    DetayAlanlariOku(file);
    file.SaveQuietly();
}

void TFStdAdo::DetayAlanlariOku(ClassicDesignFile& file)
{
    // Set before the work, so a failure below is not repeated on each later call; AlanlariOku
    // clears the flag.
    mDetailDesignRead = true;
    const QList<DesignColumn> columns = DetailColumns(file, ClassicDesignKeys::DetayAlanlar, *DBD());
    FieldsOnlyOpen open(DBDDataSet());
    ApplyColumns(*DBD(), DBDDataSet(), columns, DesignGrid::Detail);
}

// Rebuilds the filter row from the grid's current columns: one edit per column whose field the
// list knows, plus a date picker on the date filter's field. The grid must already have its
// columns, so this runs after ApplyColumns.
void TFStdAdo::BuildFilterRow()
{
    for (const TFStdAdoFilterEdit& old : std::as_const(FilterEdits)) {
        // An entry without a picker holds null here, and deleting null does nothing.
        delete old.picker.data();
        delete old.edit.data();
    }
    FilterEdits.clear();
    TDataSet* list = GridDataSet();
    for (const TDBGridColumn& column : DBG()->Columns()) {
        const TField* field = list ? list->FindField(column.fieldName) : nullptr;
        if (!field)
            continue;
        // The edit is named after the field, so if two columns carry the same field the later edit
        // replaces the earlier one.
        const QString name = field->FieldName();
        // An earlier control of the same name in the filter row goes first.
        for (QWidget* same : PFilter()->findChildren<QWidget*>(name, Qt::FindDirectChildrenOnly))
            delete same;
        const DesignColumnStyle style = ColumnStyle(InfoOf(*field), DesignGrid::List, column.width);
        TFStdAdoFilterEdit entry;
        entry.fieldName = name;
        auto* edit = new QLineEdit(PFilter());
        edit->setObjectName(name);
        edit->setFrame(false);
        edit->setFixedHeight(kFilterEditHeight);
        edit->setEnabled(style.filterEnabled);
        QPalette palette = edit->palette();
        // A disabled edit takes the button colour as its background, so it does not look ready for
        // typing.
        palette.setColor(QPalette::Base, style.filterEnabled ? ToColor(DesignColors::FilterEdit)
                                                             : palette.color(QPalette::Button));
        edit->setPalette(palette);
        edit->setAutoFillBackground(true);
        if (style.dateFilterEdit)
            entry.tag = 99;
        edit->setProperty("tag", entry.tag);
        if (style.filterEnabled)
            edit->setToolTip(kFilterHint + name);
        entry.edit = edit;
        // Only the column's name is converted, so TarihFilitrelemeAlani has to be in upper case to
        // match. The picker is made only while the list page is the current one.
        if (AP == PageList && TarihFiltresiAktif && name.toUpper() == TarihFilitrelemeAlani) {
            edit->setText(QDate::currentDate().toString(u"dd.MM.yyyy"_s));
            for (QWidget* old :
                 PFilter()->findChildren<QWidget*>(u"dtp"_s + name, Qt::FindDirectChildrenOnly))
                delete old;
            auto* picker = new QDateTimeEdit(QDate::currentDate(), PFilter());
            picker->setObjectName(u"dtp"_s + name);
            picker->setDisplayFormat(u"dd.MM.yyyy"_s);
            // Must come before the connections below: calendarWidget() returns null as long as the
            // calendar popup is off.
            picker->setCalendarPopup(true);
            picker->setEnabled(edit->isEnabled());
            picker->setPalette(edit->palette());
            picker->setFixedHeight(kFilterEditHeight);
            // Looks up the entry when a date is picked, because it is appended to FilterEdits only
            // after this lambda is made. The edit receives the date first, so dtpEFiltreCloseUp
            // already finds the new text in it.
            const auto closeUp = [this, picker] {
                if (const TFStdAdoFilterEdit* owner = FilterEditOf(picker); owner && owner->edit)
                    owner->edit->setText(picker->date().toString(u"dd.MM.yyyy"_s));
                RunGuarded([this] { dtpEFiltreCloseUp(); });
            };
            // Clicked covers the mouse; activated covers Enter and a double click in the calendar.
            connect(picker->calendarWidget(), &QCalendarWidget::clicked, this, closeUp);
            connect(picker->calendarWidget(), &QCalendarWidget::activated, this, closeUp);
            entry.picker = picker;
        }
        FilterEdits.append(entry);
    }
    PlaceFilterEdits();
}

// The result points into FilterEdits and is valid only until the list is changed or rebuilt. The
// control must not be null, as a null pointer would match an entry that has no picker.
const TFStdAdoFilterEdit* TFStdAdo::FilterEditOf(const QWidget* control) const
{
    for (const TFStdAdoFilterEdit& entry : FilterEdits) {
        if (entry.edit == control || entry.picker == control)
            return &entry;
    }
    return nullptr;
}

// Lays each edit over the column of its field and hides it when the grid has no such column. It
// reads positions afresh at each call, so it can run after any change to the header or the scroll
// bar.
void TFStdAdo::PlaceFilterEdits()
{
    const QHeaderView* header = DBG()->horizontalHeader();
    // Section positions are in the grid's viewport; the edits sit in the filter row.
    const int origin =
        DBG()->viewport()->mapTo(this, QPoint(0, 0)).x() - PFilter()->mapTo(this, QPoint(0, 0)).x();
    bool first = true;
    for (const TFStdAdoFilterEdit& entry : std::as_const(FilterEdits)) {
        if (!entry.edit)
            continue;
        const int column = DBG()->ColumnOfField(entry.fieldName);
        const bool shown = column >= 0;
        entry.edit->setVisible(shown);
        if (entry.picker)
            entry.picker->setVisible(shown);
        if (!shown)
            continue;
        // The section position already includes scrolling. With the grid's viewport starting 30
        // pixels right of the filter row and the section at 120, the edit goes to 150.
        const int left = origin + header->sectionViewportPosition(column);
        if (first) {
            // Takes the left edge of the first shown entry in FilterEdits order, which need not be
            // the leftmost column once the user has moved some.
            PMargin = left;
            first = false;
        }
        const QRect rect(left, kFilterEditTop, header->sectionSize(column) + 1, kFilterEditHeight);
        entry.edit->setGeometry(rect);
        if (entry.picker) {
            entry.picker->setGeometry(rect);
            // The picker has the same rectangle as its edit and must lie on top; the edit below
            // still carries the date as text.
            entry.picker->raise();
        }
    }
}

// Refills the tab bar from the design, with captions from a query if one is given and otherwise
// from the file. Without a field, a connection or any rows, the bar stays empty and hidden.
void TFStdAdo::FillDesignTabs(const DesignTabSettings& settings)
{
    QTabBar* tabs = TabG();
    // Removing and adding tabs changes the current tab; without the block each step would signal
    // as if the user had chosen one.
    const QSignalBlocker quiet(tabs);
    while (tabs->count() > 0)
        tabs->removeTab(0);
    tabs->setVisible(false);
    if (settings.field.isEmpty())
        return;
    FilitrelemeAlani = settings.field;
    // A width of 2 or more is a fixed tab width in pixels, so 90 gives "width: 90px"; below 2 the
    // tabs stretch to fill the bar.
    tabs->setExpanding(settings.width < 2);
    tabs->setStyleSheet(settings.width >= 2 ? u"QTabBar::tab { width: %1px; }"_s.arg(settings.width)
                                            : QString());
    QStringList captions;
    if (!settings.sql.isEmpty()) {
        // The list's own connection comes first, then the one in FSDM; if neither exists the query
        // cannot run.
        TSorvanaDB* db = GridDataSet() && GridDataSet()->Connection() ? GridDataSet()->Connection()
                                                                      : (FSDM ? &FSDM->DB : nullptr);
        if (!db)
            return;
        QString error;
        BeginWait(u"SQL"_s);
        // No value means the query failed and `error` holds the text; an empty list means it ran
        // without rows. The wait ends before either is looked at.
        const std::optional<QStringList> rows = RunTabQuery(*db, settings.sql, &error);
        EndWait();
        if (!rows) {
            ShowStatus(u"Tab sorgusu çalışmadı: %1"_s.arg(error));
            return;
        }
        if (rows->isEmpty())
            return;
        captions = TabCaptions(*rows);
    } else {
        // The HEPSI tab comes first, so the captions from the file start at index 1. The ampersand
        // makes Alt+0 its shortcut.
        captions = QStringList{u"&0 HEPSI"_s} + settings.fileCaptions;
    }
    for (const QString& caption : std::as_const(captions))
        tabs->addTab(caption);
    tabs->setFixedHeight(kTabBarHeight);
    tabs->setVisible(true);
}

void TFStdAdo::ListeAlanlar1Click()
{
    if (!AskSystemPassword())
        return;
    const QString path = TnmFile();
    {
        // Notepad gets a file even before the form's first reading wrote one.
        ClassicDesignFile file(path);
        file.SaveQuietly();
    }
    OpenInNotepad(path);
}

// Stores the layout of the grid on the page in front; the sections of the other grids are not
// rewritten from the screen.
void TFStdAdo::ListeAlanlarnKaydet1Click()
{
    if (Settings::LayoutSaveNeedsPassword() && !AskSystemPassword())
        return;
    ClassicDesignFile file(TnmFile());
    switch (ActivePage()) {
    case PageList:
        file.WriteColumns(ClassicDesignKeys::Alanlar, ShownColumns(*DBG(), kListSaveMinWidth));
        break;
    case PageDetail:
        file.WriteColumns(ClassicDesignKeys::DetayAlanlar, ShownColumns(*DBD(), kDetailSaveMinWidth));
        break;
    case PageRecord:
        if (RDBD()->DataSource())
            file.WriteColumns(ClassicDesignKeys::RecordDetayAlanlar,
                              ShownColumns(*RDBD(), kDetailSaveMinWidth));
        break;
    default:
        break;
    }
    file.Save();
    // Applies the saved file again, so columns too narrow to be stored disappear from the grid as
    // well.
    AlanlariOku();
    update();
}

// Lets the user pick the list's columns from its fields, stores the choice and applies it. The
// file is not changed until the chooser returns a result.
void TFStdAdo::AlanlarListedenSe1Click()
{
    if (!AskSystemPassword())
        return;
    ClassicDesignFile file(TnmFile());
    const QList<DesignColumn> current = file.Columns(ClassicDesignKeys::Alanlar);
    QStringList chosen;
    for (const DesignColumn& column : current)
        chosen.append(column.fieldName);
    QStringList names;
    QStringList labels;
    QStringList available;
    if (TDataSet* list = GridDataSet()) {
        // Lives only inside this block, so a list opened for its field names is closed again
        // before the chooser appears.
        FieldsOnlyOpen open(list);
        for (const TField* field : list->Fields()) {
            // Names and labels are filled in step: the same index in both belongs to the same
            // field.
            names.append(field->FieldName());
            labels.append(field->DisplayLabel());
            // Compared without regard to case, so a field spelled differently in the design file
            // is not offered a second time.
            if (!chosen.contains(field->FieldName(), Qt::CaseInsensitive))
                available.append(field->FieldName());
        }
    }
    const std::optional<QStringList> result = TFKolonD::Choose(available, chosen);
    if (!result)
        return;
    file.WriteColumns(ClassicDesignKeys::Alanlar,
                      ChooserColumns(*result, current, names, labels, DBG()->width()));
    file.Save();
    AlanlariOku();
    update();
}
