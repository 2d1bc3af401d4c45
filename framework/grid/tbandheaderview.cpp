/*
 * Draws captions over groups of header sections. The bands are kept by field name, and BandRects
 * works out their place from the header's present state at each paint, so no position is stored
 * and a repaint is enough after a change. The constructor's connections and the filter on the
 * header's viewport ask for those repaints.
 */
#include "tbandheaderview.h"

#include <QEvent>
#include <QHeaderView>
#include <QPainter>
#include <QStyleOptionHeader>

#include <algorithm>

TBandHeaderView::TBandHeaderView(QHeaderView* header, std::function<int(const QString&)> columnOf, QWidget* parent)
    : QWidget(parent), mHeader(header), mColumnOf(std::move(columnOf))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Every change of the headings (moves, sizes, hidden columns, horizontal scrolling)
    // repaints them, so the bands are drawn again with them.
    connect(header, &QHeaderView::sectionResized, this, [this] { update(); });
    connect(header, &QHeaderView::sectionMoved, this, [this] { update(); });
    connect(header, &QHeaderView::geometriesChanged, this, [this] { update(); });
    header->viewport()->installEventFilter(this);
}

bool TBandHeaderView::eventFilter(QObject* watched, QEvent* event)
{
    // update() schedules a paint of this widget, not of the header, so the filter does not set
    // itself off. The event is passed on, and the header still paints as usual.
    if (watched == mHeader->viewport() && event->type() == QEvent::Paint)
        update();
    return QWidget::eventFilter(watched, event);
}

void TBandHeaderView::SetBands(const QList<TGridBand>& bands)
{
    mBands = bands;
    updateGeometry();
    update();
}

void TBandHeaderView::AddBand(const TGridBand& band)
{
    mBands.append(band);
    updateGeometry();
    update();
}

void TBandHeaderView::Clear()
{
    mBands.clear();
    update();
}

// Collects the visual positions of the band's shown columns, then walks from the lowest to the
// highest and joins neighbours. With columns at 1, 2 and 4, a shown column at 3 gives two
// rectangles, 1 to 2 and 4; when column 3 is hidden, the band stays in one piece.
QList<QRect> TBandHeaderView::BandRects(int band) const
{
    QList<QRect> rects;
    if (band < 0 || band >= mBands.size())
        return rects;
    QList<int> visuals;
    for (const QString& field : mBands.at(band).fields) {
        const int logical = mColumnOf(field);
        // A field without a column (-1) or with a hidden one is dropped, so the walk below starts
        // and ends on a shown column of this band.
        if (logical >= 0 && logical < mHeader->count() && !mHeader->isSectionHidden(logical))
            visuals.append(mHeader->visualIndex(logical));
    }
    if (visuals.isEmpty())
        return rects;
    std::sort(visuals.begin(), visuals.end());
    // Where the header's left edge lies in this widget.
    const int origin = mapFromGlobal(mHeader->viewport()->mapToGlobal(QPoint(0, 0))).x();
    QRect run;
    for (int visual = visuals.first(); visual <= visuals.last(); ++visual) {
        const int logical = mHeader->logicalIndex(visual);
        if (mHeader->isSectionHidden(logical))
            continue;
        if (!visuals.contains(visual)) {
            // A shown column of another band splits this one.
            if (run.isValid())
                rects.append(run);
            run = QRect();
            continue;
        }
        // sectionViewportPosition already accounts for scrolling; origin adds only the offset
        // between the two widgets.
        const QRect section(origin + mHeader->sectionViewportPosition(logical), 0, mHeader->sectionSize(logical),
                            height());
        run = run.isValid() ? run.united(section) : section;
    }
    // The walk ends on a column of the band, so the last run is still open here.
    if (run.isValid())
        rects.append(run);
    return rects;
}

// Columns of other bands lying between the runs do not count: runs of 130 and 40 pixels give 170.
int TBandHeaderView::BandWidth(int band) const
{
    int width = 0;
    for (const QRect& rect : BandRects(band))
        width += rect.width();
    return width;
}

QSize TBandHeaderView::sizeHint() const
{
    // The row is at least as high as the headings, and higher when the font needs it: headings of
    // 20 and a font of 16 give 24.
    return {mHeader->sizeHint().width(), std::max(mHeader->sizeHint().height(), fontMetrics().height() + 8)};
}

void TBandHeaderView::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    for (int band = 0; band < mBands.size(); ++band) {
        // A band split into several runs repeats its caption over each of them.
        for (const QRect& area : BandRects(band)) {
            QStyleOptionHeader option;
            option.initFrom(this);
            option.rect = area;
            option.text = mBands.at(band).caption;
            option.textAlignment = Qt::AlignCenter;
            option.orientation = Qt::Horizontal;
            option.position = QStyleOptionHeader::Middle;
            style()->drawControl(QStyle::CE_Header, &option, &painter, this);
        }
    }
}
