/*
 * Shows the files of one folder as pictures, a list or a detail table, and lets the user add,
 * delete and scan documents. ShowRecordDocuments stores the table, key and delete right, and
 * Retarget then sets folder, mask and name prefix, which ApplyTarget puts into the model and both
 * views. The views share one file system model, so changing the view keeps the folder and filter.
 * A single window, held in gBelge, is reused, so opening another record's documents replaces the
 * previous target.
 */
#include "tfstdbelge.h"

#include "dialogroutines.h"
#include "filedialogs.h"
#include "guard.h"
#include "tfstdbelgetara.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The QPointer turns null when the window is destroyed, so Instance then builds a new one and does
// not hand out a dead pointer.
QPointer<TFStdBelge> gBelge;

// The extension a mask or type names ("*.pdf" -> "pdf"); empty for a wildcard or none.
QString SuffixOf(const QString& mask)
{
    // Only the part after the last dot counts: "*.tar.gz" gives "gz", while "*.*" and a mask
    // without a dot give an empty result.
    const qsizetype dot = mask.lastIndexOf(u'.');
    if (dot < 0)
        return {};
    const QString suffix = mask.mid(dot + 1).trimmed();
    if (suffix.isEmpty() || suffix.contains(u'*') || suffix.contains(u'?'))
        return {};
    return suffix;
}

} // namespace

TFStdBelge::TFStdBelge(QWidget* parent) : TFSimple(parent)
{
    setObjectName(u"FStdBelge"_s);
    setWindowTitle(u"İlgili Dökümanlar"_s);
    setModal(false);
    setSizeGripEnabled(true);

    Model = new QFileSystemModel(this);
    Model->setObjectName(u"SLVModel"_s);
    // Directories are not in this filter, so subfolders do not appear, while hidden files do.
    Model->setFilter(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    // With false, files that do not match the mask are left out of the views; the default would
    // only grey them out.
    Model->setNameFilterDisables(false);
    // The model itself may not rename or delete anything, so deleting goes through
    // DeleteDocuments, which is also given the right and the record.
    Model->setReadOnly(true);

    auto* layout = new QVBoxLayout(Panel3);
    rgtip = new QGroupBox(Panel3);
    rgtip->setObjectName(u"rgtip"_s);
    auto* choices = new QHBoxLayout(rgtip);
    rbResim = new QRadioButton(u"Resim"_s, rgtip);
    rbResim->setObjectName(u"rbResim"_s);
    rbListe = new QRadioButton(u"Liste"_s, rgtip);
    rbListe->setObjectName(u"rbListe"_s);
    rbDetay = new QRadioButton(u"Detay"_s, rgtip);
    rbDetay->setObjectName(u"rbDetay"_s);
    // Checked before the toggled signals are connected, because rgtipClick uses SLV and SLVListe,
    // which are created further down.
    rbDetay->setChecked(true);
    for (QRadioButton* button : {rbResim, rbListe, rbDetay}) {
        choices->addWidget(button);
        // One change of choice makes two buttons emit toggled, one going off and one going on.
        // Testing on makes rgtipClick run once.
        connect(button, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                RunGuarded([this] { rgtipClick(); });
        });
    }
    choices->addStretch();
    layout->addWidget(rgtip);

    SLV = new QStackedWidget(Panel3);
    SLV->setObjectName(u"SLV"_s);
    SLVListe = new QListView(SLV);
    SLVListe->setObjectName(u"SLVListe"_s);
    SLVDetay = new QTreeView(SLV);
    SLVDetay->setObjectName(u"SLVDetay"_s);
    SLVDetay->setRootIsDecorated(false);
    SLVDetay->setSortingEnabled(true);
    SLVDetay->sortByColumn(0, Qt::AscendingOrder);
    // The casts give both entries the same type, which the braced list in the loop needs.
    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(SLVListe), static_cast<QAbstractItemView*>(SLVDetay)}) {
        view->setModel(Model);
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        SLV->addWidget(view);
    }
    SLV->setCurrentWidget(SLVDetay);
    layout->addWidget(SLV, 1);

    // The inherited save button gives way to the window's own commands.
    BtnPost->hide();
    BtnVazgec->setText(u"&Kapat"_s);
    // The cast is not checked at run time, so Panel1's layout must be a QHBoxLayout. Inserting at
    // 0, 1 and 2 puts the new buttons ahead of the inherited ones.
    auto* bar = static_cast<QHBoxLayout*>(Panel1->layout());
    BBEkle = new QPushButton(u"&Ekle"_s, Panel1);
    BBEkle->setObjectName(u"BBEkle"_s);
    BBSil = new QPushButton(u"&Sil"_s, Panel1);
    BBSil->setObjectName(u"BBSil"_s);
    BBTara = new QPushButton(u"&Tara"_s, Panel1);
    BBTara->setObjectName(u"BBTara"_s);
    int position = 0;
    for (QPushButton* button : {BBEkle, BBSil, BBTara}) {
        button->setFocusPolicy(Qt::ClickFocus);
        // Without this, Enter in the dialog could press one of these buttons.
        button->setAutoDefault(false);
        bar->insertWidget(position++, button);
    }
    // The add button runs BtnPostClick, which in this class picks and adds a document; the
    // inherited button of that name is hidden.
    connect(BBEkle, &QPushButton::clicked, this, [this] { RunGuarded([this] { BtnPostClick(); }); });
    connect(BBSil, &QPushButton::clicked, this, [this] { RunGuarded([this] { BBSilClick(); }); });
    connect(BBTara, &QPushButton::clicked, this, [this] { RunGuarded([this] { BBTaraClick(); }); });
    resize(640, 480);
}

