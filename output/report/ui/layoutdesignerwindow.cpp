#include "layoutdesignerwindow.h"

#include "dialogroutines.h"
#include "dialogs.h"
#include "eabort.h"
#include "layoutcanvas.h"
#include "layoutdocument.h"
#include "propertygrid.h"
#include "reportengine.h"
#include "reportpreview.h"
#include "tdataset.h"
#include "tfield.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QUndoStack>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <utility>

using namespace Qt::StringLiterals;
using report::ObjectKind;
using Type = PropertyItem::Type;

namespace {

// Fields dragged from the data list carry "dataset.\"FIELD\"".
class FieldTree : public QTreeWidget
{
public:
    using QTreeWidget::QTreeWidget;

protected:
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override
    {
        if (items.isEmpty() || !items.first()->parent())
            return nullptr;
        auto* data = new QMimeData;
        const QString field = items.first()->parent()->text(0) + u".\""_s + items.first()->text(0) + u'"';
        data->setData(LayoutCanvas::FieldMimeType(), field.toUtf8());
        data->setText(u"["_s + field + u']');
        return data;
    }
    QStringList mimeTypes() const override { return {LayoutCanvas::FieldMimeType()}; }
};

struct PropertyInfo
{
    const char16_t* key;
    const char16_t* caption;
    Type type;
};

// The editor's rows, in the order shown.
const PropertyInfo kObjectProperties[] = {
    {u"name", u"Ad", Type::Text},
    {u"x", u"Sol", Type::Number},
    {u"y", u"Üst", Type::Number},
    {u"width", u"Genişlik", Type::Number},
    {u"height", u"Yükseklik", Type::Number},
    {u"text", u"Metin", Type::Text},
    {u"style", u"Stil", Type::Choice},
    {u"font", u"Yazı Tipi", Type::Text},
    {u"size", u"Yazı Boyutu", Type::Number},
    {u"bold", u"Kalın", Type::Bool},
    {u"italic", u"İtalik", Type::Bool},
    {u"underline", u"Altı Çizili", Type::Bool},
    {u"color", u"Yazı Rengi", Type::Color},
    {u"fill", u"Dolgu", Type::Color},
    {u"frame", u"Çerçeve", Type::Choice},
    {u"frameWidth", u"Çerçeve Kalınlığı", Type::Number},
    {u"frameColor", u"Çerçeve Rengi", Type::Color},
    {u"align", u"Yatay Hizalama", Type::Choice},
    {u"valign", u"Dikey Hizalama", Type::Choice},
    {u"wordWrap", u"Satır Kaydır", Type::Bool},
    {u"autoHeight", u"Otomatik Yükseklik", Type::Bool},
    {u"format", u"Biçim", Type::Text},
    {u"hideZeros", u"Sıfırları Gizle", Type::Bool},
    {u"highlight", u"Vurgu Koşulu", Type::Text},
    {u"highlightColor", u"Vurgu Rengi", Type::Color},
    {u"highlightFill", u"Vurgu Dolgusu", Type::Color},
    {u"highlightBold", u"Vurgu Kalın", Type::Bool},
    {u"lineWidth", u"Çizgi Kalınlığı", Type::Number},
    {u"lineColor", u"Çizgi Rengi", Type::Color},
    {u"file", u"Resim Dosyası", Type::Text},
    {u"stretch", u"Sığdır", Type::Bool},
    {u"keepAspect", u"Oranı Koru", Type::Bool},
    {u"visible", u"Görünür", Type::Bool},
    {u"tag", u"Etiket", Type::Text},
};

const PropertyInfo kBandProperties[] = {
    {u"name", u"Ad", Type::Text},
    {u"kind", u"Bant Türü", Type::Choice},
    {u"height", u"Yükseklik", Type::Number},
    {u"dataset", u"Veri Kümesi", Type::Choice},
    {u"condition", u"Grup Koşulu", Type::Text},
    {u"stretch", u"Uzayabilir", Type::Bool},
    {u"visible", u"Görünür", Type::Bool},
    {u"startNewPage", u"Yeni Sayfada Başla", Type::Bool},
    {u"printOnFirstPage", u"İlk Sayfada Bas", Type::Bool},
};

const QStringList kBandKindNames{u"ReportTitle"_s, u"PageHeader"_s,  u"Header"_s,      u"GroupHeader"_s,
                                 u"MasterData"_s,  u"DetailData"_s,  u"GroupFooter"_s, u"Footer"_s,
                                 u"ReportSummary"_s, u"PageFooter"_s};

PropertyItem Row(const QString& key, const QString& caption, Type type, const QVariant& value,
                 const QStringList& choices = {})
{
    PropertyItem item;
    item.key = key;
    item.caption = caption;
    item.type = type;
    item.value = value;
    item.choices = choices;
    return item;
}

QStringList ChoicesOf(const QString& key)
{
    if (key == u"align"_s)
        return {u"left"_s, u"center"_s, u"right"_s, u"justify"_s};
    if (key == u"valign"_s)
        return {u"top"_s, u"center"_s, u"bottom"_s};
    if (key == u"frame"_s)
        return {QString(), u"all"_s, u"left"_s, u"top"_s, u"right"_s, u"bottom"_s, u"top bottom"_s, u"left right"_s};
    if (key == u"kind"_s)
        return kBandKindNames;
    return {};
}

QTableWidget* NameValueTable(QWidget* parent, const QString& objectName, const QString& second)
{
    auto* table = new QTableWidget(0, 2, parent);
    table->setObjectName(objectName);
    table->setHorizontalHeaderLabels({u"Ad"_s, second});
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->hide();
    return table;
}

// A tab of `table` with "Ekle" and "Sil" under it, named `buttonBase` + "Ekle" / "Sil".
std::pair<QPushButton*, QPushButton*> AddTablePage(QTabWidget* tabs, const QString& caption, QTableWidget* table,
                                                   const QString& buttonBase)
{
    auto* page = new QWidget(tabs);
    table->setParent(page);
    auto* add = new QPushButton(u"Ekle"_s, page);
    add->setObjectName(buttonBase + u"Ekle"_s);
    auto* remove = new QPushButton(u"Sil"_s, page);
    remove->setObjectName(buttonBase + u"Sil"_s);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(table);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(remove);
    layout->addLayout(buttons);
    tabs->addTab(page, caption);
    return {add, remove};
}

} // namespace

