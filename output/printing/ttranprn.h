#pragma once

#include "printersink.h"

#include <QByteArray>
#include <QString>

// Sends one raw job to the printer named by PrinterName (see OpenPrinterSink for the
// forms a name takes). A failure is never silent: Print returns false and ErrorText says
// why.
class TTranPrn
{
public:
    const QString& PrinterName() const { return mPrinterName; }
    void SetPrinterName(const QString& name) { mPrinterName = name; }
    const QString& DocumentName() const { return mDocumentName; }
    void SetDocumentName(const QString& name) { mDocumentName = name; }

    // Hands `bytes` over as one job. The document name is DocumentName, or "Kavix" when
    // it is empty.
    bool Print(const QByteArray& bytes);
    PrintResult LastResult() const { return mLastResult; }
    const QString& ErrorText() const { return mLastResult.error; }

private:
    QString mPrinterName;
    QString mDocumentName;
    PrintResult mLastResult;
};
