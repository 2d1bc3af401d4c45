#pragma once

#include "tfsimple.h"

class TDataSource;
class TTileGrid;

// "Departman Seç": the waiter login's departments as large tiles, three across and seven
// down. A tap moves the list to the department; "&Tamam" takes it, and the login reads the
// list's current row.
class TFDepartSec : public TFSimple
{
    Q_OBJECT
    Q_CLASSINFO("RightsExempt", "true")

public:
    explicit TFDepartSec(QWidget* parent = nullptr);

    // The login's department list; not owned.
    void SetList(TDataSource* list);

    TTileGrid* DBCDepart = nullptr;

protected:
    void FormShow() override;
    bool PostCheck() override;
};
