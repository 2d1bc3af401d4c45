/*
 * Builds the contact list and record page over the table REHBER and runs their commands. One field
 * table supplies the data set's columns and, through Label, the grid's headings and many of the
 * editors' captions. The constructor adds the menu commands, SetupDataSets describes the table,
 * and CreateFields ties the editors to the grid's data source. The group and sex combos take their
 * items from two lists that LoadChoices reads from files. Commands for several contacts collect
 * values with SelectedValues, the record page's web and mail buttons use CurrentValue, and the
 * results go to the SMS form or the link opener.
 */
#include "tfrehber.h"

#include "appglobals.h"
#include "datamoduleutils.h"
#include "dialogroutines.h"
#include "dialogs.h"
#include "fileutils.h"
#include "guard.h"
#include "laidoutreports.h"
#include "linkopener.h"
#include "rehberroutines.h"
#include "shownresult.h"
#include "sitefolder.h"
#include "tdbcombobox.h"
#include "tdbedit.h"
#include "tdbmemo.h"
#include "tddset.h"
#include "tfield.h"
#include "tfsendsms.h"
#include "tfsdm.h"
#include "tgridview.h"
#include "translate.h"

#include <QAction>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// One column of REHBER: the name, type and size go to AddField, the label becomes the field's
// display label. The counter and the date carry size 0, since only the text columns have a length.
struct RehberField
{
    const char16_t* name;
    TFieldType type;
    int size;
    const char16_t* label;
};

// clang-format off
const RehberField kFields[] = {
    {u"COUNTER", ftAutoInc, 0, u"Counter"},
    {u"ADISOYADI", ftString, 50, u"Adı Soyadı"},
    {u"DYERI", ftString, 15, u"D.Yeri"},
    {u"BABAADI", ftString, 15, u"Baba Adı"},
    {u"DTARIHI", ftDateTime, 0, u"D. Tarihi"},
    {u"CINSIYETI", ftString, 20, u"Cins."},
    {u"YAZISMA", ftString, 2, u"Yazış Adr."},
    {u"NOT", ftString, 1500, u"Notlar"},
    {u"FIRMA", ftString, 100, u"Firma"},
    {u"ISADRES", ftString, 55, u"İş Adresi"},
    {u"ISADRES2", ftString, 40, u"İş Adresi"},
    {u"ISADRES3", ftString, 20, u"İş Adresi 2"},
    {u"ISPKODU", ftString, 7, u"İş PKodu"},
    {u"VD", ftString, 25, u"Vergi D"},
    {u"VDNO", ftString, 15, u"VD No"},
    {u"EMAIL", ftString, 50, u"E Mail"},
    {u"ISTEL", ftString, 20, u"İş Tel"},
    {u"ISTEL2", ftString, 14, u"İş Tel 2"},
    {u"ISTEL3", ftString, 14, u"İş Tel 3"},
    {u"ISFAXNO", ftString, 14, u"İş Fax No"},
    {u"CEPTEL", ftString, 14, u"Cep Tel"},
    {u"EVADRES", ftString, 40, u"Ev Adresi"},
    {u"EVADRES2", ftString, 40, u"Ev Adresi 2"},
    {u"EVADRES3", ftString, 20, u"Ev Adresi 3"},
    {u"EVPKODU", ftString, 7, u"Ev P.Kodu"},
    {u"EVTEL", ftString, 14, u"Ev Tel"},
    {u"EVFAX", ftString, 14, u"Ev Fax"},
    {u"GRUBU", ftString, 10, u"Grubu"},
    {u"GOREVI", ftString, 15, u"Görevi"},
    {u"ARACTEL", ftString, 14, u"Araç Tel"},
    {u"NOTLAR", ftString, 2000, u"Notlar 2"},
    {u"WEB", ftString, 100, u"Web Adresi"},
    {u"OzelKod1", ftString, 15, u"Özel Kod 1"},
    {u"OzelKod2", ftString, 15, u"Özel Kod 2"},
};
// clang-format on

const QStringList kDesignGroups = {u"VIP"_s,      u"TOP VIP"_s,  u"BASIN"_s,    u"PROTOKOL"_s,   u"YURTDISI"_s,
                                   u"YONETICI"_s, u"BLACK"_s,    u"SAHIBI"_s,   u"ÖĞRENCİ"_s,    u"ÖĞRETMEN"_s,
                                   u"İŞADAMI"_s,  u"MÜHENDİS"_s, u"AKADEMISYEN"_s};
