/*
 * Lays out the common dialog frame and routes its buttons, keys and user rights. Both ways out go
 * through virtual handlers: BtnPost runs BtnPostClick, which closes once PostCheck passes, while
 * BtnVazgec and reject() run BtnVazgecClick. FormShow copies the window title to the title bar and
 * then uses it as the key for the rights, so a descendant must have its final title set before the
 * dialog is shown.
 */
#include "tfsimple.h"

#include "appglobals.h"
#include "dialogroutines.h"
#include "eabort.h"
#include "formcaptionfile.h"
#include "formhost.h"
#include "formstyle.h"
#include "guard.h"
#include "rights.h"
#include "sitefolder.h"
#include "tdbgrid.h"
#include "tfhelp.h"
#include "tfsdm.h"
#include "typedsettings.h"

#include <QAbstractItemView>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;


namespace {

// Walks from the object's own class up through its ancestors, so a descendant of a matching class
// matches too, whatever its own name. A class without Q_OBJECT appears under its nearest ancestor
// that has it.
bool ClassNameContains(const QObject* object, const char* part)
{
    for (const QMetaObject* meta = object->metaObject(); meta; meta = meta->superClass()) {
        if (QByteArray(meta->className()).contains(part))
            return true;
    }
    return false;
}

// Keeps two cases apart for Yetkilendirme: std::nullopt when there is no rights row for the form,
// and false when there is a row without Ekle.
std::optional<bool> ReadInsertRight(const QString& userGroup, const QString& formCaption)
{
    const std::optional<QSet<int>> row = ReadFormRightsRow(userGroup, RightsFormKey(formCaption));
    if (!row)
        return std::nullopt;
    return row->contains(int(FormRight::Ekle));
}

} // namespace

