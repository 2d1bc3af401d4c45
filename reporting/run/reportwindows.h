#pragma once

#include <memory>

class TSrvReportDesigner;

// The screens a report runs through once its definition is loaded: the filter frame and
// dialog with the output choice, then the result window, which takes the definition over.
// The program body installs them; until they are built the default tells the user so.
class ReportWindows
{
public:
    virtual ~ReportWindows() = default;
    // Asks the filter values and the output type and, on OK, opens the result; the
    // definition is the windows' from here on. False when nothing opened.
    virtual bool ShowFilterAndResult(std::unique_ptr<TSrvReportDesigner> definition);
};

inline constexpr char16_t kNoReportWindows[] = u"Rapor filtre ve sonuç pencereleri bu sürümde henüz yok.";

// The windows in force; never null.
ReportWindows& CurrentReportWindows();
// Installs `windows` (not owned; nullptr restores the default).
void SetReportWindows(ReportWindows* windows);
