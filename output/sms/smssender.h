#pragma once

#include "smsprovider.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

// Asked before each number of a bulk run.
class SmsProgress
{
public:
    virtual ~SmsProgress() = default;
    // `done` of `total` numbers handled; false stops the run before the next one.
    virtual bool Continue(int done, int total) = 0;
};

// A number a bulk run did not send, and why.
struct SmsNotSent
{
    QString number;
    QString reason;
};

struct SmsBulkResult
{
    QStringList sent;
    QList<SmsNotSent> notSent;
    // The run ended before its last number: stopped by the user, or a gateway did not answer.
    bool stopped = false;
};

// The SMS window's work without the window: the account, the credit and sender names, the
// message, single and bulk sends through the provider the settings choose, and the logs.
// The "CRMSMS" switches, addresses and templates are read once, at creation; "SMS Firma"
// at each send. Questions and messages go through the dialog seam.
class SmsSender
{
public:
    SmsSender();

    SmsAccount account;
    QString credit;
    QStringList originators;
    // The message as typed, one entry per line.
    QStringList messageLines;

    // The provider the settings choose now, first match: "SMS Firma" = "ttmesaj" the SOAP
    // service, then the form POST, the XML POST, else the default provider.
    std::unique_ptr<SmsProvider> Provider() const;

    // The user, company and password of the "SMS" settings.
    void LoadAccount();
    // Whether the account has every value `provider` needs.
    bool AccountComplete(const SmsProvider& provider) const;
    // Why a message cannot go to `number` now (the first failing check's message); empty
    // when it can.
    QString SendRefusal(const SmsProvider& provider, const QString& number) const;

    // Asks the provider for the credit and the sender names into `credit` and
    // `originators`. Missing account values are told with ShowMsg; a provider without a
    // credit query is told so; a failed query ends with AbortWithError.
    void GetCreditOriginator();
    // Sends the message to `number`, as the window's "Gönder": a refused check or a refusal
    // is shown, a gateway that does not answer ends with AbortWithError, a message sent is
    // told so; the outcome is logged either way.
    void SendSingle(const QString& number);
    // The bulk send to `numbers`, in the given order (empty ones skipped): the message and
    // the account checked, a confirmation, the password asked when none is stored, the
    // credit query, then one send per number with `progress` asked before each. A refused
    // number is listed and the run goes on; a gateway that does not answer stops it. The
    // end is told in one message: how many numbers it was sent to, and what was not sent.
    // True when the run went through to its end (the log is then opened, where this
    // computer has an editor): the window closes.
    bool SendToAll(const QStringList& numbers, SmsProgress& progress);
    // The same run without the questions, for the window's own driver and for tests.
    SmsBulkResult RunBulk(const QStringList& numbers, SmsProgress& progress);

    // The bulk log's name for `now`: "SMS" + the whole part of 1000 × the day count since
    // 30 December 1899 + ".Txt".
    static QString BulkLogName(const QDateTime& now);
    // The current log; a new one is started by each bulk run.
    const QString& LogName() const { return mLogName; }

private:
    SmsResult SendLogged(SmsProvider& provider, const QString& number);
    void StartLog();

    bool mUrlPost = false;
    bool mXmlPost = false;
    QString mUrlPostAddress;
    QString mCreditAddress;
    QString mMessageTemplate;
    QString mCreditTemplate;
    QString mLogName;
};

// The text that lists what a bulk run did not send.
QString NotSentText(const QList<SmsNotSent>& notSent);
