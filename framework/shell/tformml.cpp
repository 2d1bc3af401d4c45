/*
 * Runs a form through fixed steps: the first show calls FormCreate, each show not caused by the
 * window system calls FormShow, done() asks FormClose whether and how to close, and deletion calls
 * FormDestroy once. The steps run inside RunGuarded, with FCreated, FDestroyed and FExecDepth as
 * their shared state. Beside them an event filter on captioned controls turns Ctrl+Shift+click
 * into a question for a new caption, which goes to the language dictionary.
 */
#include "tformml.h"

#include "adminforms.h"
#include "appglobals.h"
#include "datamoduleutils.h"
#include "dialogroutines.h"
#include "dialogs.h"
#include "editors.h"
#include "formhost.h"
#include "formstyle.h"
#include "guard.h"
#include "languagedictionary.h"
#include "rights.h"
#include "tdbgrid.h"
#include "textutils.h"
#include "translate.h"
#include "translatecomponents.h"
#include "tsolardateedit.h"
#include "typedsettings.h"

#include <QAbstractButton>
#include <QAction>
#include <QDateTimeEdit>
#include <QFrame>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QMouseEvent>
#include <QShortcut>
#include <QShowEvent>

#include <malloc.h>

using namespace Qt::StringLiterals;

namespace {

const QString kNoRight = u"Bu İşlemi Yapmak İçin Yetkiniz Yok !"_s;
constexpr int kNodeCount = 8;
constexpr int kNodeSize = 5;

// Controls whose captions the in-place editor offers: labels, buttons, check and radio
// boxes, group boxes and plain panels. Lists and editors keep Ctrl+Shift+click for
// themselves.
bool HasEditableCaption(const QWidget* widget)
{
    // The meta object test takes plain QFrame only, since lists and other scroll areas derive from
    // QFrame too. The eight handles are plain frames as well, which is why the callers exclude
    // FNodes.
    return qobject_cast<const QLabel*>(widget) || qobject_cast<const QAbstractButton*>(widget) ||
           qobject_cast<const QGroupBox*>(widget) || widget->metaObject() == &QFrame::staticMetaObject;
}

// A window's backing store takes several megabytes. By default the C library hands such
// a block back to the system when its window closes, so every window opened afterwards
// faults each page of its picture in again, which costs more than painting it. Blocks of
// that size are kept in the heap instead and reused by the next window.
void KeepWindowMemory()
{
    static const bool kept = [] {
        constexpr int kKeptBytes = 64 * 1024 * 1024;
        // With these numbers blocks under 32 MiB come from the heap, and free space at its top
        // goes back to the system only beyond 64 MiB.
        mallopt(M_MMAP_THRESHOLD, kKeptBytes / 2);
        mallopt(M_TRIM_THRESHOLD, kKeptBytes);
        return true;
    }();
    Q_UNUSED(kept);
}

} // namespace

TFormML::TFormML(QWidget* parent) : QDialog(parent)
{
    KeepWindowMemory();
    setFont(FormFont());
    auto* dictionaryKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_L), this);
    connect(dictionaryKey, &QShortcut::activated, this, [this] { RunGuarded([this] { DictionaryHotKey(); }); });
    auto* rightsKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Y), this);
    connect(rightsKey, &QShortcut::activated, this, [this] { RunGuarded([this] { RightsHotKey(); }); });
}

// Does its work only for a form deleted without deleteLater: the descendant's part is already
// gone, so the base version is called by name.
TFormML::~TFormML()
{
    if (!FDestroyed) {
        FDestroyed = true;
        RunGuarded([this] { TFormML::FormDestroy(); });
    }
}

bool TFormML::InheritsClass(const char* className) const
{
    for (const QMetaObject* meta = metaObject(); meta; meta = meta->superClass()) {
        if (qstrcmp(meta->className(), className) == 0)
            return true;
    }
    return false;
}

int TFormML::exec()
{
    ++FExecDepth;
    const int result = QDialog::exec();
    --FExecDepth;
    return result;
}

// accept(), reject() and the close button of a visible window all come through here, so this one
// place can refuse. A throwing FormClose or the action None returns before QDialog::done and
// leaves FLastCloseAction as it was.
void TFormML::done(int result)
{
    CloseAction action = CloseAction::Hide;
    if (!RunGuarded([&] { FormClose(action); }) || action == CloseAction::None)
        return;
    FLastCloseAction = action;
    QDialog::done(result);
    // Deferred, because done() may be running inside a signal of one of the form's own children,
    // and because the deletion event lets event() run FormDestroy on a whole object.
    if (action == CloseAction::Free && FExecDepth == 0)
        deleteLater();
}

void TFormML::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A window restored by the window system is not shown anew.
    if (event->spontaneous())
        return;
    RunGuarded([this] {
        if (!FCreated) {
            // Set before the call, so a FormCreate that throws is not tried again; FormShow is
            // then skipped for this show.
            FCreated = true;
            FormCreate();
        }
        FormShow();
    });
    // After the form's own show step, so nothing it sizes there undoes the fit.
    if (TouchScreenForms)
        FitForTouch(this);
}