report::LayoutResult LoadLayoutForDesign(const LayoutDesignRequest& request)
{
    const auto fresh = [&request] {
        report::LayoutResult result;
        result.layout.emplace();
        result.layout->SetName(request.title.isEmpty() ? QFileInfo(request.filePath).fileName() : request.title);
        result.layout->AddPage();
        return result;
    };
    if (!request.filePath.isEmpty()) {
        if (!QFileInfo(request.filePath).exists())
            return fresh();
        return report::LayoutFromFile(request.filePath, report::LayoutReadMode::KeepUnknown);
    }
    if (request.bytes.trimmed().isEmpty())
        return fresh();
    return report::LayoutFromXml(request.bytes, report::LayoutReadMode::KeepUnknown);
}

LayoutDesignerWindow::LayoutDesignerWindow(report::ReportLayout layout, LayoutDesignRequest request, QWidget* parent)
    : QDialog(parent), mRequest(std::move(request))
{
    setObjectName(QString::fromUtf16(kLayoutDesignerFormName));
    const QString name = !mRequest.title.isEmpty() ? mRequest.title
                         : !mRequest.filePath.isEmpty() ? QFileInfo(mRequest.filePath).fileName()
                                                       : layout.Name();
    setWindowTitle(u"Rapor Tasarımı - %1"_s.arg(name));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    mDocument = new report::LayoutDocument(std::move(layout), this);

    auto* toolBar = new QToolBar(this);
    toolBar->setObjectName(u"tbTasarim"_s);
    mCanvas = new LayoutCanvas(*mDocument);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(u"scrSayfa"_s);
    scroll->setWidget(mCanvas);
    scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scroll->setBackgroundRole(QPalette::Dark);
    BuildToolBar(toolBar);

    auto* side = new QTabWidget(this);
    side->setObjectName(u"tabYan"_s);
    grdOzellikler = new PropertyGrid(side);
    grdOzellikler->setObjectName(u"grdOzellikler"_s);
    side->addTab(grdOzellikler, u"Özellikler"_s);

    trvVeri = new FieldTree(side);
    trvVeri->setObjectName(u"trvVeri"_s);
    trvVeri->setHeaderLabel(u"Veri Kümeleri ve Alanlar"_s);
    trvVeri->setDragEnabled(true);
    trvVeri->setDragDropMode(QAbstractItemView::DragOnly);
    side->addTab(trvVeri, u"Veri"_s);

    const auto [btnDegiskenEkle, btnDegiskenSil] =
        AddTablePage(side, u"Değişkenler"_s, tblDegiskenler = NameValueTable(side, u"tblDegiskenler"_s, u"İfade"_s),
                     u"btnDegisken"_s);
    const auto [btnVeriKumesiEkle, btnVeriKumesiSil] =
        AddTablePage(side, u"Veri Kümeleri"_s, tblVeriKumeleri = NameValueTable(side, u"tblVeriKumeleri"_s, u"SQL"_s),
                     u"btnVeriKumesi"_s);

    lblDurum = new QLabel(this);
    lblDurum->setObjectName(u"lblDurum"_s);

    auto* splitter = new QSplitter(this);
    splitter->addWidget(side);
    splitter->addWidget(scroll);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({300, 800});
    auto* layoutBox = new QVBoxLayout(this);
    layoutBox->setContentsMargins(2, 2, 2, 2);
    layoutBox->addWidget(toolBar);
    layoutBox->addWidget(splitter, 1);
    layoutBox->addWidget(lblDurum);
    resize(1200, 800);

    connect(grdOzellikler, &PropertyGrid::Edited, this, &LayoutDesignerWindow::PropertyEdited);
    connect(trvVeri, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) { InsertField(item); });
    const auto queueRefresh = [this] {
        if (std::exchange(mRefreshQueued, true))
            return;
        // After the edit that caused it has finished with the grid's editor.
        QTimer::singleShot(0, this, [this] {
            mRefreshQueued = false;
            RefreshProperties();
            ShowStatus();
        });
    };
    connect(mDocument, &report::LayoutDocument::SelectionChanged, this, queueRefresh);
    connect(mDocument, &report::LayoutDocument::Changed, this, queueRefresh);
    connect(mDocument, &report::LayoutDocument::Changed, this, [this] {
        RefreshTables();
        RefreshDataTree();
    });
    connect(tblDegiskenler, &QTableWidget::itemChanged, this, [this] { TablesEdited(); });
    connect(tblVeriKumeleri, &QTableWidget::itemChanged, this, [this] { TablesEdited(); });
    connect(btnDegiskenEkle, &QPushButton::clicked, this, [this] {
        std::list<report::ReportVariable> variables = mDocument->Layout().Variables();
        int n = 1;
        while (mDocument->Layout().VariableExists(u"Degisken%1"_s.arg(n)))
            ++n;
        variables.push_back({u"Degisken%1"_s.arg(n), u"''"_s});
        mDocument->SetVariables(variables);
    });
    connect(btnDegiskenSil, &QPushButton::clicked, this, [this] {
        const int row = tblDegiskenler->currentRow();
        std::list<report::ReportVariable> variables = mDocument->Layout().Variables();
        if (row < 0 || row >= int(variables.size()))
            return;
        variables.erase(std::next(variables.begin(), row));
        mDocument->SetVariables(variables);
    });
    connect(btnVeriKumesiEkle, &QPushButton::clicked, this, [this] {
        std::list<report::DataSetDecl> dataSets = mDocument->Layout().DataSets();
        int n = 1;
        while (mDocument->Layout().FindDataSet(u"VeriKumesi%1"_s.arg(n)))
            ++n;
        dataSets.push_back({u"VeriKumesi%1"_s.arg(n), QString()});
        mDocument->SetDataSets(dataSets);
    });
    connect(btnVeriKumesiSil, &QPushButton::clicked, this, [this] {
        const int row = tblVeriKumeleri->currentRow();
        std::list<report::DataSetDecl> dataSets = mDocument->Layout().DataSets();
        if (row < 0 || row >= int(dataSets.size()))
            return;
        dataSets.erase(std::next(dataSets.begin(), row));
        mDocument->SetDataSets(dataSets);
    });

    RefreshTables();
    RefreshDataTree();
    RefreshProperties();
    ShowStatus();
    mCanvas->setFocus();
}

