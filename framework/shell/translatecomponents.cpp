/*
 * Walks a form and replaces its texts by their translations, while a table beside the widgets
 * remembers what each text was designed as and what was last shown. A text that still equals the
 * one last shown is traced back to its designed form, and a differing one is taken as a new
 * design. TranslateComponents handles radio groups first, so that their buttons are not translated
 * singly, then each widget and action. AddFormWordsToDictionary makes a similar walk but only
 * reads, handing the designed texts to the dictionary.
 */
#include "translatecomponents.h"

#include "appglobals.h"
#include "dialogroutines.h"
#include "languagedictionary.h"
#include "tdbgrid.h"
#include "tdblookupcombobox.h"
#include "tflangdict.h"
#include "tformml.h"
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
#include <QWidget>

#include <algorithm>
#include <array>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// What the walk remembers of one caption slot: the text as designed and the text it showed.
struct SlotMemory
{
    QString designed;
    QString shown;
};

// The caption slots of an object; page captions follow kTab.
enum Slot { kText, kPlaceholder, kToolTip, kWindowTitle, kTab };

// What the walk remembers of one object, kept beside it rather than in dynamic properties,
// which Qt looks up by name through every property of the class.
struct ObjectMemory
{
    bool noTranslate = false;
    // Indexed by the slots below kTab, so kTab (4) is also the array's size; a new fixed slot must
    // be added before kTab in the enum.
    std::array<std::optional<SlotMemory>, kTab> captions;
    // Keyed by kTab plus the page's position, so the third page is found under 4 + 2 = 6.
    QHash<int, SlotMemory> pages;
    // Tells a list that has been remembered from one never seen, which empty string lists alone
    // would not show.
    bool hasItems = false;
    QStringList designedItems;
    QStringList shownItems;

    // Never creates an entry, unlike Ensure; null means that the slot has not been remembered yet.
    const SlotMemory* Find(int slot) const
    {
        if (slot < kTab)
            return captions[slot] ? &*captions[slot] : nullptr;
        const auto found = pages.constFind(slot);
        return found == pages.constEnd() ? nullptr : &*found;
    }
    SlotMemory& Ensure(int slot)
    {
        if (slot < kTab) {
            if (!captions[slot])
                captions[slot].emplace();
            return *captions[slot];
        }
        return pages[slot];
    }
};

// One table for the whole program, keyed by object address and made on first use. No lock guards
// it, so it belongs to the thread that owns the widgets.
QHash<const QObject*, ObjectMemory>& Memories()
{
    static QHash<const QObject*, ObjectMemory> memories;
    return memories;
}

ObjectMemory* FindMemory(const QObject* object)
{
    QHash<const QObject*, ObjectMemory>& memories = Memories();
    const auto found = memories.find(object);
    return found == memories.end() ? nullptr : &*found;
}

// A later insertion can move the hash's entries, so a reference from here must not be kept across
// an EnsureMemory call for another object.
ObjectMemory& EnsureMemory(QObject* object)
{
    QHash<const QObject*, ObjectMemory>& memories = Memories();
    auto found = memories.find(object);
    if (found == memories.end()) {
        found = memories.insert(object, {});
        // Forgotten with the object, so a new object at the same address starts afresh.
        static QObject context;
        // Connected only on insertion, hence once per object. The object is already being
        // destroyed when the lambda runs, so its address serves as a key and is not dereferenced.
        QObject::connect(object, &QObject::destroyed, &context, [object] { Memories().remove(object); });
    }
    return *found;
}

const SlotMemory* FindSlot(const QObject* object, int slot)
{
    const ObjectMemory* memory = FindMemory(object);
    return memory ? memory->Find(slot) : nullptr;
}

// The designed text of one caption slot of `object` whose current text is `current`.
QString Designed(const QObject* object, int slot, const QString& current)
{
    const SlotMemory* memory = FindSlot(object, slot);
    // The comparison with the text last shown decides whether the memory still applies; a caption
    // set by other code since then is its own designed text.
    if (memory && memory->shown == current)
        return memory->designed;
    return current;
}

