/*
 * Keeps two data sets and a table of actions in a private struct and hands them out through
 * accessors, while record and detail sets are given from outside as pointers. The setters just
 * store their values for code elsewhere in the form. The form events go straight on to TFormML,
 * and the remaining hooks do nothing or return a neutral value.
 */
#include "tfstddev.h"

#include "tddset.h"

#include <QAction>
#include <QCloseEvent>
#include <QFormLayout>

struct TFStdDev::Private
{
    TDDSet tDBG;
    TDDSet TDBD;
    QHash<QString, QAction*> actions;
};

TFStdDev::TFStdDev(QWidget* parent)
    : TFormML(parent)
    , d(std::make_unique<Private>())
{
    d->tDBG.Name = QStringLiteral("tDBG");
    d->TDBD.Name = QStringLiteral("TDBD");
}

// Defined here because the unique_ptr can delete Private just where that struct is complete.
TFStdDev::~TFStdDev() = default;

TDDSet& TFStdDev::ListDataSet()
{
    return *tGrid();
}

void TFStdDev::SetPage(int page)
{
    // The sign is dropped: -2 and 2 both store page 2.
    AP = qAbs(page);
}

void TFStdDev::SetOpenerFilter(const QString& filter)
{
    FCSRFilitre = filter;
    OrgEFilter = filter;
}

void TFStdDev::SetModal(bool modal)
{
    Modal = modal;
}

void TFStdDev::SetReadOnly(bool) {}

void TFStdDev::SetSelectMode(bool selectMode)
{
    SecModu = selectMode;
}

TDDSet& TFStdDev::tDBG()
{
    return d->tDBG;
}

TDDSet& TFStdDev::TDBD()
{
    return d->TDBD;
}

TDDSet* TFStdDev::tGrid() const
{
    // A const form can still hand out a changeable set, because constness stops at the pointer d.
    return &d->tDBG;
}

void TFStdDev::SetRecordDataSet(TDDSet* dataSet)
{
    mFtRec = dataSet;
}

void TFStdDev::SetDetailDataSet(TDDSet* dataSet)
{
    mDetay = dataSet;
}

QAction* TFStdDev::Action(const QString& name) const
{
    // An unknown name gives nullptr, the default value of the hash.
    return d->actions.value(name);
}

QAction* TFStdDev::AddIslem(const QString&, const QString&, std::function<void()>)
{
    return nullptr;
}

int TFStdDev::ActivePage() const
{
    return PageList;
}

bool TFStdDev::HasRecordPage() const
{
    return true;
}

bool TFStdDev::HasDetailPage() const
{
    return false;
}

void TFStdDev::Filitrele() {}
void TFStdDev::ReadFormValues() {}
void TFStdDev::RecordShow() {}
void TFStdDev::RecordNoShow() {}
void TFStdDev::PCChange() {}
void TFStdDev::ADetayExecute() {}
void TFStdDev::BtnVazgecClick() {}
void TFStdDev::AddCloneIgnore(const QString&) {}

QString TFStdDev::RecInfoText() const
{
    return {};
}

QString TFStdDev::StatusText() const
{
    return {};
}

QString TFStdDev::FormCaptionText() const
{
    return {};
}

void TFStdDev::CreateFields(QFormLayout*) {}

void TFStdDev::FormCreate()
{
    TFormML::FormCreate();
}

void TFStdDev::FormShow()
{
    TFormML::FormShow();
}

void TFStdDev::FormClose(CloseAction& action)
{
    TFormML::FormClose(action);
}

void TFStdDev::closeEvent(QCloseEvent* event)
{
    TFormML::closeEvent(event);
}

void TFStdDev::showEvent(QShowEvent* event)
{
    TFormML::showEvent(event);
}
