#include "layoutcanvas.h"

#include "reportengine.h"
#include "reportrender.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QSet>
#include <QUndoStack>

#include <algorithm>
#include <cmath>
#include <utility>

using namespace Qt::StringLiterals;
using report::ObjectKind;
using report::PreparedItem;

namespace {

// Grey around the paper, in screen pixels.
constexpr int kPaperMargin = 12;
// The band's caption strip and the gap under a band, in report units.
constexpr double kCaption = 14;
constexpr double kGap = 4;
// Half the side of the resize handle, in screen pixels.
constexpr double kHandle = 4;

QString BandCaption(const report::ReportBand& band)
{
    QString caption = u"%1: %2"_s.arg(report::BandKindName(band.kind), band.name);
    if (!band.dataSet.isEmpty())
        caption += u" (%1)"_s.arg(band.dataSet);
    if (!band.condition.isEmpty())
        caption += u" [%1]"_s.arg(band.condition);
    return caption;
}

// The object as the design shows it: its look and its text as written.
PreparedItem DesignItem(const report::ReportLayout& layout, const report::ReportObject& object, const QPointF& origin)
{
    PreparedItem item;
    item.name = object.name;
    switch (object.kind) {
    case ObjectKind::Memo: {
        item.kind = PreparedItem::Kind::Text;
        item.rect = object.rect.translated(origin);
        item.text = object.text;
        item.font = object.font;
        item.color = object.color;
        item.fill = object.fill;
        item.frame = object.frame;
        item.frameWidth = object.frameWidth;
        item.frameColor = object.frameColor;
        if (const report::ReportStyle* style = object.style.isEmpty() ? nullptr : layout.FindStyle(object.style)) {
            item.font = style->font;
            item.color = style->color;
            item.fill = style->fill;
            item.frame = style->frame;
            item.frameWidth = style->frameWidth;
            item.frameColor = style->frameColor;
        }
        item.hAlign = object.hAlign;
        item.vAlign = object.vAlign;
        item.wordWrap = object.wordWrap;
        break;
    }
    case ObjectKind::Line:
        item = report::LineItem(object, origin);
        break;
    case ObjectKind::Picture:
        item.kind = PreparedItem::Kind::Picture;
        item.rect = object.rect.translated(origin);
        item.picture = !object.pictureData.isEmpty() ? QImage::fromData(object.pictureData)
                       : !object.pictureFile.isEmpty() ? QImage(object.pictureFile)
                                                       : QImage();
        item.keepAspect = object.keepAspect;
        if (item.picture.isNull()) {
            item.kind = PreparedItem::Kind::Text;
            item.text = object.pictureFile.isEmpty() ? object.name : object.pictureFile;
            item.color = Qt::darkGray;
            item.frame = report::FrameAll;
            item.frameColor = Qt::lightGray;
        }
        break;
    case ObjectKind::Unknown:
        // Kept, not understood: a grey box with its element's name.
        item.kind = PreparedItem::Kind::Text;
        item.rect = object.rect.translated(origin);
        item.text = u"? "_s + (object.kept ? object.kept->name : QString());
        item.color = Qt::darkGray;
        item.fill = QColor(0xee, 0xee, 0xee);
        item.frame = report::FrameAll;
        item.frameColor = Qt::gray;
        break;
    }
    return item;
}

} // namespace

LayoutCanvas::LayoutCanvas(report::LayoutDocument& document, QWidget* parent) : QWidget(parent), mDocument(document)
{
    setObjectName(u"cnvSayfa"_s);
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    setMouseTracking(false);
    connect(&mDocument, &report::LayoutDocument::Changed, this, [this] {
        Rebuild();
        update();
    });
    connect(&mDocument, &report::LayoutDocument::SelectionChanged, this, qOverload<>(&QWidget::update));
    Rebuild();
}

QString LayoutCanvas::FieldMimeType()
{
    return u"application/x-kavix-layout-field"_s;
}

void LayoutCanvas::SetScale(double scale)
{
    mScale = std::clamp(scale, 0.25, 4.0);
    mCache = QPixmap();
    updateGeometry();
    resize(sizeHint());
    update();
}

void LayoutCanvas::SetPageIndex(int index)
{
    mPageIndex = std::clamp(index, 0, std::max(0, int(mDocument.Layout().Pages().size()) - 1));
    Rebuild();
    update();
}

const report::ReportPage* LayoutCanvas::Page() const
{
    const auto& pages = mDocument.Layout().Pages();
    if (pages.empty())
        return nullptr;
    return &*std::next(pages.begin(), std::min(mPageIndex, int(pages.size()) - 1));
}

