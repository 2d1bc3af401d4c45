/*
 * Shows a copy of the grid's data as a read-only table under a row of buttons. Entered loads the
 * copy once; Reload takes a new snapshot from the grid commands and rebuilds the item model from
 * it. Saving writes that same snapshot, while preview, print and PDF go back to the grid commands.
 * The buttons other than reload pass their PrintResult to Run, the one place that shows an error.
 */
#include "tspreadsheetpage.h"

#include "dialogs.h"
#include "eabort.h"
#include "fileutils.h"
#include "gridexport.h"
#include "gridpagecommands.h"
#include "pageoutputrules.h"
#include "savefiledialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QPushButton* Button(QWidget* parent, const QString& name, const QString& caption)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    return button;
}

} // namespace

TSpreadsheetPage::TSpreadsheetPage(GridPageCommands& commands, QWidget* parent)
    : QWidget(parent), mCommands(commands), mModel(new QStandardItemModel(this))
{
    setObjectName(u"TSpreadsheetPage"_s);
    QPushButton* reload = Button(this, u"btnYenidenYukle"_s, u"Yeniden Yükle"_s);
    QPushButton* save = Button(this, u"btnKaydet"_s, u"Kaydet"_s);
    QPushButton* preview = Button(this, u"btnOnizle"_s, u"Önizle"_s);
    QPushButton* print = Button(this, u"btnYazdir"_s, u"Yazdır"_s);
    QPushButton* pdf = Button(this, u"btnPDF"_s, u"PDF"_s);
    tvExcel = new QTableView(this);
    tvExcel->setObjectName(u"tvExcel"_s);
    tvExcel->setModel(mModel);
    tvExcel->setEditTriggers(QAbstractItemView::NoEditTriggers);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {reload, save, preview, print, pdf})
        buttons->addWidget(button);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(tvExcel, 1);

    connect(reload, &QPushButton::clicked, this, &TSpreadsheetPage::Reload);
    connect(save, &QPushButton::clicked, this, [this] { Run(Save()); });
    connect(preview, &QPushButton::clicked, this, [this] { Run(mCommands.Preview(this)); });
    connect(print, &QPushButton::clicked, this, [this] { Run(mCommands.Print()); });
    connect(pdf, &QPushButton::clicked, this, [this] { Run(mCommands.ExportPdf()); });
}

void TSpreadsheetPage::Entered()
{
    // The flag, not an empty table, tells whether the page was loaded, so a grid without rows is
    // not read again on every visit.
    if (!mLoaded)
        Reload();
}

void TSpreadsheetPage::Reload()
{
    mSnapshot = mCommands.Snapshot();
    mLoaded = true;
    // clear() drops the header items and the column count along with the rows, so both are set
    // again below.
    mModel->clear();
    mModel->setColumnCount(int(mSnapshot.columns.size()));
    for (int column = 0; column < int(mSnapshot.columns.size()); ++column)
        mModel->setHorizontalHeaderItem(column, new QStandardItem(mSnapshot.columns[column].caption));
    for (const GridSnapshotRow& row : mSnapshot.rows) {
        QList<QStandardItem*> items;
        for (int column = 0; column < int(mSnapshot.columns.size()); ++column) {
            // value() gives an empty text where the row has none for the column, so a short row
            // still fills its cells.
            auto* item = new QStandardItem(row.texts.value(column));
            item->setTextAlignment(mSnapshot.columns[column].alignment | Qt::AlignVCenter);
            items.append(item);
        }
        mModel->appendRow(items);
    }
}

PrintResult TSpreadsheetPage::Save()
{
    const std::optional<QString> chosen = AskOutputFile(u"xlsx"_s, QString::fromUtf16(kXlsxFilter));
    if (!chosen)
        return PrintResult::Success();
    try {
        // The file gets the rows as last loaded, not the grid's present ones, so it matches the
        // table on screen.
        WriteGridExport(mSnapshot, GridExportFormat::Xlsx, *chosen);
    } catch (const ESystemError& error) {
        return PrintResult::Failure(error.Message());
    }
    return PrintResult::Success();
}

void TSpreadsheetPage::Run(const PrintResult& result)
{
    if (!result.ok)
        CurrentDialogs().Show(Dialogs::Kind::Error, result.error);
}
