/*
 * Takes a cash expense from the user and books it as one negative MUSTISL row. EnterExpense asks
 * for the description and then the amount, stops at the first one left blank, and shows whatever
 * message PostExpense returns. PostExpense checks both texts before it opens a transaction, then
 * writes the row and its audit entry and commits last.
 */
#include "expenseentry.h"

#include "auditlog.h"
#include "businessroutines.h"
#include "dialogroutines.h"
#include "settlementrows.h"
#include "tfsdm.h"
#include "transactionscope.h"
#include "tsorvanadb.h"
#include "typednumber.h"
#include "typedsettings.h"

#include <QRegularExpression>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype kDescriptionSize = 50; // MUSTISL.DEPT

const Settings::Text kExpenseAccount{u"Kasa"_s, u"Kasa Gider Hesabı Kodu"_s, u"GIDER"_s};

// The typed text; nothing when cancelled or left empty.
std::optional<QString> Asked(const QString& caption, const QString& prompt)
{
    std::optional<QString> answer = CurrentDialogs().AskText(caption, prompt, {});
    if (!answer || answer->trimmed().isEmpty())
        return std::nullopt;
    return answer;
}

} // namespace

ExpenseOutcome PostExpense(TSorvanaDB& db, const QString& text, const QString& amountText, const QDate& programDate)
{
    if (text.trimmed().isEmpty())
        return {false, u"Açıklama boş olamaz."_s};
    // Measured on the text as typed, outer spaces included, because that is what gets stored: 50
    // characters pass, 51 are refused.
    if (text.size() > kDescriptionSize)
        return {false, u"Açıklama en fazla %1 karakter olabilir."_s.arg(kDescriptionSize)};
    const QString typed = amountText.trimmed();
    // The amount is held in whole hundredths: 12,50 gives 1250, which the insert below stores as
    // -12.5.
    const std::optional<qint64> kurus = ParseShare(typed);
    // The empty text is tested by itself, so it is refused whatever ParseShare makes of it. The
    // branches below only choose the message.
    if (!kurus || typed.isEmpty()) {
        if (const TypedNumber number = ReadNumberText(typed); number.fault == NumberTextFault::Ambiguous)
            return {false, TypedNumberMessage(typed, number.fault, u"Tutar"_s)};
        static const QRegularExpression kTooManyDecimals(u"^[-+]?\\d*[.,]\\d{3,}$"_s);
        // Matches one separator followed by three or more digits, such as 5,1234; a text such as
        // abc falls through to the general message.
        if (kTooManyDecimals.match(typed).hasMatch())
            return {false, u"Tutar en fazla iki ondalık hane alabilir."_s};
        return {false, u"Tutar sayı olmalıdır."_s};
    }
    // With zero and negative amounts refused here, the minus sign in the insert always gives a
    // negative ALACAK.
    if (*kurus <= 0)
        return {false, u"Tutar sıfırdan büyük olmalıdır."_s};

    TransactionScope scope(db);
    db.Exec(u"INSERT INTO MUSTISL (TARIH, KODU, ENO, DEPT, ALACAK) VALUES (?, ?, 'NAKIT', ?, ?)"_s,
            {programDate.startOfDay(), Settings::Value(kExpenseAccount), text, -double(*kurus) / 100.0});
    WriteAuditLog(u"MUSTISL"_s, QString(), u"GIDER"_s, text + u' ' + typed);
    scope.Commit();
    return {true, typed + u"  Gider Miktarı "_s + programDate.toString(u"dd.MM.yyyy"_s) +
                      u" Tarihli Kasaya İşlenmiştir.  "_s};
}

void EnterExpense()
{
    const std::optional<QString> text = Asked(u"Gider Kaydı Dep Kodu"_s, u"Açıklama"_s);
    if (!text)
        return;
    const std::optional<QString> amount = Asked(u"Gider Tutarı"_s, u"Tutar"_s);
    if (!amount)
        return;
    ShowMsg(PostExpense(FSDM->DB, *text, *amount, GetProgramDate()).message);
}
