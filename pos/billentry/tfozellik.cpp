/*
 * Changes the note and unit price of the current bill line, by adding or removing features kept in
 * OZELLIK or by writing a note on letter keys. FormShow ties the form to the line in FDM and
 * filters the features to that line's product. The add, remove, reset and letter keys first get
 * the line from ChangeableLine; for features, LineFeatures works out the new note and price from
 * the old ones. Feature changes are posted at once, while letter keys change only the buffer, and
 * btn4Click posts what is still pending before it closes.
 */
#include "tfozellik.h"

#include "dialogroutines.h"
#include "dialogs.h"
#include "formopener.h"
#include "formregistry.h"
#include "formstyle.h"
#include "guard.h"
#include "linefeatures.h"
#include "posdialogsettings.h"
#include "possession.h"
#include "tdatasource.h"
#include "tdbedit.h"
#include "tdbgrid.h"
#include "tdbtext.h"
#include "tddset.h"
#include "tfdm.h"
#include "tfield.h"
#include "tfsdm.h"
#include "typedsettings.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int kBigScreenWidth = 480;
// OZELLIK.ADI.
constexpr int kFeatureNameWidth = 30;
constexpr quint32 kRefusalColour = 0xFF0000;
constexpr int kRefusalSize = 20;

const QString kSentLine = u"Siparişi Verilmiş Değiştirilemez "_s;
// The captions of the three special keys are also what btn15Click compares the pressed key with.
const QString kSpaceKey = u"Boşluk"_s;
const QString kBackKey = u"<-"_s;
const QString kClearKey = u"Sil"_s;

void ShowRefusal(const QString& text)
{
    CurrentDialogs().ShowPosMessage(text, false, kRefusalSize, kRefusalColour);
}

} // namespace