bool TFormML::event(QEvent* event)
{
    // The last moment at which the virtual FormDestroy still reaches the descendant.
    if (event->type() == QEvent::DeferredDelete)
        RunFormDestroy();
    return QDialog::event(event);
}

void TFormML::RunFormDestroy()
{
    if (FDestroyed)
        return;
    FDestroyed = true;
    RunGuarded([this] { FormDestroy(); });
}

void TFormML::FormCreate()
{
    // The caption editor's handles are made at its first use.
    ApplySolarCalendar(this);
    InstallCaptionEditor();
}

void TFormML::FormShow()
{
    if (TFormML* owner = HookOwner(false))
        owner->StdFormOnShow(this);
    // After the opener's hook, so captions set there are translated, and before the title is taken
    // from mnuFormCaption.
    TranslateComponents(this);
    if (!NoShowInWindowList) {
        if (QObject* item = findChild<QObject*>(u"mnuFormCaption"_s)) {
            if (auto* action = qobject_cast<QAction*>(item))
                setWindowTitle(action->text());
            else if (auto* widget = qobject_cast<QWidget*>(item); widget && !WidgetCaption(widget).isEmpty())
                setWindowTitle(WidgetCaption(widget));
        }
    }
}

// A refused row leaves by exception before the size is saved or the action chosen. List forms keep
// the Hide that done() passed in.
void TFormML::FormClose(CloseAction& action)
{
    // A row left open in a grid is not lost with the window; a refused one keeps it open.
    TDBGrid::PostPendingRows(*this);
    if (!Settings::FormSizeMaximised() && Settings::SaveFormSizes())
        CurrentFormHost().SaveFormSize(Geometry());
    // A list form decides for itself whether it stays.
    if (!InheritsClass("TFStdDev"))
        action = CloseAction::Free;
}

void TFormML::FormDestroy()
{
    if (TFormML* owner = HookOwner(true))
        owner->StdFormOnDestroy(this);
    if (!NoShowInWindowList)
        CurrentFormHost().RemoveFormTab(this);
}

FormGeometry TFormML::Geometry() const
{
    FormGeometry form;
    form.className = QString::fromLatin1(metaObject()->className());
    // Minimised is tested first, so a form that is both counts as minimised. A maximised form that
    // returns to 800 by 600 is given as wsMaximized with width 800 and height 600.
    form.state = isMinimized() ? wsMinimized : isMaximized() ? wsMaximized : wsNormal;
    // A maximised or minimised form keeps the size it returns to.
    const QRect normal = isMinimized() || isMaximized() ? normalGeometry() : geometry();
    form.width = normal.width();
    form.height = normal.height();
    form.left = normal.left();
    form.top = normal.top();
    return form;
}

// If the opener is no TFormML or lacks the hook asked for, the window around its parent is tried.
// Each call looks at one hook only, so show and destroy can go to different forms. A deleted
// opener leaves FCSRSender null and nobody is told.
TFormML* TFormML::HookOwner(bool destroyHook) const
{
    if (!FCSRSender)
        return nullptr;
    const auto hasHook = [destroyHook](TFormML* form) {
        return form && (destroyHook ? bool(form->StdFormOnDestroy) : bool(form->StdFormOnShow));
    };
    if (auto* opener = qobject_cast<TFormML*>(FCSRSender.data()); hasHook(opener))
        return opener;
    if (QWidget* parent = FCSRSender->parentWidget()) {
        if (auto* owner = qobject_cast<TFormML*>(parent->window()); hasHook(owner))
            return owner;
    }
    return nullptr;
}

void TFormML::DictionaryHotKey()
{
    CurrentEditors().ShowDictionaryEditor(objectName());
}

void TFormML::RightsHotKey()
{
    if (!CurrentEditors().RightsEditorAllowed()) {
        ShowMsg(kNoRight);
        return;
    }
    if (!AskSystemPassword())
        return;
    const QString caption = windowTitle();
    RightsFormCaption = caption;
    CurrentEditors().ShowRightsEditor(RightsEditorCondition(caption));
}

void TFormML::EtiketOku(QWidget* sender)
{
    if (!sender || LangCode.trimmed().toUpper() == u"TR"_s)
        return;
    if (!Settings::CaptionTranslationByDoubleClick())
        return;
    if (!CurrentEditors().CaptionEditAllowed())
        return;
    const bool message = InheritsClass("TFConfirmMsgForm") || InheritsClass("TFMesajForm");
    const QString current = WidgetCaption(sender);
    QString key = OrgMsg;
    // The screen may show a translation while the dictionary is keyed by the original text, so the
    // caption is looked up backwards; DesignedCaption serves when nothing is found. A message box
    // uses OrgMsg instead.
    if (!message)
        key = CurrentLanguageDictionary().ReverseLookup(current).value_or(DesignedCaption(sender, current));
    const std::optional<QString> typed = CurrentDialogs().AskText(Translate(u"Yeni Etiket"_s), key, current);
    // Cancelling, an empty answer and the key itself store nothing. With key Kaydet and caption
    // Save, typing Store files Store under the folded form of Kaydet and shows it on this control
    // at once.
    if (!typed || typed->isEmpty() || *typed == key)
        return;
    CurrentLanguageDictionary().StoreTranslation(FoldTurkishLetters(key),
                                                 message ? LanguageDictionary::MessageKind
                                                         : LanguageDictionary::WordKind,
                                                 *typed);
    SetWidgetCaption(sender, *typed);
}

