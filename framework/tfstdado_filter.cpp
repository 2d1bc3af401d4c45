/*
 * Opens the grid's data set on request through Filitrele; the other handlers here do nothing, and
 * the two key handlers report false.
 */
#include "tfstdado.h"

#include "tddset.h"

void TFStdAdo::WireFilter()
{
}

void TFStdAdo::Filitrele()
{
    TDDSet* dataSet = GridDDSet();
    // An open data set is left as it is, so calling this again neither reopens it nor applies a
    // changed MaxKayit.
    if (!dataSet || dataSet->Active())
        return;
    // Set while the data set is still closed, so the value is in place when Open runs.
    dataSet->eTop = MaxKayit;
    dataSet->Open();
    RecordNoShow();
}

void TFStdAdo::btnFilitreleClick()
{
}

void TFStdAdo::PFilterDblClick()
{
}

void TFStdAdo::SBSilClick()
{
}

void TFStdAdo::cbTarihFiltreVarClick()
{
}

void TFStdAdo::dtpEFiltreCloseUp()
{
}

void TFStdAdo::TabGChange()
{
}

void TFStdAdo::SBEkFilitreClick()
{
}

void TFStdAdo::DBGTitleClick(int column)
{
    Q_UNUSED(column);
}

void TFStdAdo::Bul()
{
}

void TFStdAdo::BBulClick()
{
}

void TFStdAdo::EAraChange()
{
}

bool TFStdAdo::EAraKeyUp(QKeyEvent* event)
{
    Q_UNUSED(event);
    return false;
}

void TFStdAdo::SelectRecClick()
{
}

// Returns false for every key and leaves the event untouched, as EAraKeyUp does.
bool TFStdAdo::FilterRowKeyDown(QWidget* control, QKeyEvent* event)
{
    Q_UNUSED(control);
    Q_UNUSED(event);
    return false;
}
