/*
 * Copies a live window into a tree of PlainWidget values and builds stock Qt widgets from that
 * tree, so the same content can be shown and timed without the original's own classes. Describe
 * walks the widgets recursively, and Build walks the tree back with a branch per kind. The fields
 * `items`, `children` and `currentIndex` change meaning with the kind, so the two functions have
 * to be changed together. Built tables read their cells from the description itself, which must
 * therefore outlive the window.
 */
#include "plainwidgets.h"

#include "benchsupport.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QAbstractTableModel>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

using Kind = PlainWidget::Kind;

namespace {

// Declared ahead because Describe and DescribeChildren call each other.
PlainWidget Describe(const QWidget& widget);

void DescribeChildren(const QWidget& widget, PlainWidget& into)
{
    for (QObject* child : widget.children()) {
        // Layouts, actions and other children that are not widgets are skipped, and so are child
        // windows such as dialogs, which are not part of this window's surface.
        if (auto* w = qobject_cast<QWidget*>(child); w && !w->isWindow())
            into.children.push_back(Describe(*w));
    }
}

// Takes the headings and every shown cell as display text, so the plain table later needs nothing
// from the original model.
void DescribeTable(const QAbstractItemView& view, PlainWidget& into)
{
    // A heading row of its own (a filter row's) shows the headings alone.
    const bool header = qobject_cast<const QHeaderView*>(&view) != nullptr;
    into.kind = header ? Kind::Header : Kind::Table;
    const QAbstractItemModel* model = view.model();
    if (!model)
        return;
    const auto* table = qobject_cast<const QTableView*>(&view);
    // Only the columns the grid shows, at their widths.
    QList<int> shown;
    // From here on columns count by their place among the shown ones: of model columns 0 to 3 with
    // 1 hidden, `shown` is 0, 2, 3 and `columns` is 3. A view that is not a QTableView keeps all
    // its columns, with width 0.
    for (int c = 0; c < model->columnCount(); ++c) {
        if (!table || !table->isColumnHidden(c)) {
            shown.append(c);
            into.columnWidths.append(table ? table->columnWidth(c) : 0);
        }
    }
    into.rows = header ? 0 : model->rowCount();
    into.columns = int(shown.size());
    if (table) {
        // One height serves for all rows; rows resized one by one are not told apart.
        into.rowHeight = table->verticalHeader()->defaultSectionSize();
        into.rowNumbers = !table->verticalHeader()->isHidden();
    }
    for (const int c : shown)
        into.items.append(model->headerData(c, Qt::Horizontal).toString());
    // Cells are stored row after row, the layout PlainTableModel::data computes its position from.
    into.cells.reserve(qsizetype(into.rows) * into.columns);
    for (int r = 0; r < into.rows; ++r) {
        for (const int c : shown)
            into.cells.append(model->index(r, c).data().toString());
    }
}

// The first matching cast decides the kind, so derived classes must be tested before their bases.
// Item views, scroll areas, text edits, labels, stacks and splitters are all QFrames, which is why
// QFrame comes near the end; moved up, it would swallow them. Controls such as combo and spin
// boxes do not have their children described, since Qt makes those inner widgets again itself.
PlainWidget Describe(const QWidget& widget)
{
    PlainWidget d;
    d.geometry = widget.geometry();
    // This is the widget's own flag: a child of a hidden parent is not marked for that reason
    // alone, as it would be with !isVisible().
    d.hidden = widget.isHidden();
    if (auto* tabs = qobject_cast<const QTabWidget*>(&widget)) {
        d.kind = Kind::Tabs;
        d.currentIndex = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            d.items.append(tabs->tabText(i));
            // Pages are fetched by index, since walking the children would meet the tab widget's
            // internal bar and stack instead. Title i and child i belong together.
            d.children.push_back(Describe(*tabs->widget(i)));
        }
    } else if (auto* bar = qobject_cast<const QTabBar*>(&widget)) {
        d.kind = Kind::TabBar;
        d.currentIndex = bar->currentIndex();
        for (int i = 0; i < bar->count(); ++i)
            d.items.append(bar->tabText(i));
    } else if (auto* stack = qobject_cast<const QStackedWidget*>(&widget)) {
        d.kind = Kind::Stack;
        d.currentIndex = stack->currentIndex();
        for (int i = 0; i < stack->count(); ++i)
            d.children.push_back(Describe(*stack->widget(i)));
    } else if (auto* view = qobject_cast<const QAbstractItemView*>(&widget)) {
        DescribeTable(*view, d);
    } else if (auto* scroll = qobject_cast<const QScrollArea*>(&widget)) {
        // Only the content widget is carried over, inside a plain frame; the scroll bars are left
        // out.
        d.kind = Kind::Frame;
        if (scroll->widget())
            d.children.push_back(Describe(*scroll->widget()));
    } else if (auto* edit = qobject_cast<const QLineEdit*>(&widget)) {
        d.kind = Kind::LineEdit;
        d.text = edit->text();
    } else if (auto* text = qobject_cast<const QTextEdit*>(&widget)) {
        d.kind = Kind::TextEdit;
        d.text = text->toPlainText();
    } else if (auto* plain = qobject_cast<const QPlainTextEdit*>(&widget)) {
        d.kind = Kind::TextEdit;
        d.text = plain->toPlainText();
    } else if (auto* combo = qobject_cast<const QComboBox*>(&widget)) {
        d.kind = Kind::ComboBox;
        for (int i = 0; i < combo->count(); ++i)
            d.items.append(combo->itemText(i));
        d.currentIndex = combo->currentIndex();
        d.text = combo->currentText();
    } else if (auto* spin = qobject_cast<const QAbstractSpinBox*>(&widget)) {
        d.kind = Kind::SpinBox;
        d.text = spin->text();
    } else if (auto* check = qobject_cast<const QCheckBox*>(&widget)) {
        d.kind = Kind::CheckBox;
        d.text = check->text();
        // For check boxes and radio buttons `currentIndex` holds the state, 1 for checked, and
        // Build tests for exactly that.
        d.currentIndex = check->isChecked() ? 1 : 0;
    } else if (auto* radio = qobject_cast<const QRadioButton*>(&widget)) {
        d.kind = Kind::RadioButton;
        d.text = radio->text();
        d.currentIndex = radio->isChecked() ? 1 : 0;
    } else if (auto* push = qobject_cast<const QPushButton*>(&widget)) {
        d.kind = Kind::PushButton;
        d.text = push->text();
    } else if (auto* tool = qobject_cast<const QToolButton*>(&widget)) {
        d.kind = Kind::ToolButton;
        d.text = tool->text();
    } else if (auto* toolBar = qobject_cast<const QToolBar*>(&widget)) {
        d.kind = Kind::ToolBar;
        // An empty text marks a separator, and Build turns it back into one.
        for (const QAction* action : toolBar->actions())
            d.items.append(action->isSeparator() ? QString() : action->text());
    } else if (qobject_cast<const QStatusBar*>(&widget)) {
        d.kind = Kind::StatusBar;
        DescribeChildren(widget, d);
    } else if (auto* progress = qobject_cast<const QProgressBar*>(&widget)) {
        d.kind = Kind::ProgressBar;
        d.currentIndex = progress->value();
    } else if (auto* label = qobject_cast<const QLabel*>(&widget)) {
        d.kind = Kind::Label;
        d.text = label->text();
    } else if (auto* box = qobject_cast<const QGroupBox*>(&widget)) {
        d.kind = Kind::GroupBox;
        d.text = box->title();
        DescribeChildren(widget, d);
    } else if (qobject_cast<const QSplitter*>(&widget)) {
        d.kind = Kind::Splitter;
        DescribeChildren(widget, d);
    } else if (qobject_cast<const QFrame*>(&widget)) {
        d.kind = Kind::Frame;
        DescribeChildren(widget, d);
    } else {
        // A widget of no listed class is kept for its place and its children; whatever it paints
        // itself is not recorded.
        d.kind = Kind::Container;
        DescribeChildren(widget, d);
    }
    return d;
}

