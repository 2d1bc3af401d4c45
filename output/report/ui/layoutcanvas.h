#pragma once

#include "layoutdocument.h"
#include "preparedreport.h"

#include <QPixmap>
#include <QWidget>

#include <optional>
#include <vector>

// The page of a layout drawn at scale for design: its bands one under another, each with a
// caption strip, and their objects as they print (texts unevaluated). Objects are picked,
// moved and resized with the mouse and the arrow keys; a field dropped on a band becomes a
// memo. Every change goes to the LayoutDocument.
class QPainter;

class LayoutCanvas : public QWidget
{
    Q_OBJECT

public:
    // What a click on a band does.
    enum class Tool { Select, Memo, Line, Picture };

    explicit LayoutCanvas(report::LayoutDocument& document, QWidget* parent = nullptr);

    double Scale() const { return mScale; }
    // Screen pixels per report unit, kept between 0.25 and 4.
    void SetScale(double scale);
    Tool CurrentTool() const { return mTool; }
    void SetTool(Tool tool) { mTool = tool; }
    int PageIndex() const { return mPageIndex; }
    void SetPageIndex(int index);

    // Where a band's objects start on the canvas and the band's name under a canvas point.
    QPointF BandOrigin(const QString& bandName) const;
    QString BandAt(const QPoint& point) const;
    // The widget point of a report-unit point on `bandName`.
    QPoint ToWidget(const QString& bandName, const QPointF& unit) const;
    // The topmost object under a widget point; empty when none.
    QString ObjectAt(const QPoint& point) const;
    // The design drawn as one prepared page, for the bench and tests.
    const report::PreparedPage& DesignPage() const { return mPage; }

    QSize sizeHint() const override;

    // The mime type of a dragged field: its text is "dataset.\"FIELD\"".
    static QString FieldMimeType();

Q_SIGNALS:
    void ToolUsed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    struct BandPlace
    {
        QString name;
        QString caption;
        double captionTop = 0;   // units, from the paper's top
        double top = 0;          // the band's own area
        double height = 0;
    };
    enum class Drag { None, Move, Resize, Rubber };

    void Rebuild();
    void PaintBase(QPainter& painter) const;
    const report::ReportPage* Page() const;
    QPointF ToUnits(const QPoint& point) const;
    const BandPlace* PlaceOf(const QString& bandName) const;
    QRectF ObjectRectOnPage(const QString& name) const;
    QRectF ResizeHandle() const;
    void InsertAt(const QPoint& point);

    report::LayoutDocument& mDocument;
    double mScale = 1.0;
    int mPageIndex = 0;
    Tool mTool = Tool::Select;
    report::PreparedPage mPage;
    std::vector<BandPlace> mBands;
    std::vector<QRectF> mProblems;   // memos whose texts do not read, on the page
    mutable QPixmap mCache;          // the page drawn at the present scale
    double mBandLeft = 0;
    double mBandWidth = 0;

    Drag mDrag = Drag::None;
    QPoint mPressAt;
    QPoint mDragAt;
};
