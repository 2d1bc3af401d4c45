#include "tfgrafik.h"

#include "dialogroutines.h"
#include "formstyle.h"
#include "guard.h"
#include "sqldialect.h"
#include "tdataset.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegendMarker>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QPrinter>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QTabBar>
#include <QToolTip>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Month names and numbers in the system's Turkish forms, whatever the process locale.
const QLocale& ChartLocale()
{
    static const QLocale locale(QLocale::Turkish, QLocale::Turkey);
    return locale;
}

} // namespace

TFGrafik::TFGrafik(TDataSet& q, const QString& sql, QWidget* parent) : TFSimple(parent), mQ(q), mSql(sql)
{
    setObjectName(u"FGrafik"_s);
    setWindowTitle(u"Grafik"_s);
    setSizeGripEnabled(true);
    mSource = &mQ;

    auto* layout = new QVBoxLayout(Panel3);
    auto* top = new QHBoxLayout;
    const auto combo = [this, top](const QString& name, const QString& caption) {
        auto* label = new QLabel(caption, Panel3);
        auto* box = new QComboBox(Panel3);
        box->setObjectName(name);
        box->setMinimumSize(TouchSize(180), TouchTarget());
        label->setBuddy(box);
        top->addWidget(label);
        top->addWidget(box);
        return box;
    };
    cbXFields = combo(u"cbXFields"_s, u"X Ekseni"_s);
    cbYFields = combo(u"cbYFields"_s, u"Y Ekseni"_s);
    top->addSpacing(TouchSize(16));
    tcDetayOzet = new QTabBar(Panel3);
    tcDetayOzet->setObjectName(u"tcDetayOzet"_s);
    tcDetayOzet->addTab(u"DETAY"_s);
    tcDetayOzet->addTab(u"ÖZET"_s);
    tcDetayOzet->setDrawBase(false);
    tcDetayOzet->setMinimumHeight(TouchTarget());
    top->addWidget(tcDetayOzet);
    top->addStretch();
    layout->addLayout(top);

    lblNot = new QLabel(Panel3);
    lblNot->setObjectName(u"lblNot"_s);
    lblNot->setStyleSheet(u"color: maroon;"_s);
    lblNot->hide();
    layout->addWidget(lblNot);

    GChart = new QChartView(Panel3);
    GChart->setObjectName(u"GChart"_s);
    GChart->setRenderHint(QPainter::Antialiasing);
    GChart->chart()->setAnimationOptions(QChart::NoAnimation);
    layout->addWidget(GChart, 1);

    BtnPost->setText(u"&Grafiği Hazırla"_s);
    BtnVazgec->setText(u"&Kapat"_s);
    Report = new QPushButton(u"&Yazdır"_s, Panel1);
    Report->setObjectName(u"Report"_s);
    Report->setAutoDefault(false);
    if (auto* bar = qobject_cast<QBoxLayout*>(Panel1->layout()))
        bar->insertWidget(bar->indexOf(BtnPost), Report);
    for (QPushButton* button : {BtnPost, BtnVazgec, Report})
        button->setMinimumSize(TouchSize(130), TouchTarget());

    // Choosing another column or page redraws at once, as the finger leaves the list.
    connect(cbXFields, &QComboBox::activated, this, [this] { RunGuarded([this] { GrafikCiz(); }); });
    connect(cbYFields, &QComboBox::activated, this, [this] { RunGuarded([this] { GrafikCiz(); }); });
    connect(tcDetayOzet, &QTabBar::currentChanged, this,
            [this](int index) { RunGuarded([this, index] { tcDetayOzetChange(index); }); });
    connect(Report, &QPushButton::clicked, this, [this] { RunGuarded([this] { ReportClick(); }); });
}

TFGrafik::~TFGrafik() = default;

void TFGrafik::FillFieldLists()
{
    cbXFields->clear();
    cbYFields->clear();
    if (!mQ.Active())
        return;
    cbXFields->addItems(ChartCategoryFields(mQ));
    cbYFields->addItems(ChartValueFields(mQ));
    cbXFields->setCurrentIndex(cbXFields->count() > 0 ? 0 : -1);
    cbYFields->setCurrentIndex(cbYFields->count() > 0 ? 0 : -1);
}

void TFGrafik::FormShow()
{
    TFSimple::FormShow();
    FillFieldLists();
    setWindowState(windowState() | Qt::WindowMaximized);
    GrafikCiz();
}

void TFGrafik::BtnPostClick()
{
    // Redraws; the form stays open.
    GrafikCiz();
}

