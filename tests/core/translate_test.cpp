/*
 * Checks Translate and FormatTranslated with the dictionary plugged in through the global
 * TranslationHook. A text is looked up only while a hook is set and TranslationActive is true;
 * otherwise, and on a blank answer or an exception, the original is expected. Both globals outlive
 * a test, so the fixture clears them before and after.
 */
#include "appglobals.h"
#include "translate.h"

#include <QString>
#include <QVariantList>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

class TranslateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetAppGlobals();
        // Cleared apart from ResetAppGlobals, so the first check of a test really runs without a
        // dictionary.
        TranslationHook = nullptr;
    }
    void TearDown() override
    {
        TranslationHook = nullptr;
        ResetAppGlobals();
    }

    // A dictionary that knows two texts and answers blank for the rest.
    static QString Dictionary(const QString& text)
    {
        if (text == u"Kaydet"_s)
            return u"Save"_s;
        if (text == u"%s masası %d kişi"_s)
            return u"Table %s, %d guests"_s;
        // Blank but not empty, which makes the fallback depend on ignoring whitespace.
        return u"  "_s;
    }
};

TEST_F(TranslateTest, GivesTheTextBackWithoutAnActiveDictionary)
{
    TranslationActive = true;
    EXPECT_EQ(Translate(u"Kaydet"_s), u"Kaydet"_s) << "no dictionary installed";

    // With the hook in place, the switch alone decides that nothing is translated.
    TranslationHook = &TranslateTest::Dictionary;
    TranslationActive = false;
    EXPECT_EQ(Translate(u"Kaydet"_s), u"Kaydet"_s) << "translation off";
}

TEST_F(TranslateTest, UsesTheDictionaryAndFallsBackOnABlankAnswer)
{
    TranslationActive = true;
    TranslationHook = &TranslateTest::Dictionary;
    EXPECT_EQ(Translate(u"Kaydet"_s), u"Save"_s);
    EXPECT_EQ(Translate(u"Çıkış"_s), u"Çıkış"_s);

    // An exception from the hook must not reach the caller of Translate.
    TranslationHook = [](const QString&) -> QString { throw std::runtime_error("dictionary"); };
    EXPECT_EQ(Translate(u"Kaydet"_s), u"Kaydet"_s);
}

TEST_F(TranslateTest, FormatTranslatedFillsTheTranslatedFormat)
{
    // Neither hook nor switch is set yet, so the Turkish format itself is filled: "Bahçe" and 4
    // give "Bahçe masası 4 kişi".
    EXPECT_EQ(FormatTranslated(u"%s masası %d kişi"_s, {u"Bahçe"_s, 4}), u"Bahçe masası 4 kişi"_s);

    TranslationActive = true;
    TranslationHook = &TranslateTest::Dictionary;
    EXPECT_EQ(FormatTranslated(u"%s masası %d kişi"_s, {u"Bahçe"_s, 4}), u"Table Bahçe, 4 guests"_s);
    EXPECT_EQ(FormatTranslated(u"%s kaydedildi"_s, {u"Fiş"_s}), u"Fiş kaydedildi"_s)
        << "no translation: the format as written";
    // An argument is filled in after the lookup, never translated itself.
    EXPECT_EQ(FormatTranslated(u"%s"_s, {u"Kaydet"_s}), u"Kaydet"_s);
}

} // namespace