const QStringList kDesignSexes = {u"Bay"_s, u"Bayan"_s};
// LoadChoices passes this bare name to LoadComboItemsFile, while SpeedButton1Click puts
// OptFolder() before it to open the file, so both depend on the same constant.
const QString kGroupFile = u"TelGrup.txt"_s;
const QString kSexFile = u"Cins.txt"_s;

QString Label(const QString& fieldName)
{
    // The match is exact, upper and lower case included: "OzelKod1" gives "Özel Kod 1", while
    // "OZELKOD1" matches nothing and comes back as it is. A mistyped field name therefore shows up
    // as a caption instead of failing.
    for (const RehberField& field : kFields) {
        if (fieldName == QString::fromUtf16(field.name))
            return QString::fromUtf16(field.label);
    }
    return fieldName;
}

} // namespace

TFRehber::TFRehber(QWidget* parent) : TFStdDev(parent)
{
    setObjectName(u"FRehber"_s);
    setWindowTitle(u"Rehber"_s);

    // Adds one menu command that calls a member function of this form. Without a key the default
    // sequence is empty and the action gets no shortcut, as with the three prints.
    const auto command = [this](const QString& caption, const QString& name, void (TFRehber::*run)(),
                                const QKeySequence& key = {}) {
        QAction* action = AddIslem(caption, name, [this, run] { (this->*run)(); });
        if (!key.isEmpty()) {
            action->setShortcut(key);
            // Qt fires a shortcut through the widgets its action was added to. Adding it to the
            // form as well lets F2, F3 and F4 work without the menu being open.
            addAction(action);
        }
        return action;
    };
    QAction* labels = command(u"Etiket Bas"_s, u"ekEtiketBas1"_s, &TFRehber::ekEtiketBas1Click);
    QAction* small = command(u"Küçük Zarf Bas"_s, u"KkZarfBas1"_s, &TFRehber::KkZarfBas1Click);
    QAction* large = command(u"Büyük Zarf Bas"_s, u"BykZarfBas1"_s, &TFRehber::BykZarfBas1Click);
    command(u"F2 SMS Gönder"_s, u"F2SMSGnder1"_s, &TFRehber::F2SMSGnder1Click, QKeySequence(Qt::Key_F2));
    command(u"F3 Cari Kartları Ekle"_s, u"MCari"_s, &TFRehber::MCariClick, QKeySequence(Qt::Key_F3));
    command(u"F4 EMail At"_s, u"F4EMailAt1"_s, &TFRehber::F4EMailAt1Click, QKeySequence(Qt::Key_F4));
    // The three prints sit in their own sub-menu, first in the menu.
    if (auto* menu = findChild<QMenu*>(u"bbislemMenu"_s)) {
        auto* print = new QMenu(u"&1 Adres Yazdır"_s, menu);
        print->setObjectName(u"N1AdresYazdr1"_s);
        for (QAction* action : {labels, small, large}) {
            // A QAction can sit in several menus at once, so each print is taken out of the parent
            // menu or it would show in both places.
            menu->removeAction(action);
            print->addAction(action);
        }
        // value(0) gives null for an empty list, and insertMenu then appends the sub-menu, so this
        // holds even if no action is left in the menu.
        menu->insertMenu(menu->actions().value(0), print);
    }
}

void TFRehber::SetupDataSets()
{
    TDDSet& list = tDBG();
    list.eTableName = u"REHBER"_s;
    list.eOrder = u"ADISOYADI"_s;
    // The columns are defined only while the data set has none; a further call must not add each
    // of them a second time.
    if (list.Fields().isEmpty()) {
        for (const RehberField& field : kFields) {
            TField* added = list.AddField(QString::fromUtf16(field.name), field.type, field.size);
            added->SetDisplayLabel(QString::fromUtf16(field.label));
        }
    }
    // The grid shows seven of the fields, each 120 wide and headed by its label: ISTEL appears as
    // "İş Tel". The other fields stay in the data set for the record page.
    QList<TGridColumn> columns;
    for (const char16_t* name : {u"ADISOYADI", u"FIRMA", u"EMAIL", u"ISTEL", u"CEPTEL", u"GOREVI", u"GRUBU"})
        columns.append({QString::fromUtf16(name), Label(QString::fromUtf16(name)), 120});
    DBG()->SetColumns(columns);
}

void TFRehber::FormShow()
{
    // The import of accounts is hidden when ModuleNo is 1. It is decided at each show, so the
    // command follows the module in force at that moment.
    if (QAction* import = Action(u"MCari"_s))
        import->setVisible(ModuleNo != 1);
    LoadChoices();
    TFStdDev::FormShow();
}

