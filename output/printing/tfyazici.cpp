/*
 * Lets the user assign a department's bill, invoice and order printers and saves them to CONFIG.
 * FormShow opens the department list, selects the first department if none is chosen and loads its
 * printers into mAssignment, from which ShowAssignment fills the boxes. Edits flow back into
 * mAssignment through the boxes' text signals, and BtnPostClick saves from there, not from the
 * boxes. mShowing and the signal blockers keep changes made by code from being taken as edits or
 * as a department choice.
 */
#include "tfyazici.h"

#include "dialogroutines.h"
#include "guard.h"
#include "knownprinters.h"
#include "tdataset.h"
#include "tdatasource.h"
#include "tdblookupcombobox.h"
#include "tfsdm.h"
#include "typedsettings.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QComboBox* PrinterBox(QWidget* parent, const QString& name)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    // A printer that is not in the list (a device, host:port or file: sink) can be typed.
    box->setEditable(true);
    box->setMinimumWidth(260);
    return box;
}

} // namespace

TFYazici::TFYazici(QWidget* parent) : TFYazici(std::make_unique<KnownPrinterList>(), parent) {}

// The key scheme is taken once here, so switches changed while the form exists do not move its
// reads and writes to other keys.
TFYazici::TFYazici(std::unique_ptr<PrinterList> printers, QWidget* parent)
    : TFormML(parent), mPrinters(std::move(printers)), mAssignment(PrinterKeyScheme::Current())
{
    setObjectName(u"FYazici"_s);
    setWindowTitle(u"Yazıcı Ayarları"_s);

    auto* layout = new QVBoxLayout(this);
    LCiktiTuru = new QLabel(this);
    LCiktiTuru->setObjectName(u"LCiktiTuru"_s);
    layout->addWidget(LCiktiTuru);

    auto* grid = new QGridLayout;
    auto* deptLabel = new QLabel(u"Departman"_s, this);
    DBDepart = new TDBLookupComboBox(this);
    DBDepart->setObjectName(u"DBDepart"_s);
    DBDepart->SetKeyField(u"KODU"_s);
    DBDepart->SetListField(u"ADI"_s);
    grid->addWidget(deptLabel, 0, 0);
    grid->addWidget(DBDepart, 0, 1);
    CBAdisyonPrn = PrinterBox(this, u"CBAdisyonPrn"_s);
    CBFaturaPrn = PrinterBox(this, u"CBFaturaPrn"_s);
    grid->addWidget(new QLabel(u"Adisyon Yazicisi"_s, this), 1, 0);
    grid->addWidget(CBAdisyonPrn, 1, 1);
    grid->addWidget(new QLabel(u"Fatura Yazicisi"_s, this), 2, 0);
    grid->addWidget(CBFaturaPrn, 2, 1);
    layout->addLayout(grid);

    auto* orders = new QGroupBox(u"Siparisin Gönderildigi Yazici"_s, this);
    orders->setObjectName(u"GBSiparis"_s);
    auto* orderGrid = new QGridLayout(orders);
    orderGrid->addWidget(new QLabel(u"Hazirlanma Yeri (Ürün Kartindaki)"_s, orders), 0, 0);
    const QStringList numerals{u"I"_s, u"II"_s, u"III"_s, u"IV"_s};
    QList<QComboBox*> groupBoxes;
    for (int i = 0; i < numerals.size(); ++i) {
        QComboBox* box = PrinterBox(orders, u"CBYazici%1"_s.arg(i + 1));
        orderGrid->addWidget(new QLabel(numerals[i] + u". Siparis Çiktisi Yazicisi "_s, orders), i + 1, 0);
        orderGrid->addWidget(box, i + 1, 1);
        groupBoxes.append(box);
    }
    CBYazici1 = groupBoxes[0];
    CBYazici2 = groupBoxes[1];
    CBYazici3 = groupBoxes[2];
    CBYazici4 = groupBoxes[3];
    layout->addWidget(orders);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BtnPost = new QPushButton(u"&Kaydet"_s, this);
    BtnPost->setObjectName(u"BtnPost"_s);
    BtnCik = new QPushButton(u"&Çik"_s, this);
    BtnCik->setObjectName(u"BtnCik"_s);
    buttons->addWidget(BtnPost);
    buttons->addWidget(BtnCik);
    layout->addLayout(buttons);

    // The index is the slot number of PrinterAssignment: index 3 is CBYazici2, which maps to order
    // group 3 - 2 + 1 = 2. Adding or moving a box needs the matching change to kSlotCount and the
    // slot mapping.
    mBoxes = {CBAdisyonPrn, CBFaturaPrn, CBYazici1, CBYazici2, CBYazici3, CBYazici4};
    for (int slot = 0; slot < mBoxes.size(); ++slot) {
        // This signal comes for typed text as well as for a picked entry, so one handler covers
        // both.
        connect(mBoxes[slot], &QComboBox::editTextChanged, this, [this, slot](const QString& text) {
            if (!mShowing)
                mAssignment.SetPrinter(slot, text);
        });
    }
    connect(DBDepart, &TDBLookupComboBox::KeyValueChanged, this,
            [this] { RunGuarded([this] { DepartmentChosen(); }); });
    connect(BtnPost, &QPushButton::clicked, this, [this] { RunGuarded([this] { BtnPostClick(); }); });
    connect(BtnCik, &QPushButton::clicked, this, [this] { close(); });
}

