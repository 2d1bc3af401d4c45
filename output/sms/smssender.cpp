/*
 * Sends the typed message to one number or to a whole list through the provider chosen in the
 * settings. Both ways check the account and message with SendRefusal and then go through
 * SendLogged, which masks the password and writes one log entry per number. SendToAll also loads
 * the account, asks for a missing password and fetches the credit before RunBulk starts. Provider
 * objects are created anew when needed, so what must last between steps (account, credit,
 * originators, log name) lives in SmsSender.
 */
#include "smssender.h"

#include "auditlog.h"
#include "dialogroutines.h"
#include "dialogs.h"
#include "formpostsmsprovider.h"
#include "maskedstatement.h"
#include "mobilussmsprovider.h"
#include "sitefolder.h"
#include "smssettings.h"
#include "translate.h"
#include "ttmesajsmsprovider.h"
#include "xmlpostsmsprovider.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QString kNoMessage = u"Lütfen mesajınızı giriniz"_s;
const QString kNoAccount = u"Lütfen kullanıcı bilgilerinizi tam olarak giriniz"_s;
const QString kStopped = u"Gönderim durduruldu."_s;

QString SentText(qsizetype count)
{
    return u"%1 numaraya SMS gönderildi."_s.arg(count);
}

} // namespace

// These settings are read once, so a later change to them does not reach an existing sender.
// Provider() reads the firm and the default gateway's address afresh at each call.
SmsSender::SmsSender()
    : mUrlPost(SmsSettings::UrlPostActive()), mXmlPost(SmsSettings::XmlPostActive()),
      mUrlPostAddress(SmsSettings::UrlPostAddress()), mCreditAddress(SmsSettings::CreditAddress()),
      mMessageTemplate(SmsSettings::MessageTemplate()), mCreditTemplate(SmsSettings::CreditTemplate())
{
}

// The order is the precedence: "ttmesaj" in any letter case beats both post switches, and the form
// post beats the XML post when both are on. The default provider is left when none applies.
std::unique_ptr<SmsProvider> SmsSender::Provider() const
{
    if (SmsSettings::Firma().compare(u"ttmesaj"_s, Qt::CaseInsensitive) == 0)
        return std::make_unique<TTMesajSmsProvider>();
    if (mUrlPost)
        return std::make_unique<FormPostSmsProvider>(mUrlPostAddress);
    if (mXmlPost)
        return std::make_unique<XmlPostSmsProvider>(mUrlPostAddress, mCreditAddress, mMessageTemplate,
                                                    mCreditTemplate);
    return std::make_unique<MobilusSmsProvider>(SmsSettings::MobilusAddress());
}

// Overwrites the whole login, including a password typed earlier and kept only in `account`.
void SmsSender::LoadAccount()
{
    account.user = SmsSettings::User();
    account.company = SmsSettings::Company();
    account.password = SmsSettings::Password();
}

bool SmsSender::AccountComplete(const SmsProvider& provider) const
{
    return !account.user.isEmpty() && !account.password.isEmpty() &&
           !(provider.NeedsCompany() && account.company.isEmpty());
}

// Gives the first reason not to send, or an empty text when sending may go ahead. Nothing is shown
// here, so the caller decides how to report it.
QString SmsSender::SendRefusal(const SmsProvider& provider, const QString& number) const
{
    if (!AccountComplete(provider))
        return kNoAccount;
    // Only an empty credit text counts as missing; a credit of "0" passes and the gateway decides.
    // Both values are filled by GetCreditOriginator, which therefore has to run before a send with
    // a provider that needs them.
    if ((provider.NeedsCredit() && credit.isEmpty()) || (provider.NeedsOriginator() && originators.isEmpty()))
        return u"Lütfen \"Bilgileri İste\" butonuna basarak\nKredi ve Originator bilgilerinizi ayarlayınız"_s;
    if (messageLines.isEmpty())
        return kNoMessage;
    if (number.trimmed().isEmpty())
        return u"Lütfen telefon numarasını giriniz"_s;
    return {};
}

