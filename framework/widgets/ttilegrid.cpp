/*
 * Shows the rows of a dataset as pages of coloured tiles and turns a tap into a move of the
 * dataset to the tapped row. Rows count from 0 while RecNo counts from 1. RowAtTile maps a tile of
 * the current page to its row, or to -1, and both painting and mouse handling rely on it. Signals
 * of the data source arrive in DataSetChanged and DataSetScrolled, which adjust mPage and the
 * pager. A tap runs from press through release to Choose, which moves the dataset before it emits
 * TileClicked.
 */
#include "ttilegrid.h"

#include "fielddisplay.h"
#include "formstyle.h"
#include "guard.h"
#include "tdataset.h"
#include "tdatasource.h"
#include "tfield.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int kTileWidth = 42;
constexpr int kTileHeight = 37;
constexpr int kGap = 4;
constexpr int kPagerHeight = 40;

// Dark text on light tiles, white on dark ones.
QColor TextColorOn(const QColor& background)
{
    // Weighted brightness from 0 to 255, in which green counts most. Pure red gives 76 and so
    // white text; yellow gives 225 and black text.
    const int luma = (background.red() * 299 + background.green() * 587 + background.blue() * 114) / 1000;
    return luma < 128 ? QColor(Qt::white) : QColor(Qt::black);
}

} // namespace

TTileGrid::TTileGrid(QWidget* parent) : QWidget(parent)
{
    // Qt does not clear the background for such a widget, so paintEvent must fill the whole
    // exposed area itself before it can return.
    setAttribute(Qt::WA_OpaquePaintEvent);
    mCaptionFont = FormFont(1.15, true);
    mSecondaryFont = FormFont(0.9);

    mPager = new QWidget(this);
    mPager->setObjectName(u"Pager"_s);
    auto* row = new QHBoxLayout(mPager);
    row->setContentsMargins(TouchSize(kGap), 0, TouchSize(kGap), 0);
    mPrior = new QToolButton(mPager);
    mPrior->setObjectName(u"btnOnceki"_s);
    mPrior->setText(u"◀ Önceki"_s);
    mNext = new QToolButton(mPager);
    mNext->setObjectName(u"btnSonraki"_s);
    mNext->setText(u"Sonraki ▶"_s);
    mPageLabel = new QLabel(mPager);
    mPageLabel->setObjectName(u"lblSayfa"_s);
    mPageLabel->setAlignment(Qt::AlignCenter);
    mPageLabel->setFont(FormFont(1.0, true));
    for (QToolButton* button : {mPrior, mNext}) {
        button->setFont(FormFont(1.0, true));
        button->setMinimumSize(TouchSize(90), TouchSize(kPagerHeight) - 4);
        // Paging by button leaves the keyboard focus where it was.
        button->setFocusPolicy(Qt::NoFocus);
    }
    row->addWidget(mPrior);
    row->addWidget(mPageLabel, 1);
    row->addWidget(mNext);
    connect(mPrior, &QToolButton::clicked, this, [this] { RunGuarded([this] { PriorPage(); }); });
    connect(mNext, &QToolButton::clicked, this, [this] { RunGuarded([this] { NextPage(); }); });
    UpdatePager();
}

void TTileGrid::SetDataSource(TDataSource* source)
{
    if (mSource.data() == source)
        return;
    mSource = source;
    Connect();
    // Set before DataSetChanged, so a new source starts on the first page and the reset itself
    // emits no PageChanged.
    mPage = 0;
    DataSetChanged();
}

TDataSet* TTileGrid::DataSet() const
{
    return mSource ? mSource->DataSet() : nullptr;
}

void TTileGrid::Connect()
{
    // The former source is cut off first; otherwise its signals would go on driving the grid after
    // a switch.
    for (const QMetaObject::Connection& connection : std::as_const(mConnections))
        disconnect(connection);
    mConnections.clear();
    TDataSource* source = mSource.data();
    if (!source)
        return;
    const auto repaint = [this] { update(); };
    // Inserted and removed rows can change the page count and take the full path, while a changed
    // record needs only a repaint. When the source is destroyed, mSource is already null, so the
    // grid falls back to its empty state.
    mConnections = {
        connect(source, &TDataSource::DataSetChanged, this, &TTileGrid::DataSetChanged),
        connect(source, &TDataSource::RowInserted, this, &TTileGrid::DataSetChanged),
        connect(source, &TDataSource::RowRemoved, this, &TTileGrid::DataSetChanged),
        connect(source, &TDataSource::DataSetScrolled, this, &TTileGrid::DataSetScrolled),
        connect(source, &TDataSource::RecordChanged, this, repaint),
        connect(source, &QObject::destroyed, this, &TTileGrid::DataSetChanged),
    };
}

