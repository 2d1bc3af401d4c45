/*
 * Shows a dialog that lists the DEPART records by name and yields the code of the chosen one. The
 * code goes from the stored result into the list when the form is shown, and from the list back
 * into the result when the choice is confirmed, with a signal for whoever listens.
 */
#include "tfdepsec.h"

#include "formstyle.h"
#include "tddset.h"
#include "tdatasource.h"
#include "tdblookupcombobox.h"
#include "tfsdm.h"

#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFDepSec::TFDepSec(QWidget* parent) : TFSimple(parent)
{
    setObjectName(u"FDepSec"_s);
    setWindowTitle(u"Sipariş.Depart.Seciniz"_s);
    Modal = true;

    mDepart = std::make_unique<TDDSet>(FSDM ? &FSDM->DB : nullptr);
    mDepart->eTableName = u"DEPART"_s;
    mDepart->eOrder = u"ADI"_s;
    mDsDepart = std::make_unique<TDataSource>(mDepart.get());

    auto* layout = new QVBoxLayout(Panel3);
    layout->setContentsMargins(TouchSize(4), TouchSize(4), TouchSize(4), TouchSize(4));
    DBDepKodu = new TDBLookupComboBox(Panel3);
    DBDepKodu->setObjectName(u"DBDepKodu"_s);
    DBDepKodu->SetKeyField(u"KODU"_s);
    DBDepKodu->SetListField(u"ADI"_s);
    DBDepKodu->SetDropDownRows(12);
    DBDepKodu->SetListSource(mDsDepart.get());
    layout->addWidget(DBDepKodu);

    BtnPost->setText(u"Tamam"_s);
    BtnPost->setDefault(true);
    BtnVazgec->setText(u"Vazgeç"_s);
}

TFDepSec::~TFDepSec() = default;

void TFDepSec::SetResult(const QString& code)
{
    mResult = code;
    DBDepKodu->SetKeyValue(code.isEmpty() ? QVariant() : QVariant(code));
}

void TFDepSec::FormShow()
{
    TFSimple::FormShow();
    // Choosing where orders go is part of sending them, whatever the rights on forms.
    BtnPost->setEnabled(true);
    if (!mDepart->Active())
        mDepart->Open();
    // Set again once the table is open, as SetResult may have run before there were rows to match.
    DBDepKodu->SetKeyValue(mResult.isEmpty() ? QVariant() : QVariant(mResult));
}

bool TFDepSec::PostCheck()
{
    // No choice gives an empty code, which is accepted and signalled like a chosen one.
    mResult = DBDepKodu->KeyValue().toString().trimmed();
    Q_EMIT Chosen(mResult);
    return true;
}
