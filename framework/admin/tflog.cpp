/*
 * Lists the rows of LOGLISTESI with the highest LOGID first and keeps the list, its grid and the
 * record page closed to editing. Notices of the dataset reach ShowContent through mSource, and it
 * refills the memo from the row that is current at that moment. CurrentText is the common reader:
 * the memo, the undelete button and the report designer command all take their strings from it, so
 * they always work on the current row.
 */
#include "tflog.h"

#include "classicreportdesigner.h"
#include "dialogroutines.h"
#include "edatabaseerror.h"
#include "formstyle.h"
#include "guard.h"
#include "rights.h"
#include "sqlroutines.h"
#include "tdatasource.h"
#include "tdbedit.h"
#include "tdbgrid.h"
#include "tddset.h"
#include "tfield.h"
#include "tfsdm.h"
#include "tgridview.h"
#include "undelete.h"

#include <QAction>
#include <QFormLayout>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

const QString kCaption = u"Log Listesi"_s;
const QString kUndelete = u"Silinen Kayıdı Geri Al"_s;
const QString kToDesigner = u"SQL Rapor Tasarıma Gönder"_s;
const QString kDesignerPassword = u"Rapor Tasarıma Giriş Şifresi"_s;
const QString kNoDesignRight = u"Bu İşlemi Yapmak İçin Yetkiniz Yok !"_s;

} // namespace

TFLog::TFLog(QWidget* parent) : TFStdDev(parent)
{
    setWindowTitle(kCaption);
    TDDSet& list = tDBG();
    list.eTableName = u"LOGLISTESI"_s;
    list.eOrder = u"LOGID DESC"_s;
    // Nothing of the list is ever written back.
    list.eAllowedUpdateKinds = {};
    TField* id = list.AddField(u"LOGID"_s, ftAutoInc);
    id->SetReadOnly(true);
    list.AddField(u"TARIH"_s, ftDateTime)->SetDisplayLabel(u"Tarih"_s);
    list.AddField(u"SAAT"_s, ftString, 11)->SetDisplayLabel(u"Saat"_s);
    list.AddField(u"KULLANICI"_s, ftString, 15)->SetDisplayLabel(u"Kullanıcı"_s);
    list.AddField(u"ISLEM"_s, ftString, 50)->SetDisplayLabel(u"İşlem"_s);
    list.AddField(u"TABLOADI"_s, ftString, 50)->SetDisplayLabel(u"Dosya"_s);
    list.AddField(u"KAYITNO"_s, ftString, 25)->SetDisplayLabel(u"Kayıt No"_s);
    list.AddField(u"DEGISIKLIK"_s, ftString, 100)->SetDisplayLabel(u"DEGISIKLIK"_s);
    list.AddField(u"ICERIK1"_s, ftMemo)->SetDisplayLabel(u"İçerik"_s);

    mSource = new TDataSource(&list, this);
    // A move, a refresh and a changed field can each leave another ICERIK1 in the current row.
    // Overlapping notices do no harm, because ShowContent leaves the memo alone when the text is
    // the same.
    connect(mSource, &TDataSource::DataSetChanged, this, &TFLog::ShowContent);
    connect(mSource, &TDataSource::DataSetScrolled, this, &TFLog::ShowContent);
    connect(mSource, &TDataSource::RecordChanged, this, [this](TField*) { ShowContent(); });

    AddIslem(kToDesigner, u"RaporTasarmaGnder1"_s, [this] { RaporTasarmaGnder1Click(); });
}

TFLog::~TFLog()
{
    // The list outlives this part of the form: its last signals must not reach it.
    mSource->disconnect(this);
    // The source is a child object, so Qt deletes it only in the QObject base destructor, well
    // after this body. Detaching it here keeps it from holding the dataset in between.
    mSource->SetDataSet(nullptr);
}

void TFLog::SetReadOnly(bool readOnly)
{
    Q_UNUSED(readOnly);
    TFStdDev::SetReadOnly(true);
}

