#include "translate.h"

#include "appglobals.h"
#include "languagedictionary.h"
#include "messagetranslation.h"

QString Translate(const QString& text)
{
    if (!TranslationActive)
        return text;
    QString translated;
    try {
        translated = CurrentLanguageDictionary().Lookup(text);
    } catch (...) {
        // A faulty dictionary must not stop the message or form that asked.
        return text;
    }
    return translated.trimmed().isEmpty() ? text : translated;
}

QString FormatTranslated(const QString& format, const QVariantList& args)
{
    return FillTranslation(format, Translate(format), args);
}
