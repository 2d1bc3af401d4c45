/*
 * Turns whatever an action throws into an error box and a plain false for the caller.
 */
#include "guard.h"

#include "dialogs.h"
#include "eabort.h"

#include <exception>

void ReportUnhandledError(const QString& message)
{
    try {
        CurrentDialogs().Show(Dialogs::Kind::Error, message);
    } catch (...) {
        // A failing error box must not take the event loop down with it.
    }
}

bool RunGuarded(const std::function<void()>& action)
{
    // EAbort falls through to the final false without a box; the last handler covers thrown
    // objects outside std::exception.
    try {
        action();
        return true;
    } catch (const EAbort&) {
    } catch (const ESystemError& error) {
        ReportUnhandledError(error.Message());
    } catch (const std::exception& error) {
        ReportUnhandledError(QString::fromUtf8(error.what()));
    } catch (...) {
        ReportUnhandledError(QStringLiteral("Beklenmeyen hata."));
    }
    return false;
}
