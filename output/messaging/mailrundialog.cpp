/*
 * Shows a mail run's progress and reports the failures once it is over. SendMailRun is given the
 * dialog as its progress object and runs in the same call, so the window repaints and notices
 * "Durdur" only when SetText or StopRequested processes events.
 */
#include "mailrundialog.h"

#include "dialogroutines.h"

#include <QApplication>

using namespace Qt::StringLiterals;

MailRunDialog::MailRunDialog(QWidget* parent) : QProgressDialog(parent)
{
    setObjectName(u"FMailRun"_s);
    setWindowTitle(u"Mail Gönderimi"_s);
    setCancelButtonText(u"Durdur"_s);
    setWindowModality(Qt::ApplicationModal);
    // Otherwise reaching the maximum would reset and hide the dialog while the run is still going.
    setAutoClose(false);
    setAutoReset(false);
    setMinimumDuration(0);
}

void MailRunDialog::Step(int done, int total)
{
    mDone = done;
    mTotal = total;
    // With a maximum of 0 Qt shows a busy indicator, so an empty run counts as 1.
    setMaximum(qMax(1, total));
    setValue(qMin(done, qMax(1, total)));
    SetText(mText);
}

void MailRunDialog::SetText(const QString& text)
{
    mText = text;
    setLabelText(QString::number(mDone) + u" / "_s + QString::number(mTotal) + u"\n"_s + text);
    QApplication::processEvents();
}

bool MailRunDialog::StopRequested()
{
    QApplication::processEvents();
    return wasCanceled();
}

MailRunResult SendMailsWithProgress(const QList<MailMessage>& messages, const QString& caFile)
{
    MailRunDialog dialog(QApplication::activeWindow());
    dialog.show();
    const MailRunResult result = SendMailRun(messages, dialog, caFile);
    dialog.close();
    if (const QString report = MailRunReport(messages, result); !report.isEmpty())
        ShowMsg(u"Gönderilemeyen mailler:\n"_s + report);
    return result;
}