void TTileGrid::SetColCount(int columns)
{
    // At least one column, since TileRect divides by this number. A new tile count changes the
    // page count, so DataSetChanged brings mPage back into range.
    mColCount = std::max(1, columns);
    DataSetChanged();
}

void TTileGrid::SetRowCount(int rows)
{
    mRowCount = std::max(1, rows);
    DataSetChanged();
}

void TTileGrid::SetCaptionField(const QString& name)
{
    mCaptionField = name;
    update();
}

void TTileGrid::SetSecondaryField(const QString& name)
{
    mSecondaryField = name;
    update();
}

void TTileGrid::SetColorField(const QString& name)
{
    mColorField = name;
    update();
}

void TTileGrid::SetColorCallback(ColorCallback callback)
{
    mColorCallback = std::move(callback);
    update();
}

void TTileGrid::SetCaptionPointSize(qreal points)
{
    // The font is rebuilt from the form's font, so zero or less returns to that size and boldness
    // has to be passed in again. A given size grows with the touch scale: if TouchSize(100) is
    // 125, 12 points become 15.
    mCaptionFont = FormFont(1.0, mCaptionBold);
    if (points > 0)
        mCaptionFont.setPointSizeF(points * TouchSize(100) / 100.0);
    update();
}

void TTileGrid::SetCaptionBold(bool bold)
{
    mCaptionBold = bold;
    mCaptionFont.setBold(bold);
    update();
}

void TTileGrid::SetSecondaryPointSize(qreal points)
{
    mSecondaryFont = FormFont(0.9);
    if (points > 0)
        mSecondaryFont.setPointSizeF(points * TouchSize(100) / 100.0);
    update();
}

void TTileGrid::SetShowCurrent(bool show)
{
    mShowCurrent = show;
    update();
}

int TTileGrid::PageCount() const
{
    const TDataSet* dataSet = DataSet();
    const int rows = dataSet && dataSet->Active() ? dataSet->RecordCount() : 0;
    // Rounds up: 25 rows on 12 tiles give (25 + 11) / 12 = 3 pages. No rows, or a closed dataset,
    // still count as one page, so PageCount() - 1 is a valid upper bound.
    return std::max(1, (rows + TilesPerPage() - 1) / TilesPerPage());
}

void TTileGrid::SetPage(int page)
{
    const int clamped = std::clamp(page, 0, PageCount() - 1);
    if (clamped == mPage)
        return;
    mPage = clamped;
    // The same tile number stands for another row on the new page, so a press begun before the
    // change must not end as a tap.
    mPressedTile = -1;
    UpdatePager();
    update();
    Q_EMIT PageChanged(mPage);
}

void TTileGrid::DataSetChanged()
{
    mPressedTile = -1;
    // A refresh (close, then open) keeps the page the user was on, as far as there still
    // is one.
    const TDataSet* dataSet = DataSet();
    // A closed dataset counts as one page, so clamping now would throw the user back to the first
    // page. mPage is left alone until the dataset opens again.
    if (mSource && dataSet && !dataSet->Active()) {
        UpdatePager();
        update();
        return;
    }
    // With fewer rows than before, the last page left is shown: from index 4, 25 rows on 12 tiles
    // leave three pages and mPage becomes 2. Without a source or dataset it becomes 0.
    const int clamped = std::clamp(mPage, 0, PageCount() - 1);
    const bool moved = clamped != mPage;
    mPage = clamped;
    UpdatePager();
    update();
    if (moved)
        Q_EMIT PageChanged(mPage);
}

void TTileGrid::DataSetScrolled()
{
    const TDataSet* dataSet = DataSet();
    const int row = dataSet && dataSet->Active() ? dataSet->RecNo() - 1 : -1;
    // Turns to the page holding the current record: with 12 tiles, RecNo 26 is row 25 and lies on
    // page index 2.
    if (row >= 0)
        SetPage(row / TilesPerPage());
    // Needed even when the page stays the same, because the frame around the current row has to
    // move.
    update();
}

