#pragma once

#include "tfsimple.h"

#include <QString>

#include <memory>

class TDataSource;
class TDBLookupComboBox;
class TDDSet;

// "Sipariş.Depart.Seciniz": the department a bill's orders go to, chosen from DEPART by
// name. It starts on the result it is given; "Tamam" takes the chosen department's code,
// "Vazgeç" keeps the result.
class TFDepSec : public TFSimple
{
    Q_OBJECT
    Q_CLASSINFO("RightsExempt", "true")

public:
    explicit TFDepSec(QWidget* parent = nullptr);
    ~TFDepSec() override;

    // The department code the dialog starts with and, after "Tamam", the chosen one.
    QString Result() const { return mResult; }
    void SetResult(const QString& code);

    TDBLookupComboBox* DBDepKodu = nullptr;

Q_SIGNALS:
    // "Tamam" took `code` (empty when no department is chosen).
    void Chosen(const QString& code);

protected:
    void FormShow() override;
    bool PostCheck() override;

private:
    std::unique_ptr<TDDSet> mDepart;
    std::unique_ptr<TDataSource> mDsDepart;
    QString mResult;
};