LayoutDesignerWindow::~LayoutDesignerWindow() = default;

QAction* LayoutDesignerWindow::AddAction(const QString& objectName, const QString& text, const std::function<void()>& run)
{
    auto* action = new QAction(text, this);
    action->setObjectName(objectName);
    if (run)
        connect(action, &QAction::triggered, this, [run] { run(); });
    return action;
}

void LayoutDesignerWindow::BuildToolBar(QToolBar* bar)
{
    using report::AlignMode;
    QAction* save = AddAction(u"actKaydet"_s, u"Kaydet"_s, [this] { Save(); });
    save->setShortcut(QKeySequence::Save);
    bar->addAction(save);
    QAction* undo = mDocument->UndoStack()->createUndoAction(this, u"Geri Al"_s);
    undo->setObjectName(u"actGeriAl"_s);
    undo->setShortcut(QKeySequence::Undo);
    QAction* redo = mDocument->UndoStack()->createRedoAction(this, u"Yinele"_s);
    redo->setObjectName(u"actYinele"_s);
    redo->setShortcut(QKeySequence::Redo);
    bar->addAction(undo);
    bar->addAction(redo);
    bar->addSeparator();
    const auto tool = [this](LayoutCanvas::Tool t) {
        return [this, t] {
            mCanvas->SetTool(t);
            lblDurum->setText(u"Eklemek için bir bandın üzerine tıklayın."_s);
        };
    };
    bar->addAction(AddAction(u"actMetin"_s, u"Metin"_s, tool(LayoutCanvas::Tool::Memo)));
    bar->addAction(AddAction(u"actCizgi"_s, u"Çizgi"_s, tool(LayoutCanvas::Tool::Line)));
    bar->addAction(AddAction(u"actResim"_s, u"Resim"_s, tool(LayoutCanvas::Tool::Picture)));
    cmbBantTuru = new QComboBox(bar);
    cmbBantTuru->setObjectName(u"cmbBantTuru"_s);
    cmbBantTuru->addItems(kBandKindNames);
    cmbBantTuru->setCurrentText(u"MasterData"_s);
    bar->addWidget(cmbBantTuru);
    bar->addAction(AddAction(u"actBantEkle"_s, u"Bant Ekle"_s, [this] {
        if (const std::optional<report::BandKind> kind = report::BandKindFromName(cmbBantTuru->currentText()))
            mDocument->InsertBand(*kind);
    }));
    bar->addAction(AddAction(u"actSil"_s, u"Sil"_s, [this] { mDocument->DeleteSelection(); }));
    bar->addSeparator();
    const std::pair<const char16_t*, std::pair<const char16_t*, AlignMode>> aligns[] = {
        {u"actSolaHizala", {u"Sola Hizala", AlignMode::Left}},
        {u"actSagaHizala", {u"Sağa Hizala", AlignMode::Right}},
        {u"actUsteHizala", {u"Üste Hizala", AlignMode::Top}},
        {u"actAltaHizala", {u"Alta Hizala", AlignMode::Bottom}},
        {u"actYatayOrtala", {u"Yatay Ortala", AlignMode::HorizontalCenter}},
        {u"actDikeyOrtala", {u"Dikey Ortala", AlignMode::VerticalCenter}},
        {u"actAyniGenislik", {u"Aynı Genişlik", AlignMode::SameWidth}},
        {u"actAyniYukseklik", {u"Aynı Yükseklik", AlignMode::SameHeight}},
    };
    for (const auto& [objectName, align] : aligns) {
        const AlignMode mode = align.second;
        bar->addAction(AddAction(QString::fromUtf16(objectName), QString::fromUtf16(align.first),
                                 [this, mode] { mDocument->AlignSelection(mode); }));
    }
    QAction* grid = AddAction(u"actIzgara"_s, u"Izgaraya Yapış"_s, {});
    grid->setCheckable(true);
    grid->setChecked(mDocument->SnapToGrid());
    connect(grid, &QAction::toggled, this, [this](bool on) { mDocument->SetSnapToGrid(on); });
    bar->addAction(grid);
    bar->addAction(AddAction(u"actIzgarayaHizala"_s, u"Izgaraya Hizala"_s, [this] { mDocument->SnapSelection(); }));
    bar->addSeparator();
    cmbYakinlastirma = new QComboBox(bar);
    cmbYakinlastirma->setObjectName(u"cmbYakinlastirma"_s);
    for (int percent : {50, 75, 100, 125, 150, 200})
        cmbYakinlastirma->addItem(u"%"_s + QString::number(percent), percent);
    cmbYakinlastirma->setCurrentIndex(2);
    connect(cmbYakinlastirma, &QComboBox::currentIndexChanged, this,
            [this] { mCanvas->SetScale(cmbYakinlastirma->currentData().toInt() / 100.0); });
    bar->addWidget(cmbYakinlastirma);
    bar->addAction(AddAction(u"actSayfaAyarlari"_s, u"Sayfa Ayarları"_s, [this] { mDocument->Select({}); }));
    bar->addAction(AddAction(u"actOnizle"_s, u"Önizle"_s, [this] { Preview(); }));
    bar->addAction(AddAction(u"actKapat"_s, u"Kapat"_s, [this] { close(); }));
    // Arrow keys and Delete belong to the page, whatever has the focus inside it.
    for (QAction* action : bar->actions())
        action->setShortcutContext(Qt::WindowShortcut);
}