DocumentsTarget TFStdBelge::Target() const
{
    return {HedefDizin, HdfFilterFileExt, NamePrefix};
}

void TFStdBelge::Retarget(const DocumentsTarget& target)
{
    HedefDizin = target.folder;
    HdfFilterFileExt = target.mask;
    NamePrefix = target.namePrefix;
    ApplyTarget();
}

void TFStdBelge::ApplyTarget()
{
    // An empty folder name leaves the model and views as they were. Passed on, it would not name a
    // folder to show.
    if (HedefDizin.isEmpty())
        return;
    if (!QDir().mkpath(HedefDizin))
        ShowMsg(u"Klasör oluşturulamadı: "_s + HedefDizin);
    // An empty mask gives an empty filter list, which lets all files through.
    Model->setNameFilters(HdfFilterFileExt.isEmpty() ? QStringList() : QStringList{HdfFilterFileExt});
    // Setting the root path does not move the views. They need the returned index as their root,
    // or they would start at the top of the file system.
    const QModelIndex root = Model->setRootPath(HedefDizin);
    SLVListe->setRootIndex(root);
    SLVDetay->setRootIndex(root);
    rgtip->setToolTip(HedefDizin);
    BBSil->setEnabled(SilmeYetkisi);
}

void TFStdBelge::FormShow()
{
    TFSimple::FormShow();
    // Both settings exist from here on; the opener reads them.
    TouchDocumentsSettings();
    // Applied again on showing, so a folder removed since Retarget is created anew.
    ApplyTarget();
}

QAbstractItemView* TFStdBelge::CurrentView() const
{
    return static_cast<QAbstractItemView*>(SLV->currentWidget());
}

QStringList TFStdBelge::SelectedFiles() const
{
    // Files that arrived since the last sort are still at the end of the model; sorting
    // now (the selection follows) puts them where the list's order says.
    Model->sort(SLVDetay->header()->sortIndicatorSection(), SLVDetay->header()->sortIndicatorOrder());
    QModelIndexList rows = CurrentView()->selectionModel()->selectedIndexes();
    // In the detail view a selected row brings one index per column, four with this model. Keeping
    // only column 0 lists each file once.
    rows.erase(std::remove_if(rows.begin(), rows.end(), [](const QModelIndex& index) { return index.column() != 0; }),
               rows.end());
    // Sorting by row gives the order on screen, independent of the order in which the user
    // clicked.
    std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    QStringList files;
    for (const QModelIndex& index : std::as_const(rows))
        files.append(Model->filePath(index));
    return files;
}