void LayoutCanvas::Rebuild()
{
    mBands.clear();
    mProblems.clear();
    mCache = QPixmap();
    mPage = {};
    const report::ReportPage* page = Page();
    if (!page)
        return;
    const QSizeF paper = page->SizeUnits();
    mBandLeft = page->marginLeft * report::kUnitsPerMm;
    mBandWidth = page->PrintableWidth();
    double y = page->marginTop * report::kUnitsPerMm;
    for (const report::ReportBand& band : page->bands) {
        BandPlace place{band.name, BandCaption(band), y, y + kCaption, band.height};
        const QPointF origin(mBandLeft, place.top);
        for (const report::ReportObject& object : band.objects) {
            mPage.items.push_back(DesignItem(mDocument.Layout(), object, origin));
            if (object.kind == ObjectKind::Memo && !report::ExpressionProblem(object).isEmpty())
                mProblems.push_back(object.rect.translated(origin));
        }
        mBands.push_back(place);
        y = place.top + place.height + kGap;
    }
    mPage.size = QSizeF(paper.width(), std::max(paper.height(), y + page->marginBottom * report::kUnitsPerMm));
    updateGeometry();
    resize(sizeHint());
}

QSize LayoutCanvas::sizeHint() const
{
    return QSize(int(std::ceil(mPage.size.width() * mScale)) + 2 * kPaperMargin,
                 int(std::ceil(mPage.size.height() * mScale)) + 2 * kPaperMargin);
}

QPointF LayoutCanvas::ToUnits(const QPoint& point) const
{
    return QPointF(point - QPoint(kPaperMargin, kPaperMargin)) / mScale;
}

const LayoutCanvas::BandPlace* LayoutCanvas::PlaceOf(const QString& bandName) const
{
    for (const BandPlace& place : mBands) {
        if (place.name == bandName)
            return &place;
    }
    return nullptr;
}

QPointF LayoutCanvas::BandOrigin(const QString& bandName) const
{
    const BandPlace* place = PlaceOf(bandName);
    return place ? QPointF(mBandLeft, place->top) : QPointF();
}

QPoint LayoutCanvas::ToWidget(const QString& bandName, const QPointF& unit) const
{
    return ((BandOrigin(bandName) + unit) * mScale).toPoint() + QPoint(kPaperMargin, kPaperMargin);
}

QString LayoutCanvas::BandAt(const QPoint& point) const
{
    const QPointF unit = ToUnits(point);
    for (const BandPlace& place : mBands) {
        if (unit.y() >= place.captionTop && unit.y() < place.top + std::max(place.height, 2.0))
            return place.name;
    }
    return {};
}

QString LayoutCanvas::ObjectAt(const QPoint& point) const
{
    const QString bandName = BandAt(point);
    const report::ReportBand* band = mDocument.Band(bandName);
    if (!band)
        return {};
    const QPointF unit = ToUnits(point) - BandOrigin(bandName);
    const double slack = 3 / mScale;
    for (auto it = band->objects.rbegin(); it != band->objects.rend(); ++it) {
        if (it->name.isEmpty())
            continue;
        if (it->rect.normalized().adjusted(-slack, -slack, slack, slack).contains(unit))
            return it->name;
    }
    return {};
}

QRectF LayoutCanvas::ObjectRectOnPage(const QString& name) const
{
    const report::ReportObject* object = mDocument.Object(name);
    const report::ReportBand* band = mDocument.BandOf(name);
    if (!object || !band)
        return {};
    return object->rect.normalized().translated(BandOrigin(band->name));
}

QRectF LayoutCanvas::ResizeHandle() const
{
    if (mDocument.Selection().size() != 1 || !mDocument.Object(mDocument.Selection().first()))
        return {};
    const QRectF rect = ObjectRectOnPage(mDocument.Selection().first());
    const QPointF corner = rect.bottomRight() * mScale + QPointF(kPaperMargin, kPaperMargin);
    return QRectF(corner - QPointF(kHandle, kHandle), corner + QPointF(kHandle, kHandle));
}

