#include "listreportchooser.h"

#include "dialogroutines.h"
#include "dialogs.h"
#include "eabort.h"
#include "fileutils.h"
#include "gridexport.h"
#include "guard.h"
#include "laidoutreports.h"
#include "laidoutroutines.h"
#include "tdataset.h"

#include <QDir>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

QString ListReportFolder(const QString& formName, const QString& specialFolder)
{
    QString folder = RprTsrFolder() + SafeFileNamePart(formName, u"Form"_s) + u'/';
    if (!specialFolder.trimmed().isEmpty())
        folder += SafeFileNamePart(specialFolder, u"Form"_s) + u'/';
    if (!QDir().mkpath(folder))
        throw ESystemError(u"Klasör oluşturulamadı: %1"_s.arg(folder));
    return folder;
}

QStringList ListReportLayouts(const QString& folder)
{
    QStringList names;
    const QStringList files = QDir(folder).entryList(QDir::Files | QDir::Readable);
    for (const QString& file : files)
        if (file.endsWith(u".fr3"_s, Qt::CaseInsensitive))
            names.append(file);
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return names;
}

QString ListReportLayoutName(const QString& path)
{
    return QDir(Fr3Folder()).relativeFilePath(path);
}

ListReportChooser::ListReportChooser(const QString& folder, const ListReportData& data, QWidget* parent)
    : QDialog(parent), mFolder(folder), mData(data)
{
    setObjectName(u"ListReportChooser"_s);
    setWindowTitle(u"Rapor Seç"_s);
    mLayouts = new QListWidget(this);
    mLayouts->setObjectName(u"lstRaporlar"_s);
    mLayouts->addItems(ListReportLayouts(folder));
    if (mLayouts->count() > 0)
        mLayouts->setCurrentRow(0);

    const auto button = [this](const QString& name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        return b;
    };
    QPushButton* preview = button(u"btnOnizle"_s, u"Önizle"_s);
    QPushButton* print = button(u"btnYazdir"_s, u"Yazdır"_s);
    QPushButton* design = button(u"btnTasarim"_s, u"Tasarım"_s);
    QPushButton* close = button(u"btnKapat"_s, u"Kapat"_s);
    preview->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(preview);
    buttons->addWidget(print);
    buttons->addWidget(design);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(mLayouts);
    layout->addLayout(buttons);

    connect(preview, &QPushButton::clicked, this, [this] { RunGuarded([this] { RunSelected(false); }); });
    connect(print, &QPushButton::clicked, this, [this] { RunGuarded([this] { RunSelected(true); }); });
    connect(mLayouts, &QListWidget::itemDoubleClicked, this,
            [this] { RunGuarded([this] { RunSelected(false); }); });
    connect(design, &QPushButton::clicked, this, [this] { RunGuarded([this] { DesignSelected(); }); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

bool ListReportChooser::RunSelected(bool printDirect)
{
    const QListWidgetItem* item = mLayouts->currentItem();
    if (!item)
        return false;
    const QString name = ListReportLayoutName(QDir(mFolder).filePath(item->text()));
    const PrintResult result = CurrentLaidOutReports().ShowFastReportEx(
        name, mData.list, mData.record, false, printDirect, mData.branches, nullptr, mData.balance, mData.detail);
    if (!result.ok)
        ShowMsg(result.error);
    return result.ok;
}

bool ListReportChooser::DesignSelected()
{
    const QListWidgetItem* item = mLayouts->currentItem();
    if (!item)
        return false;
    LayoutDesignRequest request;
    request.filePath = QDir(mFolder).filePath(item->text());
    const std::pair<const char16_t*, TDataSet*> slots[] = {
        {u"frDB", mData.list},      {u"MasterDataSet", mData.list}, {u"frDB2", mData.record},
        {u"frDB3", mData.detail},   {u"frDB4", mData.balance},      {u"frDB6", mData.branches},
    };
    for (const auto& [name, dataSet] : slots) {
        if (dataSet)
            request.dataSets.insert(QString::fromUtf16(name), dataSet);
    }
    const PrintResult result = OpenReportDesigner(ListReportLayoutName(request.filePath), request);
    if (!result.ok)
        ShowMsg(result.error);
    return result.ok;
}

bool PrintListWithLayouts(const QString& formName, const QString& specialFolder, const ListReportData& data,
                          QWidget* parent)
{
    if (!data.list || !data.list->Active() || data.list->IsEmpty()) {
        ShowMsg(QString::fromUtf16(kNoListRecords));
        return false;
    }
    QString folder;
    try {
        folder = ListReportFolder(formName, specialFolder);
    } catch (const ESystemError& error) {
        ShowMsg(error.Message());
        return false;
    }
    if (ListReportLayouts(folder).isEmpty()) {
        ShowMsg(QString::fromUtf16(kNoListReportLayouts));
        return false;
    }
    ListReportChooser chooser(folder, data, parent);
    CurrentDialogs().ModalForm(u"ListReportChooser"_s, [&chooser] { return chooser.exec(); });
    return true;
}
