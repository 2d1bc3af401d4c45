/*
 * Translates the captions, lists and tooltips of a form in place and can turn them back, because
 * each translated object carries its designed text and the text last shown as dynamic properties.
 * Translated and TranslatedList do this bookkeeping for single captions and for lists, and the
 * widget walkers feed them. Radio groups go first, since their buttons are handled as one list and
 * must then be skipped as single captions. AddFormWordsToDictionary walks the same slots, but
 * sends the designed texts to the dictionary and changes no widget.
 */
#include "translatecomponents.h"

#include "appglobals.h"
#include "dialogroutines.h"
#include "languagedictionary.h"
#include "tdbgrid.h"
#include "tdblookupcombobox.h"
#include "tflangdict.h"
#include "translate.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Name of the dynamic property that takes an object out of translation; an object without it reads
// as false.
constexpr const char* kNoTranslate = "kavixNoTranslate";

// Slot "text" becomes "kavixDesigned_text". Separate names per slot let one object remember its
// text, tooltip and tab captions side by side.
QByteArray DesignedName(const QByteArray& slot)
{
    return "kavixDesigned_" + slot;
}

QByteArray ShownName(const QByteArray& slot)
{
    return "kavixShown_" + slot;
}

// The designed text of one caption slot of `object` whose current text is `current`.
QString Designed(const QObject* object, const QByteArray& slot, const QString& current)
{
    // The remembered design counts just while the object still shows what was put there. With
    // "Kaydet" designed and "Save" shown, a current "Save" gives "Kaydet"; if the program has
    // since set "Sil", then "Sil" is the new design.
    const QVariant designed = object->property(DesignedName(slot).constData());
    const QVariant shown = object->property(ShownName(slot).constData());
    if (designed.isValid() && shown.toString() == current)
        return designed.toString();
    return current;
}

// The text for one caption slot, remembering what it was designed as.
QString Translated(QObject* object, const QByteArray& slot, const QString& current)
{
    if (current.isEmpty())
        return current;
    const bool known = object->property(DesignedName(slot).constData()).isValid();
    // With translation off, an object that was never translated gets no properties; one that was
    // goes on, so that its designed text comes back.
    if (!TranslationActive && !known)
        return current;
    // The design must be read before the two properties below are overwritten, as it is worked out
    // from their old values.
    const QString designed = Designed(object, slot, current);
    const QString result = TranslationActive ? Translate(designed) : designed;
    object->setProperty(DesignedName(slot).constData(), designed);
    object->setProperty(ShownName(slot).constData(), result);
    return result;
}

// The designed items of a list of `object` whose items are `current` now.
QStringList DesignedList(const QObject* object, const QStringList& current)
{
    // Compares the whole list: one item changed by the program makes the current items the new
    // design.
    const QVariant designed = object->property(DesignedName("items").constData());
    const QVariant shown = object->property(ShownName("items").constData());
    if (designed.isValid() && shown.toStringList() == current)
        return designed.toStringList();
    return current;
}

// The items for a list by the list rule (TranslateList), remembering the designed ones;
// std::nullopt when the list is to stay as it is.
std::optional<QStringList> TranslatedList(QObject* object, const QStringList& current)
{
    if (current.isEmpty())
        return std::nullopt;
    const bool known = object->property(DesignedName("items").constData()).isValid();
    if (!TranslationActive && !known)
        return std::nullopt;
    const QStringList designed = DesignedList(object, current);
    QStringList result = designed;
    if (TranslationActive) {
        // When TranslateList has no answer, the designed items are shown.
        if (const std::optional<QStringList> translated = TranslateList(designed))
            result = *translated;
    }
    // Remembered even if nothing changes on screen, so the next call still knows the design after
    // a language switch.
    object->setProperty(DesignedName("items").constData(), designed);
    object->setProperty(ShownName("items").constData(), result);
    // Tells the caller to leave the widget alone when it already shows the right items.
    if (result == current)
        return std::nullopt;
    return result;
}

QStringList ComboItems(const QComboBox* combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items.append(combo->itemText(i));
    return items;
}

QStringList TabItems(const QTabBar* bar)
{
    QStringList items;
    for (int i = 0; i < bar->count(); ++i)
        items.append(bar->tabText(i));
    return items;
}

// The column headings of a grid's designed columns.
QStringList GridTitles(const TDBGrid* grid)
{
    QStringList titles;
    for (const TDBGridColumn& column : grid->Columns())
        titles.append(column.title);
    return titles;
}

// A group of radio buttons is one list, as a radio group is; its buttons are not
// translated one by one.
bool IsRadioGroup(const QButtonGroup* group)
{
    // An empty group is ruled out explicitly, because all_of is true for an empty range.
    const QList<QAbstractButton*> buttons = group->buttons();
    return !buttons.isEmpty() && std::all_of(buttons.begin(), buttons.end(), [](QAbstractButton* b) {
        return qobject_cast<QRadioButton*>(b) != nullptr;
    });
}

// The texts follow the order of group->buttons(), which TranslateRadioGroups relies on when it
// writes them back by index.
QStringList RadioItems(const QButtonGroup* group)
{
    QStringList items;
    for (QAbstractButton* button : group->buttons())
        items.append(button->text());
    return items;
}

