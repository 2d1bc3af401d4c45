#pragma once

#include "tfsimple.h"

#include <QDate>

class QDateEdit;

// "Program Tarihi": the business date of the point of sale, set by hand. "&Kaydet" runs
// ChangeProgramDate with the picked date and closes in any case.
class TFPrgTarih : public TFSimple
{
    Q_OBJECT

public:
    explicit TFPrgTarih(QWidget* parent = nullptr);

    QDateEdit* DTPTarih = nullptr;

protected:
    void FormShow() override;
    bool PostCheck() override;
};

// Moves the program date to `picked` after two questions: the date itself (yes/no/cancel,
// only yes goes on) and "… Vazgeçmek İster misiniz ?" (only no goes on). Then the date
// is stored, the change shown and logged to the action log "TARIH.ACT". The same date asks
// and writes nothing. True when the date was changed.
bool ChangeProgramDate(const QDate& picked);

// Opens the window modally (the caller has checked its guard).
void ShowProgramDateForm(QWidget* parent = nullptr);