TFOzellik::TFOzellik(QWidget* parent) : TFormML(parent)
{
    setObjectName(u"FOzellik"_s);
    setWindowTitle(u"Ek"_s);

    // The features are read through a data set of their own on FSDM, apart from the bill lines in
    // FDM. Without FSDM it is built with no connection.
    tOzellik = std::make_unique<TDDSet>(FSDM ? &FSDM->DB : nullptr);
    tOzellik->Name = u"tOzellik"_s;
    tOzellik->eTableName = u"OZELLIK"_s;
    tOzellik->eOrder = u"ADI"_s;
    tOzellik->OnNewRecord = [this](TDataSet&) { tOzellikNewRecord(); };
    tOzellik->BeforePost = [this](TDataSet&) { tOzellikBeforePost(); };
    dsOzellik = std::make_unique<TDataSource>(tOzellik.get());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(TouchSize(4), TouchSize(4), TouchSize(4), TouchSize(4));
    dbtURUNADI = new TDBText(this);
    dbtURUNADI->setObjectName(u"dbtURUNADI"_s);
    dbtURUNADI->setFont(FormFont(1.4, true));
    layout->addWidget(dbtURUNADI);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(u"PageControl1"_s);
    layout->addWidget(PageControl1, 1);

    // The features.
    auto* features = new QWidget(PageControl1);
    features->setObjectName(u"TabSheet1"_s);
    auto* featureLayout = new QVBoxLayout(features);
    dbgrd1 = new TDBGrid(features);
    dbgrd1->setObjectName(u"dbgrd1"_s);
    dbgrd1->SetColumns({{u"ADI"_s, 220, {}, false, u"Özellik"_s}, {u"FIYATI"_s, 90, {}, false, u"Fiyatı"_s}});
    dbgrd1->SetDataSource(dsOzellik.get());
    featureLayout->addWidget(dbgrd1, 1);
    connect(dbgrd1, &TDBGrid::clicked, this, [this] { RunGuarded([this] { dbgrd1CellClick(); }); });

    // Must exist, with its layout, before the first NavigatorButton call, which adds the button to
    // both.
    DBNavigator1 = new QWidget(features);
    DBNavigator1->setObjectName(u"DBNavigator1"_s);
    auto* navigator = new QHBoxLayout(DBNavigator1);
    navigator->setContentsMargins(0, 0, 0, 0);
    const auto navigate = [this](QPushButton* button, std::function<void()> step) {
        connect(button, &QPushButton::clicked, this, [step] { RunGuarded(step); });
    };
    navigate(NavigatorButton(u"Yeni"_s, u"nbInsert"_s), [this] { tOzellik->Append(); });
    navigate(NavigatorButton(u"Sil"_s, u"nbDelete"_s), [this] {
        if (!tOzellik->IsEmpty() && CurrentDialogs().Confirm(u"Kayıt silinsin mi?"_s))
            tOzellik->Delete();
    });
    // Editing starts only from browse, and saving and cancelling act only outside it, so a key
    // pressed in the wrong state does nothing.
    navigate(NavigatorButton(u"Değiştir"_s, u"nbEdit"_s), [this] {
        if (!tOzellik->IsEmpty() && tOzellik->State() == dsBrowse)
            tOzellik->Edit();
    });
    navigate(NavigatorButton(u"Kaydet"_s, u"nbPost"_s), [this] {
        if (tOzellik->State() != dsBrowse)
            tOzellik->Post();
    });
    navigate(NavigatorButton(u"İptal"_s, u"nbCancel"_s), [this] {
        if (tOzellik->State() != dsBrowse)
            tOzellik->Cancel();
    });
    navigate(NavigatorButton(u"Yenile"_s, u"nbRefresh"_s), [this] { tOzellik->Requery(); });
    featureLayout->addWidget(DBNavigator1);

    auto* buttons = new QHBoxLayout;
    btnEkle = TouchKey(u"Ekle"_s, u"btnEkle"_s, features);
    btn2 = TouchKey(u"Çıkar"_s, u"btn2"_s, features);
    btn3 = TouchKey(u"Sıfırla"_s, u"btn3"_s, features);
    btn4 = TouchKey(u"&Kapat"_s, u"btn4"_s, features);
    for (QPushButton* button : {btnEkle, btn2, btn3, btn4})
        buttons->addWidget(button);
    featureLayout->addLayout(buttons);
    connect(btnEkle, &QPushButton::clicked, this, [this] { RunGuarded([this] { btnEkleClick(); }); });
    connect(btn2, &QPushButton::clicked, this, [this] { RunGuarded([this] { btn2Click(); }); });
    connect(btn3, &QPushButton::clicked, this, [this] { RunGuarded([this] { btn3Click(); }); });
    connect(btn4, &QPushButton::clicked, this, [this] { RunGuarded([this] { btn4Click(); }); });
    PageControl1->addTab(features, u"Özellikler"_s);

    // The note on letter keys.
    auto* notePage = new QWidget(PageControl1);
    notePage->setObjectName(u"TabSheet2"_s);
    auto* noteLayout = new QVBoxLayout(notePage);
    dbedtACIKLAMA = new TDBEdit(notePage);
    dbedtACIKLAMA->setObjectName(u"dbedtACIKLAMA"_s);
    dbedtACIKLAMA->setFont(FormFont(1.3, true));
    dbedtACIKLAMA->setMinimumHeight(TouchSize(32));
    dbedtACIKLAMA->SetDataField(u"ACIKLAMA"_s);
    noteLayout->addWidget(dbedtACIKLAMA);
    auto* letters = new QGridLayout;
    letters->setSpacing(2);
    QStringList captions;
    for (const QChar letter : u"ABCDEFGHIJKLMNOPRSTUVYZ"_s)
        captions.append(QString(letter));
    captions << kSpaceKey << kBackKey << kClearKey;
    const QStringList keyNames{u"btnBosluk"_s, u"btnGeri"_s, u"btnHarfSil"_s};
    // The alphabet string has 23 letters, so indexes 0 to 22 are letters and 23 to 25 take their
    // names from keyNames. A change to the string must be carried into both uses of 23 below. With
    // nine keys to a row, the space key, index 23, stands in row 2, column 5.
    for (qsizetype i = 0; i < captions.size(); ++i) {
        const QString name = i < 23 ? u"btn"_s + captions[i] : keyNames[i - 23];
        QPushButton* key = TouchKey(captions[i], name, notePage);
        letters->addWidget(key, int(i / 9), int(i % 9));
        connect(key, &QPushButton::clicked, this, [this, key] { RunGuarded([this, key] { btn15Click(key); }); });
        LetterKeys.append(key);
    }
    noteLayout->addLayout(letters, 1);
    btnKapat2 = TouchKey(u"&Kapat"_s, u"btnKapat2"_s, notePage);
    btnKapat2->setMinimumHeight(TouchSize(40));
    noteLayout->addWidget(btnKapat2);
    connect(btnKapat2, &QPushButton::clicked, this, [this] { RunGuarded([this] { btn4Click(); }); });
    PageControl1->addTab(notePage, u"Açıklama"_s);

    resize(TouchSize(560), TouchSize(480));
}

