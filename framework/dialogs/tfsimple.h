#pragma once

#include "tformml.h"

class QFrame;
class QKeyEvent;
class QLabel;
class QPushButton;
class QToolButton;
class QWidget;

// The base of the system's small dialogs: a title bar repeating the caption, a body for
// the descendant's controls (Panel3), "&Kaydet" and "&Vazgeç", a help button, Enter as a
// move to the next field, and the user's rights on its data controls.
class TFSimple : public TFormML
{
    Q_OBJECT

public:
    explicit TFSimple(QWidget* parent = nullptr);

    // Set by an opener that keeps the dialog after it closes; a dialog without it is
    // freed on close.
    bool Modal = false;
    // A filter an opener may hand over; the base dialog does not read it.
    QString FCSRFilitre;

    QLabel* Panel2 = nullptr;       // title bar
    QToolButton* SBHelp = nullptr;  // hidden; a descendant shows it
    QFrame* Panel3 = nullptr;       // body
    QFrame* Panel1 = nullptr;       // button bar
    QWidget* Panel44 = nullptr;
    QPushButton* BtnPost = nullptr;
    QPushButton* BtnVazgec = nullptr;
    QToolButton* btnStartDesign = nullptr;

    // Enables "&Kaydet" and the data controls by the add right of `ug` (user or group
    // code) on the form captioned `fc`; "&Vazgeç" stays enabled. Nothing while rights are off.
    void Yetkilendirme(const QString& ug, const QString& fc);
    // Records the caption in the form-caption list when "Sistem"/"Form Adı Kaydet Modu" is on.
    void CaptionKaydet();
    // Hooks for descendants; the base does nothing.
    virtual void FormTasariminiYukle() {}
    virtual void FExcuteScript(const QString& routineName) { Q_UNUSED(routineName); }

public Q_SLOTS:
    void reject() override;

protected:
    // "&Kaydet": posts the rows left open in the dialog's grids, then closes with the OK
    // result once PostCheck passes.
    virtual void BtnPostClick();
    // "&Vazgeç" and Esc: closes with the cancel result.
    virtual void BtnVazgecClick();
    // Checks and stores the dialog's values before it closes with OK. False, or an
    // exception (EAbort after a message), keeps the dialog open.
    virtual bool PostCheck() { return true; }
    void SBHelpClick();

    void FormShow() override;
    void FormClose(CloseAction& action) override;
    void keyPressEvent(QKeyEvent* event) override;
};