QStringList LayoutDesignerWindow::DataSetNames() const
{
    QStringList names;
    for (const report::DataSetDecl& d : mDocument->Layout().DataSets())
        names << d.name;
    QStringList bound = mRequest.dataSets.keys();
    bound.sort();
    for (const QString& name : bound) {
        if (!mDocument->Layout().FindDataSet(name) && mRequest.dataSets.value(name))
            names << name;
    }
    return names;
}

QStringList LayoutDesignerWindow::FieldsOf(const QString& dataSet) const
{
    QStringList fields;
    const auto namesOf = [&fields](const TDataSet& data) {
        for (const TField* field : data.Fields())
            fields << field->FieldName();
    };
    TDataSet* bound = nullptr;
    for (auto it = mRequest.dataSets.begin(); it != mRequest.dataSets.end(); ++it) {
        if (report::LayoutNameKey(it.key()) == report::LayoutNameKey(dataSet))
            bound = it.value();
    }
    if (bound) {
        namesOf(*bound);
        return fields;
    }
    const report::DataSetDecl* declared = mDocument->Layout().FindDataSet(dataSet);
    if (!declared || declared->sql.trimmed().isEmpty() || !mRequest.connection)
        return fields;
    // The layout's own query, run the way the engine runs it: through the connection's
    // rewriter. One that fails simply lists no fields.
    try {
        TDataSet query(mRequest.connection);
        query.SetCommandText(declared->sql);
        query.Open();
        namesOf(query);
        query.Close();
    } catch (const ESystemError&) {
        fields.clear();
    }
    return fields;
}