// dsOzellik is released with this object's members, before the base destructor deletes the child
// widgets, so the grid would otherwise still point to it.
TFOzellik::~TFOzellik()
{
    // The grid lets go of the source before it goes.
    dbgrd1->SetDataSource(nullptr);
}

QPushButton* TFOzellik::NavigatorButton(const QString& caption, const QString& name)
{
    auto* button = new QPushButton(caption, DBNavigator1);
    button->setObjectName(name);
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoDefault(false);
    DBNavigator1->layout()->addWidget(button);
    return button;
}

void TFOzellik::FormShow()
{
    TFormML::FormShow();
    if (Pos.BigScreenMode)
        resize(kBigScreenWidth, height());
    const bool addOnClick = PosDialogSettings::FeatureAddsOnRowClick();
    const bool editable = PosDialogSettings::FeaturesEditable();
    // The add key and adding by a row click exclude each other: the key is shown only when a click
    // does not add.
    btnEkle->setVisible(!addOnClick);
    DBNavigator1->setVisible(editable);
    dbgrd1->SetReadOnly(!editable);

    // Stays 0 without a bill line, and the filter below then asks for STOKID=0.
    qint64 product = 0;
    if (FDM) {
        TDDSet& lines = *FDM->tAdsSatir;
        dbtURUNADI->SetDataSource(FDM->dsAdsSatir.get());
        dbtURUNADI->SetDataField(u"URUNADI"_s);
        dbedtACIKLAMA->SetDataSource(FDM->dsAdsSatir.get());
        if (lines.Active() && !lines.IsEmpty()) {
            product = lines.FieldByName(u"STOKID"_s).AsLargeInt();
            // Limits typing in the edit to the column's size. The letter keys write to the field
            // directly, so btn15Click measures the text itself.
            dbedtACIKLAMA->setMaxLength(lines.FieldByName(u"ACIKLAMA"_s).Size());
            // A line sent to the kitchen keeps its note.
            dbedtACIKLAMA->SetReadOnlyField(lines.FieldByName(u"SIP"_s).AsBoolean());
        }
    }
    // The product's key is a number read from the line, not typed text.
    tOzellik->eFilter = u"STOKID="_s + QString::number(product);
    // The filter may differ from the last show, so the data set is closed and opened again to read
    // by the new one.
    tOzellik->CloseOpen();
    // A name past its column is refused as it is set, in the screen's words.
    if (TField* name = tOzellik->FindField(u"ADI"_s))
        name->SetDisplayLabel(u"Özellik adı"_s);
}

void TFOzellik::FormClose(CloseAction& action)
{
    TFormML::FormClose(action);
    tOzellik->Close();
}

// Going through btn4Click means that a note which cannot be written keeps the dialog open, and
// that Esc ends with Accepted as well.
void TFOzellik::reject()
{
    // Esc and the close box close as "&Kapat" does.
    RunGuarded([this] { btn4Click(); });
}

void TFOzellik::tOzellikNewRecord()
{
    tOzellik->FieldByName(u"FIYATI"_s).SetAsFloat(0);
    // The product comes from the bill line, as the filter in FormShow does, so a new feature
    // belongs to the list it was entered in.
    if (FDM && FDM->tAdsSatir->Active() && !FDM->tAdsSatir->IsEmpty())
        tOzellik->FieldByName(u"STOKID"_s).SetAsInteger(FDM->tAdsSatir->FieldByName(u"STOKID"_s).AsLargeInt());
}

