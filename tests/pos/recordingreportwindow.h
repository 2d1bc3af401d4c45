#pragma once

#include "printersink.h"
#include "textreportwindow.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

// The text report window as a recorder: every report shown, with its caption.
class RecordingReportWindow : public TextReportWindow
{
public:
    PrintResult ShowTextReport(const QString& caption, const QStringList& lines) override
    {
        shown.append({caption, lines});
        return PrintResult::Success();
    }
    QList<std::pair<QString, QStringList>> shown;
};
