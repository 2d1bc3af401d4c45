#pragma once

#include <QDateTime>
#include <QString>

// The file names the report chooser works out for a form's layouts: copies, deleted layouts
// kept aside, renames, the remembered printer's key and the PDF a mailed layout becomes.

// `path` followed by " Kopya " and the smallest n >= 1 for which no such file exists
// ("LISTE.FR3 Kopya 1": the number follows the extension).
QString RaporSecCopyName(const QString& path);

// Where a deleted layout goes: the folder "SIL" beside it, under its name followed by
// " Sil-" and the smallest free n >= 1. The folder is not created here.
QString RaporSecDeletedName(const QString& path);

// The new path of a rename of `path` to `newName` within its folder. An empty answer or the
// current name gives an empty path and no error; a name with a folder separator or "..", or
// one that exists already, gives an empty path and `error` says why.
QString RaporSecRenameTarget(const QString& path, const QString& newName, QString& error);

inline constexpr char16_t kRenameNotAName[] = u"Yeni ad bir dosya adı olmalı; klasör işareti içeremez.";
inline constexpr char16_t kRenameExists[] = u"Bu adda bir dosya zaten var.";

// The per-computer key of the remembered printer: `computer` + " Std Yazıcı", or in
// per-layout mode `computer` + " " + `folder` + " " + `path` + " Std Yazıcı".
QString RaporSecPrinterKey(const QString& computer, bool perLayout, const QString& folder = {},
                           const QString& path = {});

// The PDF a mailed layout is exported to: `exportFolder` + `fileName` + "_" + the time of
// `now` as "HH_mm_ss" + ".pdf" (the long time format with every ":" as "_").
QString RaporSecMailPdf(const QString& exportFolder, const QString& fileName, const QDateTime& now);