void TFOzellik::tOzellikBeforePost()
{
    // A name of 30 characters passes and one of 31 is refused; the error raised by ShowError stops
    // the post.
    if (tOzellik->FieldByName(u"ADI"_s).AsString().size() > kFeatureNameWidth)
        ShowError(u"Özellik adı en çok %1 karakter olabilir."_s.arg(kFeatureNameWidth));
}

// Gives the current bill line when it may be changed, else null, on which callers simply stop: the
// refusal for a sent line has been shown here already. Pending typing must be written out first
// because callers build on the field's value and would otherwise overwrite what was typed.
TDDSet* TFOzellik::ChangeableLine()
{
    if (!FDM || !FDM->tAdsSatir->Active() || FDM->tAdsSatir->IsEmpty())
        return nullptr;
    TDDSet* lines = FDM->tAdsSatir.get();
    if (lines->FieldByName(u"SIP"_s).AsBoolean()) {
        ShowRefusal(kSentLine);
        return nullptr;
    }
    // Typing in the note not yet written goes first.
    if (dbedtACIKLAMA->Modified() && !dbedtACIKLAMA->UpdateRecord())
        return nullptr;
    return lines;
}

// Adds the feature under the grid's cursor to the line, or removes it, and posts the line.
void TFOzellik::ApplyToLine(bool add)
{
    // A feature still being entered or edited is not applied; it has to be saved or cancelled
    // first.
    if (!tOzellik->Active() || tOzellik->IsEmpty() || tOzellik->State() != dsBrowse)
        return;
    TDDSet* lines = ChangeableLine();
    if (!lines)
        return;
    TField& note = lines->FieldByName(u"ACIKLAMA"_s);
    TField& price = lines->FieldByName(u"BIRIMFIYAT"_s);
    const LineFeatures::Feature feature{tOzellik->FieldByName(u"ADI"_s).AsString(),
                                        tOzellik->FieldByName(u"FIYATI"_s).AsFloat()};
    // Keeps the values from before the change, for the comparison below and for putting the line
    // back when writing fails.
    const LineFeatures::FeatureLine line{note.AsString(), price.AsFloat()};
    const int decimals = Settings::LocalCurrencyDecimals();
    // Only AddFeature is given the size of the note field, as adding is what can make the note too
    // long.
    const LineFeatures::FeatureChange change = add ? LineFeatures::AddFeature(line, feature, note.Size(), decimals)
                                                   : LineFeatures::RemoveFeature(line, feature, decimals);
    if (change.Refused()) {
        ShowRefusal(change.refusal);
        return;
    }
    // With the note unchanged there is nothing to write: the line is neither put into edit nor
    // posted, and its price stays.
    if (change.line.note == line.note)
        return;
    // Writing out the typed note in ChangeableLine, or an earlier letter key, may already have put
    // the line into edit. Who started the edit decides how a failure is undone.
    const bool wasEditing = lines->State() != dsBrowse;
    if (!wasEditing)
        lines->Edit();
    try {
        note.SetAsString(change.line.note);
        price.SetAsFloat(change.line.unitPrice);
        lines->Post();
    } catch (...) {
        // A refused price leaves the line as it was.
        if (!wasEditing && lines->State() != dsBrowse) {
            // This method started the edit, so cancelling takes back nothing but its own change.
            lines->Cancel();
        } else if (lines->State() != dsBrowse) {
            // The edit was under way before, and Cancel would drop its other changes too. Only the
            // two fields are set back: if the price went from 100 to 115 and the post failed, it
            // is 100 again and the edit goes on.
            note.SetAsString(line.note);
            price.SetAsFloat(line.unitPrice);
        }
        // The error goes on to the RunGuarded call around the click handler.
        throw;
    }
}

void TFOzellik::dbgrd1CellClick()
{
    // The key's visibility was settled when the form was shown, while the setting is read now. A
    // row click adds only when both agree.
    if (btnEkle->isVisible() || !PosDialogSettings::FeatureAddsOnRowClick())
        return;
    ApplyToLine(true);
}

