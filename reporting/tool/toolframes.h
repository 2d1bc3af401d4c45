#pragma once

#include "reporttypes.h"
#include "tsrvreportdesigner.h"

#include <QString>
#include <QWidget>

class QListWidget;
class QLabel;
class TSorvanaDB;

// What the reporting tool's main window asks of the report tree on its page 0.
class ToolTreeFrame : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;

    // Fills the tree with the reports of `module` in the catalogue on `list` that the group
    // `userG` may see. Throws ESystemError when the catalogue cannot be read.
    virtual void PrepareReports(TSorvanaDB& data, const QString& userG, TSorvanaDB& list, ReportCatalogue catalogue,
                                int module) = 0;
    // The GUID of the selected report; empty when none is selected.
    virtual QString GetSelectedReportUUID() const = 0;
    virtual bool isLoading() const { return false; }
    virtual void FreeAll() {}
    // A definition saved in the design frame: its node shows the new title.
    virtual void ReportSaved(const TSrvReportDesigner& definition) = 0;

Q_SIGNALS:
    // A double click or Enter on a report.
    void reportActivated();
};

// What the main window asks of the design frame on its page 1.
class ToolDesignFrame : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;

    // Takes `definition` (not owned; it outlives the frame's use of it) for editing.
    virtual bool Load(TSrvReportDesigner& definition) = 0;
    virtual bool isLoading() const { return false; }
    virtual void FreeAll() {}
    virtual TSrvReportTypes GetDefaultReportType() const = 0;
    virtual void SetDefaultReportType(TSrvReportTypes type) = 0;
};

inline constexpr char16_t kNoDesignFrame[] = u"Rapor tasarım çerçevesi bu sürümde henüz yok.";

// The list of a module's reports the main window shows until the report tree is built:
// one line per report the group may see, in the catalogue's order.
class ReportListFrame : public ToolTreeFrame
{
    Q_OBJECT

public:
    explicit ReportListFrame(QWidget* parent = nullptr);
    void PrepareReports(TSorvanaDB& data, const QString& userG, TSorvanaDB& list, ReportCatalogue catalogue,
                        int module) override;
    QString GetSelectedReportUUID() const override;
    void ReportSaved(const TSrvReportDesigner& definition) override;
    QListWidget* List() const { return mList; }

private:
    QListWidget* mList = nullptr;
};

// The design frame until it is built: the definition's title and statement, and its
// default output; it says that designing is not in this version.
class DefinitionSummaryFrame : public ToolDesignFrame
{
    Q_OBJECT

public:
    explicit DefinitionSummaryFrame(QWidget* parent = nullptr);
    bool Load(TSrvReportDesigner& definition) override;
    TSrvReportTypes GetDefaultReportType() const override;
    void SetDefaultReportType(TSrvReportTypes type) override;

private:
    TSrvReportDesigner* mDefinition = nullptr;
    QLabel* mText = nullptr;
};

// The frames the main window is built with, owned by `parent`.
ToolTreeFrame* MakeToolTreeFrame(QWidget* parent);
ToolDesignFrame* MakeToolDesignFrame(QWidget* parent);
