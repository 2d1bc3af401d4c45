/*
 * Puts up a window of keys that edits the text of another window's focused line edit without
 * becoming active itself. Each key finds the target form by the object name in lblFormAdi, takes
 * that form's focus widget and rewrites its text. The close key instead runs the main form's
 * search and hides the window.
 */
#include "tfklavye.h"

#include "dialogroutines.h"
#include "guard.h"
#include "tfmain.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Both texts are the key's caption as well as the value SpeedButton12Click compares with.
const QString kSpace = u"Boşluk"_s;
const QString kBackspace = u"<-"_s;

} // namespace

TFKlavye::TFKlavye(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(u"TFKlavye"_s);
    setWindowTitle(u"Klavye"_s);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout();
    lblFormAdi = new QLabel(u"FMain"_s, this);
    lblFormAdi->setObjectName(u"lblFormAdi"_s);
    lblFormAdi->setVisible(false);
    top->addWidget(lblFormAdi);
    top->addStretch(1);
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(u"SpeedButton1"_s);
    SpeedButton1->setText(u"X"_s);
    SpeedButton1->setToolTip(u"Kapat"_s);
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    top->addWidget(SpeedButton1);
    layout->addLayout(top);

    auto* grid = new QGridLayout();
    QStringList captions;
    for (char16_t c = u'0'; c <= u'9'; ++c)
        captions.append(QString(QChar(c)));
    for (char16_t c = u'A'; c <= u'Z'; ++c)
        captions.append(QString(QChar(c)));
    captions.append(kSpace);
    captions.append(kBackspace);
    constexpr int kColumns = 10;
    // The 38 keys stand in rows of ten: A, index 10, starts row 1, and the backspace key, index
    // 37, ends in row 3, column 7.
    int index = 0;
    for (const QString& caption : captions) {
        auto* key = new QToolButton(this);
        key->setText(caption);
        // Named by caption; the two word keys by what they do.
        key->setObjectName(caption == kSpace       ? u"btnBosluk"_s
                           : caption == kBackspace ? u"btnGeri"_s
                                                   : u"btn"_s + caption);
        key->setFocusPolicy(Qt::NoFocus);
        key->setMinimumSize(40, 40);
        grid->addWidget(key, index / kColumns, index % kColumns);
        connect(key, &QToolButton::clicked, this,
                [this, caption] { RunGuarded([this, caption] { SpeedButton12Click(caption); }); });
        Keys.append(key);
        ++index;
    }
    layout->addLayout(grid);
    connect(SpeedButton1, &QToolButton::clicked, this,
            [this] { RunGuarded([this] { SpeedButton1Click(); }); });
}

QWidget* TFKlavye::TargetForm()
{
    const QString name = lblFormAdi->text();
    // The search is repeated when the name has changed or the form found earlier was destroyed,
    // which empties the QPointer. A form that was not found is looked for again at the next key.
    if (name != mTargetName || !mTarget) {
        mTargetName = name;
        mTarget = nullptr;
        for (QWidget* form : QApplication::topLevelWidgets()) {
            if (form != this && !name.isEmpty() && form->objectName() == name) {
                mTarget = form;
                break;
            }
        }
    }
    return mTarget;
}

void TFKlavye::SpeedButton12Click(const QString& key)
{
    QWidget* form = TargetForm();
    if (!form)
        ShowError(u"Form Set Edilmedi!.."_s);
    // focusWidget() gives the form's own focus child even while that form is not the active
    // window.
    auto* edit = qobject_cast<QLineEdit*>(form->focusWidget());
    if (!edit)
        return;
    // The whole text is rewritten, so keys act at its end wherever the cursor stands. Chopping an
    // empty text changes nothing.
    QString text = edit->text();
    if (key == kBackspace)
        text.chop(1);
    else if (key == kSpace)
        text += u' ';
    else
        text += key;
    edit->setText(text);
}

void TFKlavye::SpeedButton1Click()
{
    // Hidden even when the search fails.
    const auto hide = qScopeGuard([this] { this->hide(); });
    if (FMain)
        FMain->UrunAra();
}
