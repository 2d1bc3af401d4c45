#pragma once

#include <QString>

// The older report designer (TFRaporTas), which lives in the reporting layer above the
// forms that open it: the list forms, the change-log list and the sales screen's menu.
// Each opener checks its own guard first. The program body installs the designer; until
// then the default tells the user it is not in this version.
class ClassicReportDesigner
{
public:
    virtual ~ClassicReportDesigner() = default;
    // Opens the designer modally with `sql` as its statement line (none when empty);
    // returns when it is closed.
    virtual void Show(const QString& sql);
};

inline constexpr char16_t kNoClassicDesigner[] = u"Rapor tasarımcısı bu sürümde henüz yok.";

// The designer in force; never null.
ClassicReportDesigner& CurrentClassicReportDesigner();
// Installs `designer` (not owned; nullptr restores the default).
void SetClassicReportDesigner(ClassicReportDesigner* designer);
