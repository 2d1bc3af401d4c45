#pragma once

#include "tformml.h"

class QAction;
class QLabel;
class QPushButton;
class QTabWidget;
class QTextEdit;

// The help window shared by the application: the manual of a form and the user's own
// notes on it, kept in the files Help/<form name> and Help/<form name>Ek of the site
// folder. File errors leave a page empty or unsaved, without a message.
class TFHelp : public TFormML
{
    Q_OBJECT

public:
    explicit TFHelp(QWidget* parent = nullptr);

    // Shows the shared window (not modally) for the form named `formName`, creating the
    // window when there is none.
    static TFHelp* ShowHelp(const QString& formName);
    // The shared window; null when none is open.
    static TFHelp* Instance();

    QLabel* LDosya = nullptr;
    QTabWidget* Pages = nullptr;
    QTextEdit* HelpText = nullptr;
    QTextEdit* KullaniciText = nullptr;
    QPushButton* BtnKapat = nullptr;
    QAction* Kaydet = nullptr;
    QAction* Yazilabilir1 = nullptr;

    // The manual's file; the notes are in the same name followed by "Ek".
    QString ManualPath() const;
    // Reads both pages from their files; the manual becomes read-only.
    void LoadPages();
    // After confirmation, saves both pages.
    void KaydetClick();
    // Makes the manual editable.
    void Yazilabilir1Click();
    // Closes, saving modified notes; answering No to the question keeps the window open.
    void BtnKapatClick();

public Q_SLOTS:
    // Esc and the close box close the window without saving.
    void reject() override;

protected:
    void FormShow() override;

private:
    static void SaveText(const QString& path, const QTextEdit* editor);
};