// A combo box of fixed items: not a lookup's rows, not an editable history.
bool HasDesignedItems(const QComboBox* combo)
{
    return qobject_cast<const TDBLookupComboBox*>(combo) == nullptr && !combo->isEditable();
}

bool NoTranslate(const QObject* object)
{
    return object->property(kNoTranslate).toBool();
}

void TranslateLists(QWidget* widget)
{
    if (auto* combo = qobject_cast<QComboBox*>(widget); combo && HasDesignedItems(combo)) {
        if (const std::optional<QStringList> items = TranslatedList(combo, ComboItems(combo))) {
            // Changing the text of the current item can make the box emit change signals; the
            // blocker keeps handlers from taking the translation for a user's choice.
            const QSignalBlocker blocker(combo);
            for (int i = 0; i < items->size(); ++i)
                combo->setItemText(i, items->at(i));
        }
    } else if (auto* bar = qobject_cast<QTabBar*>(widget); bar && !qobject_cast<QTabWidget*>(bar->parentWidget())) {
        // A tab control's tabs are one list; a page control's pages are captions.
        if (const std::optional<QStringList> items = TranslatedList(bar, TabItems(bar))) {
            for (int i = 0; i < items->size(); ++i)
                bar->setTabText(i, items->at(i));
        }
    } else if (auto* grid = qobject_cast<TDBGrid*>(widget); grid && !grid->Columns().isEmpty()) {
        const QStringList titles = GridTitles(grid);
        // A grid whose headings are all empty has nothing to translate and is not given any
        // properties.
        if (std::any_of(titles.begin(), titles.end(), [](const QString& t) { return !t.isEmpty(); })) {
            if (const std::optional<QStringList> items = TranslatedList(grid, titles)) {
                // The columns are changed in a copy and handed back in one go; the loop needs one
                // item for each column.
                QList<TDBGridColumn> columns = grid->Columns();
                for (int i = 0; i < columns.size(); ++i)
                    columns[i].title = items->at(i);
                grid->SetColumns(columns);
            }
        }
    }
}

void TranslateWidget(QWidget* widget, const QSet<QAbstractButton*>& listed)
{
    // The mark covers this widget's caption, lists and tooltip but not its children, which
    // TranslateComponents visits on their own.
    if (NoTranslate(widget))
        return;
    if (auto* label = qobject_cast<QLabel*>(widget))
        label->setText(Translated(label, "text", label->text()));
    else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        // A button of a radio group already has its text from the list, so just its tooltip is
        // still handled below.
        if (!listed.contains(button))
            button->setText(Translated(button, "text", button->text()));
    } else if (auto* group = qobject_cast<QGroupBox*>(widget))
        group->setTitle(Translated(group, "text", group->title()));
    else if (auto* edit = qobject_cast<QLineEdit*>(widget))
        edit->setPlaceholderText(Translated(edit, "placeholder", edit->placeholderText()));
    if (auto* tabs = qobject_cast<QTabWidget*>(widget)) {
        // The slot carries the index: the first page uses "tab0", the second "tab1". A page that
        // moves no longer matches its shown text and its current caption is then taken as the
        // design.
        for (int i = 0; i < tabs->count(); ++i)
            tabs->setTabText(i, Translated(tabs, "tab" + QByteArray::number(i), tabs->tabText(i)));
    }
    TranslateLists(widget);
    widget->setToolTip(Translated(widget, "toolTip", widget->toolTip()));
}

// The radio groups under `form`, translated as lists; returns their buttons.
QSet<QAbstractButton*> TranslateRadioGroups(QWidget* form)
{
    QSet<QAbstractButton*> listed;
    const QList<QButtonGroup*> groups = form->findChildren<QButtonGroup*>();
    for (QButtonGroup* group : groups) {
        if (NoTranslate(group) || !IsRadioGroup(group))
            continue;
        // Taken once, so that index i means the same button when the items are written back.
        const QList<QAbstractButton*> buttons = group->buttons();
        for (QAbstractButton* button : buttons)
            listed.insert(button);
        if (const std::optional<QStringList> items = TranslatedList(group, RadioItems(group))) {
            for (int i = 0; i < items->size(); ++i)
                buttons.at(i)->setText(items->at(i));
        }
    }
    return listed;
}

} // namespace

// Safe to call again after a language switch, since the texts are translated from their design and
// not from the last translation. A null form is ignored.
void TranslateComponents(QWidget* form)
{
    if (!form)
        return;
    // The window title is set before the no-translate mark is looked at, so it is translated even
    // on a marked form.
    form->setWindowTitle(Translated(form, "windowTitle", form->windowTitle()));
    // Must run before the widgets are walked, because the returned set keeps the radio buttons
    // from being translated a second time singly.
    const QSet<QAbstractButton*> listed = TranslateRadioGroups(form);
    // findChildren leaves out the form itself, hence this separate call.
    TranslateWidget(form, listed);
    const QList<QWidget*> children = form->findChildren<QWidget*>();
    for (QWidget* child : children)
        TranslateWidget(child, listed);
    // Actions are not widgets, so the walk above does not reach them.
    const QList<QAction*> actions = form->findChildren<QAction*>();
    for (QAction* action : actions) {
        action->setText(Translated(action, "text", action->text()));
    }
}

