#pragma once

#include "sendmail.h"

#include <QProgressDialog>

// The progress of a run of mails: how many went, what happens to the current one, and
// "Durdur", which ends the run after the message on its way.
class MailRunDialog : public QProgressDialog, public MailRunProgress
{
    Q_OBJECT

public:
    explicit MailRunDialog(QWidget* parent = nullptr);

    void Step(int done, int total) override;
    void SetText(const QString& text) override;
    bool StopRequested() override;

private:
    int mDone = 0;
    int mTotal = 0;
    QString mText;
};

// Sends `messages` as one run behind MailRunDialog, then lists what was not sent (ShowMsg).
MailRunResult SendMailsWithProgress(const QList<MailMessage>& messages, const QString& caFile = {});
