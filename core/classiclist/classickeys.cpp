/*
 * Maps a key press and the state of the form to a list of actions, without touching a widget.
 * ClassicKeyDown runs through its rules from top to bottom and mostly returns at the first that
 * fits, so moving a rule changes which one wins. Actions and the consumed flag are independent: a
 * key may cause actions and still reach the focused control, or be swallowed with no action. Two
 * helpers beside it supply the record history condition and the parameter list.
 */
#include "classickeys.h"

#include "appglobals.h"
#include "sitefolder.h"
#include "sqlbasics.h"
#include "tfsdm.h"

using namespace Qt::StringLiterals;

namespace {

using Action = ClassicKeyAction;

// An empty list is meaningful: the key is swallowed and nothing happens, as for Ctrl+Delete.
ClassicKeyResult Consumed(std::initializer_list<Action> actions)
{
    return {QList<Action>(actions), true};
}

bool IsEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

bool InFilterRow(ClassicFocus focus)
{
    return focus == ClassicFocus::FilterDate || focus == ClassicFocus::FilterDatePicker ||
           focus == ClassicFocus::FilterEdit;
}

} // namespace

ClassicKeyResult ClassicKeyDown(const ClassicKeyInput& in)
{
    // Other modifier bits are masked out because Qt adds KeypadModifier to keys of the numeric
    // pad, which would make a plain Delete there look modified.
    const Qt::KeyboardModifiers mods = in.modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const bool plain = mods == Qt::NoModifier;
    const int key = in.key;

    // The grids' row-deleting shortcut is off.
    if (key == Qt::Key_Delete && (mods & Qt::ControlModifier))
        return Consumed({});
    if (mods == (Qt::ControlModifier | Qt::ShiftModifier) && key == Qt::Key_F12)
        return Consumed({Action::RunCalculator});
    if (mods == (Qt::ControlModifier | Qt::ShiftModifier) && key == Qt::Key_F11)
        return Consumed({Action::OpenAddressBook});
    // Esc while a record is being edited is left to the controls.
    if (key == Qt::Key_Escape && in.listBrowsing) {
        if (in.onListPage || in.openedPage >= 1)
            return Consumed({Action::CloseForm});
        return Consumed({Action::ShowListPage});
    }

    // Home and End are returned unconsumed, so the focused control gets them as well. Modifiers
    // are not looked at.
    ClassicKeyResult result;
    if (in.onListPage && key == Qt::Key_End)
        result.actions.append(Action::LastRow);
    else if (in.onListPage && key == Qt::Key_Home)
        result.actions.append(Action::FirstRow);
    if (!result.actions.isEmpty())
        return result;

    if (in.focus == ClassicFocus::FilterDate && (key == Qt::Key_Up || key == Qt::Key_Down))
        return Consumed({Action::StepFilterDate});
    if (IsEnter(key) && InFilterRow(in.focus)) {
        result.actions.append(Action::ApplyFilter);
        // Only these cases stop here. Enter in a date edit, or in an empty text edit, keeps its
        // ApplyFilter and runs on to the general Enter rule, giving ApplyFilter and then
        // FocusNextControl.
        if (in.focus == ClassicFocus::FilterDatePicker || (in.focus == ClassicFocus::FilterEdit && in.filterEditHasText)) {
            result.consumed = true;
            return result;
        }
    }

    // From here on the bottom bar's keys are its own, Enter included; the Esc, Home and End rules
    // above still apply to it.
    if (in.focus == ClassicFocus::BottomBar)
        return result;

    if (key == Qt::Key_Insert && mods == Qt::ControlModifier && in.onRecordPage && in.saveAndNewKey) {
        result.actions.append(Action::SaveAndNew);
        result.consumed = true;
        return result;
    }
    if (in.focus == ClassicFocus::LookupCombo) {
        // An empty box, or one whose data may not change, keeps its Delete.
        if (key == Qt::Key_Delete && plain && in.comboHasValue) {
            // The key is consumed even when the data may not change, so the combo box cannot act
            // on the Delete by itself.
            if (in.comboEditable)
                result.actions.append(Action::ClearComboValue);
            result.consumed = true;
            return result;
        }
        // With the list open, Up and Down fall through unconsumed and move within it.
        if ((key == Qt::Key_Up || key == Qt::Key_Down) && !in.comboPopupOpen) {
            result.actions.append(Action::OpenComboList);
            result.consumed = true;
            return result;
        }
    }
    if (in.focus == ClassicFocus::DataGrid && key == Qt::Key_Delete && plain && in.gridLookupKeySet) {
        if (in.gridEditable)
            result.actions.append(Action::ClearGridLookup);
        result.consumed = true;
        return result;
    }
    if (IsEnter(key)) {
        if (in.onListPage && in.selectMode && in.focus == ClassicFocus::SelectButton) {
            result.actions.append(Action::SelectAndClose);
            result.consumed = true;
            return result;
        }
        switch (in.focus) {
        case ClassicFocus::DataGrid:
            // Enter walks along the row. In the last column of a grid that takes new rows it gives
            // GridAppendRow before GridFirstColumn, so that the move to the first column happens
            // in the new row. The key itself stays unconsumed.
            if (!in.gridAtLastColumn)
                result.actions.append(Action::GridNextColumn);
            else if (in.gridMayAppend)
                result.actions << Action::GridAppendRow << Action::GridFirstColumn;
            else
                result.actions.append(Action::GridFirstColumn);
            if (in.onListPage)
                result.actions.append(Action::RefreshRecordCount);
            return result;
        // The in-place editor and the memo keep their Enter, which a memo needs for a line break,
        // so the focus does not move on.
        case ClassicFocus::InGridEditor:
        case ClassicFocus::DataMemo:
            if (in.onListPage)
                result.actions.append(Action::RefreshRecordCount);
            return result;
        default:
            result.actions.append(Action::FocusNextControl);
            result.consumed = true;
            return result;
        }
    }
    return result;
}

