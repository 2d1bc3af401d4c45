#pragma once

#include "printersink.h"

#include <QString>
#include <QStringList>

// The text report window TFCikti: a report's lines shown modally, read-only, under a
// caption. Text reports of kind 0 and the X report go there. The program body installs the
// window; without it the default refuses with kNoTextReportWindow.
class TextReportWindow
{
public:
    virtual ~TextReportWindow() = default;
    // Shows `lines` under `caption` and returns when the window is closed.
    virtual PrintResult ShowTextReport(const QString& caption, const QStringList& lines);
};

inline constexpr char16_t kNoTextReportWindow[] = u"Metin rapor penceresi bu sürümde henüz yok.";

// The window in force; never null.
TextReportWindow& CurrentTextReportWindow();
// Installs `window` (not owned; nullptr restores the default).
void SetTextReportWindow(TextReportWindow* window);