void SmsSender::GetCreditOriginator()
{
    const std::unique_ptr<SmsProvider> provider = Provider();
    if (!AccountComplete(*provider)) {
        ShowMsg(u"Bağlantı parametreleri eksik.Lütfen bilgilerinizi kontrol ediniz"_s);
        return;
    }
    const SmsCredit answer = provider->Credit(account);
    // For a provider without a query, the error text explains that and is shown as a plain
    // message; credit and originators stay as they were.
    if (!provider->HasCreditQuery()) {
        ShowMsg(answer.error);
        return;
    }
    if (!answer.error.isEmpty())
        AbortWithError(answer.error);
    credit = answer.credit;
    if (provider->NeedsOriginator())
        originators = answer.originators;
}

void SmsSender::StartLog()
{
    mLogName = BulkLogName(QDateTime::currentDateTime());
    // One entry per line of the log file: the message's lines joined.
    LogAction(mLogName, messageLines.join(u' '));
}

SmsResult SmsSender::SendLogged(SmsProvider& provider, const QString& number)
{
    // A first single send opens the log here; later ones on the same sender go on in the same
    // file. RunBulk calls StartLog itself, so a bulk run does not simply continue an earlier log.
    if (mLogName.isEmpty())
        StartLog();
    SmsResult result = provider.Send(account, number, SmsMessageText(messageLines));
    // A gateway's reply is shown and logged; one that echoes the request would carry the password.
    result.answer = MaskedSecrets(result.answer, {account.password});
    // Masking comes before logging and returning, so neither the log nor the caller's message gets
    // the unmasked texts.
    result.reason = MaskedSecrets(result.reason, {account.password});
    if (result.Sent())
        LogAction(mLogName, result.logAnswer ? number + u' ' + result.answer : number);
    else
        LogAction(mLogName, number + u" Gönderilemedi: "_s + result.reason);
    return result;
}

void SmsSender::SendSingle(const QString& number)
{
    const std::unique_ptr<SmsProvider> provider = Provider();
    if (const QString refusal = SendRefusal(*provider, number); !refusal.isEmpty()) {
        ShowMsg(refusal);
        return;
    }
    const SmsResult result = SendLogged(*provider, number.trimmed());
    // An unreachable gateway is raised as an error, while a refusal is an ordinary answer and is
    // only shown.
    if (result.outcome == SmsResult::Outcome::Unreachable)
        AbortWithError(result.reason);
    if (result.outcome == SmsResult::Outcome::Refused)
        ShowMsg(result.reason);
    if (result.Sent())
        ShowMsg(SentText(1));
}

// Each non-blank number ends up in exactly one entry of `sent` or `notSent`, also when the run
// stops early. The caller must have checked account and message, as this method does not.
SmsBulkResult SmsSender::RunBulk(const QStringList& numbers, SmsProgress& progress)
{
    SmsBulkResult run;
    QStringList pending;
    // Blank entries are dropped before counting, so `total` matches the numbers really tried.
    // Duplicates stay and are sent to again.
    for (const QString& number : numbers) {
        if (!number.trimmed().isEmpty())
            pending.append(number.trimmed());
    }
    const std::unique_ptr<SmsProvider> provider = Provider();
    StartLog();
    const int total = int(pending.size());
    for (int i = 0; i < total; ++i) {
        // Asked before each send with the count already handled, so a stop takes effect before
        // number i goes out; the list of unsent numbers therefore starts at i itself.
        if (!progress.Continue(i, total)) {
            run.stopped = true;
            for (int rest = i; rest < total; ++rest)
                run.notSent.append({pending[rest], kStopped});
            LogAction(mLogName, kStopped);
            break;
        }
        const SmsResult result = SendLogged(*provider, pending[i]);
        if (result.Sent()) {
            run.sent.append(pending[i]);
            continue;
        }
        run.notSent.append({pending[i], result.reason});
        // Without a reachable gateway the remaining numbers would each fail the same way, so the
        // run ends. A refusal concerns one number and the loop goes on.
        if (result.outcome == SmsResult::Outcome::Unreachable) {
            run.stopped = true;
            // Starts at i + 1 because number i was just added with its own reason; starting at i
            // would list it twice.
            for (int rest = i + 1; rest < total; ++rest)
                run.notSent.append({pending[rest], kStopped});
            LogAction(mLogName, kStopped + u' ' + result.reason);
            break;
        }
    }
    // The loop reports at most total - 1, so this last call brings the progress to its end. Its
    // answer is ignored, as nothing is left to stop.
    if (!run.stopped)
        progress.Continue(total, total);
    return run;
}

