/*
 * Exercises Translate and FormatTranslated against an in-memory dictionary. A lookup needs two
 * things: TranslationActive set and a dictionary held in mDictionary. Cases drop one of them, or
 * make the dictionary answer blank, throw or return a format that doesn't fit, and then expect the
 * original text. The switch is global state, so the fixture resets it around each test.
 */
#include "appglobals.h"
#include "fakeservices.h"
#include "translate.h"

#include <QHash>
#include <QString>
#include <QVariantList>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// The dictionary counts as installed for as long as the optional holds a value, so a test installs
// one with emplace and replaces it with a second emplace, which destroys the first beforehand.
class TranslateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetAppGlobals();
    }
    void TearDown() override
    {
        // The dictionary goes before the globals are reset, the reverse of the order in which a
        // test set them up.
        mDictionary.reset();
        ResetAppGlobals();
    }

    std::optional<FakeLanguageDictionary> mDictionary;

    // A dictionary that knows a few texts and answers blank for the rest; some of its
    // messages do not fit their originals.
    static QString Dictionary(const QString& text)
    {
        static const QHash<QString, QString> entries{
            {u"Kaydet"_s, u"Save"_s},
            {u"%s masası %d kişi"_s, u"Table %s, %d guests"_s},
            {u"Toplam %n TL"_s, u"Total %.3n TL"_s},
            {u"%d ürün silindi"_s, u"%s products deleted"_s},
            {u"%d ürün eklendi"_s, u"%d products added (%d)"_s},
            {u"%s: %d adet"_s, u"%d cups of %s"_s},
            {u"%s hazır"_s, u"ready"_s},
        };
        // Two blanks rather than an empty string, so the fallback has to treat blank-only answers
        // as no translation.
        return entries.value(text, u"  "_s);
    }
};

TEST_F(TranslateTest, GivesTheTextBackWithoutAnActiveDictionary)
{
    TranslationActive = true;
    EXPECT_EQ(Translate(u"Kaydet"_s), u"Kaydet"_s) << "no dictionary installed";

    mDictionary.emplace(&TranslateTest::Dictionary);
    TranslationActive = false;
    EXPECT_EQ(Translate(u"Kaydet"_s), u"Kaydet"_s) << "translation off";
}

TEST_F(TranslateTest, UsesTheDictionaryAndFallsBackOnABlankAnswer)
{
    TranslationActive = true;
    mDictionary.emplace(&TranslateTest::Dictionary);
    EXPECT_EQ(Translate(u"Kaydet"_s), u"Save"_s);
    EXPECT_EQ(Translate(u"Çıkış"_s), u"Çıkış"_s);

    // A dictionary that throws must not break the caller: the exception stays inside Translate and
    // the original comes back.
    mDictionary.emplace([](const QString&) -> QString { throw std::runtime_error("dictionary"); });
    EXPECT_EQ(Translate(u"Kaydet"_s), u"Kaydet"_s);
}

TEST_F(TranslateTest, FormatTranslatedFillsTheTranslatedFormatOnlyWhenItFits)
{
    EXPECT_EQ(FormatTranslated(u"%s masası %d kişi"_s, {u"Bahçe"_s, 4}), u"Bahçe masası 4 kişi"_s)
        << "translation off";

    TranslationActive = true;
    mDictionary.emplace(&TranslateTest::Dictionary);
    struct Case
    {
        const char* name;
        QString format;
        QVariantList args;
        QString expected;
    };
    // A translation fits when its placeholders match in kind, number and order. "%d ürün silindi"
    // maps to a "%s" text, so 2 goes into the original and gives "2 ürün silindi". Precision is
    // exempt: "%.3n" turns 12.5 into "12,500".
    const Case cases[] = {
        {"Fits", u"%s masası %d kişi"_s, {u"Bahçe"_s, 4}, u"Table Bahçe, 4 guests"_s},
        {"PrecisionMayDiffer", u"Toplam %n TL"_s, {12.5}, u"Total 12,500 TL"_s},
        {"NoTranslation", u"%s kaydedildi"_s, {u"Fiş"_s}, u"Fiş kaydedildi"_s},
        // An argument is filled in after the lookup, never translated itself.
        {"ArgumentNotTranslated", u"%s"_s, {u"Kaydet"_s}, u"Kaydet"_s},
        {"OtherConversion", u"%d ürün silindi"_s, {2}, u"2 ürün silindi"_s},
        {"OtherCount", u"%d ürün eklendi"_s, {2}, u"2 ürün eklendi"_s},
        {"OtherOrder", u"%s: %d adet"_s, {u"Çay"_s, 3}, u"Çay: 3 adet"_s},
        {"PlaceholderDropped", u"%s hazır"_s, {u"Fiş"_s}, u"Fiş hazır"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FormatTranslated(c.format, c.args), c.expected);
    }
}

} // namespace
