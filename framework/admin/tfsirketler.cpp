/*
 * Maintains the companies and their connection strings over the dataset FSDM->tSIRKETLER. Grid,
 * name entry and navigator share one data source, while the connection string is not bound to it:
 * ShowCurrentConnection copies it to the page without its password whenever the source signals a
 * change. The way back is BalantSzdizesiTanmla1Click, which takes a new string from the connection
 * editor, asks for consent and posts the row.
 */
#include "tfsirketler.h"

#include "connectionstringeditor.h"
#include "databasechoice.h"
#include "dialogroutines.h"
#include "formstyle.h"
#include "guard.h"
#include "tdataset.h"
#include "tdatasource.h"
#include "tdbedit.h"
#include "tdbgrid.h"
#include "tdbnavigator.h"
#include "tddset.h"
#include "tfsdm.h"

#include <QAction>
#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFSIRKETLER::TFSIRKETLER(QWidget* parent) : TFormML(parent)
{
    setObjectName(u"FSIRKETLER"_s);
    setWindowTitle(u"Şirket Tanımları"_s);
    auto* layout = new QVBoxLayout(this);
    Menu = new QToolBar(this);
    Menu->setObjectName(u"Menu"_s);
    BalantSzdizesiTanmla1 = Menu->addAction(u"Bağlantı Sözdizesi Tanımla"_s);
    BalantSzdizesiTanmla1->setObjectName(u"BalantSzdizesiTanmla1"_s);
    layout->addWidget(Menu);
    Navigator = new TDBNavigator(this);
    Navigator->setObjectName(u"Navigator"_s);
    layout->addWidget(Navigator);

    auto* pages = new QTabWidget(this);
    PC = pages;
    pages->setObjectName(u"PC"_s);
    layout->addWidget(pages, 1);
    Grid = new TDBGrid(pages);
    Grid->setObjectName(u"Grid"_s);
    Grid->SetReadOnly(true);
    pages->addTab(Grid, u"Liste"_s);

    auto* record = new QWidget(pages);
    TSRecord = record;
    record->setObjectName(u"TSRecord"_s);
    auto* fields = new QFormLayout(record);
    ESIRKETADI = new TDBEdit(record);
    ESIRKETADI->setObjectName(u"ESIRKETADI"_s);
    ESIRKETADI->SetDataField(u"SIRKETADI"_s);
    // The string is set through the connection editor only, so it never holds a password.
    MSIRKETCS = new QPlainTextEdit(record);
    MSIRKETCS->setObjectName(u"MSIRKETCS"_s);
    MSIRKETCS->setReadOnly(true);
    fields->addRow(u"Şirket Adı"_s, ESIRKETADI);
    fields->addRow(u"Bağlantı Dizesi"_s, MSIRKETCS);
    pages->addTab(record, u"Kayıt"_s);

    // Without FSDM the controls stay unbound and mSource stays null, which is why the methods
    // below test it before use.
    if (FSDM) {
        mSource = new TDataSource(FSDM->tSIRKETLER.get(), this);
        // The string is shown on the record page, without any password an older site kept.
        TDBGridColumn name;
        name.fieldName = u"SIRKETADI"_s;
        name.title = u"Şirket Adı"_s;
        Grid->SetColumns({name});
        Grid->SetDataSource(mSource);
        ESIRKETADI->SetDataSource(mSource);
        Navigator->SetDataSource(mSource);
        Navigator->HandleKeysOf(Grid);
        // A company is added and edited on the record page.
        connect(Navigator, &TDBNavigator::Clicked, this, [this](TDBNavigator::Button button) {
            if (button == TDBNavigator::nbInsert || button == TDBNavigator::nbEdit) {
                PC->setCurrentWidget(TSRecord);
                ESIRKETADI->setFocus();
            }
        });
        // A plain text edit does not follow the dataset by itself. Each of the three signals
        // refreshes it, so it keeps up with reloads, moves to another row and changes within the
        // row.
        connect(mSource, &TDataSource::DataSetChanged, this, [this] { ShowCurrentConnection(); });
        connect(mSource, &TDataSource::DataSetScrolled, this, [this] { ShowCurrentConnection(); });
        connect(mSource, &TDataSource::RecordChanged, this, [this] { ShowCurrentConnection(); });
    }
    connect(BalantSzdizesiTanmla1, &QAction::triggered, this,
            [this] { RunGuarded([this] { BalantSzdizesiTanmla1Click(); }); });
    resize(TouchSize(640), TouchSize(420));
}

TFSIRKETLER::~TFSIRKETLER() = default;

void TFSIRKETLER::FormShow()
{
    TFormML::FormShow();
    // The dataset belongs to FSDM and may be open already, so it is opened only when inactive. The
    // refresh afterwards does not depend on a signal from the opening.
    if (FSDM && !FSDM->tSIRKETLER->Active())
        FSDM->tSIRKETLER->Open();
    ShowCurrentConnection();
}

namespace {

// Whether `companies` is on a company row: a stored one, or one being added.
bool OnCompany(const TDataSet* companies)
{
    // The null test comes first, so a missing source can be passed on as it is. In an empty table
    // only a row in dsInsert counts.
    return companies && companies->Active() && (!companies->IsEmpty() || companies->State() == dsInsert);
}

} // namespace

void TFSIRKETLER::ShowCurrentConnection()
{
    TDataSet* companies = mSource ? mSource->DataSet() : nullptr;
    // Clearing keeps the string of the company shown before from standing beside an empty list.
    if (!OnCompany(companies)) {
        MSIRKETCS->clear();
        return;
    }
    MSIRKETCS->setPlainText(ConnectionStringWithoutPassword(companies->FieldByName(u"SIRKETCS"_s).AsString()));
}

void TFSIRKETLER::BalantSzdizesiTanmla1Click()
{
    // The order matters: the typed name must reach the row first, since the confirmation reads
    // SIRKETADI from the dataset and Post saves it. When the entry refuses its text, nothing else
    // happens.
    TDataSet* companies = mSource ? mSource->DataSet() : nullptr;
    // The name being typed belongs to the question and the row saved.
    if (!ESIRKETADI->UpdateRecord())
        return;
    if (!OnCompany(companies)) {
        ShowMsg(QString::fromUtf16(kNoCompanyRow));
        return;
    }
    // The editor starts from the stored string, not from the shortened text on the page. A
    // cancelled editor and an empty result both leave the row as it was.
    const std::optional<QString> text = AskConnectionString(companies->FieldByName(u"SIRKETCS"_s).AsString());
    if (!text || text->isEmpty())
        return;
    if (!ConfirmCompanyConnection(companies->FieldByName(u"SIRKETADI"_s).AsString(), *text))
        return;
    // Edit is called only after the consent, so a refusal leaves a browsed row in browse state. A
    // row already being added or edited keeps its state, and its other pending values are saved by
    // the same Post.
    if (companies->State() == dsBrowse)
        companies->Edit();
    companies->FieldByName(u"SIRKETCS"_s).SetAsString(*text);
    companies->Post();
}

// Virtual, so a derived class can supply the string without opening the editor.
std::optional<QString> TFSIRKETLER::AskConnectionString(const QString& current)
{
    return EditConnectionString(current);
}