bool SmsSender::SendToAll(const QStringList& numbers, SmsProgress& progress)
{
    if (messageLines.isEmpty()) {
        ShowMsg(kNoMessage);
        return false;
    }
    if (!Confirm(u"Mesaj Seçili Tüm Kişilere Gönderilecektir"_s))
        return false;
    LoadAccount();
    // Asks only when a user is set but no password is stored. Cancelling ends the send, while an
    // empty entry is caught by AccountComplete below.
    if (account.password.isEmpty() && !account.user.isEmpty()) {
        const std::optional<QString> typed = CurrentDialogs().AskPassword(
            u"SMS Şifresi"_s, u"SMS hesabının (kullanıcı %1) şifresini giriniz."_s.arg(account.user));
        if (!typed)
            return false;
        account.password = *typed;
    }
    // Told once, before anything is asked of a gateway.
    if (!AccountComplete(*Provider())) {
        ShowMsg(kNoAccount);
        return false;
    }
    // Fills credit and originators for the SendRefusal check that follows; in the other order a
    // provider that needs them would be refused for values not yet fetched.
    if (Provider()->HasCreditQuery())
        GetCreditOriginator();
    // The "-" stands in for a number only to get past the empty-number test; the real numbers are
    // filtered in RunBulk.
    if (const QString refusal = SendRefusal(*Provider(), u"-"_s); !refusal.isEmpty()) {
        ShowMsg(refusal);
        return false;
    }
    const SmsBulkResult run = RunBulk(numbers, progress);
    QStringList outcome;
    if (!run.sent.isEmpty())
        outcome.append(SentText(run.sent.size()));
    if (!run.notSent.isEmpty())
        outcome.append(NotSentText(run.notSent));
    ShowMsg(outcome.join(u'\n'));
    // A run stopped by the user or by an unreachable gateway returns false and leaves the log
    // closed. Refused numbers alone still count as a finished run.
    if (run.stopped)
        return false;
    // The log is opened only where an editor is there to open it.
    if (TextEditorAvailable())
        OpenInNotepad(ResolveSitePath(AppSubFolder(u"Actions"_s) + mLogName));
    return true;
}

QString SmsSender::BulkLogName(const QDateTime& now)
{
    // The name holds the days since 30 December 1899 in thousandths. In UTC, noon on 2 January
    // 1900 is 3.5 days, giving "SMS3500.Txt". One step is 86.4 seconds, so two logs begun within
    // the same step get the same name.
    const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0), now.timeSpec());
    const double days = double(epoch.msecsTo(now)) / 86400000.0;
    return u"SMS"_s + QString::number(qint64(std::floor(days * 1000.0))) + u".Txt"_s;
}

// Builds a heading with the count, then one line per number with its reason. An empty list would
// still give the heading with 0, so SendToAll calls this only when something was not sent.
QString NotSentText(const QList<SmsNotSent>& notSent)
{
    QString text = u"Gönderilemeyen numaralar (%1):"_s.arg(notSent.size());
    for (const SmsNotSent& one : notSent)
        text += u'\n' + one.number + u": "_s + one.reason;
    return text;
}
