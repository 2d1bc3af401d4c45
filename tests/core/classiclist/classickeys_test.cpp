/*
 * Drives ClassicKeyDown() with a table of inputs and compares the ordered actions and the consumed
 * flag it returns. An input describes the screen as well as the key: the page, the focused
 * control, and the state of the combo or grid. Key(), OnRecordPage() and With() build such inputs
 * by changing only what a case is about, so every other field keeps its ClassicKeyInput default
 * and a changed default can alter many cases. Two separate tests cover the record history
 * condition and the list of active parameters.
 */
#include "classickeys.h"

#include "appglobals.h"

#include <QHash>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using Action = ClassicKeyAction;
using Focus = ClassicFocus;

// Actions and consumed are independent. Home on the list gives FirstRow but leaves the key
// unconsumed, while Ctrl+Delete gives no action and is still consumed. The order of the actions is
// compared too.
struct KeyCase
{
    const char* name;
    ClassicKeyInput input;
    QList<Action> actions;
    bool consumed;
};

ClassicKeyInput Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, Focus focus = Focus::Other)
{
    ClassicKeyInput in;
    in.key = key;
    in.modifiers = mods;
    in.focus = focus;
    return in;
}

// Turns the list page off as well as the record page on. The openedPage value decides what Esc
// does: with 0 it returns to the list, with 1 it closes the form.
ClassicKeyInput OnRecordPage(ClassicKeyInput in, int openedPage = 0)
{
    in.onListPage = false;
    in.onRecordPage = true;
    in.openedPage = openedPage;
    return in;
}

// Takes the input by value, so a change stays within its own case. It wraps the other helpers, so
// its changes are applied last.
template <class F>
ClassicKeyInput With(ClassicKeyInput in, F change)
{
    change(in);
    return in;
}

// The calculator shortcut needs exactly these two modifiers. The case that adds Alt expects no
// action.
const Qt::KeyboardModifiers kCtrlShift = Qt::ControlModifier | Qt::ShiftModifier;

class ClassicKeys : public ::testing::TestWithParam<KeyCase>
{
};

TEST_P(ClassicKeys, KeyGivesItsActions)
{
    const KeyCase& c = GetParam();
    const ClassicKeyResult result = ClassicKeyDown(c.input);
    EXPECT_EQ(result.actions, c.actions);
    EXPECT_EQ(result.consumed, c.consumed);
}