void TFormML::CreateNodes()
{
    if (!FNodes.isEmpty())
        return;
    // Same order as the points in PositionNodes: clockwise from the top left corner, so each
    // cursor fits its place.
    static const Qt::CursorShape cursors[kNodeCount] = {
        Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor, Qt::SizeHorCursor,
        Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor, Qt::SizeHorCursor};
    for (int i = 0; i < kNodeCount; ++i) {
        auto* node = new QFrame(this);
        node->setObjectName(u"Node"_s + QString::number(i));
        node->setFixedSize(kNodeSize, kNodeSize);
        node->setAutoFillBackground(true);
        QPalette palette = node->palette();
        palette.setColor(QPalette::Window, Qt::black);
        node->setPalette(palette);
        node->setCursor(cursors[i]);
        node->hide();
        FNodes.append(node);
    }
}

void TFormML::PositionNodes(QWidget* control)
{
    QWidget* parent = control->parentWidget();
    if (!parent || FNodes.size() != kNodeCount)
        return;
    const QRect r = control->geometry();
    // Handles are 5 pixels wide, so 2 less centres them on the edge. A control at 100, 50 sized 80
    // by 20 gives x 98, 138, 178 and y 48, 58, 68.
    const int x0 = r.left() - 2, x1 = r.left() + r.width() / 2 - 2, x2 = r.left() + r.width() - 2;
    const int y0 = r.top() - 2, y1 = r.top() + r.height() / 2 - 2, y2 = r.top() + r.height() - 2;
    const QPoint points[kNodeCount] = {{x0, y0}, {x1, y0}, {x2, y0}, {x2, y1},
                                       {x2, y2}, {x1, y2}, {x0, y2}, {x0, y1}};
    // The handles are children of the form, while the control may sit deeper, so its parent's
    // coordinates are converted.
    for (int i = 0; i < kNodeCount; ++i)
        FNodes[i]->move(parent->mapTo(this, points[i]));
    FCurrentNodeControl = control;
}

void TFormML::ShowNodes(bool visible)
{
    for (QFrame* node : std::as_const(FNodes)) {
        node->setVisible(visible);
        if (visible)
            node->raise();
    }
}

void TFormML::ApplySolarCalendar(QWidget* part)
{
    // Only the dialogs and list forms carry date editors bound to records.
    if (!SolarCalendarActive || !(InheritsClass("TFSimple") || InheritsClass("TFStdDev")))
        return;
    QList<QDateTimeEdit*> editors = part->findChildren<QDateTimeEdit*>();
    if (auto* self = qobject_cast<QDateTimeEdit*>(part))
        editors.prepend(self);
    for (QDateTimeEdit* editor : std::as_const(editors)) {
        // Only an editor hidden itself is passed over; one on a page that is merely out of view
        // does not count as hidden and is converted too.
        if (!editor->isHidden())
            UseSolarCalendar(editor);
    }
}

void TFormML::AdoptControls(QWidget* part)
{
    if (!part || !FCreated)
        return;
    QList<QWidget*> widgets = part->findChildren<QWidget*>();
    widgets.prepend(part);
    for (QWidget* widget : std::as_const(widgets)) {
        if (HasEditableCaption(widget) && !FNodes.contains(widget))
            widget->installEventFilter(this);
    }
    TranslateComponents(part);
    ApplySolarCalendar(part);
    if (TouchScreenForms)
        FitForTouch(part);
}

void TFormML::InstallCaptionEditor()
{
    const QList<QWidget*> children = findChildren<QWidget*>();
    for (QWidget* child : children) {
        if (HasEditableCaption(child) && !FNodes.contains(child))
            child->installEventFilter(this);
    }
}

bool TFormML::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        auto* widget = qobject_cast<QWidget*>(watched);
        // Swallowing the press keeps the button or check box from also being clicked.
        if (widget && ControlMouseDown(widget, static_cast<QMouseEvent*>(event)))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

bool TFormML::ControlMouseDown(QWidget* control, QMouseEvent* event)
{
    const Qt::KeyboardModifiers both = Qt::ControlModifier | Qt::ShiftModifier;
    if ((event->modifiers() & both) != both)
        return false;
    // Labels are drawn on their parent and get no handles.
    if (!qobject_cast<QLabel*>(control)) {
        CreateNodes();
        PositionNodes(control);
        ShowNodes(true);
    }
    // The handles stay visible while the question is open; RunGuarded holds back an exception, so
    // they are hidden again afterwards. The press counts as handled even when EtiketOku declined
    // to ask.
    RunGuarded([&] { EtiketOku(control); });
    ShowNodes(false);
    return true;
}
