/*
 * Builds a modal form for editing one mail and moves its content in and out of a MailMessage. The
 * constructor lays the fields on Panel3; Ask fills them, runs the form through CurrentDialogs and
 * writes the edits back only when it was accepted. Addresses travel as comma-separated text in
 * between.
 */
#include "tfmailform.h"

#include "dialogs.h"
#include "formstyle.h"
#include "mailmessage.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

TFMailForm::TFMailForm(QWidget* parent) : TFSimple(parent)
{
    setObjectName(u"FMailForm"_s);
    setWindowTitle(u"Mail Gönder"_s);

    auto* layout = new QFormLayout(Panel3);
    layout->setContentsMargins(TouchSize(12), TouchSize(10), TouchSize(12), TouchSize(10));
    // Adds one labelled row and returns its edit; Panel3 as parent owns both widgets, so nothing
    // here deletes them.
    const auto line = [this, layout](const QString& name, const QString& caption) {
        auto* edit = new QLineEdit(Panel3);
        edit->setObjectName(name);
        layout->addRow(new QLabel(caption, Panel3), edit);
        return edit;
    };
    eKime = line(u"eKime"_s, u"Kime"_s);
    eCC = line(u"eCC"_s, u"CC"_s);
    eKonu = line(u"eKonu"_s, u"Konu"_s);
    eIcerik = new QPlainTextEdit(Panel3);
    eIcerik->setObjectName(u"eIcerik"_s);
    layout->addRow(new QLabel(u"İçerik"_s, Panel3), eIcerik);

    BtnPost->setText(u"&Gönder"_s);
    resize(TouchSize(560), TouchSize(420));
}

bool TFMailForm::Ask(MailMessage& message)
{
    TFMailForm form;
    form.Modal = true;
    form.eKime->setText(message.to.join(u", "_s));
    form.eCC->setText(message.cc.join(u", "_s));
    form.eKonu->setText(message.subject);
    form.eIcerik->setPlainText(message.body);
    const int result = CurrentDialogs().ModalForm(QString::fromLatin1(staticMetaObject.className()),
                                                  [&form] { return form.exec(); });
    if (result != QDialog::Accepted)
        return false;
    // The attachment and the html flag are not on the form, so they keep the caller's values. The
    // recipients may come back empty, which SendMailMessage checks again.
    message.to = SplitMailAddresses(form.eKime->text());
    message.cc = SplitMailAddresses(form.eCC->text());
    message.subject = form.eKonu->text();
    message.body = form.eIcerik->toPlainText();
    return true;
}

void TFMailForm::FormShow()
{
    TFSimple::FormShow();
    eKime->setFocus();
}