QWidget* Build(const PlainWidget& d, QWidget* parent);

void BuildChildren(const PlainWidget& d, QWidget* into)
{
    // The returned pointers can be dropped because each child is owned by its parent `into`.
    for (const PlainWidget& child : d.children)
        Build(child, into);
}

// The rows as a plain program would hold them: one list of texts, read by the view as it paints.
class PlainTableModel : public QAbstractTableModel
{
public:
    PlainTableModel(const PlainWidget& grid, QObject* parent) : QAbstractTableModel(parent), mGrid(grid) {}

    // Items in a flat table have no children, so a valid parent must report 0 rows; the same goes
    // for columns.
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : mGrid.rows; }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : mGrid.columns; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // Other roles get an invalid value, which leaves fonts, colours and alignment to the
        // view's defaults.
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        // Same row-by-row layout as DescribeTable writes: with 3 columns, row 2, column 1 is cell
        // 2 * 3 + 1 = 7.
        return mGrid.cells.at(qsizetype(index.row()) * mGrid.columns + index.column());
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // Vertical headings come from the base class, which numbers the rows from 1.
        if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
            return QAbstractTableModel::headerData(section, orientation, role);
        return mGrid.items.value(section);
    }

private:
    // A reference and not a copy, so the description must stay alive and in place for as long as
    // the view uses this model.
    const PlainWidget& mGrid;
};