void TFGrafik::GrafikCiz()
{
    QChart* chart = GChart->chart();
    chart->removeAllSeries();
    for (QAbstractAxis* axis : chart->axes())
        chart->removeAxis(axis);
    lblNot->hide();
    mDrawn = {};
    // A query without value columns draws nothing, and nothing needs saying.
    if (cbYFields->count() == 0 || cbXFields->count() == 0)
        return;

    mDrawn = ReadChartSeries(mSource, cbXFields->currentText(), cbYFields->currentText());
    if (!mDrawn.error.isEmpty()) {
        // A series that cannot be bound leaves the chart empty; the user is told why.
        lblNot->setText(mDrawn.error);
        lblNot->show();
        return;
    }
    std::vector<ChartPoint> points = mDrawn.points;
    if (mDrawn.dateTime) {
        std::stable_sort(points.begin(), points.end(),
                         [](const ChartPoint& a, const ChartPoint& b) { return a.when < b.when; });
        auto* set = new QBarSet(u"Bar"_s);
        set->setColor(QColor(0, 128, 255));
        QStringList labels;
        for (const ChartPoint& point : points) {
            set->append(point.value);
            // Each bar has its own category; rows of one day read the same, told apart by
            // invisible marks (a category axis merges equal names).
            QString label = ChartLocale().toString(point.when, u"dd MMM"_s);
            while (labels.contains(label))
                label += QChar(0x200B);
            labels.append(label);
        }
        auto* series = new QBarSeries;
        series->setObjectName(u"Series1"_s);
        series->append(set);
        // A value over a bar too narrow for it would read "…": many bars tell theirs by tooltip.
        const bool labelled = points.size() <= std::size_t(kChartLabelledBars);
        series->setLabelsVisible(labelled);
        series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
        series->setLabelsFormat(u"@value"_s);
        chart->addSeries(series);
        connect(set, &QBarSet::hovered, this, [this, labels, set](bool status, int index) {
            if (!status || index < 0 || index >= labels.size())
                return QToolTip::hideText();
            QToolTip::showText(QCursor::pos(),
                               u"%1: %2"_s.arg(labels[index], ChartLocale().toString(set->at(index), 'f', 2)), GChart);
        });
        auto* axisX = new QBarCategoryAxis;
        axisX->append(labels);
        if (!labelled)
            axisX->setLabelsAngle(-90);
        chart->addAxis(axisX, Qt::AlignBottom);
        series->attachAxis(axisX);
        auto* axisY = new QValueAxis;
        chart->addAxis(axisY, Qt::AlignLeft);
        series->attachAxis(axisY);
        chart->legend()->hide();
    } else {
        std::stable_sort(points.begin(), points.end(),
                         [](const ChartPoint& a, const ChartPoint& b) { return a.value < b.value; });
        auto* series = new QPieSeries;
        series->setObjectName(u"Series2"_s);
        for (const ChartPoint& point : points) {
            QPieSlice* slice = series->append(ChartLabel(point.label), point.value);
            // A shortened label shows its whole text on the slice.
            connect(slice, &QPieSlice::hovered, this, [this, text = point.label, slice](bool status) {
                if (!status)
                    return QToolTip::hideText();
                QToolTip::showText(QCursor::pos(),
                                   u"%1: %2"_s.arg(text, ChartLocale().toString(slice->value(), 'f', 2)), GChart);
            });
        }
        chart->addSeries(series);
        const QList<QPieSlice*> slices = series->slices();
        const QList<QLegendMarker*> markers = chart->legend()->markers(series);
        for (qsizetype i = 0; i < slices.size(); ++i) {
            QPieSlice* slice = slices[i];
            const QString label = slice->label();
            slice->setLabel(u"%1 %2%"_s.arg(label, ChartLocale().toString(slice->percentage() * 100, 'f', 1)));
            slice->setLabelVisible(true);
            // The legend shows each value at the right of its label.
            if (i < markers.size())
                markers[i]->setLabel(u"%1  %2"_s.arg(label, ChartLocale().toString(slice->value(), 'f', 2)));
        }
        chart->legend()->setAlignment(Qt::AlignRight);
        chart->legend()->show();
    }
}

void TFGrafik::tcDetayOzetChange(int index)
{
    if (index == TabOzet) {
        // A failing summary is reported by the database layer and leaves the page as it was.
        auto back = qScopeGuard([this] {
            const QSignalBlocker blocker(tcDetayOzet);
            tcDetayOzet->setCurrentIndex(TabDetay);
        });
        auto summary = std::make_unique<TDataSet>(mQ.Connection());
        summary->SetCommandText(ChartSummarySql(mSql, cbXFields->currentText(), cbYFields->currentText(),
                                                DialectFor(*mQ.Connection())));
        for (const QString& name : summary->ParamNames())
            summary->ParamByName(name) = mQ.ParamValue(name);
        summary->Open();
        back.dismiss();
        qOzet = std::move(summary);
        mSource = qOzet.get();
    } else {
        mSource = &mQ;
    }
    GrafikCiz();
}

bool TFGrafik::PrintChart(QPrinter& printer)
{
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setPageMargins(QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const QRect page = painter.viewport();
    GChart->render(&painter, page);
    painter.end();
    return true;
}

void TFGrafik::ReportClick()
{
    if (!Confirm(u"Grafik Yazdırılacaktır. Emin misiniz ?"_s))
        return;
    QPrinter printer(QPrinter::HighResolution);
    if (!PrintChart(printer))
        ShowMsg(u"Grafik yazdırılamadı: yazıcı açılamadı."_s);
}
