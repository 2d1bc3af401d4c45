#include "ttranprn.h"

using namespace Qt::StringLiterals;

bool TTranPrn::Print(const QByteArray& bytes)
{
    const QString documentName = mDocumentName.isEmpty() ? u"Kavix"_s : mDocumentName;
    mLastResult = OpenPrinterSink(mPrinterName)->Print(bytes, documentName);
    return mLastResult.ok;
}