void LayoutCanvas::PaintBase(QPainter& painter) const
{
    painter.fillRect(QRectF(QPointF(), mPage.size), Qt::white);
    // Bands: the caption strip, the area and its outline.
    QFont captionFont = font();
    captionFont.setPixelSize(9);
    painter.setFont(captionFont);
    for (const BandPlace& place : mBands) {
        const QRectF caption(mBandLeft, place.captionTop, mBandWidth, kCaption);
        painter.fillRect(caption, QColor(0xdd, 0xe8, 0xf3));
        painter.setPen(QColor(0x30, 0x40, 0x60));
        painter.drawText(caption.adjusted(3, 0, -3, 0), Qt::AlignVCenter | Qt::AlignLeft, place.caption);
        painter.setPen(QPen(QColor(0xb0, 0xc0, 0xd0), 0, Qt::DashLine));
        painter.drawRect(QRectF(mBandLeft, place.top, mBandWidth, place.height));
    }
    // Objects as they print; memos without a frame get a faint outline to be found by.
    report::PaintPage(mPage, painter);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(0xc8, 0xc8, 0xc8), 0, Qt::DotLine));
    for (const PreparedItem& item : mPage.items) {
        if (item.kind == PreparedItem::Kind::Text && item.frame == report::FrameNone)
            painter.drawRect(item.rect);
    }
    // Texts that do not read are marked red.
    painter.setPen(QPen(Qt::red, 0, Qt::SolidLine));
    for (const QRectF& problem : mProblems)
        painter.drawRect(problem.adjusted(-1, -1, 1, 1));
}

void LayoutCanvas::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0x80, 0x80, 0x80));
    if (!Page())
        return;
    // The page itself is drawn once per change; dragging only draws the selection over it.
    const qreal ratio = devicePixelRatioF();
    const QSize size = (QSizeF(mPage.size) * mScale * ratio).toSize() + QSize(1, 1);
    if (mCache.isNull() || mCache.size() != size) {
        mCache = QPixmap(size);
        mCache.setDevicePixelRatio(ratio);
        mCache.fill(QColor(0x80, 0x80, 0x80));
        QPainter base(&mCache);
        base.scale(mScale, mScale);
        PaintBase(base);
    }
    painter.drawPixmap(QPoint(kPaperMargin, kPaperMargin), mCache);
    painter.translate(kPaperMargin, kPaperMargin);
    painter.scale(mScale, mScale);

    const QStringList& selection = mDocument.Selection();
    for (const BandPlace& place : mBands) {
        if (selection.contains(place.name)) {
            painter.setPen(QPen(QColor(0x20, 0x60, 0xd0), 0, Qt::SolidLine));
            painter.drawRect(QRectF(mBandLeft, place.captionTop, mBandWidth, kCaption + place.height));
        }
    }
    // The selection, and where it goes while dragged.
    const QPointF delta = mDrag == Drag::Move ? QPointF(mDragAt - mPressAt) / mScale : QPointF();
    const QSet<QString> selected(selection.begin(), selection.end());
    const QPen solid(QColor(0x20, 0x60, 0xd0), 0, Qt::SolidLine);
    const QPen dashed(QColor(0x20, 0x60, 0xd0), 0, Qt::DashLine);
    for (const BandPlace& place : mBands) {
        const report::ReportBand* band = selected.isEmpty() ? nullptr : mDocument.Band(place.name);
        if (!band)
            continue;
        for (const report::ReportObject& object : band->objects) {
            if (!selected.contains(object.name))
                continue;
            const QRectF r = object.rect.normalized().translated(mBandLeft, place.top);
            painter.setPen(solid);
            painter.drawRect(r);
            if (!delta.isNull()) {
                painter.setPen(dashed);
                painter.drawRect(r.translated(delta));
            }
        }
    }
    if (mDrag == Drag::Resize && selection.size() == 1) {
        QRectF r = ObjectRectOnPage(selection.first());
        r.setBottomRight(r.bottomRight() + QPointF(mDragAt - mPressAt) / mScale);
        painter.setPen(QPen(QColor(0x20, 0x60, 0xd0), 0, Qt::DashLine));
        painter.drawRect(r.normalized());
    }
    painter.resetTransform();
    if (const QRectF handle = ResizeHandle(); !handle.isNull())
        painter.fillRect(handle, QColor(0x20, 0x60, 0xd0));
    if (mDrag == Drag::Rubber) {
        painter.setPen(QPen(Qt::black, 0, Qt::DotLine));
        painter.drawRect(QRect(mPressAt, mDragAt).normalized());
    }
}

void LayoutCanvas::InsertAt(const QPoint& point)
{
    const QString bandName = BandAt(point);
    if (bandName.isEmpty())
        return;
    const QPointF at = ToUnits(point) - BandOrigin(bandName);
    const QPointF top(std::max(0.0, at.x()), std::max(0.0, at.y()));
    switch (mTool) {
    case Tool::Memo: mDocument.InsertObject(ObjectKind::Memo, bandName, QRectF(top, QSizeF(100, 18))); break;
    case Tool::Line: mDocument.InsertObject(ObjectKind::Line, bandName, QRectF(top, QSizeF(100, 0))); break;
    case Tool::Picture: mDocument.InsertObject(ObjectKind::Picture, bandName, QRectF(top, QSizeF(64, 64))); break;
    case Tool::Select: break;
    }
}

