#pragma once

#include "tdatasource.h"

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <functional>

class QLabel;
class QToolButton;
class TDataSet;

// The tile grid of the sales screen's table map and product lists: a fixed number of
// columns and rows of large touch tiles, each showing one row of a dataset (a caption
// field and an optional second field, coloured from a field or by a callback), a page at
// a time with buttons for the previous and next pages. A tap on a tile moves the dataset
// to its row and is reported. Tiles are painted, not made of widgets, and only the rows
// of the page on screen are read, so a refresh of the data costs one repaint.
class TTileGrid : public QWidget
{
    Q_OBJECT

public:
    // The colour of the tile showing `row` (0-based among the dataset's visible rows); an
    // invalid colour, or an exception, gives the plain tile colour.
    using ColorCallback = std::function<QColor(const TDataSet& dataSet, int row)>;

    explicit TTileGrid(QWidget* parent = nullptr);

    TDataSource* DataSource() const { return mSource.data(); }
    // The source is not owned.
    void SetDataSource(TDataSource* source);
    TDataSet* DataSet() const;

    int ColCount() const { return mColCount; }
    void SetColCount(int columns);
    int RowCount() const { return mRowCount; }
    void SetRowCount(int rows);
    int TilesPerPage() const { return mColCount * mRowCount; }

    const QString& CaptionField() const { return mCaptionField; }
    void SetCaptionField(const QString& name);
    // Shown smaller below the caption; empty for none.
    const QString& SecondaryField() const { return mSecondaryField; }
    void SetSecondaryField(const QString& name);
    // A field holding the tile's colour: a colour value of the system (0x00BBGGRR) or a
    // colour name such as "#ffdddd". The callback, when set, decides instead.
    const QString& ColorField() const { return mColorField; }
    void SetColorField(const QString& name);
    void SetColorCallback(ColorCallback callback);
    // Text sizes in points (grown in BigScreenMode); 0 keeps the form's size.
    void SetCaptionPointSize(qreal points);
    // The caption is bold unless told otherwise.
    void SetCaptionBold(bool bold);
    const QFont& CaptionFont() const { return mCaptionFont; }
    void SetSecondaryPointSize(qreal points);
    // Frames the tile of the dataset's current row.
    void SetShowCurrent(bool show);

    int Page() const { return mPage; }
    int PageCount() const;
    // Clamped to the pages there are.
    void SetPage(int page);
    void NextPage() { SetPage(mPage + 1); }
    void PriorPage() { SetPage(mPage - 1); }

    // The dataset row shown by tile `tile` of the page (across, then down); -1 for an
    // empty place.
    int RowAtTile(int tile) const;
    // The tile under a point of the widget; -1 outside the tiles.
    int TileAt(const QPoint& point) const;
    QRect TileRect(int tile) const;
    QString CaptionText(int row) const;
    QString SecondaryText(int row) const;
    QColor TileColor(int row) const;

    QToolButton* PriorButton() const { return mPrior; }
    QToolButton* NextButton() const { return mNext; }
    QLabel* PageLabel() const { return mPageLabel; }

    // A colour value of the system (0x00BBGGRR, as a number or numeric text) or a colour
    // name; invalid for anything else.
    static QColor ColorFromValue(const QVariant& value);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // A tile was tapped and the dataset moved to its row.
    void TileClicked(int row);
    void PageChanged(int page);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void Connect();
    void DataSetChanged();
    void DataSetScrolled();
    void UpdatePager();
    void LayoutPager();
    QRect TileArea() const;
    void Choose(int row);
    QString FieldText(const QString& fieldName, int row) const;

    QPointer<TDataSource> mSource;
    QList<QMetaObject::Connection> mConnections;
    int mColCount = 5;
    int mRowCount = 8;
    int mPage = 0;
    int mPressedTile = -1;
    bool mShowCurrent = true;
    QString mCaptionField;
    QString mSecondaryField;
    QString mColorField;
    ColorCallback mColorCallback;
    QFont mCaptionFont;
    bool mCaptionBold = true;
    QFont mSecondaryFont;
    QWidget* mPager = nullptr;
    QToolButton* mPrior = nullptr;
    QToolButton* mNext = nullptr;
    QLabel* mPageLabel = nullptr;
};
