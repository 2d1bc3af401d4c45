/*
 * Holds the default editing screens, which only tell the user they are absent, and the pointer
 * that swaps in an installed set.
 */
#include "editors.h"

#include "dialogroutines.h"
#include "typedsettings.h"

#include <optional>

namespace {
Editors gNotBuilt;
Editors* gCurrent = nullptr;
} // namespace

void Editors::ShowDictionaryEditor(const QString& /*formName*/)
{
    ShowMsg(QString::fromUtf16(kNoDictionaryEditor));
}

void Editors::ShowRightsEditor(const SqlCondition& /*filter*/)
{
    ShowMsg(QString::fromUtf16(kNoRightsEditor));
}

void Editors::ShowSettingsEditor(const SqlCondition& /*filter*/)
{
    ShowMsg(QString::fromUtf16(kNoSettingsEditor));
}

int Editors::ShowDatabaseChoice()
{
    ShowMsg(QString::fromUtf16(kNoDatabaseChoice));
    // Callers see the same 0 as when nothing was chosen.
    return 0;
}

bool Editors::RightsEditorAllowed()
{
    // A missing result and an empty password both refuse, so a non-empty stored value is required.
    const std::optional<QString> stored = Settings::StoredPassword(Settings::SystemPasswordName());
    return stored && !stored->isEmpty();
}

Editors& CurrentEditors()
{
    return gCurrent ? *gCurrent : gNotBuilt;
}

void SetEditors(Editors* editors)
{
    gCurrent = editors;
}
