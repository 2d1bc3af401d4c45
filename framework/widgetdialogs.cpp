/*
 * Puts each question into a modal Qt box or input dialog over the active window and blocks until
 * the user answers. The message boxes share one caption and get Turkish button texts, while the
 * text dialogs report a cancel as an empty optional. ModalForm opens nothing itself and just runs
 * the function it is given.
 */
#include "widgetdialogs.h"

#include "appglobals.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

namespace {

// An empty program name gives "KAVIX Message".
QString Caption()
{
    return (ProgName.isEmpty() ? QStringLiteral("KAVIX") : ProgName) + QStringLiteral(" Message");
}

} // namespace

void WidgetDialogs::Show(Kind kind, const QString& text)
{
    // Kinds other than Error and Warning get the information icon.
    QMessageBox box(kind == Kind::Error     ? QMessageBox::Critical
                    : kind == Kind::Warning ? QMessageBox::Warning
                                            : QMessageBox::Information,
                    Caption(), text, QMessageBox::Ok, QApplication::activeWindow());
    // The standard button keeps its role and result code; the ampersand makes Alt+T its shortcut.
    box.setButtonText(QMessageBox::Ok, QStringLiteral("&Tamam"));
    box.exec();
}

bool WidgetDialogs::Confirm(const QString& text)
{
    QMessageBox box(QMessageBox::Question, Caption(), text, QMessageBox::Yes | QMessageBox::No,
                    QApplication::activeWindow());
    box.setButtonText(QMessageBox::Yes, QStringLiteral("&Evet"));
    box.setButtonText(QMessageBox::No, QStringLiteral("&Hayır"));
    // Closing the box without pressing Yes counts as a refusal.
    return box.exec() == QMessageBox::Yes;
}

Dialogs::Answer WidgetDialogs::ConfirmWithCancel(const QString& text)
{
    QMessageBox box(QMessageBox::Question, Caption(), text,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QApplication::activeWindow());
    box.setButtonText(QMessageBox::Yes, QStringLiteral("&Evet"));
    box.setButtonText(QMessageBox::No, QStringLiteral("&Hayır"));
    box.setButtonText(QMessageBox::Cancel, QStringLiteral("&Vazgeç"));
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    // Takes in the Cancel button as well as closing the box.
    default:
        return Answer::Cancel;
    }
}

std::optional<QString> WidgetDialogs::AskText(const QString& caption, const QString& prompt, const QString& value)
{
    bool ok = false;
    const QString text =
        QInputDialog::getText(QApplication::activeWindow(), caption, prompt, QLineEdit::Normal, value, &ok);
    // The flag tells a cancel from an accepted empty text, which is returned as an empty string.
    if (!ok)
        return std::nullopt;
    return text;
}

std::optional<QString> WidgetDialogs::AskPassword(const QString& caption, const QString& prompt)
{
    bool ok = false;
    // The field starts empty and hides what is typed.
    const QString text =
        QInputDialog::getText(QApplication::activeWindow(), caption, prompt, QLineEdit::Password, {}, &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

int WidgetDialogs::ModalForm(const QString&, const std::function<int()>& show)
{
    // An empty function gives 0, the same value as a rejected QDialog.
    return show ? show() : 0;
}
