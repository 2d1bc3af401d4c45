#pragma once

#include "listcondition.h"

#include <functional>

class TDataSet;
struct FormClass;

// What the administration forms share: opening a list form on a bound condition, adding a
// step to a dataset event, and making the forms known by name.

// Opens `formClass` (a list form) as a new modal instance on the rows `condition` selects:
// its text joins the list's filter and its values the list's filter parameters. Returns
// the opener's result (kFormRefused when the user may not open it).
int ShowListOnCondition(const FormClass& formClass, const SqlCondition& condition);

// Runs `step` after whatever handler `event` held.
void AppendEventStep(std::function<void(TDataSet&)>& event, std::function<void(TDataSet&)> step);

// Makes TFConfig, TFFormList and TFYetkiTDev known to the form registry, so menus and
// commands can open them by name.
void RegisterAdminForms();
