#include "languagedictionary.h"

#include "dialogroutines.h"

namespace {
LanguageDictionary gEmpty;
LanguageDictionary* gCurrent = nullptr;
} // namespace

void LanguageDictionary::StoreTranslation(const QString& /*key*/, Kind /*kind*/, const QString& /*text*/)
{
    ShowMsg(QString::fromUtf16(kNoDictionary));
}

LanguageDictionary& CurrentLanguageDictionary()
{
    return gCurrent ? *gCurrent : gEmpty;
}

void SetLanguageDictionary(LanguageDictionary* dictionary)
{
    gCurrent = dictionary;
}
