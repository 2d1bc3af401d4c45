#pragma once

#include "chartdata.h"
#include "tfsimple.h"

#include <memory>

class QChartView;
class QComboBox;
class QLabel;
class QPrinter;
class QTabBar;
class TDataSet;

// The chart form "Grafik": the rows of a query report drawn as bars over time (a date-time
// category) or as a pie, with the category (cbXFields) and value (cbYFields) columns to
// choose, the rows as they are ("DETAY") or summed per category ("ÖZET"), and a print of
// the chart. "&Grafiği Hazırla" redraws, "&Kapat" closes.
class TFGrafik : public TFSimple
{
    Q_OBJECT

public:
    static constexpr int TabDetay = 0;
    static constexpr int TabOzet = 1;

    // `q` is the report's open query (not owned, its cursor stays); `sql` the statement
    // that filled it, which the summary wraps.
    TFGrafik(TDataSet& q, const QString& sql, QWidget* parent = nullptr);
    ~TFGrafik() override;

    QComboBox* cbXFields = nullptr;
    QComboBox* cbYFields = nullptr;
    QTabBar* tcDetayOzet = nullptr;
    QChartView* GChart = nullptr;
    QPushButton* Report = nullptr;
    // Says why nothing is drawn when the series cannot be bound.
    QLabel* lblNot = nullptr;

    // The dataset drawn now: the report's query or the summary.
    TDataSet* DataSource() const { return mSource; }
    // The series last drawn (empty with its reason when nothing could be bound).
    const ChartSeries& Drawn() const { return mDrawn; }

    void GrafikCiz();
    // Prints the chart in landscape with margins of 5 mm on `printer`; false when the
    // printer could not be started.
    bool PrintChart(QPrinter& printer);

protected:
    void FormShow() override;
    void BtnPostClick() override;
    void ReportClick();
    void tcDetayOzetChange(int index);

private:
    void FillFieldLists();

    TDataSet& mQ;
    QString mSql;
    std::unique_ptr<TDataSet> qOzet;
    TDataSet* mSource = nullptr;
    ChartSeries mDrawn;
};
