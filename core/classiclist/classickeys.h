#pragma once

#include <QList>
#include <QString>
#include <Qt>

#include <utility>

// What a key pressed in a classic list form means, decided without widgets: the form
// describes the key, where the focus is and the state of its data, and carries out the
// actions returned. The rules are tested in order; a consumed key goes no further (the
// focused control never sees it).

// The kind of control holding the focus, as far as the keys care.
enum class ClassicFocus {
    Other,
    // A date edit of the filter row.
    FilterDate,
    // The date picker of the filter row.
    FilterDatePicker,
    // A text edit of the filter row.
    FilterEdit,
    // A control of the bottom bar (the search box has its own keys).
    BottomBar,
    // A data-aware lookup combo box.
    LookupCombo,
    // A data grid.
    DataGrid,
    // A control inside a grid of the grid pack (an in-place editor).
    InGridEditor,
    // A data-aware memo.
    DataMemo,
    // The Select button of select mode.
    SelectButton,
};

struct ClassicKeyInput
{
    int key = 0;
    Qt::KeyboardModifiers modifiers;
    ClassicFocus focus = ClassicFocus::Other;
    bool onListPage = true;
    bool onRecordPage = false;
    // The page the form was asked to open on (AP); below 1 the record page is a step from
    // the list, otherwise the form was opened on one record.
    int openedPage = 0;
    // The list dataset browses (no record is being edited).
    bool listBrowsing = true;
    bool selectMode = false;
    // The filter edit holds text.
    bool filterEditHasText = false;

    // The form takes Ctrl+Insert (save and start a new record).
    bool saveAndNewKey = true;

    // Lookup combo box: it holds a value; its list is open; its data may be changed (the
    // dataset is editable and the user holds the edit right).
    bool comboHasValue = false;
    bool comboPopupOpen = false;
    bool comboEditable = false;

    // Data grid: the current column is a lookup column whose key field holds a value; the
    // grid's data may be changed; the current column is the last visible one; new rows
    // may be appended there (the grid is not read-only, the user holds the add right and
    // the form lets Enter append rows to the grid's dataset).
    bool gridLookupKeySet = false;
    bool gridEditable = false;
    bool gridAtLastColumn = false;
    bool gridMayAppend = false;
};

enum class ClassicKeyAction {
    RunCalculator,
    OpenAddressBook,
    CloseForm,
    // The list page becomes active (and the page change runs).
    ShowListPage,
    LastRow,
    FirstRow,
    // Step the filter date up (Up) or down (Down).
    StepFilterDate,
    ApplyFilter,
    // Post the record through the form's save path and start a new one.
    SaveAndNew,
    ClearComboValue,
    OpenComboList,
    ClearGridLookup,
    // End select mode with OK.
    SelectAndClose,
    GridNextColumn,
    GridAppendRow,
    GridFirstColumn,
    // The record counter of the list page.
    RefreshRecordCount,
    FocusNextControl,
};

struct ClassicKeyResult
{
    // In the order the form carries them out.
    QList<ClassicKeyAction> actions;
    bool consumed = false;
};

ClassicKeyResult ClassicKeyDown(const ClassicKeyInput& input);

// The change-log viewer's condition for one record: "KAYITNO=" and the record's key,
// " AND [TABLOADI]=" and its table, each value as a quoted literal.
QString RecordHistoryCondition(const QString& key, const QString& tableName);

// The program's working values for the "Aktif Parametreler" window, as name and value: the
// program, module, databases, site and user folders, user, level, branch, language, rights,
// logging and list output settings. Passwords and connection strings are never listed.
QList<std::pair<QString, QString>> ActiveParameters();