// The text for one caption slot, remembering what it was designed as. `memory` is the
// object's memory found by the caller (null: none yet); it is set when one is made.
QString Translated(QObject* object, ObjectMemory*& memory, int slot, const QString& current)
{
    if (current.isEmpty())
        return current;
    const SlotMemory* known = memory ? memory->Find(slot) : nullptr;
    // While translation is off, an object without a remembered text gets no entry. One that has a
    // remembered text goes on, because its designed text must be put back.
    if (!TranslationActive && !known)
        return current;
    // With "Kaydet" designed and "Save" shown, a current "Save" leads back to "Kaydet", which is
    // translated anew. If the form's code has since set "Sil", then "Sil" becomes the designed
    // text. The text is copied here, before the slot that `known` points to is overwritten.
    const QString designed = known && known->shown == current ? known->designed : current;
    const QString result = TranslationActive ? Translate(designed) : designed;
    if (!memory)
        memory = &EnsureMemory(object);
    SlotMemory& kept = memory->Ensure(slot);
    // A form translated again mostly keeps what it remembered.
    if (!kept.designed.isSharedWith(designed))
        kept.designed = designed;
    // isSharedWith compares the buffers, not the characters, so it is cheap; equal text in another
    // buffer is simply assigned again.
    if (!kept.shown.isSharedWith(result))
        kept.shown = result;
    return result;
}

QString Translated(QObject* object, int slot, const QString& current)
{
    // For callers with a single caption to translate. An empty text is returned unchanged by the
    // other overload, so the lookup is spared for it.
    ObjectMemory* memory = current.isEmpty() ? nullptr : FindMemory(object);
    return Translated(object, memory, slot, current);
}

// The designed items of a list whose items are `current` now; `memory` is its object's.
QStringList DesignedList(const ObjectMemory* memory, const QStringList& current)
{
    // Lists are compared as a whole. With "Evet", "Hayır" designed and "Yes", "No" shown, a
    // current "Yes", "No" gives the designed pair; once a third item is added, all three current
    // items count as designed.
    if (memory && memory->hasItems && memory->shownItems == current)
        return memory->designedItems;
    return current;
}

QStringList DesignedList(const QObject* object, const QStringList& current)
{
    return DesignedList(FindMemory(object), current);
}

// The items for a list by the list rule (TranslateList), remembering the designed ones;
// std::nullopt when the list is to stay as it is. `memory` as for Translated.
std::optional<QStringList> TranslatedList(QObject* object, ObjectMemory*& memory, const QStringList& current)
{
    if (current.isEmpty())
        return std::nullopt;
    if (!TranslationActive && !(memory && memory->hasItems))
        return std::nullopt;
    const QStringList designed = DesignedList(memory, current);
    QStringList result = designed;
    if (TranslationActive) {
        // When the list rule gives no translation, the designed items stand as the result, which
        // also brings them back if another language was shown before.
        if (const std::optional<QStringList> translated = TranslateList(designed))
            result = *translated;
    }
    if (!memory)
        memory = &EnsureMemory(object);
    // Remembered even when nothing has to be written, so that the next call can tell whether the
    // items were changed in between.
    memory->hasItems = true;
    memory->designedItems = designed;
    memory->shownItems = result;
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
    // Kept in column order with empty titles included, so that item i can be written back to
    // column i.
    QStringList titles;
    for (const TDBGridColumn& column : grid->Columns())
        titles.append(column.title);
    return titles;
}

// A group of radio buttons is one list, as a radio group is; its buttons are not
// translated one by one.
bool IsRadioGroup(const QButtonGroup* group)
{
    const QList<QAbstractButton*> buttons = group->buttons();
    // The check for an empty group is needed because std::all_of is true for an empty range.
    return !buttons.isEmpty() && std::all_of(buttons.begin(), buttons.end(), [](QAbstractButton* b) {
        return qobject_cast<QRadioButton*>(b) != nullptr;
    });
}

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
    // Renaming a lookup's rows would alter data from its source, and an editable box can hold
    // entries the user typed.
    return qobject_cast<const TDBLookupComboBox*>(combo) == nullptr && !combo->isEditable();
}

bool NoTranslate(const QObject* object)
{
    // An object without memory counts as translatable, and asking does not create an entry for it.
    const ObjectMemory* memory = FindMemory(object);
    return memory && memory->noTranslate;
}

// Sets a caption through `set` only when it changes: every setter tells the widget's
// layout and accessibility about the change.
template <typename Set>
void Apply(const QString& current, const QString& text, Set set)
{
    if (text != current)
        set(text);
}