void LayoutDesignerWindow::RefreshDataTree()
{
    QStringList expanded;
    for (int i = 0; i < trvVeri->topLevelItemCount(); ++i) {
        if (trvVeri->topLevelItem(i)->isExpanded())
            expanded << trvVeri->topLevelItem(i)->text(0);
    }
    const QStringList names = DataSetNames();
    // Queries are run again only when a dataset or its query changed.
    QStringList key = names;
    for (const report::DataSetDecl& d : mDocument->Layout().DataSets())
        key << d.sql;
    if (key == mDataTreeKey && trvVeri->topLevelItemCount() > 0)
        return;
    mDataTreeKey = key;
    trvVeri->clear();
    for (const QString& name : names) {
        auto* item = new QTreeWidgetItem(trvVeri, {name});
        item->setFlags(Qt::ItemIsEnabled);
        for (const QString& field : FieldsOf(name)) {
            auto* child = new QTreeWidgetItem(item, {field});
            child->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
        }
        item->setExpanded(expanded.isEmpty() || expanded.contains(name));
    }
}

void LayoutDesignerWindow::InsertField(QTreeWidgetItem* item)
{
    if (!item || !item->parent())
        return;
    const report::ReportBand* band = mDocument->CurrentBand();
    if (!band) {
        lblDurum->setText(u"Önce bir bant seçin ya da alanı bir bandın üzerine sürükleyin."_s);
        return;
    }
    double bottom = 0;
    for (const report::ReportObject& object : band->objects)
        bottom = std::max(bottom, object.rect.normalized().bottom());
    const double y = bottom + 18 <= band->height ? bottom : 0;
    mDocument->InsertObject(ObjectKind::Memo, band->name, QRectF(0, y, 100, 18),
                            u"[%1.\"%2\"]"_s.arg(item->parent()->text(0), item->text(0)));
}

