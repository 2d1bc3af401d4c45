#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QWidget;

// What a shown window holds, taken once: each control's kind, place and texts, and each list
// grid's headings and the cells it holds. Built again from plain toolkit widgets it is the
// toolkit's own cost of the same screen: the same grids, tabs, boxes and headings showing
// the same rows, with none of the system's code between.
struct PlainWidget
{
    enum class Kind
    {
        Container,
        Frame,
        GroupBox,
        Tabs,
        TabBar,
        Stack,
        Table,
        Header,
        Label,
        LineEdit,
        TextEdit,
        ComboBox,
        SpinBox,
        CheckBox,
        RadioButton,
        PushButton,
        ToolButton,
        ToolBar,
        StatusBar,
        ProgressBar,
        Splitter,
    };
    Kind kind = Kind::Container;
    QRect geometry;
    bool hidden = false;
    QString text;
    // Tab captions, a combo's items, a tool bar's actions, a grid's headings.
    QStringList items;
    int currentIndex = -1;
    int rows = 0;
    int columns = 0;
    // A grid's cells, row after row; its row height and whether its rows are numbered.
    QStringList cells;
    QList<int> columnWidths;
    int rowHeight = 0;
    bool rowNumbers = true;
    std::vector<PlainWidget> children;
};

PlainWidget DescribeWindow(const QWidget& window);

// The plain copy, made and laid out as the window was (not yet shown); its grids read their
// rows from `description`, which outlives it.
std::unique_ptr<QWidget> BuildPlainWindow(const PlainWidget& description);

// How the plain copy is painted: as the window's bench paints its window, by the events
// the show posted or by a grab of its (first) grid.
enum class PlainPaint
{
    Events,
    GrabGrid,
};

// The plain copy made, shown and painted, in milliseconds.
double ShowPlainWindow(const PlainWidget& description, PlainPaint paint = PlainPaint::Events);
