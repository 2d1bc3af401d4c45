#include "tfdepartsec.h"

#include "formstyle.h"
#include "possession.h"
#include "tdataset.h"
#include "tdatasource.h"
#include "ttilegrid.h"

#include <QFrame>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFDepartSec::TFDepartSec(QWidget* parent) : TFSimple(parent)
{
    setObjectName(u"FDepartSec"_s);
    setWindowTitle(u"Departman Seç"_s);
    setWindowFlag(Qt::FramelessWindowHint);
    Modal = true;

    auto* layout = new QVBoxLayout(Panel3);
    layout->setContentsMargins(TouchSize(4), TouchSize(4), TouchSize(4), TouchSize(4));
    DBCDepart = new TTileGrid(Panel3);
    DBCDepart->setObjectName(u"DBCDepart"_s);
    DBCDepart->SetColCount(3);
    DBCDepart->SetRowCount(7);
    DBCDepart->SetCaptionField(u"ADI"_s);
    DBCDepart->SetShowCurrent(true);
    layout->addWidget(DBCDepart);

    BtnPost->setText(u"&Tamam"_s);
    BtnPost->setDefault(true);
    BtnVazgec->setText(u"&Vazgeç"_s);
}

void TFDepartSec::SetList(TDataSource* list)
{
    DBCDepart->SetDataSource(list);
}

void TFDepartSec::FormShow()
{
    TFSimple::FormShow();
    // Choosing one's department is part of logging in, whatever the rights on forms.
    BtnPost->setEnabled(true);
    if (Pos.BigScreenMode)
        resize(480, height());
}

bool TFDepartSec::PostCheck()
{
    const TDataSet* list = DBCDepart->DataSet();
    return list && list->Active() && !list->IsEmpty();
}