void LayoutCanvas::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    setFocus();
    const QPoint point = event->position().toPoint();
    mPressAt = mDragAt = point;
    mDrag = Drag::None;
    if (mTool != Tool::Select) {
        InsertAt(point);
        mTool = Tool::Select;
        Q_EMIT ToolUsed();
        return;
    }
    const bool adding = event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier);
    if (!adding && ResizeHandle().contains(point)) {
        mDrag = Drag::Resize;
        return;
    }
    const QString object = ObjectAt(point);
    if (!object.isEmpty()) {
        if (adding)
            mDocument.ToggleSelected(object);
        else if (!mDocument.IsSelected(object))
            mDocument.Select({object});
        if (mDocument.IsSelected(object))
            mDrag = Drag::Move;
        return;
    }
    const QString band = BandAt(point);
    const QPointF unit = ToUnits(point);
    const BandPlace* place = PlaceOf(band);
    if (place && unit.y() < place->top) {
        mDocument.Select({band});
        return;
    }
    if (!adding)
        mDocument.Select({});
    mDrag = Drag::Rubber;
}

void LayoutCanvas::mouseMoveEvent(QMouseEvent* event)
{
    if (mDrag == Drag::None)
        return;
    mDragAt = event->position().toPoint();
    update();
}

void LayoutCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || mDrag == Drag::None)
        return;
    mDragAt = event->position().toPoint();
    const Drag drag = std::exchange(mDrag, Drag::None);
    const QPointF delta = QPointF(mDragAt - mPressAt) / mScale;
    if (drag == Drag::Move && (mDragAt - mPressAt).manhattanLength() >= 2) {
        mDocument.MoveSelection(delta);
    } else if (drag == Drag::Resize && !delta.isNull()) {
        const QString name = mDocument.Selection().first();
        if (const report::ReportObject* object = mDocument.Object(name)) {
            QRectF r = object->rect;
            r.setBottomRight(r.bottomRight() + delta);
            mDocument.ResizeObject(name, r);
        }
    } else if (drag == Drag::Rubber) {
        const QRectF area(ToUnits(mPressAt), ToUnits(mDragAt));
        QStringList names = (event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier))
                                ? mDocument.Selection()
                                : QStringList();
        for (const BandPlace& place : mBands) {
            const report::ReportBand* band = mDocument.Band(place.name);
            for (const report::ReportObject& object : band->objects) {
                if (!object.name.isEmpty() && !names.contains(object.name)
                    && area.normalized().intersects(object.rect.normalized().translated(mBandLeft, place.top)))
                    names.append(object.name);
            }
        }
        mDocument.Select(names);
    }
    update();
}

void LayoutCanvas::keyPressEvent(QKeyEvent* event)
{
    const double step = mDocument.SnapToGrid() ? mDocument.GridSize() : 1.0;
    QPointF delta;
    switch (event->key()) {
    case Qt::Key_Left: delta = {-step, 0}; break;
    case Qt::Key_Right: delta = {step, 0}; break;
    case Qt::Key_Up: delta = {0, -step}; break;
    case Qt::Key_Down: delta = {0, step}; break;
    case Qt::Key_Delete:
        mDocument.DeleteSelection();
        return;
    case Qt::Key_Escape:
        mDocument.Select({});
        return;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    if (!(event->modifiers() & Qt::ShiftModifier)) {
        mDocument.MoveSelection(delta, true);
        return;
    }
    // Shift with an arrow resizes every selected object, as one step.
    const QStringList names = mDocument.Selection();
    mDocument.UndoStack()->beginMacro(tr("Boyutlandır"));
    for (const QString& name : names) {
        if (const report::ReportObject* object = mDocument.Object(name)) {
            QRectF r = object->rect;
            r.setBottomRight(r.bottomRight() + delta);
            mDocument.ResizeObject(name, r);
        }
    }
    mDocument.UndoStack()->endMacro();
    mDocument.Select(names);
}

void LayoutCanvas::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasFormat(FieldMimeType()))
        event->acceptProposedAction();
}

void LayoutCanvas::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData()->hasFormat(FieldMimeType()) && !BandAt(event->position().toPoint()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void LayoutCanvas::dropEvent(QDropEvent* event)
{
    const QPoint point = event->position().toPoint();
    const QString bandName = BandAt(point);
    const QString field = QString::fromUtf8(event->mimeData()->data(FieldMimeType()));
    if (bandName.isEmpty() || field.isEmpty())
        return;
    const QPointF at = ToUnits(point) - BandOrigin(bandName);
    mDocument.InsertObject(ObjectKind::Memo, bandName, QRectF(QPointF(std::max(0.0, at.x()), std::max(0.0, at.y())), QSizeF(100, 18)),
                           u"["_s + field + u']');
    event->acceptProposedAction();
    setFocus();
}