TFSimple::TFSimple(QWidget* parent) : TFormML(parent)
{
    setWindowTitle(u"Dialog"_s);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    Panel2 = new QLabel(u"Adı"_s, this);
    Panel2->setObjectName(u"Panel2"_s);
    Panel2->setFont(FormFont(1.45, true));
    Panel2->setFrameShape(QFrame::StyledPanel);
    Panel2->setFixedHeight(TouchSize(41));
    Panel2->setIndent(TouchSize(8));
    auto* titleLayout = new QHBoxLayout(Panel2);
    titleLayout->setContentsMargins(0, 0, TouchSize(4), 0);
    titleLayout->addStretch();
    SBHelp = new QToolButton(Panel2);
    SBHelp->setObjectName(u"SBHelp"_s);
    SBHelp->setText(u"&Help"_s);
    SBHelp->setFocusPolicy(Qt::NoFocus);
    SBHelp->hide();
    titleLayout->addWidget(SBHelp);
    btnStartDesign = new QToolButton(Panel2);
    btnStartDesign->setObjectName(u"btnStartDesign"_s);
    btnStartDesign->hide();
    titleLayout->addWidget(btnStartDesign);
    layout->addWidget(Panel2);

    Panel3 = new QFrame(this);
    Panel3->setObjectName(u"Panel3"_s);
    Panel3->setFrameShape(QFrame::StyledPanel);
    layout->addWidget(Panel3, 1);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(u"Panel1"_s);
    Panel1->setFrameShape(QFrame::StyledPanel);
    // The 4 is added outside TouchSize because the bar's top and bottom margins, 2 pixels each,
    // are not scaled either.
    Panel1->setFixedHeight(TouchSize(41) + 4);
    auto* bar = new QHBoxLayout(Panel1);
    bar->setContentsMargins(TouchSize(4), 2, TouchSize(4), 2);
    bar->addStretch();
    Panel44 = new QWidget(Panel1);
    Panel44->setObjectName(u"Panel44"_s);
    auto* buttons = new QHBoxLayout(Panel44);
    buttons->setContentsMargins(0, 0, 0, 0);
    BtnPost = new QPushButton(u"&Kaydet"_s, Panel44);
    BtnPost->setObjectName(u"BtnPost"_s);
    BtnPost->setFixedSize(TouchSize(100), TouchSize(32));
    BtnVazgec = new QPushButton(u"&Vazgeç"_s, Panel44);
    BtnVazgec->setObjectName(u"BtnVazgec"_s);
    BtnVazgec->setFixedSize(TouchSize(100), TouchSize(32));
    for (QPushButton* button : {BtnPost, BtnVazgec}) {
        // Not tab stops, and Enter only for a button a descendant makes the default.
        button->setFocusPolicy(Qt::ClickFocus);
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    bar->addWidget(Panel44);
    layout->addWidget(Panel1);

    connect(BtnPost, &QPushButton::clicked, this, [this] { RunGuarded([this] { BtnPostClick(); }); });
    connect(BtnVazgec, &QPushButton::clicked, this, [this] { RunGuarded([this] { BtnVazgecClick(); }); });
    connect(SBHelp, &QToolButton::clicked, this, [this] { RunGuarded([this] { SBHelpClick(); }); });

    resize(TouchSize(484), TouchSize(384));
}

void TFSimple::BtnPostClick()
{
    // Open rows go first, so PostCheck runs after they are posted. An exception from either step
    // skips done() and leaves the dialog open.
    TDBGrid::PostPendingRows(*this);
    if (PostCheck())
        done(QDialog::Accepted);
}

void TFSimple::BtnVazgecClick()
{
    done(QDialog::Rejected);
}

// An overriding BtnVazgecClick must close with done(), not reject(), which would lead back here
// without end.
void TFSimple::reject()
{
    // Esc and the close box act as "&Vazgeç". A failure is caught here: the close box's
    // event is refused only when this returns with the dialog still shown.
    RunGuarded([this] { BtnVazgecClick(); });
}

void TFSimple::SBHelpClick()
{
    TFHelp::ShowHelp(objectName());
}

// The window title replaces whatever text Panel2 was given before. Without FSDM the rights are
// looked up with an empty user group.
void TFSimple::FormShow()
{
    Panel2->setText(windowTitle());
    TFormML::FormShow();
    if (Settings::SimpleFormRights())
        Yetkilendirme(FSDM ? FSDM->UserG : QString(), windowTitle());
    CaptionKaydet();
}

void TFSimple::FormClose(CloseAction& action)
{
    // A dialog with Modal set belongs to its opener, so the action stays as it came in. Otherwise
    // the tab is taken away first, while the form still exists, and then the form is given up for
    // freeing.
    if (Modal)
        return;
    CurrentFormHost().RemoveFormTab(this);
    action = CloseAction::Free;
}

void TFSimple::Yetkilendirme(const QString& ug, const QString& fc)
{
    if (!RightsActive)
        return;
    ShowStatus(u"User : "_s + ug + u"    Form : "_s + fc + u"  ve  "_s + fc + u" Menu "_s);
    bool canPost = false;
    try {
        const std::optional<bool> right = ReadInsertRight(ug, fc);
        // A rights row decides alone, even against the level. Without a row, a user of level 1 may
        // post and one of level 0 may not. When the read throws, canPost keeps its false.
        canPost = right ? *right : UserLevel > 0;
    } catch (const ESystemError& error) {
        // Rights that cannot be read give none.
        ShowMsg(error.Message());
    }
    BtnPost->setEnabled(canPost);
    const QList<QWidget*> children = findChildren<QWidget*>();
    for (QWidget* child : children) {
        if (child == BtnPost || child == BtnVazgec)
            continue;
        // The grid test must come first, since "TDBGrid" also contains "TDB". A grid loses only
        // its edit triggers and can still be scrolled and selected, whereas the other data
        // controls are disabled whole.
        if (ClassNameContains(child, "TDBGrid")) {
            if (auto* view = qobject_cast<QAbstractItemView*>(child))
                view->setEditTriggers(canPost ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                                    QAbstractItemView::AnyKeyPressed
                                              : QAbstractItemView::NoEditTriggers);
        } else if (ClassNameContains(child, "TDB")) {
            child->setEnabled(canPost);
        }
    }
    BtnVazgec->setEnabled(true);
}

void TFSimple::CaptionKaydet()
{
    if (!Settings::FormNameSaveMode())
        return;
    AppendFormCaption(ResolveSitePath(u"Users.Cfg"_s), windowTitle());
}

void TFSimple::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter moves to the next field, except in a grid; the key still reaches the
        // default button when there is one.
        QWidget* focused = focusWidget();
        // With no focused widget the cast gets null and gives null, so the focus moves in that
        // case too.
        if (!qobject_cast<QAbstractItemView*>(focused))
            focusNextChild();
    }
    TFormML::keyPressEvent(event);
}