QWidget* BuildHeader(const PlainWidget& d, QWidget* parent)
{
    auto* header = new QHeaderView(Qt::Horizontal, parent);
    // setModel does not take ownership, so the header is made the model's parent. The model has
    // columns but no rows, as only headings are shown.
    auto* model = new QStandardItemModel(0, d.columns, header);
    model->setHorizontalHeaderLabels(d.items);
    header->setModel(model);
    return header;
}

QWidget* BuildTable(const PlainWidget& d, QWidget* parent)
{
    auto* view = new QTableView(parent);
    // The view owns the model as its parent. It has to be set before the widths below, because a
    // header ignores sizes for sections it does not have yet.
    view->setModel(new PlainTableModel(d, view));
    if (d.rowHeight > 0)
        view->verticalHeader()->setDefaultSectionSize(d.rowHeight);
    view->verticalHeader()->setVisible(d.rowNumbers);
    for (int c = 0; c < d.columnWidths.size(); ++c)
        view->setColumnWidth(c, d.columnWidths.at(c));
    return view;
}

// Makes the widget for the description's kind, then applies geometry and the hidden flag in one
// place. With a null parent the caller has to take ownership, as addTab, addWidget and
// BuildPlainWindow do.
QWidget* Build(const PlainWidget& d, QWidget* parent)
{
    QWidget* w = nullptr;
    switch (d.kind) {
    case Kind::Tabs: {
        auto* tabs = new QTabWidget(parent);
        // Built without a parent because addTab takes the page over; a missing title becomes an
        // empty one.
        for (size_t i = 0; i < d.children.size(); ++i)
            tabs->addTab(Build(d.children[i], nullptr), d.items.value(qsizetype(i)));
        // Set after the pages are in, since an index without a page is ignored.
        tabs->setCurrentIndex(d.currentIndex);
        w = tabs;
        break;
    }
    case Kind::TabBar: {
        auto* bar = new QTabBar(parent);
        for (const QString& text : d.items)
            bar->addTab(text);
        bar->setCurrentIndex(d.currentIndex);
        w = bar;
        break;
    }
    case Kind::Stack: {
        auto* stack = new QStackedWidget(parent);
        for (const PlainWidget& page : d.children)
            stack->addWidget(Build(page, nullptr));
        stack->setCurrentIndex(d.currentIndex);
        w = stack;
        break;
    }
    case Kind::Table:
        w = BuildTable(d, parent);
        break;
    case Kind::Header:
        w = BuildHeader(d, parent);
        break;
    case Kind::LineEdit:
        w = new QLineEdit(d.text, parent);
        break;
    case Kind::TextEdit:
        // Rich and plain editors both come back as this class, with the text alone and no
        // formatting.
        w = new QPlainTextEdit(d.text, parent);
        break;
    case Kind::ComboBox: {
        auto* combo = new QComboBox(parent);
        combo->addItems(d.items);
        combo->setCurrentIndex(d.currentIndex);
        w = combo;
        break;
    }
    case Kind::SpinBox: {
        auto* spin = new QDoubleSpinBox(parent);
        // The range must be widened first: the default ends at 99.99, so a value of 250 would be
        // cut to that.
        spin->setRange(-1e12, 1e12);
        spin->setValue(d.text.toDouble());
        w = spin;
        break;
    }
    case Kind::CheckBox: {
        auto* check = new QCheckBox(d.text, parent);
        check->setChecked(d.currentIndex == 1);
        w = check;
        break;
    }
    case Kind::RadioButton: {
        auto* radio = new QRadioButton(d.text, parent);
        radio->setChecked(d.currentIndex == 1);
        w = radio;
        break;
    }
    case Kind::PushButton:
        w = new QPushButton(d.text, parent);
        break;
    case Kind::ToolButton: {
        auto* tool = new QToolButton(parent);
        tool->setText(d.text);
        w = tool;
        break;
    }
    case Kind::ToolBar: {
        auto* bar = new QToolBar(parent);
        for (const QString& text : d.items) {
            if (text.isEmpty())
                bar->addSeparator();
            else
                bar->addAction(text);
        }
        w = bar;
        break;
    }
    case Kind::StatusBar:
        w = new QStatusBar(parent);
        BuildChildren(d, w);
        break;
    case Kind::ProgressBar: {
        auto* progress = new QProgressBar(parent);
        progress->setValue(d.currentIndex);
        w = progress;
        break;
    }
    case Kind::Label:
        w = new QLabel(d.text, parent);
        break;
    case Kind::GroupBox:
        w = new QGroupBox(d.text, parent);
        BuildChildren(d, w);
        break;
    case Kind::Splitter:
        // A widget created with a splitter as parent joins it as a pane, so the order of
        // `children` becomes the order of the panes.
        w = new QSplitter(parent);
        BuildChildren(d, w);
        break;
    case Kind::Frame:
        w = new QFrame(parent);
        BuildChildren(d, w);
        break;
    case Kind::Container:
        w = new QWidget(parent);
        BuildChildren(d, w);
        break;
    }
    // Placed where the window's layouts put its control.
    w->setGeometry(d.geometry);
    // Only hiding is done explicitly. Children appear with their parent, and setVisible(true) on a
    // page still without one would open it as a window of its own.
    if (d.hidden)
        w->setVisible(false);
    return w;
}

} // namespace