void SetNoTranslate(QWidget* widget)
{
    if (widget)
        widget->setProperty(kNoTranslate, true);
}

// Looks in the "text" slot, the one used for labels, buttons and group boxes. A null widget, or a
// text that differs from the last one shown, gives back the given text.
QString DesignedCaption(const QWidget* widget, const QString& shown)
{
    return widget ? Designed(widget, "text", shown) : shown;
}

// Widgets other than labels, buttons and group boxes give an empty text.
QString WidgetCaption(const QWidget* widget)
{
    if (auto* label = qobject_cast<const QLabel*>(widget))
        return label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text();
    if (auto* group = qobject_cast<const QGroupBox*>(widget))
        return group->title();
    return {};
}

// The remembered properties stay as they are, so a new caption becomes the design at the next
// translation. Returns false if the widget has no such caption, null included.
bool SetWidgetCaption(QWidget* widget, const QString& caption)
{
    if (auto* label = qobject_cast<QLabel*>(widget))
        label->setText(caption);
    else if (auto* button = qobject_cast<QAbstractButton*>(widget))
        button->setText(caption);
    else if (auto* group = qobject_cast<QGroupBox*>(widget))
        group->setTitle(caption);
    else
        return false;
    return true;
}

// Returns false just when no foreign language is chosen; a null component counts as done.
bool AddFormWordsToDictionary(QObject* component)
{
    // Trimming and upper case make " tr " equal to "TR", the language the forms are designed in.
    const QString code = LangCode.trimmed().toUpper();
    if (code.isEmpty() || code == u"TR"_s) {
        ShowMsg(QString::fromUtf16(kChooseLanguageFirst));
        return false;
    }
    if (!component)
        return true;
    ShowWaitForm(component->objectName() + u" is translated now..."_s);
    // Blank texts are skipped, but the others are passed on with their outer spaces.
    const auto word = [](const QString& text) {
        if (!text.trimmed().isEmpty())
            AddDictionaryWord(text, LanguageDictionary::WordKind);
    };
    // A list is one dictionary entry joined with commas: "Evet" and "Hayır" become "Evet,Hayır".
    const auto list = [&](const QObject* object, const QStringList& items) {
        if (!items.isEmpty())
            word(DesignedList(object, items).join(u','));
    };
    // The component is added by hand because findChildren returns just what lies below it.
    QList<QObject*> objects{component};
    objects += component->findChildren<QObject*>();
    QSet<QAbstractButton*> listed;
    // A pass of its own, since a button may come before its group in the list and must be known as
    // listed by then.
    for (QObject* object : std::as_const(objects)) {
        if (auto* group = qobject_cast<QButtonGroup*>(object); group && IsRadioGroup(group)) {
            const QList<QAbstractButton*> buttons = group->buttons();
            for (QAbstractButton* button : buttons)
                listed.insert(button);
            list(group, RadioItems(group));
        }
    }
    for (QObject* object : std::as_const(objects)) {
        if (auto* action = qobject_cast<QAction*>(object)) {
            // Texts are taken as designed, so running this on a translated form still adds the
            // original words.
            word(Designed(action, "text", action->text()));
            continue;
        }
        auto* widget = qobject_cast<QWidget*>(object);
        if (!widget || NoTranslate(widget))
            continue;
        // Just the component's own window title is collected, as in TranslateComponents.
        if (widget == component)
            word(Designed(widget, "windowTitle", widget->windowTitle()));
        if (auto* label = qobject_cast<QLabel*>(widget))
            word(Designed(label, "text", label->text()));
        else if (auto* button = qobject_cast<QAbstractButton*>(widget); button && !listed.contains(button))
            word(Designed(button, "text", button->text()));
        else if (auto* group = qobject_cast<QGroupBox*>(widget))
            word(Designed(group, "text", group->title()));
        else if (auto* edit = qobject_cast<QLineEdit*>(widget))
            word(Designed(edit, "placeholder", edit->placeholderText()));
        if (auto* tabs = qobject_cast<QTabWidget*>(widget)) {
            for (int i = 0; i < tabs->count(); ++i)
                word(Designed(tabs, "tab" + QByteArray::number(i), tabs->tabText(i)));
        }
        // The same tests as in TranslateLists, so that the entries added here match the lists
        // looked up there.
        if (auto* combo = qobject_cast<QComboBox*>(widget); combo && HasDesignedItems(combo))
            list(combo, ComboItems(combo));
        else if (auto* bar = qobject_cast<QTabBar*>(widget); bar && !qobject_cast<QTabWidget*>(bar->parentWidget()))
            list(bar, TabItems(bar));
        else if (auto* grid = qobject_cast<TDBGrid*>(widget); grid && !grid->Columns().isEmpty())
            list(grid, GridTitles(grid));
        word(Designed(widget, "toolTip", widget->toolTip()));
    }
    return true;
}
