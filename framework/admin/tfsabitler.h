#pragma once

#include "tfstddev.h"

class TDataSet;
class TField;

// The constants editor "Sabitler": the constants of OPTIONS in the setup database. Opened
// from a constants combo (F3) in select mode it lists that combo's section, files new
// constants under it and hands the picked constant's NAME back; a saved constant keeps its
// name, since records store it. Every save reads the combos' shared constants again.
class TFSabitler : public TFStdDev
{
    Q_OBJECT

public:
    explicit TFSabitler(QWidget* parent = nullptr);

    void SetSelectMode(bool selectMode) override;
    void done(int result) override;
    void RecordShow() override;

    // The persistent fields of the list, once the datasets are set up.
    TField* tDBGNAME = nullptr;
    TField* tDBGVALUE = nullptr;
    TField* tDBGACTIVE = nullptr;
    TField* tDBGSECTION = nullptr;
    TField* tDBGMODIFIED = nullptr;
    TField* tDBGCREATED = nullptr;
    TField* tDBGDELETED = nullptr;

protected:
    void SetupDataSets() override;

private:
    void tDBGBeforePost(TDataSet& dataSet);
    void AddSectionCondition();
    void ProtectName(const TDataSet& dataSet);

    bool mSectionCondition = false;
};
