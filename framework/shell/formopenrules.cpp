/*
 * Holds the openers' decisions as static functions that keep no state, so they depend only on
 * their arguments. Decide turns a request into an access level, calling back for rights only as
 * needed; the other functions derive names, captions, messages and key sequences from text or
 * class data.
 */
#include "formopenrules.h"

#include <QMetaClassInfo>
#include <QMetaObject>

using namespace Qt::StringLiterals;

namespace {

constexpr int kAccountingModule = 4096;
constexpr qsizetype kTabTailLength = 20;
constexpr qsizetype kNavPrefixLength = 4;

} // namespace

FormOpenRules::Access FormOpenRules::Decide(const Request& request,
                                            const std::function<bool(FormRight right)>& held)
{
    if (!request.rightsActive || request.exempt)
        return Access::Allowed;
    const auto need = [&](FormRight right) { return held(right) ? Access::Allowed : Access::Refused; };
    switch (request.opener) {
    case Opener::ModalForm:
        // Only the base forms are guarded here; other windows open freely.
        if (request.kind == FormKind::Plain)
            return Access::Allowed;
        // For this opener the mode is a page index, so any page but the first needs the stronger
        // right.
        return need(request.mode != 0 ? FormRight::Yenile : FormRight::Liste);
    case Opener::SelectForm:
        return need(request.kind == FormKind::List ? FormRight::Liste : FormRight::Yenile);
    case Opener::Form:
        break;
    }
    // Outside lists the mode plays no part; only the module number selects the right.
    if (request.kind != FormKind::List)
        return need(request.moduleNo == kAccountingModule ? FormRight::Liste : FormRight::Yenile);
    if (request.mode == 0)
        return need(FormRight::Liste);
    if (request.mode == -1)
        return need(FormRight::Ekle);
    // A record by filter: changed with the edit right, only looked at with the select or
    // view right.
    if (held(FormRight::Yenile))
        return Access::Allowed;
    if (held(FormRight::Sec) || held(FormRight::Goruntule))
        return Access::ReadOnly;
    return Access::Refused;
}

QString FormOpenRules::FormNameOf(QStringView className)
{
    // toUpper() ignores the system locale, so an "i" becomes a plain "I" under Turkish settings
    // too.
    return className.mid(1).toString().toUpper();
}

QString FormOpenRules::NavFormName(const QString& senderName)
{
    // A name of four characters or fewer gives an empty string.
    return senderName.mid(kNavPrefixLength);
}

QString FormOpenRules::RefusalMessage(const QString& group, const QString& caption, const QString& noRightMessage)
{
    if (!noRightMessage.isEmpty())
        return noRightMessage;
    return group + u" Kodlu Grup veya Kullanıcının "_s + caption + u" Formunu Açma Yetkisi Yok"_s;
}

QString FormOpenRules::TabCaption(const QString& caption)
{
    const qsizetype dash = caption.indexOf(u'-');
    if (dash < 0)
        return caption;
    // The dash counts among the 20 characters: with the dash at index 5, a 40-character caption is
    // cut to 25.
    return caption.left(dash) + caption.mid(dash, kTabTailLength);
}

std::optional<QKeySequence> FormOpenRules::ParseShortcut(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const QKeySequence sequence = QKeySequence::fromString(trimmed, QKeySequence::PortableText);
    if (sequence.isEmpty())
        return std::nullopt;
    // Qt marks a key it cannot read as Key_unknown, so one bad key rejects the whole sequence.
    for (int i = 0; i < sequence.count(); ++i) {
        if (sequence[i].key() == Qt::Key_unknown)
            return std::nullopt;
    }
    return sequence;
}

bool FormOpenRules::IsRightsExempt(const QMetaObject* metaObject)
{
    if (!metaObject)
        return false;
    // The search starts at the class itself and moves up its bases, so a derived class can
    // override an inherited mark with another value.
    const int index = metaObject->indexOfClassInfo("RightsExempt");
    return index >= 0 && qstrcmp(metaObject->classInfo(index).value(), "true") == 0;
}