// Reached from TranslateWidget for widgets that are none of its caption classes. At most one
// branch applies, and a widget that fits none is left alone.
void TranslateLists(QWidget* widget, ObjectMemory*& memory)
{
    if (auto* combo = qobject_cast<QComboBox*>(widget); combo && HasDesignedItems(combo)) {
        if (const std::optional<QStringList> items = TranslatedList(combo, memory, ComboItems(combo))) {
            // Keeps the combo box from signalling a changed current text while its items are
            // renamed, since the user's choice stays the same.
            const QSignalBlocker blocker(combo);
            for (int i = 0; i < items->size(); ++i)
                combo->setItemText(i, items->at(i));
        }
    } else if (auto* bar = qobject_cast<QTabBar*>(widget); bar && !qobject_cast<QTabWidget*>(bar->parentWidget())) {
        // A tab control's tabs are one list; a page control's pages are captions.
        if (const std::optional<QStringList> items = TranslatedList(bar, memory, TabItems(bar))) {
            for (int i = 0; i < items->size(); ++i)
                bar->setTabText(i, items->at(i));
        }
    } else if (auto* grid = qobject_cast<TDBGrid*>(widget); grid && !grid->Columns().isEmpty()) {
        const QStringList titles = GridTitles(grid);
        // A grid whose headings are all blank has nothing to translate and gets no memory entry.
        if (std::any_of(titles.begin(), titles.end(), [](const QString& t) { return !t.isEmpty(); })) {
            if (const std::optional<QStringList> items = TranslatedList(grid, memory, titles)) {
                // Works on a copy in which only the titles change, then hands all columns back in
                // one call. Indexing by column is valid because TranslateList keeps the list's
                // length.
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
    // Looked up once for all the widget's captions.
    ObjectMemory* memory = FindMemory(widget);
    // Leaves before the tool tip as well, so the mark covers all the texts handled here, but only
    // for this widget and not for its children.
    if (memory && memory->noTranslate)
        return;
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        const QString text = label->text();
        Apply(text, Translated(label, memory, kText, text), [label](const QString& t) { label->setText(t); });
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        const QString text = button->text();
        // A listed button already got its text with its group; writing it here again could replace
        // the list's translation. Its tool tip is still translated below.
        if (!listed.contains(button))
            Apply(text, Translated(button, memory, kText, text), [button](const QString& t) { button->setText(t); });
    } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        const QString text = group->title();
        Apply(text, Translated(group, memory, kText, text), [group](const QString& t) { group->setTitle(t); });
    } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        const QString text = edit->placeholderText();
        Apply(text, Translated(edit, memory, kPlaceholder, text),
              [edit](const QString& t) { edit->setPlaceholderText(t); });
    } else if (auto* tabs = qobject_cast<QTabWidget*>(widget)) {
        for (int i = 0; i < tabs->count(); ++i) {
            const QString text = tabs->tabText(i);
            Apply(text, Translated(tabs, memory, kTab + i, text),
                  [tabs, i](const QString& t) { tabs->setTabText(i, t); });
        }
    } else {
        // The list branches come last, so a tab widget's pages are captions while a tab bar
        // standing alone is one list.
        TranslateLists(widget, memory);
    }
    const QString tip = widget->toolTip();
    Apply(tip, Translated(widget, memory, kToolTip, tip), [widget](const QString& t) { widget->setToolTip(t); });
}

// The radio groups among `children`, translated as lists; returns their buttons.
QSet<QAbstractButton*> TranslateRadioGroups(const QList<QObject*>& children)
{
    QSet<QAbstractButton*> listed;
    for (QObject* child : children) {
        auto* group = qobject_cast<QButtonGroup*>(child);
        // A group passed over here, such as one with a check box among its radio buttons, adds
        // nothing to the set, so TranslateWidget takes its buttons one by one.
        if (!group || NoTranslate(group) || !IsRadioGroup(group))
            continue;
        const QList<QAbstractButton*> buttons = group->buttons();
        // Listed whether or not the texts change below, because the buttons belong to the group's
        // list in either case.
        for (QAbstractButton* button : buttons)
            listed.insert(button);
        ObjectMemory* memory = FindMemory(group);
        if (const std::optional<QStringList> items = TranslatedList(group, memory, RadioItems(group))) {
            // Both `buttons` and RadioItems follow the order of group->buttons(), so item i
            // belongs to button i.
            for (int i = 0; i < items->size(); ++i)
                buttons.at(i)->setText(items->at(i));
        }
    }
    return listed;
}

} // namespace

