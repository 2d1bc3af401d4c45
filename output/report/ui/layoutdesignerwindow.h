#pragma once

#include "layoutdesigner.h"
#include "layoutxml.h"

#include <QDialog>
#include <QStringList>

#include <functional>

class LayoutCanvas;
class PropertyGrid;
class QAction;
class QComboBox;
class QLabel;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace report {
class LayoutDocument;
}

// The layout designer: the page at scale with its bands and objects, a tool bar to insert,
// align and snap, the property editor of the selection (or of the page when nothing is
// selected), the datasets with their fields to drag onto a band, the layout's variables and
// datasets, undo and redo, a live preview and a save back to where the layout came from.
// Closing with unsaved changes asks first.
class LayoutDesignerWindow : public QDialog
{
    Q_OBJECT

public:
    LayoutDesignerWindow(report::ReportLayout layout, LayoutDesignRequest request, QWidget* parent = nullptr);
    ~LayoutDesignerWindow() override;

    report::LayoutDocument& Document() { return *mDocument; }
    LayoutCanvas* Canvas() const { return mCanvas; }
    // Writes the layout back to the request's file or stream; false (told) on failure.
    bool Save();
    // The preview over the caller's data; false (told) when the layout does not prepare.
    bool Preview();
    // The unsaved-change question; false when the window is to stay open.
    bool MayClose();

    void done(int result) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QAction* AddAction(const QString& objectName, const QString& text, const std::function<void()>& run);
    void BuildToolBar(class QToolBar* bar);
    void RefreshProperties();
    void PropertyEdited(const QString& key, const QVariant& value);
    void RefreshTables();
    void RefreshDataTree();
    void TablesEdited();
    QStringList DataSetNames() const;
    QStringList FieldsOf(const QString& dataSet) const;
    void InsertField(QTreeWidgetItem* item);
    void ShowStatus();

    LayoutDesignRequest mRequest;
    report::LayoutDocument* mDocument = nullptr;
    LayoutCanvas* mCanvas = nullptr;
    PropertyGrid* grdOzellikler = nullptr;
    QTreeWidget* trvVeri = nullptr;
    QTableWidget* tblDegiskenler = nullptr;
    QTableWidget* tblVeriKumeleri = nullptr;
    QComboBox* cmbBantTuru = nullptr;
    QComboBox* cmbYakinlastirma = nullptr;
    QLabel* lblDurum = nullptr;
    QStringList mDataTreeKey;    // the datasets and queries the data list shows
    bool mRefreshQueued = false;
    bool mFillingTables = false;
    bool mCloseAsked = false;
};

// The name the dialog seam knows the designer window by.
inline constexpr char16_t kLayoutDesignerFormName[] = u"TFLayoutDesigner";

// The layout of a design request: its file or bytes read keeping unknown objects; a
// missing file or empty bytes give a new layout named after the request with one A4 page.
report::LayoutResult LoadLayoutForDesign(const LayoutDesignRequest& request);

// The designer window behind the LayoutDesigner seam, shown modally through the dialog seam.
class WindowLayoutDesigner : public LayoutDesigner
{
public:
    PrintResult Design(const LayoutDesignRequest& request) override;
};