void LayoutDesignerWindow::RefreshTables()
{
    mFillingTables = true;
    const auto fill = [](QTableWidget* table, const QList<std::pair<QString, QString>>& rows) {
        table->setRowCount(int(rows.size()));
        for (int row = 0; row < rows.size(); ++row) {
            table->setItem(row, 0, new QTableWidgetItem(rows[row].first));
            table->setItem(row, 1, new QTableWidgetItem(rows[row].second));
        }
    };
    QList<std::pair<QString, QString>> variables;
    for (const report::ReportVariable& v : mDocument->Layout().Variables())
        variables.append({v.name, v.expression});
    QList<std::pair<QString, QString>> dataSets;
    for (const report::DataSetDecl& d : mDocument->Layout().DataSets())
        dataSets.append({d.name, d.sql});
    fill(tblDegiskenler, variables);
    fill(tblVeriKumeleri, dataSets);
    mFillingTables = false;
}

void LayoutDesignerWindow::TablesEdited()
{
    if (mFillingTables)
        return;
    const auto rows = [](QTableWidget* table) {
        QList<std::pair<QString, QString>> list;
        for (int row = 0; row < table->rowCount(); ++row) {
            const QTableWidgetItem* name = table->item(row, 0);
            const QTableWidgetItem* value = table->item(row, 1);
            list.append({name ? name->text().trimmed() : QString(), value ? value->text() : QString()});
        }
        return list;
    };
    std::list<report::ReportVariable> variables;
    QStringList seen;
    for (const auto& [name, expression] : rows(tblDegiskenler)) {
        if (name.isEmpty() || seen.contains(report::LayoutNameKey(name))) {
            lblDurum->setText(u"Değişken adı boş ya da iki kez kullanılmış: %1"_s.arg(name));
            QTimer::singleShot(0, this, [this] { RefreshTables(); });
            return;
        }
        seen << report::LayoutNameKey(name);
        variables.push_back({name, expression});
    }
    std::list<report::DataSetDecl> dataSets;
    seen.clear();
    for (const auto& [name, sql] : rows(tblVeriKumeleri)) {
        if (name.isEmpty() || seen.contains(report::LayoutNameKey(name))) {
            lblDurum->setText(u"Veri kümesi adı boş ya da iki kez kullanılmış: %1"_s.arg(name));
            QTimer::singleShot(0, this, [this] { RefreshTables(); });
            return;
        }
        seen << report::LayoutNameKey(name);
        dataSets.push_back({name, sql});
    }
    const auto sameVariables = [&] {
        const auto& now = mDocument->Layout().Variables();
        return std::equal(now.begin(), now.end(), variables.begin(), variables.end(),
                          [](const auto& a, const auto& b) { return a.name == b.name && a.expression == b.expression; });
    };
    const auto sameDataSets = [&] {
        const auto& now = mDocument->Layout().DataSets();
        return std::equal(now.begin(), now.end(), dataSets.begin(), dataSets.end(),
                          [](const auto& a, const auto& b) { return a.name == b.name && a.sql == b.sql; });
    };
    // The tables are rebuilt by the change itself, so it runs after this edit is done.
    if (!sameVariables())
        QTimer::singleShot(0, this, [this, variables] { mDocument->SetVariables(variables); });
    if (!sameDataSets())
        QTimer::singleShot(0, this, [this, dataSets] { mDocument->SetDataSets(dataSets); });
}

