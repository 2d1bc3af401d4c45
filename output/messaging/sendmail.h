#pragma once

#include "mailmessage.h"
#include "printersink.h"

#include <QList>
#include <QString>
#include <QStringList>

// Mail over the site's mail account ("MailServer" settings). One connection serves the
// messages of a run: message 1, N + 1, 2N + 1, … (N = "Mail Server Max Mail Sayısı") open
// a new one. Every message sent or refused is noted in the action log "MailGonderim.Log"
// (never with the password).

inline constexpr char16_t kMailStarting[] = u"Mail Gönderimi Başlıyor.";
inline constexpr char16_t kMailConnecting[] = u"Sunucuya bağlanılıyor.";
inline constexpr char16_t kMailConnected[] = u"Sunucuya bağlandı.";
inline constexpr char16_t kMailSending[] = u"Mesaj Gönderiliyor.";
inline constexpr char16_t kMailSent[] = u"Mesaj Gönderildi.";
inline constexpr char16_t kMailFailed[] = u"Mail Gönderilemedi. Nedeni:";
inline constexpr char16_t kMailNoRecipient[] = u"Gönderilecek Kişi Bilgisi Mevcut Değil!";
inline constexpr char16_t kMailNoSettings[] = u"Mail Ayarlarınızı Yapınız";
inline constexpr char16_t kMailLog[] = u"MailGonderim.Log";

// How one message ended. A user who closes the mail form or the password question
// cancels: that is no failure.
enum class MailStatus
{
    Sent,
    Cancelled,
    Failed
};

struct MailOutcome
{
    MailStatus status = MailStatus::Sent;
    // For a failure, the text the user is shown.
    QString error;
};

// What a run of messages reports on its way. The default reports nothing and never stops.
class MailRunProgress
{
public:
    virtual ~MailRunProgress() = default;
    // `done` messages of `total` are behind.
    virtual void Step(int done, int total)
    {
        Q_UNUSED(done);
        Q_UNUSED(total);
    }
    // What happens to the current message now.
    virtual void SetText(const QString& text) { Q_UNUSED(text); }
    // Asked between messages: true ends the run (the message on its way still goes).
    virtual bool StopRequested() { return false; }
};

struct MailSendOptions
{
    // Certificates the server's is checked against instead of the system's trust store.
    QString caFile;
    // The run's progress; null: the wait window shows how the message goes.
    MailRunProgress* progress = nullptr;
};

// Sends one message as message number `messageNo` of a run (1 for the first). Without a
// recipient, TFMailForm asks for the message first. An account with a login and no usable
// stored password asks for it (masked) and keeps it sealed. Never throws for a failure of
// the mail: the outcome carries it, as "Mail Gönderilemedi. Nedeni: <reason>",
// "Mail Ayarlarınızı Yapınız" (no server set) or "Gönderilecek Kişi Bilgisi Mevcut Değil!".
MailOutcome SendMailMessage(MailMessage message, int messageNo, const MailSendOptions& options = {});

// The outcome as the output services return it: a cancel is no failure.
PrintResult AsPrintResult(const MailOutcome& outcome);

// The mail routine of the reports: `to` is addresses separated by commas (empty: asked with
// TFMailForm); `bodyLines`, when not empty, is the text instead of `body`; `contentKind` 1
// sends HTML. A failure ends the caller's action (AbortWithError) when `raiseErrors`, else
// it is shown (ShowMsg); an empty recipient after "&Gönder" always ends it. A cancelled form
// ends nothing.
void SendMail(const QString& to, const QString& subject, const QString& body, const QStringList& bodyLines,
              bool raiseErrors, int messageNo, const QString& attachmentFile, int contentKind);

// The outcome of a run: which messages went, which did not and why.
struct MailRunResult
{
    QList<int> sent;
    struct NotSent
    {
        int index;
        QString reason;
    };
    QList<NotSent> notSent;
    bool stopped = false;
};

// Sends `messages` as one run, numbered from 1, with `progress` told before each. A
// failure does not end the run; a stop leaves the rest unsent. Messages need recipients:
// one without is not sent.
MailRunResult SendMailRun(const QList<MailMessage>& messages, MailRunProgress& progress,
                          const QString& caFile = {});
// The list of the messages of `result` that were not sent, one line each (recipients and
// reason); empty when all were sent.
QString MailRunReport(const QList<MailMessage>& messages, const MailRunResult& result);

// Closes the connection of the mail routines, when one is open.
void CloseMailConnection();
