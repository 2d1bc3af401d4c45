/*
 * Gives the login functions bodies that do no work: they ignore their arguments and return at
 * once, with an empty or default value, false or ChangeResult::Cancelled where a result is due,
 * and they change no state.
 */
#include "userlogin.h"

#include "passwordthrottle.h"

namespace UserLogin {

void PrepareUserTable() {}
QString BeginLogin() { return {}; }
QString UserLanguage(const QString&) { return {}; }
Language LanguageOfChoice(const QString&) { return {}; }
Language LoginLanguage(const QString&) { return {}; }
Check CheckUser(const QString&, const QString&, PasswordThrottle&) { return {}; }
bool CompleteLogin(const QString&, const QString&) { return false; }
void ClearUserContext() {}
void SwitchCompany(const QString&) {}
QString UserPasswordHash(const QString&) { return {}; }
bool UserPasswordMatches(const QString&, bool, const QString&) { return false; }
ChangeResult ChangePassword(const QString&, const QString&, const QString&, const QString&)
{
    return ChangeResult::Cancelled;
}

} // namespace UserLogin