void LayoutDesignerWindow::RefreshProperties()
{
    QList<PropertyItem> rows;
    const QStringList& selection = mDocument->Selection();
    const report::ReportBand* band = selection.size() == 1 ? mDocument->Band(selection.first()) : nullptr;
    if (selection.isEmpty()) {
        const auto& pages = mDocument->Layout().Pages();
        const report::PageSettings page = report::PageSettingsOf(pages.front());
        rows = {
            Row(u"page.name"_s, u"Sayfa Adı"_s, Type::Text, page.name),
            Row(u"page.width"_s, u"Kâğıt Genişliği (mm)"_s, Type::Number, page.paperWidth),
            Row(u"page.height"_s, u"Kâğıt Yüksekliği (mm)"_s, Type::Number, page.paperHeight),
            Row(u"page.orientation"_s, u"Yön"_s, Type::Choice, page.landscape ? u"Yatay"_s : u"Dikey"_s,
                {u"Dikey"_s, u"Yatay"_s}),
            Row(u"page.marginLeft"_s, u"Sol Kenar (mm)"_s, Type::Number, page.marginLeft),
            Row(u"page.marginTop"_s, u"Üst Kenar (mm)"_s, Type::Number, page.marginTop),
            Row(u"page.marginRight"_s, u"Sağ Kenar (mm)"_s, Type::Number, page.marginRight),
            Row(u"page.marginBottom"_s, u"Alt Kenar (mm)"_s, Type::Number, page.marginBottom),
            Row(u"page.dotMatrix"_s, u"Nokta Vuruşlu"_s, Type::Bool, page.dotMatrix),
        };
    } else if (band) {
        for (const PropertyInfo& info : kBandProperties) {
            const QString key = QString::fromUtf16(info.key);
            PropertyItem item = Row(key, QString::fromUtf16(info.caption), info.type, report::BandProperty(*band, key));
            item.choices = key == u"dataset"_s ? QStringList{QString()} + DataSetNames() : ChoicesOf(key);
            item.freeChoice = key == u"dataset"_s;
            rows << item;
        }
    } else {
        std::vector<const report::ReportObject*> objects;
        for (const QString& name : selection) {
            if (const report::ReportObject* object = mDocument->Object(name))
                objects.push_back(object);
        }
        if (objects.size() == 1 && objects.front()->kind == ObjectKind::Unknown) {
            const report::ReportObject& o = *objects.front();
            rows = {Row(u"name"_s, u"Ad"_s, Type::Text, o.name),
                    Row(u"kind"_s, u"Tür"_s, Type::Text,
                        u"Bilinmeyen nesne <%1>"_s.arg(o.kept ? o.kept->name : QString()))};
            for (PropertyItem& row : rows)
                row.readOnly = true;
        }
        for (const PropertyInfo& info : kObjectProperties) {
            const QString key = QString::fromUtf16(info.key);
            if (objects.empty() || (key == u"name"_s && objects.size() > 1))
                continue;
            const bool common = std::all_of(objects.begin(), objects.end(), [&key](const report::ReportObject* o) {
                return report::ObjectPropertyKeys(o->kind).contains(key);
            });
            if (!common)
                continue;
            PropertyItem item =
                Row(key, QString::fromUtf16(info.caption), info.type, report::ObjectProperty(*objects.front(), key));
            item.mixed = std::any_of(objects.begin(), objects.end(), [&](const report::ReportObject* o) {
                return report::ObjectProperty(*o, key) != item.value;
            });
            item.choices = ChoicesOf(key);
            if (key == u"style"_s) {
                item.choices = {QString()};
                for (const report::ReportStyle& style : mDocument->Layout().Styles())
                    item.choices << style.name;
            }
            rows << item;
        }
    }
    grdOzellikler->SetProperties(rows);
}

void LayoutDesignerWindow::PropertyEdited(const QString& key, const QVariant& value)
{
    bool applied = false;
    const QStringList selection = mDocument->Selection();
    if (key.startsWith(u"page."_s)) {
        report::PageSettings page = report::PageSettingsOf(mDocument->Layout().Pages().front());
        const QString field = key.mid(5);
        const double number = value.toDouble();
        applied = true;
        if (field == u"name"_s)
            page.name = value.toString();
        else if (field == u"orientation"_s)
            page.landscape = value.toString() == u"Yatay"_s;
        else if (field == u"dotMatrix"_s)
            page.dotMatrix = value.toBool();
        else if (field == u"width"_s || field == u"height"_s)
            applied = number > 0 && ((field == u"width"_s ? page.paperWidth : page.paperHeight) = number) > 0;
        else if (number < 0)
            applied = false;
        else if (field == u"marginLeft"_s)
            page.marginLeft = number;
        else if (field == u"marginTop"_s)
            page.marginTop = number;
        else if (field == u"marginRight"_s)
            page.marginRight = number;
        else if (field == u"marginBottom"_s)
            page.marginBottom = number;
        if (applied)
            mDocument->SetPageSettings(0, page);
    } else if (selection.size() == 1 && mDocument->Band(selection.first())) {
        applied = mDocument->SetBandProperty(selection.first(), key, value);
    } else {
        applied = mDocument->SetObjectProperty(selection, key, value);
    }
    if (!applied) {
        lblDurum->setText(u"Geçersiz değer: %1"_s.arg(value.toString()));
        QTimer::singleShot(0, this, [this] { RefreshProperties(); });
    }
}

