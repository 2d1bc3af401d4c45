#pragma once

#include <QString>
#include <QTime>
#include <QVariantList>

// The closing-time window of an X report: the bills whose closing time of day (KSAATI) lies
// from `start` to `end`, both inclusive. A window whose start is after its end runs across
// midnight. Bills without a closing time are in every window.
struct TimeWindow
{
    QTime start{0, 0, 0};
    QTime end{23, 59, 59};

    // From the texts of the time-window dialog: "H:M", "HH:MM" or "HH:MM:SS", blanks
    // trimmed. An end given to the minute covers that minute's 59 seconds. A malformed start
    // is 00:00:00, a malformed end 23:59:59.
    static TimeWindow Parse(const QString& start, const QString& end);
    // One time of the dialog; `isEnd` decides the seconds of a time given to the minute and
    // the value of a malformed text.
    static QTime ParseTime(const QString& text, bool isEnd);

    // The whole day: no filter at all.
    bool IsFullDay() const;
    // The condition on ADISYON.KSAATI in the system's SQL, its values appended to `binds`
    // as fixed "HH:mm:ss" texts; "1=1" for the whole day.
    QString SqlCondition(QVariantList& binds) const;
    // "HH:mm", as the dialog shows the window.
    QString StartText() const;
    QString EndText() const;
};
