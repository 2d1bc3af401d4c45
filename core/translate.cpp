#include "translate.h"

#include "appglobals.h"
#include "messagetranslation.h"

std::function<QString(const QString&)> TranslationHook;

QString Translate(const QString& text)
{
    if (!TranslationActive || !TranslationHook)
        return text;
    QString translated;
    try {
        translated = TranslationHook(text);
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
