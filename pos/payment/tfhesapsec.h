#pragma once

#include "tfsimple.h"

#include <QList>
#include <optional>

class QTableWidget;
struct AccountCard;

// "Hesap Seç": the accounts sharing one card number, by name and card type; "&Seç" (or a
// double tap, or Enter) takes the current row. Closed any other way, nothing is chosen.
class TFHesapSec : public TFSimple
{
    Q_OBJECT
    Q_CLASSINFO("RightsExempt", "true")

public:
    explicit TFHesapSec(QWidget* parent = nullptr);

    QTableWidget* DBGrid1 = nullptr;
    // "&Seç" and "&Vazgeç": the base dialog's two buttons under these names.
    QPushButton* btnSec = nullptr;

    void SetCards(const QList<AccountCard>& cards);
    // The account of the row taken with "&Seç"; none until then.
    std::optional<qint64> Chosen() const { return mChosen; }
    // Where an opener wants the choice written when "&Seç" closes the form (the opener
    // frees the form before it returns); not owned, may be null.
    std::optional<qint64>* ChosenOut = nullptr;

protected:
    void FormShow() override;
    bool PostCheck() override;

private:
    QList<qint64> mIds; // CARIID by row
    std::optional<qint64> mChosen;
};