void TFStdBelge::BtnPostClick()
{
    QFileDialog dialog(this, u"Dosyayı Seçiniz"_s);
    dialog.setObjectName(u"FOD"_s);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    const QString allowed = AllowedDocumentTypes();
    if (!allowed.isEmpty()) {
        const QStringList filters = QtFileFilter(allowed).split(u";;"_s);
        dialog.setNameFilters(filters);
        // split returns at least one part even for an empty text, so constFirst has an entry to
        // return.
        dialog.selectNameFilter(filters.constFirst());
        // The window's own mask comes before the default document type. A wildcard gives no
        // suffix, and the dialog then adds none.
        const QString suffix = SuffixOf(HdfFilterFileExt.isEmpty() ? DefaultDocumentType() : HdfFilterFileExt);
        if (!suffix.isEmpty())
            dialog.setDefaultSuffix(suffix);
    }
    const int result = CurrentDialogs().ModalForm(dialog.objectName(), [&dialog] { return dialog.exec(); });
    const QStringList chosen = dialog.selectedFiles();
    // The dialog can report a path even after a cancel, so the result is tested as well as the
    // list.
    if (result != QDialog::Accepted || chosen.isEmpty())
        return;
    AddDocument(chosen.constFirst(), Target(), TableName, RecordID);
}

void TFStdBelge::BBSilClick()
{
    const QStringList files = SelectedFiles();
    if (files.isEmpty())
        return;
    // The delete right goes along with the files, in addition to ApplyTarget disabling the button
    // without it.
    DeleteDocuments(files, TableName, RecordID, SilmeYetkisi);
}

TFStdBelgeTara* TFStdBelge::ScanWindow() const
{
    return mTara;
}

void TFStdBelge::BBTaraClick()
{
    // Built on first use and kept, so later clicks bring the same window back. It is a child and
    // is freed with this window, while Qt::Window makes it a window of its own on screen.
    if (!mTara) {
        mTara = new TFStdBelgeTara(this);
        mTara->setWindowFlag(Qt::Window);
    }
    mTara->show();
    mTara->raise();
}

void TFStdBelge::rgtipClick()
{
    // The detail table has no settings that depend on the choice, so it returns early; pictures
    // and list are two modes of the same SLVListe.
    if (rbDetay->isChecked()) {
        SLV->setCurrentWidget(SLVDetay);
        return;
    }
    SLV->setCurrentWidget(SLVListe);
    const bool pictures = rbResim->isChecked();
    SLVListe->setViewMode(pictures ? QListView::IconMode : QListView::ListMode);
    SLVListe->setIconSize(pictures ? QSize(64, 64) : QSize(16, 16));
    SLVListe->setWrapping(pictures);
    SLVListe->setResizeMode(QListView::Adjust);
}

TFStdBelge* TFStdBelge::Instance()
{
    if (!gBelge) {
        gBelge = new TFStdBelge;
        // The window has no parent that would free it, so its deletion is tied to the end of the
        // application.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, gBelge.data(), &QObject::deleteLater);
    }
    return gBelge;
}

// Returns null when no window exists; unlike Instance it does not create one.
TFStdBelge* TFStdBelge::Current()
{
    return gBelge;
}

TFStdBelge* TFStdBelge::ShowRecordDocuments(const QString& formName, const QString& key, const QString& tableName,
                                            bool deleteRight)
{
    const DocumentsTarget target = RecordDocumentsTarget(formName, key);
    TFStdBelge* belge = Instance();
    belge->TableName = tableName;
    belge->RecordID = key;
    // The right must be stored before Retarget, because ApplyTarget reads it to enable or disable
    // the delete button.
    belge->SilmeYetkisi = deleteRight;
    belge->Retarget(target);
    belge->show();
    belge->raise();
    belge->activateWindow();
    return belge;
}
