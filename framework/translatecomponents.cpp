#include "translatecomponents.h"

#include "appglobals.h"
#include "translate.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVariant>
#include <QWidget>

namespace {

constexpr const char* kNoTranslate = "kavixNoTranslate";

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
    if (!TranslationActive && !known)
        return current;
    const QString designed = Designed(object, slot, current);
    const QString result = TranslationActive ? Translate(designed) : designed;
    object->setProperty(DesignedName(slot).constData(), designed);
    object->setProperty(ShownName(slot).constData(), result);
    return result;
}

void TranslateWidget(QWidget* widget)
{
    if (widget->property(kNoTranslate).toBool())
        return;
    if (auto* label = qobject_cast<QLabel*>(widget))
        label->setText(Translated(label, "text", label->text()));
    else if (auto* button = qobject_cast<QAbstractButton*>(widget))
        button->setText(Translated(button, "text", button->text()));
    else if (auto* group = qobject_cast<QGroupBox*>(widget))
        group->setTitle(Translated(group, "text", group->title()));
    else if (auto* edit = qobject_cast<QLineEdit*>(widget))
        edit->setPlaceholderText(Translated(edit, "placeholder", edit->placeholderText()));
    if (auto* tabs = qobject_cast<QTabWidget*>(widget)) {
        for (int i = 0; i < tabs->count(); ++i)
            tabs->setTabText(i, Translated(tabs, "tab" + QByteArray::number(i), tabs->tabText(i)));
    }
    widget->setToolTip(Translated(widget, "toolTip", widget->toolTip()));
}

} // namespace

void TranslateComponents(QWidget* form)
{
    if (!form)
        return;
    form->setWindowTitle(Translated(form, "windowTitle", form->windowTitle()));
    TranslateWidget(form);
    const QList<QWidget*> children = form->findChildren<QWidget*>();
    for (QWidget* child : children)
        TranslateWidget(child);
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

QString DesignedCaption(const QWidget* widget, const QString& shown)
{
    return widget ? Designed(widget, "text", shown) : shown;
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

void AddFormWordsToDictionary(QObject*) {}