void TFRehber::LoadChoices()
{
    // The lists are kept in members because the combos may not exist yet: a combo already built is
    // refilled below, and one built later takes the same lists in CreateFields. Both orders end
    // with filled combos.
    mGroups = LoadComboItemsFile(u"GRUBU"_s, kGroupFile, kDesignGroups);
    mSexes = LoadComboItemsFile(u"CINSIYETI"_s, kSexFile, kDesignSexes);
    if (mGroupCombo)
        mGroupCombo->SetItems(mGroups);
    if (mSexCombo)
        mSexCombo->SetItems(mSexes);
}

void TFRehber::CreateFields(QFormLayout* layout)
{
    QWidget* page = layout->parentWidget();
    // The editors share the grid's data source and so work on the same current record as the list.
    TDataSource* source = DBG()->DataSource();
    const auto edit = [&](QWidget* parent, const QString& field, bool upper) {
        auto* editor = new TDBEdit(parent);
        // Object names are formed from the field, as "edISTEL" for ISTEL, so renaming a field also
        // changes the name by which its editor is found.
        editor->setObjectName(u"ed"_s + field);
        editor->SetDataSource(source);
        editor->SetDataField(field);
        editor->SetUpperCase(upper);
        return editor;
    };
    const auto combo = [&](QWidget* parent, const QString& field, const QStringList& items) {
        auto* box = new TDBComboBox(parent);
        box->setObjectName(u"cb"_s + field);
        // The text part inside the combo is named like a plain editor: GRUBU has the box "cbGRUBU"
        // and the edit "edGRUBU". A search for "ed" plus the field works for both kinds.
        box->Edit()->setObjectName(u"ed"_s + field);
        box->SetDataSource(source);
        box->SetDataField(field);
        box->SetItems(items);
        return box;
    };
    const auto button = [](QWidget* parent, const QString& name, const QString& caption) {
        auto* b = new QPushButton(caption, parent);
        b->setObjectName(name);
        // Qt makes push buttons in a dialog auto-default, and Enter in an editor could then press
        // one of them.
        b->setAutoDefault(false);
        return b;
    };

    auto* summary = new QGroupBox(u"Özet Bilgi"_s, page);
    summary->setObjectName(u"GroupBox1"_s);
    auto* grid = new QGridLayout(summary);
    // Each pair takes two grid columns, the label at column * 2 and the editor beside it: pair 1
    // lands in grid columns 2 and 3.
    const auto place = [&](int row, int column, const QString& field, QWidget* editor) {
        grid->addWidget(new QLabel(Label(field), summary), row, column * 2);
        grid->addWidget(editor, row, column * 2 + 1);
    };
    place(0, 0, u"ADISOYADI"_s, edit(summary, u"ADISOYADI"_s, false));
    mSexCombo = combo(summary, u"CINSIYETI"_s, mSexes);
    place(0, 1, u"CINSIYETI"_s, mSexCombo);
    place(1, 0, u"ISTEL"_s, edit(summary, u"ISTEL"_s, false));
    place(1, 1, u"GOREVI"_s, edit(summary, u"GOREVI"_s, false));
    place(2, 0, u"CEPTEL"_s, edit(summary, u"CEPTEL"_s, false));
    // The group's combo and its "…" button share one widget because place() puts a single widget
    // in the editor's cell. The combo has the stretch, so it takes the spare width.
    auto* groupRow = new QWidget(summary);
    auto* groupLayout = new QHBoxLayout(groupRow);
    groupLayout->setContentsMargins(0, 0, 0, 0);
    mGroupCombo = combo(groupRow, u"GRUBU"_s, mGroups);
    groupLayout->addWidget(mGroupCombo, 1);
    QPushButton* groups = button(groupRow, u"SpeedButton1"_s, u"…"_s);
    groups->setToolTip(u"Grup listesini düzenle"_s);
    groupLayout->addWidget(groups);
    place(2, 1, u"GRUBU"_s, groupRow);
    place(3, 0, u"YAZISMA"_s, combo(summary, u"YAZISMA"_s, {u"EV"_s, u"IS"_s, u"EMAIL"_s}));
    place(3, 1, u"EMAIL"_s, edit(summary, u"EMAIL"_s, false));
    place(4, 0, u"OzelKod1"_s, edit(summary, u"OzelKod1"_s, false));
    place(4, 1, u"OzelKod2"_s, edit(summary, u"OzelKod2"_s, false));
    layout->addRow(summary);

    auto* pages = new QTabWidget(page);
    pages->setObjectName(u"PageControl2"_s);
    auto* addresses = new QWidget(pages);
    addresses->setObjectName(u"TSAdresler"_s);
    auto* addressLayout = new QHBoxLayout(addresses);
    auto* work = new QGroupBox(u"İş Adresi"_s, addresses);
    auto* workForm = new QFormLayout(work);
    // The line editors on this page ask for upper case, the web address excepted; those of the
    // summary above leave the text as typed.
    for (const char16_t* field : {u"FIRMA", u"ISADRES", u"ISADRES2", u"ISPKODU"})
        workForm->addRow(Label(QString::fromUtf16(field)), edit(work, QString::fromUtf16(field), true));
    // REHBER has no city column: the third address line holds it.
    workForm->addRow(u"Şehir"_s, edit(work, u"ISADRES3"_s, true));
    for (const char16_t* field : {u"VD", u"VDNO", u"ISTEL2", u"ISTEL3", u"ISFAXNO"})
        workForm->addRow(Label(QString::fromUtf16(field)), edit(work, QString::fromUtf16(field), true));
    auto* webRow = new QWidget(work);
    auto* webLayout = new QHBoxLayout(webRow);
    webLayout->setContentsMargins(0, 0, 0, 0);
    // Web addresses keep their case: a path may depend on it.
    webLayout->addWidget(edit(webRow, u"WEB"_s, false), 1);
    QPushButton* web = button(webRow, u"btnWeb"_s, u"Web"_s);
    QPushButton* mail = button(webRow, u"btnEMail"_s, u"e-mail"_s);
    webLayout->addWidget(web);
    webLayout->addWidget(mail);
    workForm->addRow(Label(u"WEB"_s), webRow);
    addressLayout->addWidget(work);
    auto* home = new QGroupBox(u"Ev Adresi"_s, addresses);
    auto* homeForm = new QFormLayout(home);
    for (const char16_t* field : {u"EVADRES", u"EVADRES2", u"EVPKODU"})
        homeForm->addRow(Label(QString::fromUtf16(field)), edit(home, QString::fromUtf16(field), true));
    // As with ISADRES3, the third home address line holds the city, so its caption is given here
    // instead of the table's "Ev Adresi 3".
    homeForm->addRow(u"Şehir"_s, edit(home, u"EVADRES3"_s, true));
    for (const char16_t* field : {u"EVTEL", u"EVFAX", u"ARACTEL"})
        homeForm->addRow(Label(QString::fromUtf16(field)), edit(home, QString::fromUtf16(field), true));
    addressLayout->addWidget(home);
    pages->addTab(addresses, u"Adresler"_s);

    auto* notes = new QWidget(pages);
    notes->setObjectName(u"TSNotlar"_s);
    auto* notesForm = new QFormLayout(notes);
    // These captions do not come from Label: NOTLAR is shown as "Görüşmeler", though the field
    // table calls it "Notlar 2".
    for (const auto& [field, caption] : {std::pair{u"NOT"_s, u"Notlar"_s}, std::pair{u"NOTLAR"_s, u"Görüşmeler"_s}}) {
        auto* memo = new TDBMemo(notes);
        memo->setObjectName(u"mem"_s + field);
        memo->SetDataSource(source);
        memo->SetDataField(field);
        notesForm->addRow(caption, memo);
    }
    pages->addTab(notes, u"Notlar"_s);
    layout->addRow(pages);

    // Qt does not support exceptions leaving a slot, so each click runs its handler inside
    // RunGuarded.
    connect(web, &QPushButton::clicked, this, [this] { RunGuarded([this] { btnWebClick(); }); });
    connect(mail, &QPushButton::clicked, this, [this] { RunGuarded([this] { btnEMailClick(); }); });
    connect(groups, &QPushButton::clicked, this, [this] { RunGuarded([this] { SpeedButton1Click(); }); });
}