void TTileGrid::UpdatePager()
{
    const TDataSet* dataSet = DataSet();
    const int pages = PageCount();
    mPrior->setEnabled(mPage > 0);
    mNext->setEnabled(mPage < pages - 1);
    mPageLabel->setText(QString::number(mPage + 1) + u" / "_s + QString::number(pages));
    const bool show = pages > 1 && dataSet && dataSet->Active();
    // isVisibleTo ignores whether the grid itself is on screen yet; isVisible would be false until
    // then and make the comparison wrong.
    if (mPager->isVisibleTo(this) != show) {
        mPager->setVisible(show);
        LayoutPager();
    }
}

void TTileGrid::LayoutPager()
{
    const int height = TouchSize(kPagerHeight);
    mPager->setGeometry(0, this->height() - height, width(), height);
}

void TTileGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayoutPager();
}

QRect TTileGrid::TileArea() const
{
    QRect area = rect();
    if (mPager->isVisibleTo(this))
        area.setBottom(area.bottom() - TouchSize(kPagerHeight));
    return area;
}

QRect TTileGrid::TileRect(int tile) const
{
    if (tile < 0 || tile >= TilesPerPage())
        return {};
    const QRect area = TileArea();
    const int gap = TouchSize(kGap);
    // There is one gap more than there are columns. With a width of 400, 4 columns and a gap of 4,
    // a tile is (400 - 20) / 4 = 95 wide and the second column starts at 4 + 99 = 103. Pixels lost
    // in the division stay free at the far edge.
    const int tileWidth = std::max(1, (area.width() - (mColCount + 1) * gap) / mColCount);
    const int tileHeight = std::max(1, (area.height() - (mRowCount + 1) * gap) / mRowCount);
    const int column = tile % mColCount;
    const int row = tile / mColCount;
    return QRect(area.left() + gap + column * (tileWidth + gap), area.top() + gap + row * (tileHeight + gap),
                 tileWidth, tileHeight);
}

int TTileGrid::RowAtTile(int tile) const
{
    const TDataSet* dataSet = DataSet();
    if (!dataSet || !dataSet->Active() || tile < 0 || tile >= TilesPerPage())
        return -1;
    const int row = mPage * TilesPerPage() + tile;
    // On the last page the tiles beyond the final row are empty and give -1.
    return row < dataSet->RecordCount() ? row : -1;
}

int TTileGrid::TileAt(const QPoint& point) const
{
    // A point in the gap between tiles belongs to none of them and gives -1.
    for (int tile = 0; tile < TilesPerPage(); ++tile) {
        if (TileRect(tile).contains(point))
            return tile;
    }
    return -1;
}

QString TTileGrid::FieldText(const QString& fieldName, int row) const
{
    const TDataSet* dataSet = DataSet();
    if (!dataSet || !dataSet->Active() || fieldName.isEmpty())
        return {};
    const TField* field = dataSet->FindField(fieldName);
    return field ? FieldDisplayText(*field, dataSet->ValueAt(row, *field)) : QString();
}

QString TTileGrid::CaptionText(int row) const
{
    return FieldText(mCaptionField, row);
}

QString TTileGrid::SecondaryText(int row) const
{
    return FieldText(mSecondaryField, row);
}

QColor TTileGrid::TileColor(int row) const
{
    const TDataSet* dataSet = DataSet();
    QColor color;
    if (dataSet && dataSet->Active() && row >= 0 && row < dataSet->RecordCount()) {
        // The callback goes before the colour field, which is not consulted while a callback is
        // set. An invalid colour from either gives the palette's button colour.
        if (mColorCallback) {
            // Painting cannot stop for a message: a failing callback gives the plain colour.
            try {
                color = mColorCallback(*dataSet, row);
            } catch (...) {
                color = QColor();
            }
        } else if (!mColorField.isEmpty()) {
            if (const TField* field = dataSet->FindField(mColorField))
                color = ColorFromValue(dataSet->ValueAt(row, *field));
        }
    }
    return color.isValid() ? color : palette().color(QPalette::Button);
}

QColor TTileGrid::ColorFromValue(const QVariant& value)
{
    if (value.isNull())
        return {};
    const QString text = value.toString().trimmed();
    bool numeric = false;
    // Strings are parsed below instead, where a leading $ marks hexadecimal digits.
    qint64 number = value.typeId() == QMetaType::QString ? 0 : value.toLongLong(&numeric);
    if (!numeric) {
        if (text.startsWith(u'$'))
            number = text.mid(1).toLongLong(&numeric, 16);
        else
            number = text.toLongLong(&numeric);
    }
    if (numeric) {
        if (number < 0 || number > 0xFFFFFF)
            return {};
        // The low byte is red and the high one blue, so 255 is red and "$FF0000" is blue. Text
        // such as "#FF0000" or "red" is no number and goes to QColor, which reads red first.
        return QColor(int(number & 0xFF), int((number >> 8) & 0xFF), int((number >> 16) & 0xFF));
    }
    const QColor named = QColor::fromString(text);
    return named.isValid() ? named : QColor();
}

