#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QHeaderView;

// A caption over a group of columns, by field name.
struct TGridBand
{
    QString caption;
    QStringList fields;

    bool operator==(const TGridBand& other) const = default;
};

// The row of band captions above a grid's headings. Each band is drawn over its shown
// columns as the headings lie now: it follows column moves, resizes, hiding and horizontal
// scrolling, and a band whose columns were moved apart is drawn over each run of them.
class TBandHeaderView : public QWidget
{
    Q_OBJECT

public:
    // `header` is the headings the bands stand over (not owned); `columnOf` gives the
    // header's logical section of a field name, -1 when there is none.
    TBandHeaderView(QHeaderView* header, std::function<int(const QString&)> columnOf, QWidget* parent = nullptr);

    const QList<TGridBand>& Bands() const { return mBands; }
    void SetBands(const QList<TGridBand>& bands);
    void AddBand(const TGridBand& band);
    void Clear();
    // Where band `band` is drawn, in this widget's coordinates, left to right; empty when
    // none of its columns is shown.
    QList<QRect> BandRects(int band) const;
    // The sum of the band's shown columns' widths.
    int BandWidth(int band) const;

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QHeaderView* mHeader;
    std::function<int(const QString&)> mColumnOf;
    QList<TGridBand> mBands;
};
