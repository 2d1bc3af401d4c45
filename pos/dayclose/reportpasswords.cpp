/*
 * Decides which password opens a report and compares the answer with it. Both checks fall back to
 * the system password while the report has none of its own; they differ in that the X check gets
 * an answer already typed and grades the access, while the other asks for it and gives yes or no.
 */
#include "reportpasswords.h"

#include "dialogroutines.h"
#include "dialogs.h"
#include "typedsettings.h"

#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QString kSystemSection = u"Sistem"_s;
const QString kNotSet = u"Sistem şifresi henüz belirlenmedi."_s;
const QString kRefused = u"Yetkiniz Yok"_s;

bool SystemPasswordMatches(const QString& typed)
{
    return PasswordSettingMatches(kSystemSection, Settings::SystemPasswordName(), typed);
}

bool SystemPasswordIsSet()
{
    return PasswordSettingIsSet(kSystemSection, Settings::SystemPasswordName());
}

} // namespace

// The narrower password is tried first, so if both hold the same text the answer opens receipted
// bills only.
XReportAccess CheckXReportPassword(const QString& typed, QString* refusal)
{
    const QString section = QString::fromUtf16(kXReportPasswordSection);
    const QString receipted = QString::fromUtf16(kXReportReceiptedPasswordName);
    const QString all = QString::fromUtf16(kXReportPasswordName);
    const bool receiptedSet = PasswordSettingIsSet(section, receipted);
    const bool allSet = PasswordSettingIsSet(section, all);
    if (receiptedSet && PasswordSettingMatches(section, receipted, typed))
        return XReportAccess::ReceiptedOnly;
    if (allSet && PasswordSettingMatches(section, all, typed))
        return XReportAccess::All;
    // One report password is enough to end the fallback: with just the receipted one set, the
    // system password is refused here.
    if (!receiptedSet && !allSet) {
        // No report password yet: the system password opens every bill.
        if (SystemPasswordIsSet() && SystemPasswordMatches(typed))
            return XReportAccess::All;
        if (refusal)
            *refusal = SystemPasswordIsSet() ? kRefused : kNotSet;
        return XReportAccess::Refused;
    }
    if (refusal)
        *refusal = kRefused;
    return XReportAccess::Refused;
}

bool AskReportPassword(const QString& section, const QString& name, const QString& prompt)
{
    // Read once, before asking, so the same finding decides whether a question makes sense and
    // which password the answer is compared with.
    const bool own = PasswordSettingIsSet(section, name);
    if (!own && !SystemPasswordIsSet()) {
        ShowMsg(kNotSet);
        return false;
    }
    const std::optional<QString> typed = CurrentDialogs().AskPassword(u"Şifre"_s, prompt);
    if (!typed)
        return false;
    return own ? PasswordSettingMatches(section, name, *typed) : SystemPasswordMatches(*typed);
}

bool SetReportPassword(const QString& section, const QString& name, const QString& password)
{
    return SetPasswordSetting(section, name, password);
}