QSize TTileGrid::minimumSizeHint() const
{
    const int gap = TouchSize(kGap);
    // Space for the pager is counted even while it is hidden, so the hint does not change when a
    // second page appears.
    return QSize(mColCount * (TouchSize(kTileWidth) + gap) + gap,
                 mRowCount * (TouchSize(kTileHeight) + gap) + gap + TouchSize(kPagerHeight));
}

QSize TTileGrid::sizeHint() const
{
    return minimumSizeHint() * 2;
}

void TTileGrid::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), palette().color(QPalette::Window));
    const TDataSet* dataSet = DataSet();
    if (!dataSet || !dataSet->Active())
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    const int current = dataSet->RecNo() - 1;
    const qreal radius = TouchSize(4);
    for (int tile = 0; tile < TilesPerPage(); ++tile) {
        const int row = RowAtTile(tile);
        // Rows fill the tiles in order, so every tile after the first empty one is empty too.
        if (row < 0)
            break;
        const QRect rect = TileRect(tile);
        if (!rect.intersects(event->rect()))
            continue;
        QColor fill = TileColor(row);
        if (tile == mPressedTile)
            fill = fill.darker(120);
        painter.setPen(QPen(fill.darker(140), 1));
        painter.setBrush(fill);
        // Half a pixel inwards, the outline one pixel wide falls on whole pixels and stays within
        // the tile.
        painter.drawRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
        if (mShowCurrent && row == current) {
            painter.setPen(QPen(palette().color(QPalette::Highlight), TouchSize(3)));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(QRectF(rect).adjusted(1.5, 1.5, -1.5, -1.5), radius, radius);
        }
        // Chosen from the fill as painted, so a pressed, darkened tile may switch to white text.
        painter.setPen(TextColorOn(fill));
        const QRect inner = rect.adjusted(TouchSize(2), TouchSize(2), -TouchSize(2), -TouchSize(2));
        const int flags = Qt::AlignCenter | Qt::TextWordWrap;
        // A tile without a second text gives the caption the whole tile.
        const QString secondary = SecondaryText(row);
        if (!secondary.isEmpty()) {
            // The caption gets the upper three fifths: of 50 pixels, 30 go to the caption and 20
            // to the second text.
            const int split = inner.top() + inner.height() * 3 / 5;
            painter.setFont(mCaptionFont);
            painter.drawText(QRect(inner.left(), inner.top(), inner.width(), split - inner.top()), flags,
                             CaptionText(row));
            painter.setFont(mSecondaryFont);
            painter.drawText(QRect(inner.left(), split, inner.width(), inner.bottom() - split + 1), flags,
                             secondary);
        } else {
            painter.setFont(mCaptionFont);
            painter.drawText(inner, flags, CaptionText(row));
        }
    }
}

void TTileGrid::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const int tile = TileAt(event->position().toPoint());
    // A press on an empty tile or a gap is not remembered, so its release does nothing.
    mPressedTile = RowAtTile(tile) >= 0 ? tile : -1;
    if (mPressedTile >= 0)
        update(TileRect(mPressedTile));
}

void TTileGrid::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const int pressed = mPressedTile;
    // Cleared before the repaint, so the tile returns to its normal colour even if the finger has
    // slid off it.
    mPressedTile = -1;
    if (pressed < 0)
        return;
    update(TileRect(pressed));
    // A tap counts where it ends on the tile it began on.
    if (TileAt(event->position().toPoint()) == pressed) {
        const int row = RowAtTile(pressed);
        if (row >= 0)
            Choose(row);
    }
}

void TTileGrid::Choose(int row)
{
    RunGuarded([&] {
        TDataSet* dataSet = DataSet();
        if (!dataSet || !dataSet->Active())
            return;
        // A tap on the current row does not move the dataset but is still reported as a click.
        if (dataSet->RecNo() != row + 1)
            dataSet->SetRecNo(row + 1);
        // Checked again after the move: if the dataset did not end up on the tapped row, no click
        // is emitted, so receivers find it on the row they are told about.
        if (dataSet->RecNo() == row + 1)
            Q_EMIT TileClicked(row);
    });
}