QStringList TFRehber::SelectedValues(const QString& fieldName)
{
    QStringList values;
    TDataSet* list = DBG()->DataSet();
    if (!list || !list->Active())
        return values;
    QList<int> rows = DBG()->SelectedRows();
    // Reversing the grid's order gives the last-to-first result callers are promised: rows 1, 4, 7
    // are read as 7, 4, 1.
    std::reverse(rows.begin(), rows.end());
    // Reading a row moves the data set's cursor. The current record is bookmarked and the controls
    // are switched off, or the grid and the editors would follow every step.
    const TBookmark current = list->GetBookmark();
    list->DisableControls();
    for (int row : rows) {
        // Grid rows count from 0 and records from 1, so row 4 is record 5.
        list->SetRecNo(row + 1);
        const QString value = list->FieldByName(fieldName).AsString().trimmed();
        if (!value.isEmpty())
            values.append(value);
    }
    // Without a valid bookmark there is no record to go back to, and the cursor stays on the last
    // row read.
    if (current != kNoBookmark && list->BookmarkValid(current))
        list->GotoBookmark(current);
    list->EnableControls();
    return values;
}

QString TFRehber::CurrentValue(const QString& fieldName)
{
    TDataSet* list = DBG()->DataSet();
    // With no list, a closed one or one without records there is no field to read; the callers
    // then work with an empty string.
    if (!list || !list->Active() || list->RecordCount() == 0)
        return {};
    return list->FieldByName(fieldName).AsString().trimmed();
}