PlainWidget DescribeWindow(const QWidget& window)
{
    return Describe(window);
}

std::unique_ptr<QWidget> BuildPlainWindow(const PlainWidget& description)
{
    // The smart pointer owns the top widget alone; everything below it is deleted through Qt's
    // parent links.
    std::unique_ptr<QWidget> window(Build(description, nullptr));
    window->resize(description.geometry.size());
    return window;
}

double ShowPlainWindow(const PlainWidget& description, PlainPaint paint)
{
    // Declared outside the timed work so that closing and destroying the window do not count
    // towards the result, while building it does.
    std::unique_ptr<QWidget> window;
    const double ms = Milliseconds([&] {
        window = BuildPlainWindow(description);
        window->show();
        if (paint == PlainPaint::Events) {
            // Delivers the pending show and paint events, so the time covers the whole window.
            QApplication::processEvents();
        } else {
            // The grid with the rows, not a heading row of its own.
            QTableView* grid = nullptr;
            for (QTableView* view : window->findChildren<QTableView*>()) {
                // The strict comparison keeps the first of equals: among grids of 1, 50 and 50
                // rows, the second is chosen.
                if (!grid || view->model()->rowCount() > grid->model()->rowCount())
                    grid = view;
            }
            // grab() renders the grid into a pixmap at once, without waiting for the event loop,
            // so in this mode just the grid's painting is forced. A window without a table is
            // timed for building and showing alone.
            if (grid)
                grid->grab();
        }
    });
    window->close();
    return ms;
}