void LayoutDesignerWindow::ShowStatus()
{
    const QStringList& selection = mDocument->Selection();
    QStringList problems;
    for (const QString& name : selection) {
        if (const report::ReportObject* object = mDocument->Object(name)) {
            const QString problem = report::ExpressionProblem(*object);
            if (!problem.isEmpty())
                problems << name + u": "_s + problem;
        }
    }
    if (!problems.isEmpty()) {
        lblDurum->setText(problems.join(u"; "_s));
        lblDurum->setStyleSheet(u"color: red"_s);
        return;
    }
    lblDurum->setStyleSheet(QString());
    if (selection.size() == 1) {
        if (const report::ReportObject* object = mDocument->Object(selection.first())) {
            const QRectF r = object->rect;
            lblDurum->setText(u"%1  Sol %2  Üst %3  Genişlik %4  Yükseklik %5"_s.arg(object->name)
                                  .arg(r.x())
                                  .arg(r.y())
                                  .arg(r.width())
                                  .arg(r.height()));
            return;
        }
    }
    lblDurum->setText(selection.size() > 1 ? u"%1 nesne seçili"_s.arg(selection.size()) : QString());
}

bool LayoutDesignerWindow::Save()
{
    const QByteArray bytes = report::LayoutToXml(mDocument->Layout());
    QString error;
    if (!mRequest.filePath.isEmpty())
        error = report::LayoutToFile(mDocument->Layout(), mRequest.filePath);
    else if (mRequest.save)
        error = mRequest.save(bytes);
    else
        error = u"Tasarımın kaydedileceği yer yok."_s;
    if (!error.isEmpty()) {
        ShowMsg(error);
        return false;
    }
    mDocument->MarkSaved();
    lblDurum->setText(u"Kaydedildi."_s);
    return true;
}

bool LayoutDesignerWindow::Preview()
{
    const QByteArray bytes = report::LayoutToXml(mDocument->Layout());
    if (mRequest.preview) {
        const PrintResult shown = mRequest.preview(bytes);
        if (!shown.ok && !shown.error.isEmpty())
            ShowMsg(shown.error);
        return shown.ok;
    }
    report::ReportBindings bindings;
    for (auto it = mRequest.dataSets.begin(); it != mRequest.dataSets.end(); ++it)
        bindings.dataSets.insert(it.key(), it.value());
    bindings.variables = mRequest.variables;
    bindings.connection = mRequest.connection;
    const report::PrepareResult prepared = report::Prepare(mDocument->Layout(), bindings);
    if (!prepared.ok) {
        ShowMsg(prepared.error);
        return false;
    }
    ShowPreview(prepared.report, this);
    return true;
}

bool LayoutDesignerWindow::MayClose()
{
    if (!mDocument->Modified())
        return true;
    switch (AskYesNoCancelAnswer(u"Tasarımda yapılan değişiklikler kaydedilsin mi?"_s)) {
    case Dialogs::Answer::Yes: return Save();
    case Dialogs::Answer::No: return true;
    case Dialogs::Answer::Cancel: return false;
    }
    return false;
}

void LayoutDesignerWindow::done(int result)
{
    if (!mCloseAsked && !MayClose())
        return;
    mCloseAsked = true;
    QDialog::done(result);
}

void LayoutDesignerWindow::closeEvent(QCloseEvent* event)
{
    if (!mCloseAsked && !MayClose()) {
        event->ignore();
        return;
    }
    mCloseAsked = true;
    QDialog::closeEvent(event);
}

PrintResult WindowLayoutDesigner::Design(const LayoutDesignRequest& request)
{
    report::LayoutResult loaded = LoadLayoutForDesign(request);
    if (!loaded.Ok())
        return PrintResult::Failure(loaded.error);
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return PrintResult::Failure(QString::fromUtf16(kNoReportDesigner));
    LayoutDesignerWindow window(std::move(*loaded.layout), request, QApplication::activeWindow());
    CurrentDialogs().ModalForm(QString::fromUtf16(kLayoutDesignerFormName), [&window] { return window.exec(); });
    return PrintResult::Success();
}
