#pragma once

#include <QString>

class QObject;
class QWidget;

// Captions of forms in the active language. The designed text of each caption is kept on
// its widget, so translating again (after a change of language, or with translation
// switched off) starts from the designed text, and the in-place caption editor finds the
// dictionary key of a translated caption.

// Translates the window title and, of every child, the texts of labels, buttons and
// actions, the titles of group boxes, page captions, placeholder texts and tool tips; the
// fixed items of a combo box, the tabs of a tab bar, the buttons of a radio group and the
// column headings of a grid each as one list (TranslateList, which never changes a list's
// length). A caption the form's code changed since the last call counts as designed
// anew. Does nothing while translation is off and nothing was translated before.
void TranslateComponents(QWidget* form);

// Keeps TranslateComponents away from the texts of `widget` (a message already translated).
void SetNoTranslate(QWidget* widget);

// The designed caption behind `shown`, the caption `widget` shows now; `shown` itself when
// TranslateComponents did not change it.
QString DesignedCaption(const QWidget* widget, const QString& shown);

// The caption of a label, button or group box; empty for other widgets.
QString WidgetCaption(const QWidget* widget);
// Sets the caption of a label, button or group box; false for other widgets.
bool SetWidgetCaption(QWidget* widget, const QString& caption);

// Registers every text of `component` and its children as a word of the dictionary
// (AddDictionaryWord): captions, titles, tool tips and the comma-joined lists the walk
// translates, each as designed; a form's parts made later are made first. Shows the wait form, which the caller closes. Returns
// false, with kChooseLanguageFirst (tflangdict.h) shown, while the language is Turkish or
// blank.
bool AddFormWordsToDictionary(QObject* component);
