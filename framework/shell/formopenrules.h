#pragma once

#include "rights.h"

#include <QKeySequence>
#include <QString>
#include <QStringView>

#include <functional>
#include <optional>

struct QMetaObject;

// The decisions of the form openers, apart from any widget: which right an opening needs,
// the refusal text, the tab caption and the stored shortcut of a bar button.
class FormOpenRules
{
public:
    // The opener asking.
    enum class Opener { ModalForm, Form, SelectForm };
    // What is being opened: a window outside the base form, a base form (TFormML) or a
    // list form (IListForm).
    enum class FormKind { Plain, Base, List };
    // The outcome: refused, opened, or opened without the right to change the record.
    enum class Access { Refused, Allowed, ReadOnly };

    struct Request
    {
        Opener opener = Opener::Form;
        FormKind kind = FormKind::Base;
        // ShowForm's mode (0 list, 1 edit by filter, -1 new record, others a page);
        // ShowModalForm's page index.
        int mode = 0;
        bool rightsActive = true;
        // The form's class is marked as needing no right (the login).
        bool exempt = false;
        int moduleNo = 0;
    };

    // Whether the request may open the form, `held` telling which rights the user holds
    // on it. Rights are asked for only when they matter.
    static Access Decide(const Request& request, const std::function<bool(FormRight right)>& held);

    // The component name of a form class: the class name upper-cased without its first
    // letter (TFStok: FSTOK).
    static QString FormNameOf(QStringView className);
    // The name of the form a navigation command or button opens: its own name without
    // its first four characters.
    static QString NavFormName(const QString& senderName);

    // `noRightMessage` when set, else "<group> Kodlu Grup veya Kullanıcının <caption>
    // Formunu Açma Yetkisi Yok".
    static QString RefusalMessage(const QString& group, const QString& caption, const QString& noRightMessage);
    // The text of a form's tab: the caption, shortened after a "-" to the text before it
    // and at most 20 characters from the "-" on.
    static QString TabCaption(const QString& caption);
    // A stored shortcut ("Ctrl+F2"); std::nullopt for an empty or unreadable text.
    static std::optional<QKeySequence> ParseShortcut(const QString& text);
    // Whether the class, or one of its bases, is marked with Q_CLASSINFO("RightsExempt",
    // "true") as needing no right to open.
    static bool IsRightsExempt(const QMetaObject* metaObject);
};
