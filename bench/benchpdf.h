#pragma once

#include "preparedreport.h"

#include <QString>

// What the laid-out report benches compare the engine with: the prepared texts and lines
// drawn straight onto a QPdfWriter, and the text of a PDF to check both wrote the same.

// The prepared texts and lines drawn straight onto a QPdfWriter, with the fonts, colours,
// alignment and page layout the report carries.
void HandPdf(const report::PreparedReport& report, const QString& fileName);
// The PDF's text as pdftotext lays it out; empty when pdftotext is missing.
QString PdfText(const QString& fileName);
