#pragma once

#include "printersink.h"
#include "textreportwindow.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

// The text report window as a recorder, installed while it lives: every report shown, with
// its caption.
class RecordingWindow : public TextReportWindow
{
public:
    RecordingWindow() : mPrevious(&CurrentTextReportWindow()) { SetTextReportWindow(this); }
    ~RecordingWindow() override { SetTextReportWindow(mPrevious); }
    RecordingWindow(const RecordingWindow&) = delete;
    RecordingWindow& operator=(const RecordingWindow&) = delete;

    PrintResult ShowTextReport(const QString& caption, const QStringList& lines) override
    {
        shown.append({caption, lines});
        return PrintResult::Success();
    }
    QList<std::pair<QString, QStringList>> shown;

private:
    TextReportWindow* mPrevious;
};
