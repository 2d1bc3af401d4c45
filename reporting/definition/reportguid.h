#pragma once

#include <QString>

// Report keys are GUIDs in their registry text form: "{" upper-case hex digits in groups of
// 8, 4, 4, 4 and 12 separated by hyphens "}". Only a text of that form reaches a statement,
// and then as a bound value.

// Whether `text` is a GUID in that form.
bool IsReportGuid(const QString& text);
// `text` in that form when it is a GUID (lower-case digits are raised); empty otherwise.
QString NormalisedReportGuid(const QString& text);
// A new GUID in that form.
QString NewGuid();