// Delete on a filled combo that can't be edited is consumed without an action, so the control
// never gets the key and the value stays; on an empty combo the key goes through. A grid lookup
// follows the same pattern. Enter past the last grid column appends a row before returning to the
// first column, but only when gridMayAppend is set. On the list page, Enter in the grid also
// refreshes the record count.
const KeyCase kCases[] = {
    {"CtrlDeleteIsSwallowed", Key(Qt::Key_Delete, Qt::ControlModifier, Focus::DataGrid), {}, true},
    {"CtrlShiftF12Calculator", Key(Qt::Key_F12, kCtrlShift), {Action::RunCalculator}, true},
    {"CtrlAltShiftF12IsNotTheCalculator", Key(Qt::Key_F12, kCtrlShift | Qt::AltModifier), {}, false},
    {"CtrlShiftF11AddressBook", Key(Qt::Key_F11, kCtrlShift), {Action::OpenAddressBook}, true},
    {"EscOnListCloses", Key(Qt::Key_Escape), {Action::CloseForm}, true},
    {"EscOnRecordPageOfListReturns", OnRecordPage(Key(Qt::Key_Escape)), {Action::ShowListPage}, true},
    {"EscOnRecordOpenedByOpenerCloses", OnRecordPage(Key(Qt::Key_Escape), 1), {Action::CloseForm}, true},
    {"EscWhileEditingIsLeftAlone",
     With(OnRecordPage(Key(Qt::Key_Escape)), [](auto& in) { in.listBrowsing = false; }), {}, false},
    {"EndOnListGoesLast", Key(Qt::Key_End, Qt::NoModifier, Focus::DataGrid), {Action::LastRow}, false},
    {"HomeOnListGoesFirst", Key(Qt::Key_Home), {Action::FirstRow}, false},
    {"HomeOnRecordPageIsTheControls", OnRecordPage(Key(Qt::Key_Home)), {}, false},
    {"UpInFilterDateSteps", Key(Qt::Key_Up, Qt::NoModifier, Focus::FilterDate), {Action::StepFilterDate}, true},
    {"EnterInFilterEditWithText",
     With(Key(Qt::Key_Return, Qt::NoModifier, Focus::FilterEdit), [](auto& in) { in.filterEditHasText = true; }),
     {Action::ApplyFilter}, true},
    {"EnterInEmptyFilterEditAlsoMovesOn", Key(Qt::Key_Enter, Qt::NoModifier, Focus::FilterEdit),
     {Action::ApplyFilter, Action::FocusNextControl}, true},
    {"EnterInFilterDatePicker", Key(Qt::Key_Return, Qt::NoModifier, Focus::FilterDatePicker), {Action::ApplyFilter}, true},
    {"BottomBarKeepsItsKeys", Key(Qt::Key_Return, Qt::NoModifier, Focus::BottomBar), {}, false},
    {"CtrlInsertOnRecordPageSavesAndStartsNew", OnRecordPage(Key(Qt::Key_Insert, Qt::ControlModifier)),
     {Action::SaveAndNew}, true},
    {"CtrlInsertOnAFormWithoutIt",
     With(OnRecordPage(Key(Qt::Key_Insert, Qt::ControlModifier)), [](auto& in) { in.saveAndNewKey = false; }), {},
     false},
    {"CtrlInsertOnListPage", Key(Qt::Key_Insert, Qt::ControlModifier), {}, false},
    {"DeleteOnEmptyComboDoesNothing", OnRecordPage(Key(Qt::Key_Delete, Qt::NoModifier, Focus::LookupCombo)), {},
     false},
    {"DeleteOnFilledEditableComboClears",
     With(OnRecordPage(Key(Qt::Key_Delete, Qt::NoModifier, Focus::LookupCombo)),
          [](auto& in) { in.comboHasValue = in.comboEditable = true; }),
     {Action::ClearComboValue}, true},
    {"DeleteOnFilledReadOnlyComboKeepsTheValue",
     With(OnRecordPage(Key(Qt::Key_Delete, Qt::NoModifier, Focus::LookupCombo)),
          [](auto& in) { in.comboHasValue = true; }),
     {}, true},
    {"DownOpensAClosedCombo", OnRecordPage(Key(Qt::Key_Down, Qt::NoModifier, Focus::LookupCombo)),
     {Action::OpenComboList}, true},
    {"DownInAnOpenComboIsTheList",
     With(OnRecordPage(Key(Qt::Key_Down, Qt::NoModifier, Focus::LookupCombo)),
          [](auto& in) { in.comboPopupOpen = true; }),
     {}, false},
    {"DeleteOnGridLookupClearsTheKey",
     With(OnRecordPage(Key(Qt::Key_Delete, Qt::NoModifier, Focus::DataGrid)),
          [](auto& in) { in.gridLookupKeySet = in.gridEditable = true; }),
     {Action::ClearGridLookup}, true},
    {"DeleteOnReadOnlyGridLookupKeepsTheKey",
     With(OnRecordPage(Key(Qt::Key_Delete, Qt::NoModifier, Focus::DataGrid)),
          [](auto& in) { in.gridLookupKeySet = true; }),
     {}, true},
    {"DeleteOnAPlainGridColumnIsTheGrids", OnRecordPage(Key(Qt::Key_Delete, Qt::NoModifier, Focus::DataGrid)), {},
     false},
    {"EnterOnSelectButtonPicks",
     With(Key(Qt::Key_Return, Qt::NoModifier, Focus::SelectButton), [](auto& in) { in.selectMode = true; }),
     {Action::SelectAndClose}, true},
    {"EnterOnSelectButtonOutsideSelectModeMovesOn", Key(Qt::Key_Return, Qt::NoModifier, Focus::SelectButton),
     {Action::FocusNextControl}, true},
    {"EnterInGridMovesToNextColumn", OnRecordPage(Key(Qt::Key_Return, Qt::NoModifier, Focus::DataGrid)),
     {Action::GridNextColumn}, false},
    {"EnterInListGridAlsoCounts", Key(Qt::Key_Return, Qt::NoModifier, Focus::DataGrid),
     {Action::GridNextColumn, Action::RefreshRecordCount}, false},
    {"EnterPastLastColumnAppends",
     With(OnRecordPage(Key(Qt::Key_Return, Qt::NoModifier, Focus::DataGrid)),
          [](auto& in) { in.gridAtLastColumn = in.gridMayAppend = true; }),
     {Action::GridAppendRow, Action::GridFirstColumn}, false},
    {"EnterPastLastColumnOfReadOnlyGridOnlyReturns",
     With(OnRecordPage(Key(Qt::Key_Return, Qt::NoModifier, Focus::DataGrid)),
          [](auto& in) { in.gridAtLastColumn = true; }),
     {Action::GridFirstColumn}, false},
    {"EnterInMemoIsTheMemos", OnRecordPage(Key(Qt::Key_Return, Qt::NoModifier, Focus::DataMemo)), {}, false},
    {"EnterInGridEditorOnListCounts", Key(Qt::Key_Return, Qt::NoModifier, Focus::InGridEditor),
     {Action::RefreshRecordCount}, false},
    {"EnterElsewhereMovesOn", OnRecordPage(Key(Qt::Key_Return)), {Action::FocusNextControl}, true},
    {"PlainLetterGoesOn", OnRecordPage(Key(Qt::Key_A)), {}, false},
};

