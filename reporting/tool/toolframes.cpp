#include "toolframes.h"

#include "reportrights.h"
#include "tsorvanadb.h"

#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QSqlQuery>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

ReportListFrame::ReportListFrame(QWidget* parent) : ToolTreeFrame(parent)
{
    setObjectName(u"frmTree1"_s);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    mList = new QListWidget(this);
    mList->setObjectName(u"tlReports"_s);
    layout->addWidget(mList);
    connect(mList, &QListWidget::itemActivated, this, [this] { Q_EMIT reportActivated(); });
}

void ReportListFrame::PrepareReports(TSorvanaDB&, const QString& userG, TSorvanaDB& list, ReportCatalogue catalogue,
                                     int module)
{
    mList->clear();
    struct Entry
    {
        ReportTreeNode node;
        QString title;
    };
    QList<Entry> entries;
    list.ExecRead(u"SELECT REPORTID, [GUID], MASTERGUID, TITLE FROM RT_REPORTS WHERE MODULEID = ? "
                  u"ORDER BY ORDERNO, REPORTID"_s,
                  QVariantList{module}, [&](QSqlQuery& query) {
                      while (list.Next(query))
                          entries.append({{query.value(0).toInt(), query.value(1).toString(), query.value(2).toString()},
                                          query.value(3).toString()});
                  });
    // The master catalogue carries no site's rights.
    QSet<QString> hidden;
    if (catalogue == ReportCatalogue::Local) {
        QList<ReportTreeNode> nodes;
        for (const Entry& entry : std::as_const(entries))
            nodes.append(entry.node);
        hidden = HiddenReports(nodes, ReadReportRights(list, userG), userG);
    }
    for (const Entry& entry : std::as_const(entries)) {
        if (hidden.contains(entry.node.guid))
            continue;
        auto* item = new QListWidgetItem(entry.title, mList);
        item->setData(Qt::UserRole, entry.node.guid);
    }
    if (mList->count() > 0)
        mList->setCurrentRow(0);
}

QString ReportListFrame::GetSelectedReportUUID() const
{
    const QListWidgetItem* item = mList->currentItem();
    return item ? item->data(Qt::UserRole).toString() : QString();
}

void ReportListFrame::ReportSaved(const TSrvReportDesigner& definition)
{
    for (int i = 0; i < mList->count(); ++i) {
        if (mList->item(i)->data(Qt::UserRole).toString() == definition.ReportId)
            mList->item(i)->setText(definition.ReportCaption());
    }
}

DefinitionSummaryFrame::DefinitionSummaryFrame(QWidget* parent) : ToolDesignFrame(parent)
{
    setObjectName(u"frmDesign1"_s);
    auto* layout = new QVBoxLayout(this);
    mText = new QLabel(QString::fromUtf16(kNoDesignFrame), this);
    mText->setObjectName(u"lblDefinition"_s);
    mText->setWordWrap(true);
    mText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(mText);
    layout->addStretch();
}

bool DefinitionSummaryFrame::Load(TSrvReportDesigner& definition)
{
    mDefinition = &definition;
    mText->setText(definition.ReportCaption() + u"\n\n"_s + definition.ReportSql() + u"\n\n"_s +
                   QString::fromUtf16(kNoDesignFrame));
    return true;
}

TSrvReportTypes DefinitionSummaryFrame::GetDefaultReportType() const
{
    return mDefinition ? mDefinition->DefaultReportType() : TSrvReportTypes::tsrvRTGrid;
}

void DefinitionSummaryFrame::SetDefaultReportType(TSrvReportTypes type)
{
    if (mDefinition)
        mDefinition->SetDefaultReportType(type);
}

ToolTreeFrame* MakeToolTreeFrame(QWidget* parent)
{
    return new ReportListFrame(parent);
}

ToolDesignFrame* MakeToolDesignFrame(QWidget* parent)
{
    return new DefinitionSummaryFrame(parent);
}
