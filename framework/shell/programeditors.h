#pragma once

#include "editors.h"

// The editing screens the program has, installed by the program body (programservices.h);
// the ones it does not have keep the defaults of Editors, which tell the user.
class ProgramEditors : public Editors
{
public:
    int ShowDatabaseChoice() override;
    void ShowDictionaryEditor(const QString& formName) override;
    void ShowRightsEditor(const SqlCondition& filter) override;
    void ShowSettingsEditor(const SqlCondition& filter) override;
};
