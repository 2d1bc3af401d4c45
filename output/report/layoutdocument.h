#pragma once

// A layout open for design: the layout, the selection and every change as one undoable
// command on an undo stack. It has no widgets; the designer window shows it and calls it,
// and tests drive it directly.
#include "reportlayout.h"

#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QStringList>
#include <QUndoStack>
#include <QVariant>

#include <functional>
#include <list>
#include <memory>

namespace report {

class LayoutCommand;

enum class AlignMode { Left, Right, Top, Bottom, HorizontalCenter, VerticalCenter, SameWidth, SameHeight };

// The page settings the designer edits: a page without its bands.
struct PageSettings
{
    QString name;
    double paperWidth = 210;
    double paperHeight = 297;
    bool landscape = false;
    double marginLeft = 10;
    double marginTop = 10;
    double marginRight = 10;
    double marginBottom = 10;
    bool dotMatrix = false;
    bool operator==(const PageSettings&) const = default;
};

class LayoutDocument : public QObject
{
    Q_OBJECT

public:
    explicit LayoutDocument(ReportLayout layout, QObject* parent = nullptr);
    ~LayoutDocument() override;

    const ReportLayout& Layout() const { return mLayout; }
    QUndoStack* UndoStack() { return &mUndo; }
    // A change not saved yet (undoing back to the save counts as none).
    bool Modified() const { return !mUndo.isClean(); }
    void MarkSaved() { mUndo.setClean(); }

    // Positions snap to multiples of the grid (report units) while snapping is on.
    double GridSize() const { return mGridSize; }
    void SetGridSize(double size);
    bool SnapToGrid() const { return mSnap; }
    void SetSnapToGrid(bool on) { mSnap = on; }
    double Snap(double value) const;

    // The selection: names of objects, or the name of one band.
    const QStringList& Selection() const { return mSelection; }
    void Select(const QStringList& names);
    void ToggleSelected(const QString& name);
    bool IsSelected(const QString& name) const;
    // The selected band, or the band of the first selected object; null when none.
    const ReportBand* CurrentBand() const;

    const ReportObject* Object(const QString& name) const;
    const ReportBand* Band(const QString& name) const;
    // The band holding the object `name`; null when there is none.
    const ReportBand* BandOf(const QString& objectName) const;

    // Each change below is one undo step and leaves the changed objects selected; one that
    // changes nothing pushes nothing.

    // A new object on `bandName` with the first free "<Kind><n>" name, which it returns
    // (empty when there is no such band or the kind cannot be inserted). A line runs from the
    // rect's top-left to its bottom-right.
    QString InsertObject(ObjectKind kind, const QString& bandName, const QRectF& rect,
                         const QString& text = QString());
    // A new band on the current band's page: after the current band, or else where its kind
    // prints (titles and page headers first, page footers and the summary last).
    QString InsertBand(BandKind kind, double height = 20);
    // `merge`: part of a run of key presses, undone together with the moves before it.
    void MoveSelection(const QPointF& delta, bool merge = false);
    void ResizeObject(const QString& name, const QRectF& rect);
    // To the first selected object.
    void AlignSelection(AlignMode mode);
    // Puts the selected objects' corners on the grid.
    void SnapSelection();
    void DeleteSelection();
    // Sets property `key` (ObjectPropertyKeys) of every named object that has it; false
    // when the value does not apply (an unknown key, a bad value, a name in use).
    bool SetObjectProperty(const QStringList& names, const QString& key, const QVariant& value);
    bool SetBandProperty(const QString& bandName, const QString& key, const QVariant& value);
    void SetPageSettings(int pageIndex, const PageSettings& settings);
    void SetVariables(const std::list<ReportVariable>& variables);
    void SetDataSets(const std::list<DataSetDecl>& dataSets);

Q_SIGNALS:
    void Changed();
    void SelectionChanged();

private:
    friend class LayoutCommand;
    void Applied(const QStringList& selection);
    // Pushes a change that changes something; false (and nothing pushed) otherwise.
    bool Push(std::unique_ptr<LayoutCommand> command);
    // Pushes one command that changes the selected objects' rectangles by `change`.
    void ChangeSelectedRects(const QString& title, const std::function<void(QRectF&)>& change, bool merge = false);

    ReportLayout mLayout;
    QUndoStack mUndo;
    QStringList mSelection;
    double mGridSize = 4;
    bool mSnap = true;
};

// The properties of objects and bands by key, shared by the document and the property
// editor. Values: text as QString, numbers as double, switches as bool, colours as QColor.
QStringList ObjectPropertyKeys(ObjectKind kind);
QVariant ObjectProperty(const ReportObject& object, const QString& key);
// False when the key or the value does not apply; the object is then unchanged.
bool ApplyObjectProperty(ReportObject& object, const QString& key, const QVariant& value);
QStringList BandPropertyKeys();
QVariant BandProperty(const ReportBand& band, const QString& key);
bool ApplyBandProperty(ReportBand& band, const QString& key, const QVariant& value);
PageSettings PageSettingsOf(const ReportPage& page);

// Why the memo's texts do not read ([expression] parts, the highlight condition); empty
// when they do or the object is no memo.
QString ExpressionProblem(const ReportObject& object);

// One line per page, band and object with its kind, name, place and text; for tests.
QString DumpLayout(const ReportLayout& layout);

} // namespace report
