#pragma once

#include <QDate>
#include <QString>

class TSorvanaDB;

// "Gider Kaydı": a cash expense entered from the sales screen's menu, posted as one
// customer-movement row (MUSTISL) on the expense account.

// What PostExpense did: `message` is the confirmation when posted, else the refusal.
struct ExpenseOutcome
{
    bool posted = false;
    QString message;
};

// Posts `amountText` (at most two decimals, "," or "." as the separator, above 0) as an
// expense with the description `text` (kept as typed, at most 50 characters) on
// `programDate`: one MUSTISL row with KODU "Kasa"/"Kasa Gider Hesabı Kodu" (default
// "GIDER"), ENO "NAKIT", DEPT the text and ALACAK minus the amount, and the audit row
// "GIDER", in one transaction. A refused entry writes nothing. Database errors reach the
// caller with nothing written.
ExpenseOutcome PostExpense(TSorvanaDB& db, const QString& text, const QString& amountText, const QDate& programDate);

// The entry through the dialog seam: the description ("Gider Kaydı Dep Kodu" / "Açıklama"),
// then the amount ("Gider Tutarı" / "Tutar"); either cancelled or left empty ends it
// without a word. The outcome's message is shown. The caller has checked the right.
void EnterExpense();
