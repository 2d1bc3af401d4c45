#pragma once

#include "typedsettings.h"

#include <QString>

#include <vector>

// The working settings the start-up reads, in the order it reads them. Loaded in one go
// from StartupSettingTable(); the start-up's steps then set the process-wide values from it.
// Some are read only so that their rows exist for the settings editor (the decimals, the
// balance marks, the settings display); nothing acts on them yet.
struct StartupSettings
{
    bool excelBackgroundColors = false;
    int listOutputType = 0;
    bool reportMenuByUserName = false;
    bool showUsedSettings = false;
    QString localCurrencyCode;
    QString baseCurrencyCode;
    bool showSqlWithFilters = false;
    QString noRightMessage;
    bool keepSettingsInMemory = false;
    int stdRecordCount = 0;
    bool auditLogActive = false;
    bool formNameSaveMode = false;
    bool trialBalanceByDifference = false;
    bool screenOutputReadOnly = false;
    int localCurrencyDecimals = 0;
    int invoiceAmountDecimals = 0;
    QString debitSymbol;
    QString creditSymbol;
    bool mdiActive = false;

    friend bool operator==(const StartupSettings&, const StartupSettings&) = default;
};

// Each field of StartupSettings and the setting it is read from, in reading order.
const std::vector<Settings::GroupEntry<StartupSettings>>& StartupSettingTable();

// Reads the table; a missing row is created with its default.
StartupSettings LoadStartupSettings();
