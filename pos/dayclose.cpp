/*
 * Answers the day-close calls without touching database, prompts or disk: a Z comes back as
 * stopped, a saved report as an empty path, a day close as nullopt.
 */
#include "dayclose.h"

DayCloseService::DayCloseService(TSorvanaDB& db, ZPrompts& prompts, ZProbe* probe)
    : mDb(db), mPrompts(prompts), mProbe(probe)
{
}

ZOutcome DayCloseService::RunZ(const ZRequest& request)
{
    (void)request;
    ZOutcome outcome;
    outcome.stopped = true;
    return outcome;
}

QString DayCloseService::ReportFileName(const QString& deptOrGx, const QDateTime& now)
{
    // "GX" at 14:07:09 on 5 March 2024 gives "GX20240305140709", with no extension.
    return deptOrGx + now.toString(QStringLiteral("yyyyMMddHHmmss"));
}

QString SaveReportText(const QString& text, const QString& deptOrGx, const QDateTime& now)
{
    (void)text;
    (void)deptOrGx;
    (void)now;
    return {};
}

std::optional<QDate> CloseBusinessDay(TSorvanaDB& db, const QDate& today)
{
    (void)db;
    (void)today;
    return std::nullopt;
}

void PrintXrapGraphic(TSorvanaDB& db, qint64 xrapId)
{
    (void)db;
    (void)xrapId;
}
