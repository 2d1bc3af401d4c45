/*
 * Answers both calls with a failure carrying kNoExportedFileOpener: no grid is written and no
 * exported file is opened.
 */
#include "gridexport.h"

GridExportResult ExportGrid(const GridSnapshot&, GridExportFormat, const QString&, const QString&,
                            const GridExportOptions&)
{
    return {PrintResult::Failure(QString::fromUtf16(kNoExportedFileOpener)), {}};
}

PrintResult ExportedFileOpener::OpenExportedFile(const QString&)
{
    return PrintResult::Failure(QString::fromUtf16(kNoExportedFileOpener));
}
