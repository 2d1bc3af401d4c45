#pragma once

#include "tfsimple.h"

class QLineEdit;
class QPlainTextEdit;
struct MailMessage;

// "Mail Form": asks the recipients, copies, subject and text of a mail that was started
// without a recipient. "&Gönder" closes it with OK; the caller checks the recipients.
class TFMailForm : public TFSimple
{
    Q_OBJECT

public:
    explicit TFMailForm(QWidget* parent = nullptr);

    // Shows the form (through the dialog seam's modal forms) filled from `message`; on
    // "&Gönder" the form's recipients, copies, subject and text replace those of `message`
    // and the result is true. False, with `message` as it was, when the form is closed
    // without sending.
    static bool Ask(MailMessage& message);

    QLineEdit* eKime = nullptr;
    QLineEdit* eCC = nullptr;
    QLineEdit* eKonu = nullptr;
    QPlainTextEdit* eIcerik = nullptr;

protected:
    void FormShow() override;
};