// The case name becomes part of the test name, so GoogleTest needs it to be unique and made of
// letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Table, ClassicKeys, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ClassicKeyConditions, RecordHistoryQuotesKeyAndTable)
{
    EXPECT_EQ(RecordHistoryCondition(u"12"_s, u"STOK"_s), u"KAYITNO='12' AND [TABLOADI]='STOK'"_s);
    // A quote inside the key is doubled, so O'Brien becomes 'O''Brien' and stays one SQL literal.
    EXPECT_EQ(RecordHistoryCondition(u"O'Brien"_s, u"CARI"_s), u"KAYITNO='O''Brien' AND [TABLOADI]='CARI'"_s);
}

TEST(ClassicKeyConditions, ActiveParametersNameTheProgramButNoSecret)
{
    // These globals outlive a test. They are reset first for a known start and again once the list
    // is taken, so the made-up values don't reach later tests.
    ResetAppGlobals();
    ProgName = u"KAVIXPOS"_s;
    ModuleNo = 7;
    LangCode = u"EN"_s;
    TranslationActive = true;
    // All three made-up secrets contain the word gizli, so one search per value in the loop below
    // covers them, including the one inside a connection string.
    SqlPassword = u"gizli-parola-1"_s;
    SqlPasswordPart = u"gizli-parola-2"_s;
    CompanyConnStr = u"Host=db;Password=gizli-parola-3"_s;
    const QList<std::pair<QString, QString>> parameters = ActiveParameters();
    ResetAppGlobals();

    QHash<QString, QString> byName;
    for (const auto& [name, value] : parameters) {
        EXPECT_FALSE(value.contains(u"gizli"_s)) << name.toStdString();
        byName.insert(name, value);
    }
    EXPECT_EQ(byName.value(u"Program"_s), u"KAVIXPOS"_s);
    EXPECT_EQ(byName.value(u"Modül"_s), u"7"_s);
    EXPECT_EQ(byName.value(u"Dil"_s), u"EN"_s);
    // A set flag is listed as the word Evet, even though the language is EN here.
    EXPECT_EQ(byName.value(u"Çeviri Aktif"_s), u"Evet"_s);
}

} // namespace