void TranslateComponents(QWidget* form)
{
    if (!form)
        return;
    const QString title = form->windowTitle();
    // Only the form itself has its window title translated; the window titles of child widgets are
    // left as they are.
    Apply(title, Translated(form, kWindowTitle, title), [form](const QString& t) { form->setWindowTitle(t); });
    const QList<QObject*> children = form->findChildren<QObject*>();
    // Must come before the walk over the widgets, which needs the complete set of listed buttons.
    const QSet<QAbstractButton*> listed = TranslateRadioGroups(children);
    // findChildren does not return the form itself, so its own texts are handled separately.
    TranslateWidget(form, listed);
    for (QObject* child : children) {
        if (child->isWidgetType()) {
            TranslateWidget(static_cast<QWidget*>(child), listed);
        } else if (auto* action = qobject_cast<QAction*>(child)) {
            const QString text = action->text();
            Apply(text, Translated(action, kText, text), [action](const QString& t) { action->setText(t); });
        }
    }
}

// Nothing clears the mark again; it lasts until the widget is destroyed. A text translated before
// the call keeps its translation.
void SetNoTranslate(QWidget* widget)
{
    if (widget)
        EnsureMemory(widget).noTranslate = true;
}

// Looks only at the kText slot, so tool tips, placeholders, window titles and page captions cannot
// be traced back through it.
QString DesignedCaption(const QWidget* widget, const QString& shown)
{
    return widget ? Designed(widget, kText, shown) : shown;
}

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

// Leaves the remembered texts alone, so a caption that differs from the one last shown counts as
// newly designed at the next TranslateComponents.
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

bool AddFormWordsToDictionary(QObject* component)
{
    // Trimmed and upper-cased before the test, so " tr " is recognized as Turkish too.
    const QString code = LangCode.trimmed().toUpper();
    if (code.isEmpty() || code == u"TR"_s) {
        ShowMsg(QString::fromUtf16(kChooseLanguageFirst));
        return false;
    }
    if (!component)
        return true;
    ShowWaitForm(component->objectName() + u" is translated now..."_s);
    // Parts made later say their words too.
    if (auto* form = qobject_cast<TFormML*>(component))
        form->MakeAllParts();
    // Blank texts are skipped, but the others are passed on untrimmed, so spaces at either end
    // remain part of the word.
    const auto word = [](const QString& text) {
        if (!text.trimmed().isEmpty())
            AddDictionaryWord(text, LanguageDictionary::WordKind);
    };
    // Items "Evet" and "Hayır" become the single word "Evet,Hayır", not two words.
    const auto list = [&](const QObject* object, const QStringList& items) {
        if (!items.isEmpty())
            word(DesignedList(object, items).join(u','));
    };
    // Collected only after MakeAllParts, so that the parts just made are included; the component
    // is put first because findChildren leaves it out.
    QList<QObject*> objects{component};
    objects += component->findChildren<QObject*>();
    QSet<QAbstractButton*> listed;
    // A pass of its own, because a group may come after its buttons among the children, and the
    // set must be complete before buttons are added singly.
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
            word(Designed(action, kText, action->text()));
            continue;
        }
        auto* widget = qobject_cast<QWidget*>(object);
        if (!widget || NoTranslate(widget))
            continue;
        if (widget == component)
            word(Designed(widget, kWindowTitle, widget->windowTitle()));
        if (auto* label = qobject_cast<QLabel*>(widget))
            word(Designed(label, kText, label->text()));
        else if (auto* button = qobject_cast<QAbstractButton*>(widget); button && !listed.contains(button))
            word(Designed(button, kText, button->text()));
        else if (auto* group = qobject_cast<QGroupBox*>(widget))
            word(Designed(group, kText, group->title()));
        else if (auto* edit = qobject_cast<QLineEdit*>(widget))
            word(Designed(edit, kPlaceholder, edit->placeholderText()));
        if (auto* tabs = qobject_cast<QTabWidget*>(widget)) {
            for (int i = 0; i < tabs->count(); ++i)
                word(Designed(tabs, kTab + i, tabs->tabText(i)));
        }
        if (auto* combo = qobject_cast<QComboBox*>(widget); combo && HasDesignedItems(combo))
            list(combo, ComboItems(combo));
        else if (auto* bar = qobject_cast<QTabBar*>(widget); bar && !qobject_cast<QTabWidget*>(bar->parentWidget()))
            list(bar, TabItems(bar));
        else if (auto* grid = qobject_cast<TDBGrid*>(widget); grid && !grid->Columns().isEmpty())
            list(grid, GridTitles(grid));
        // Reached by every widget not marked with noTranslate, whichever of the branches above
        // applied.
        word(Designed(widget, kToolTip, widget->toolTip()));
    }
    return true;
}
