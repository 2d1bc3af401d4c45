#pragma once

#include <QString>
#include <QVariantList>


// The program-wide entry to the translation of user-interface texts. Until the language
// dictionary (languagedictionary.h) is installed, and whenever translation is off, texts
// come back as given.

// The text in the active language; the text itself when translation is off (TranslationActive),
// no dictionary is installed or the dictionary's answer is blank. Never throws.
QString Translate(const QString& text);

// Translate of `format`, then `args` filled in as every message of the system is
// (FormatMessage: %s, %d, %n, …). A translation whose placeholders differ from those of
// `format` is not used (FillTranslation): `format` itself is filled. Never throws.
QString FormatTranslated(const QString& format, const QVariantList& args);