void TFRehber::F2SMSGnder1Click()
{
    // This counts selected rows, not telephone numbers: with five contacts selected, two of them
    // without CEPTEL, the question says 5 and the form receives three numbers.
    const int selected = int(DBG()->SelectedRows().size());
    if (!AskYesNoCancel(QString::number(selected) + Translate(u" Adet Seçili Kayıda SMS Gönderilecektir. Emin misiniz ? "_s)))
        return;
    TFSendSMS sms(SelectedValues(u"CEPTEL"_s), this);
    // The lambda refers to the form on this stack frame, so it may be run only until ModalForm
    // returns.
    CurrentDialogs().ModalForm(u"TFSendSMS"_s, [&sms] { return sms.exec(); });
}

void TFRehber::MCariClick()
{
    if (!Confirm(u"Rehberde Olmayan Cari Kartlar Eklenecektir; Emin misiniz ?"_s))
        return;
    // The list is closed during the import and opened again afterwards, which reads the table anew
    // with the contacts that were added.
    TDDSet& list = tDBG();
    list.Close();
    try {
        ImportAccountCards();
    } catch (...) {
        // The list comes back whatever the import did.
        RunGuarded([&list] { list.Open(); });
        // The bare throw passes on the import's own exception with its type, so the caller still
        // learns of the failure after the attempt to reopen.
        throw;
    }
    list.Open();
}

void TFRehber::F4EMailAt1Click()
{
    // All selected addresses go into one link, in the order of SelectedValues; contacts without an
    // address are already left out.
    ShownResult(CurrentLinkOpener().OpenLink(MailtoAll(SelectedValues(u"EMAIL"_s))));
}

void TFRehber::PrintAddresses(const QString& question, const QString& layout)
{
    if (!Confirm(question))
        return;
    // The layout receives the list's data set itself, so the selected rows play no part in what is
    // printed, unlike in the SMS and mail commands.
    ShowFastReportEx(layout, &tDBG());
}

void TFRehber::ekEtiketBas1Click()
{
    PrintAddresses(u"Listedeki Kayıtlara Etiket Basılacaktır ; Onaylar mısınız ?"_s, u"Etiket.FR3"_s);
}

void TFRehber::KkZarfBas1Click()
{
    PrintAddresses(u"Listedeki Kayıtlara Küçük Zarf Basılacaktır ; Onaylar mısınız ?"_s, u"KZarf.FR3"_s);
}

void TFRehber::BykZarfBas1Click()
{
    PrintAddresses(u"Listedeki Kayıtlara Büyük Zarf Basılacaktır ; Onaylar mısınız ?"_s, u"BZarf.FR3"_s);
}

void TFRehber::btnWebClick()
{
    const QString text = CurrentValue(u"WEB"_s);
    const std::optional<QUrl> url = WebAddressUrl(text);
    // Text that gives no address is quoted in the message, trimmed as CurrentValue returned it,
    // and nothing is opened.
    if (!url) {
        ShowMsg(QString::fromUtf16(kNotAWebAddress).arg(text));
        return;
    }
    ShownResult(CurrentLinkOpener().OpenLink(*url));
}

void TFRehber::btnEMailClick()
{
    // FSDM may be null; the mail link is then made with an empty user name.
    const QString user = FSDM ? FSDM->UserName : QString();
    ShownResult(CurrentLinkOpener().OpenLink(MailtoOne(CurrentValue(u"EMAIL"_s), user)));
}

void TFRehber::SpeedButton1Click()
{
    // The lists are read again as soon as OpenInNotepad returns, so the combos get what has been
    // saved in the file by then.
    OpenInNotepad(ResolveSitePath(OptFolder() + kGroupFile));
    LoadChoices();
}
