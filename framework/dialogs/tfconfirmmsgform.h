#pragma once

#include "tformml.h"

#include <QSize>
#include <QVariantList>

#include <optional>

class QFrame;
class QLabel;
class QPushButton;
class QScrollArea;
class QToolButton;
class QWidget;

// The system's message box for information, warnings, errors and yes/no questions. It
// translates the message when another language is active, sizes itself to the text,
// stays on top, has no close box (Esc does nothing: only its buttons close it) and copies
// its text to the clipboard on request. Used through its class methods; each call shows
// a new box modally.
class TFConfirmMsgForm : public TFormML
{
    Q_OBJECT

public:
    enum class Kind { Question, Information, Warning, Error };

    // Modal results of the buttons.
    static constexpr int ResultYes = QDialog::Accepted;
    static constexpr int ResultNo = 7;
    static constexpr int ResultCancel = QDialog::Rejected;

    // Yes/no questions: true for "&Evet". With `canCancel` a third button "&Vazgeç" ends
    // the current action with EAbort.
    static bool Confirm(const QString& msg);
    static bool Confirm(const QString& msg, const QVariantList& args);
    static bool Confirm(const QString& msg, bool canCancel);
    static bool Confirm(const QString& msg, bool canCancel, const QVariantList& args);
    static void ShowMsg(const QString& msg);
    static void ShowMsg(const QString& msg, const QVariantList& args);
    static void ShowWarning(const QString& msg);
    static void ShowWarning(const QString& msg, const QVariantList& args);
    // The error box, then EAbort. Only the plain overload draws the red frame.
    [[noreturn]] static void ShowError(const QString& msg);
    [[noreturn]] static void ShowError(const QString& msg, const QVariantList& args);

    // Shows a box and returns the modal result of the button chosen; throws nothing of
    // its own. Without `args` the message is shown as given (no format is filled).
    static int Execute(Kind kind, const QString& msg, const std::optional<QVariantList>& args, bool canCancel,
                       bool redFrame);

    // Sizes of the box for a message of `textSize` pixels in `lineCount` lines of
    // `lineHeight` on a screen of `screen`: the box grows with the text (narrower than
    // the screen by 100 pixels when wider than it, never taller than it; the text then
    // scrolls), and the buttons and icon keep their share of the box, at most twice their
    // designed size.
    struct Geometry
    {
        QSize box;
        QSize button;
        QSize icon;
        int copyPanelWidth = 0;
    };
    static Geometry BoxGeometry(QSize textSize, int lineCount, int lineHeight, QSize screen);

    explicit TFConfirmMsgForm(QWidget* parent = nullptr);

    // Sets the box up for a message, as the class methods do before showing it.
    void Prepare(Kind kind, const QString& msg, const std::optional<QVariantList>& args, bool canCancel,
                 bool redFrame);

    QLabel* Image1 = nullptr; // question
    QLabel* Image2 = nullptr; // information
    QLabel* Image3 = nullptr; // error
    QLabel* Image4 = nullptr; // warning
    QScrollArea* cxScrollBox2 = nullptr;
    QLabel* lblmsg = nullptr;
    QFrame* pTop = nullptr;
    QFrame* pBottom = nullptr;
    QFrame* pLeft = nullptr;
    QFrame* pRight = nullptr;
    QWidget* Panel2 = nullptr;
    QPushButton* BtnPost = nullptr;
    QPushButton* btnNo = nullptr;
    QPushButton* btnCancel = nullptr;
    QWidget* Panel1 = nullptr;
    QToolButton* BitBtn1 = nullptr;

public Q_SLOTS:
    void reject() override;

protected:
    void FormShow() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BitBtn1Click();
    void ApplyGeometry();
};