// The key is quoted as text even when it is a number. The result is a bare condition without
// WHERE.
QString RecordHistoryCondition(const QString& key, const QString& tableName)
{
    return u"KAYITNO="_s + SqlQuote(key) + u" AND [TABLOADI]="_s + SqlQuote(tableName);
}

QList<std::pair<QString, QString>> ActiveParameters()
{
    const auto yesNo = [](bool value) { return value ? u"Evet"_s : u"Hayır"_s; };
    // The values are read at the time of the call, so the list is a snapshot. A missing site
    // folder or a null FSDM gives a blank value instead of dropping the row.
    return {
        {u"Program"_s, ProgName},
        {u"Modül"_s, QString::number(ModuleNo)},
        {u"Şirket Veritabanı"_s, CompanyDbName},
        {u"Aktif Veritabanı"_s, CurrentDbName},
        {u"Site Klasörü"_s, SiteFolderExists() ? SiteFolder() : QString()},
        {u"Kullanıcı Klasörü"_s, UserFolder},
        {u"Kullanıcı"_s, FSDM ? FSDM->User : QString()},
        {u"Kullanıcı Seviyesi"_s, QString::number(UserLevel)},
        {u"Şube"_s, UserBranchCode},
        {u"Yetkili Şubeler"_s, UserBranchCodes},
        {u"Bilgisayar"_s, HostName},
        {u"Sistem Kullanıcısı"_s, WindowsUserName},
        {u"Dil"_s, LangCode},
        {u"Çeviri Aktif"_s, yesNo(TranslationActive)},
        {u"Yetki Kontrolü Aktif"_s, yesNo(RightsActive)},
        {u"Log Tutma Aktif"_s, yesNo(AuditLogActive)},
        {u"Liste Çıktı Türü"_s, QString::number(OutputType)},
        {u"Standart Kayıt Sayısı"_s, StdRecordCount},
        {u"Çoklu Pencere"_s, yesNo(MdiActive)},
        {u"Yerel Para Birimi"_s, LocalCurrency},
    };
}