void TFLog::CreateFields(QFormLayout* layout)
{
    QWidget* page = layout->parentWidget();
    const std::pair<QString, QString> fields[] = {
        {u"TARIH"_s, u"Tarih"_s},         {u"SAAT"_s, u"Saat"_s},
        {u"TABLOADI"_s, u"Dosya"_s},      {u"KULLANICI"_s, u"Kullanıcı"_s},
        {u"DEGISIKLIK"_s, u"DEGISIKLIK"_s},
    };
    for (const auto& [field, label] : fields) {
        auto* edit = new TDBEdit(page);
        edit->SetDataSource(mSource);
        edit->SetDataField(field);
        edit->SetReadOnlyField(true);
        edit->setObjectName(u"ed"_s + field);
        layout->addRow(label, edit);
    }
    mUndelete = new QPushButton(kUndelete, page);
    mUndelete->setObjectName(u"SpeedButton1"_s);
    connect(mUndelete, &QPushButton::clicked, this, [this] { RunGuarded([this] { SpeedButton1Click(); }); });
    layout->addRow(QString(), mUndelete);

    mMemo = new QPlainTextEdit(page);
    mMemo->setObjectName(u"DBMemo1"_s);
    mMemo->setReadOnly(true);
    mMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The content lines are padded into columns: a fixed pitch keeps them aligned.
    mMemo->setFont(FixedPitchFont());
    layout->addRow(mMemo);
    // The list may already stand on a row, with no further notice to come, so the new memo is
    // filled once by hand.
    ShowContent();
}

void TFLog::FormShow()
{
    // The base goes first so that the read-only settings below have the last word over whatever it
    // sets up.
    TFStdDev::FormShow();
    SetReadOnly(true);
    // The grid edits, inserts and appends nothing.
    DBG()->Table()->SetReadOnly(true);
    DBG()->SetNewItemRowVisible(false);
    for (const char* name : {"AEkle", "ASil", "ACogalt"}) {
        if (QAction* action = Action(QString::fromLatin1(name)))
            action->setEnabled(false);
    }
    ShowContent();
}

void TFLog::SelectRecClick()
{
    ShowPage(PageRecord);
}

void TFLog::EditRecClick()
{
    ShowPage(PageRecord);
}

// An empty string stands for a closed list, an empty list, an unknown field and an empty value
// alike; callers that must tell these apart test the list themselves.
QString TFLog::CurrentText(const QString& field)
{
    TDDSet& list = tDBG();
    if (!list.Active() || list.IsEmpty())
        return {};
    TField* found = list.FindField(field);
    return found ? found->AsString() : QString();
}

void TFLog::ShowContent()
{
    // A dataset notice can arrive before CreateFields has made the memo.
    if (!mMemo)
        return;
    // Older rows end their lines with a carriage return only.
    QString text = CurrentText(u"ICERIK1"_s);
    // The pairs must go first: replacing single carriage returns first would turn "a\r\nb" into
    // "a\n\nb" and add a blank line. The result has the line ends that toPlainText gives back, so
    // the comparison below works.
    text.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n');
    // setPlainText moves the cursor and the view back to the start, so an unchanged text is not
    // set again.
    if (mMemo->toPlainText() != text)
        mMemo->setPlainText(text);
}

void TFLog::SpeedButton1Click()
{
    TDDSet& list = tDBG();
    if (!list.Active() || list.IsEmpty() || !list.Connection())
        return;
    // The kind of row is not tested here; its ISLEM text goes along with the table name and the
    // content.
    UndeleteLogRow(*list.Connection(), CurrentText(u"ISLEM"_s), CurrentText(u"TABLOADI"_s),
                   CurrentText(u"ICERIK1"_s));
}

void TFLog::RaporTasarmaGnder1Click()
{
    const QString islem = CurrentText(u"ISLEM"_s).trimmed();
    // The slow-statement rows carry a statement as well.
    if (islem != u"SQL" && islem != u"SQLTEST")
        return;
    // Denied until proven otherwise: when the rights lookup fails with a database error, the error
    // is logged and the user gets the same refusal as without the right.
    bool allowed = false;
    try {
        allowed = HasFormDesignRight(TFSDM::Exists() ? FSDM->User : QString());
    } catch (const EDatabaseError& error) {
        SaveErrorLog(ErrorLogText(error));
    }
    if (!allowed) {
        ShowMsg(kNoDesignRight);
        return;
    }
    if (!AskNamedPassword(kDesignerPassword))
        return;
    // The logged statements keep their literals in double quotes.
    QString sql = CurrentText(u"ICERIK1"_s);
    // Works on a copy, so the logged row stays as it is: "A1" in the log reaches the designer as
    // 'A1'.
    sql.replace(u'"', u'\'');
    CurrentClassicReportDesigner().Show(sql);
}
