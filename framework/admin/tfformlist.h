#pragma once

#include "tfstddev.h"

#include <memory>

class TDataSource;

// The form list: the registry rows of FORMLAR with the field-layout rows of FORMDETAY of
// each form as its detail. Values that are SQL pieces or name tables and columns are saved
// only by holders of the form design right.
class TFFormList : public TFStdDev
{
    Q_OBJECT

public:
    explicit TFFormList(QWidget* parent = nullptr);
    ~TFFormList() override;

    // FORMDETAY rows of the current form.
    TDDSet& tFormDetay() { return *mFormDetay; }
    // The record page's panel: shows the field-layout rows of the current form.
    void Panel5Click();

protected:
    void FormCreate() override;

private:
    std::unique_ptr<TDataSource> mListSource;
    std::unique_ptr<TDDSet> mFormDetay;
};

// Opens the form list as a new modal instance on the registry row of `formName`.
void ShowFormList(const QString& formName);