TFYazici::~TFYazici() = default;

void TFYazici::FormShow()
{
    TFormML::FormShow();
    // Created on the first show only; a later show reuses the data set that FormClose closed and
    // reopens it below.
    if (!tDept) {
        tDept = std::make_unique<TDataSet>(TFSDM::Exists() ? &FSDM->DB : nullptr);
        tDept->SetCommandText(u"SELECT KODU, ADI FROM DEPART ORDER BY KODU"_s);
        mDeptSource = std::make_unique<TDataSource>(tDept.get());
        DBDepart->SetListSource(mDeptSource.get());
    }
    if (!tDept->Active())
        tDept->Open();
    // Without the DOS output the computer's print system (its printer list) prints.
    LCiktiTuru->setText(Settings::DosOutputUsed() ? u"Dos Çıktı Modu"_s : u"Sistem Yazıcısı Çıktı Modu"_s);
    // Until one is picked, the first department is the one shown and saved.
    if (DBDepart->KeyValue().isNull() && !tDept->IsEmpty()) {
        tDept->First();
        // Blocked so that this selection does not start DepartmentChosen; the load at the end of
        // the method covers it.
        const QSignalBlocker blocker(DBDepart);
        DBDepart->SetKeyValue(tDept->FieldByName(u"KODU"_s).Value());
    }
    // Runs on every show, so edits left unsaved at the last close are replaced by the stored
    // printers.
    LoadDepartment();
}

void TFYazici::FormClose(CloseAction& action)
{
    // Still null when the form is closed before its first show.
    if (tDept)
        tDept->Close();
    TFormML::FormClose(action);
}

QString TFYazici::ChosenDepartment() const
{
    const QVariant key = DBDepart->KeyValue();
    // An unset key gives an empty code, and trimming keeps blanks around a code out of the CONFIG
    // keys.
    return key.isNull() ? QString() : key.toString().trimmed();
}

void TFYazici::LoadDepartment()
{
    mAssignment.Load(ChosenDepartment());
    ShowAssignment();
}

void TFYazici::DepartmentChosen()
{
    // Loading the same department again would drop the unsaved edits, so choosing it once more
    // does nothing.
    if (ChosenDepartment() == mAssignment.Department())
        return;
    // Printers picked before the department would otherwise be dropped without a word.
    if (mAssignment.AnyChanged() &&
        !Confirm(u"Kaydedilmemiş yazıcı değişiklikleri var. Departman değiştirilsin mi ?"_s)) {
        const QSignalBlocker blocker(DBDepart);
        // Undoes the refused choice, so the box again names the department whose printers are
        // shown.
        DBDepart->SetKeyValue(mAssignment.Department());
        return;
    }
    LoadDepartment();
}

void TFYazici::ShowAssignment()
{
    mShowing = true;
    // Asked for on every load; KnownPrinterList then queries CUPS and the settings anew, so a sink
    // saved for one department is offered for the next.
    const QStringList names = mPrinters ? mPrinters->Names() : QStringList();
    for (int slot = 0; slot < mBoxes.size(); ++slot) {
        QComboBox* box = mBoxes[slot];
        const QSignalBlocker blocker(box);
        box->clear();
        // The empty entry takes a printer away.
        box->addItem(QString());
        box->addItems(names);
        const QString& stored = mAssignment.Stored(slot);
        // A stored printer that is no longer listed, such as a CUPS queue since removed, gets its
        // own entry; otherwise findText would return -1 and the box would look unassigned.
        if (!stored.isEmpty() && !names.contains(stored))
            box->addItem(stored);
        // An empty stored name finds the empty entry at index 0.
        box->setCurrentIndex(box->findText(stored));
    }
    mShowing = false;
}

void TFYazici::BtnPostClick()
{
    if (mAssignment.Department().isEmpty())
        ShowError(u"Departman seçiniz."_s);
    // The output mode is said in the question itself: one question, then the outcome.
    const QString mode = Settings::DosOutputUsed()
                             ? u"Çalışma Paremetrelerine Göre Dos Çıktısı Kullanılacaktır."_s
                             : u"Çalışma Paremetrelerine Göre Sistem Yazıcısı Çıktısı Kullanılacaktır."_s;
    if (!Confirm(mode + u"\nYazıcı Ayarları Çalışma Parametrelerine Aktarılacaktır, Emin misiniz ?"_s))
        return;
    // On failure the form stays open with its edits, so saving can be tried again.
    if (!mAssignment.Save())
        return;
    ShowMsg(u"Yazıcı Ayarları Çalışma Parametrelerine Kaydedilmiştir. Lütfen Konfig den kontrol ediniz."_s);
    close();
}