void TFOzellik::btnEkleClick()
{
    ApplyToLine(true);
}

void TFOzellik::btn2Click()
{
    ApplyToLine(false);
}

// Takes the features off the line in one step after a confirmation, working from the product's
// whole feature list and not just the selected row.
void TFOzellik::btn3Click()
{
    TDDSet* lines = ChangeableLine();
    if (!lines)
        return;
    if (lines->State() == dsBrowse)
        lines->Edit();
    // After No the line stays in edit; "&Kapat" posts it.
    if (!CurrentDialogs().Confirm(u"Tüm Özellikler Sıfırlanacak ?"_s))
        return;
    QList<LineFeatures::Feature> features;
    if (tOzellik->Active()) {
        const TField& name = tOzellik->FieldByName(u"ADI"_s);
        const TField& featurePrice = tOzellik->FieldByName(u"FIYATI"_s);
        // ValueAt reads by row number, so the grid's cursor stays on the selected feature.
        for (int row = 0; row < tOzellik->RecordCount(); ++row)
            features.append({tOzellik->ValueAt(row, name).toString(), tOzellik->ValueAt(row, featurePrice).toDouble()});
    }
    TField& note = lines->FieldByName(u"ACIKLAMA"_s);
    TField& price = lines->FieldByName(u"BIRIMFIYAT"_s);
    // The note and the price are passed in together and come back together, so the price follows
    // the features taken out of the note.
    const LineFeatures::FeatureChange change = LineFeatures::ResetFeatures(
        {note.AsString(), price.AsFloat()}, features, Settings::LocalCurrencyDecimals());
    if (change.Refused()) {
        ShowRefusal(change.refusal);
        return;
    }
    note.SetAsString(change.line.note);
    price.SetAsFloat(change.line.unitPrice);
    lines->Post();
}

// Both close keys and reject() end here. The order matters: the typed note goes into the buffer,
// the buffer is posted, and only then does the dialog close.
void TFOzellik::btn4Click()
{
    if (FDM && FDM->tAdsSatir->Active()) {
        // A note that cannot be written keeps the dialog open.
        if (dbedtACIKLAMA->Modified() && !dbedtACIKLAMA->UpdateRecord())
            return;
        // Letter keys and a declined reset leave the line in edit, and this post writes it. If the
        // post throws, done() is not reached and the dialog stays.
        if (FDM->tAdsSatir->State() != dsBrowse)
            FDM->tAdsSatir->Post();
    }
    done(QDialog::Accepted);
}

// Applies one letter key to the end of the note, telling the keys apart by their captions.
void TFOzellik::btn15Click(QPushButton* key)
{
    TDDSet* lines = ChangeableLine();
    if (!lines)
        return;
    if (lines->State() == dsBrowse)
        lines->Edit();
    TField& note = lines->FieldByName(u"ACIKLAMA"_s);
    const QString caption = key->text();
    QString text = note.AsString();
    if (caption == kClearKey)
        text.clear();
    else if (caption == kBackKey)
        text.chop(text.isEmpty() ? 0 : 1);
    else if (caption == kSpaceKey)
        text += u' ';
    else
        text += caption;
    // Measured before the field is touched: with a size of 40, a note of 40 characters is taken,
    // and a letter that would make it 41 is refused while the field keeps its text.
    if (text.size() > note.Size()) {
        ShowRefusal(LineFeatures::NoteTooLongText(note.Size()));
        return;
    }
    // Only the buffer changes here, so a note spelled out key by key is posted once, when the
    // dialog closes or a feature change posts the line.
    note.SetAsString(text);
}

// False means that there was no bill line to open the dialog on. True says only that it was shown,
// not that the line was changed.
bool ShowTFOzellik(QWidget* parent)
{
    if (!FDM || !FDM->tAdsSatir->Active() || FDM->tAdsSatir->IsEmpty())
        return false;
    ShowModalForm(FormRegistry::Register<TFOzellik>(), {}, 0, parent);
    return true;
}
