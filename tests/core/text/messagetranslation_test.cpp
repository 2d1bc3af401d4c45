/*
 * Runs messages through the translator against a small fake dictionary and checks when the
 * translation is shown and when the caller's own text is kept. Each case switches translation on
 * or off, then calls the overload with or without arguments. The dictionary and the application
 * globals are set up afresh for each case, because the translator reads shared state. A last test
 * checks the placeholder listing by itself.
 */
#include "messagetranslation.h"

#include "appglobals.h"
#include "fakeservices.h"
#include "translate.h"

#include <QHash>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

struct MessageCase
{
    const char* name;
    bool translationActive;
    QString msg;
    // Without a value the test calls the overload that takes no arguments, which is not the same
    // as passing an empty list.
    std::optional<QVariantList> args;
    QString expected;
};

class MessageTranslation : public ::testing::TestWithParam<MessageCase>
{
protected:
    void SetUp() override
    {
        ResetAppGlobals();
        // Keys are the folded, upper-cased messages.
        const QHash<QString, QString> dictionary{
            {u"KAYDET"_s, u"Save"_s},
            {u"%S MASASI %D KISI"_s, u"%s table, %d guests"_s},
            {u"%D URUN SILINDI"_s, u"%s products deleted"_s},
            {u"%D URUN EKLENDI"_s, u"%d products added (%d)"_s},
            {u"TOPLAM %N TL"_s, u"Total %.3n TL"_s},
            {u"BOS CEVAP"_s, u"BOS CEVAP"_s},
        };
        // A key that is not in the hash comes back as an empty QString, and that is how the fake
        // reports a missing entry.
        mDictionary.emplace([dictionary](const QString& key) { return dictionary.value(key); });
    }
    void TearDown() override
    {
        mDictionary.reset();
        ResetAppGlobals();
    }

    std::optional<FakeLanguageDictionary> mDictionary;
};

TEST_P(MessageTranslation, ShowsTheTranslationOnlyWhenItFitsTheMessage)
{
    const MessageCase& c = GetParam();
    TranslationActive = c.translationActive;
    const QString shown = c.args ? TranslateMessage(c.msg, *c.args) : TranslateMessage(c.msg);
    EXPECT_EQ(shown, c.expected);
}

// A translation counts when its conversion letters match those of the message. "%n" and "%.3n"
// match, so 12.5 is shown as 12,500; "%s" for "%d", or two "%d" for one, brings back the caller's
// text, still formatted with its arguments.
INSTANTIATE_TEST_SUITE_P(
    Cases, MessageTranslation,
    ::testing::Values(
        MessageCase{"PlainTranslated", true, u"Kaydet"_s, std::nullopt, u"Save"_s},
        MessageCase{"AmpersandDropped", true, u"&Kaydet"_s, std::nullopt, u"Save"_s},
        MessageCase{"TranslationOff", false, u"Kaydet"_s, std::nullopt, u"Kaydet"_s},
        MessageCase{"NoEntryKeepsCallersText", true, u"Masa açık"_s, std::nullopt, u"Masa açık"_s},
        MessageCase{"NoEntryFormatsCallersText", true, u"%d masa açık"_s, QVariantList{3}, u"3 masa açık"_s},
        MessageCase{"EntryEqualToKeyIsNoTranslation", true, u"Boş cevap"_s, std::nullopt, u"Boş cevap"_s},
        MessageCase{"FittingPlaceholders", true, u"%s masası %d kişi"_s, QVariantList{u"Bahçe"_s, 4},
                    u"Bahçe table, 4 guests"_s},
        MessageCase{"PrecisionMayDiffer", true, u"Toplam %n TL"_s, QVariantList{12.5}, u"Total 12,500 TL"_s},
        MessageCase{"OtherConversionFallsBack", true, u"%d ürün silindi"_s, QVariantList{2}, u"2 ürün silindi"_s},
        MessageCase{"OtherCountFallsBack", true, u"%d ürün eklendi"_s, QVariantList{2}, u"2 ürün eklendi"_s}),
    [](const ::testing::TestParamInfo<MessageCase>& info) { return std::string(info.param.name); });

TEST(MessagePlaceholders, ListsTheConversionsInOrder)
{
    EXPECT_EQ(MessagePlaceholders(u"%s: %-5.2f%% of %d"_s), (QStringList{u"s"_s, u"f"_s, u"d"_s}));
    EXPECT_EQ(MessagePlaceholders(u"100%% sure"_s), QStringList());
    EXPECT_EQ(MessagePlaceholders(u"%S and %N"_s), (QStringList{u"s"_s, u"n"_s}));
    // A percent sign at the very end gives one empty entry, so the list differs from that of a
    // text without placeholders.
    EXPECT_EQ(MessagePlaceholders(u"dangling %"_s), QStringList{QString()});
}

} // namespace
