/*
 * Keeps a line's chosen features as " +name" tokens in its note and moves the unit price along
 * with them. Tokens finds the features in the note again, so the note is the one record of what
 * was added. AddFeature, RemoveFeature and ResetFeatures return a new line or, when refused, the
 * old line with a reason; the caller's line is not touched. The remaining functions read discount
 * rates from text.
 */
#include "linefeatures.h"

#include "dialogroutines.h"
#include "displayformat.h"
#include "posdialogsettings.h"
#include "textutils.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace LineFeatures {

namespace {

const QString kTokenMark = u" +"_s;

qint64 MinorUnits(double value, int decimals)
{
    return std::llround(value * std::pow(10.0, decimals));
}

// A refusal hands back the line as it came; an empty reason means the change was accepted.
FeatureChange Refuse(const FeatureLine& line, const QString& reason)
{
    return {line, reason};
}

FeatureChange Priced(const FeatureLine& line, const QString& note, double price, int decimals)
{
    // The sign is tested after rounding, in minor units, so a remainder such as -0.001 left by
    // subtracting doubles does not refuse the change at two decimals.
    const double rounded = RoundToDecimals(price, decimals);
    if (MinorUnits(rounded, decimals) < 0)
        return Refuse(line, NegativePriceText());
    return {{note, rounded}, {}};
}

// The length of the token of `name` at `at` (a " +" of the note); 0 when there is none.
qsizetype TokenAt(const QString& note, qsizetype at, const QString& name)
{
    if (name.isEmpty() || !QStringView(note).mid(at).startsWith(kTokenMark + name))
        return 0;
    // A token must reach the end of the note or the next mark. In " +Az +Bol" the name "Az" gives
    // length 4, while in " +Az Pişmiş" it gives 0.
    const qsizetype end = at + kTokenMark.size() + name.size();
    if (end != note.size() && !QStringView(note).mid(end).startsWith(kTokenMark))
        return 0;
    return end - at;
}

// Every token of the product's features: its place, length and feature. Where two names
// could be read at one place ("Az" and "Az Pişmiş"), the longer one is.
struct Token
{
    qsizetype at;
    qsizetype length;
    // Points into the feature list given to Tokens, so it may be used only while that list lives.
    const Feature* feature;
};

QList<Token> Tokens(const QString& note, const QList<Feature>& features)
{
    QList<Token> tokens;
    qsizetype at = note.indexOf(kTokenMark);
    while (at >= 0) {
        Token best{at, 0, nullptr};
        for (const Feature& feature : features) {
            const qsizetype length = TokenAt(note, at, feature.name);
            // Strictly longer, so of two features with the same name the first in the list is
            // taken.
            if (length > best.length)
                best = {at, length, &feature};
        }
        if (best.feature) {
            tokens.append(best);
            at = note.indexOf(kTokenMark, at + best.length);
        } else {
            at = note.indexOf(kTokenMark, at + 1);
        }
    }
    return tokens;
}

} // namespace

QString NoteTooLongText(int noteWidth)
{
    return u"Açıklama %1 karakteri geçemez."_s.arg(noteWidth);
}

QString NegativePriceText()
{
    return u"Birim fiyat sıfırın altına inemez."_s;
}

FeatureChange AddFeature(const FeatureLine& line, const Feature& feature, int noteWidth, int decimals)
{
    // Adding a feature twice writes two tokens and charges it twice. The width is checked on the
    // whole note, free text included.
    const QString note = line.note + kTokenMark + feature.name;
    if (note.size() > noteWidth)
        return Refuse(line, NoteTooLongText(noteWidth));
    return Priced(line, note, line.unitPrice + feature.price, decimals);
}

FeatureChange RemoveFeature(const FeatureLine& line, const Feature& feature, int decimals)
{
    // The feature list is a temporary that ends with this statement, so only the token's place and
    // length may be used below; the price comes from `feature`.
    const QList<Token> tokens = Tokens(line.note, {feature});
    if (tokens.isEmpty())
        return {line, {}};
    // Takes off one token, the last: " +Az +Bol +Az" without "Az" is " +Az +Bol". A feature not in
    // the note changes nothing and gives no reason.
    const Token& last = tokens.last();
    QString note = line.note;
    note.remove(last.at, last.length);
    return Priced(line, note, line.unitPrice - feature.price, decimals);
}

FeatureChange ResetFeatures(const FeatureLine& line, const QList<Feature>& productFeatures, int decimals)
{
    const QList<Token> tokens = Tokens(line.note, productFeatures);
    if (tokens.isEmpty())
        return {line, {}};
    QString note = line.note;
    double price = line.unitPrice;
    // From the end, so the places of the tokens before stay valid.
    for (auto token = tokens.crbegin(); token != tokens.crend(); ++token) {
        note.remove(token->at, token->length);
        // Each token takes its own price off, repeated ones too: 120 with features of 5 and 10
        // returns to 105. Rounding waits for Priced, after the last subtraction.
        price -= token->feature->price;
    }
    return Priced(line, note.trimmed(), price, decimals);
}

QStringList AppliedFeatures(const QString& note, const QList<Feature>& productFeatures)
{
    // Names come in the order of the note, and a feature added twice is listed twice.
    QStringList names;
    for (const Token& token : Tokens(note, productFeatures))
        names.append(token.feature->name);
    return names;
}

std::optional<double> ParseRate(const QString& text)
{
    if (text.trimmed().isEmpty())
        return std::nullopt;
    return ParseNumberPadText(text);
}

QList<DiscountRate> DiscountRatesFrom(const QStringList& texts)
{
    // The list starts with 0 whatever the settings hold. Texts that are unreadable, not above 0 or
    // above 100 are skipped, so "10" and "150" give 0 and 10.
    QList<DiscountRate> rates{{u"0"_s, 0}};
    for (const QString& text : texts) {
        const std::optional<double> rate = ParseRate(text);
        if (rate && *rate > 0 && *rate <= 100)
            rates.append({FormatFloat(QString(), *rate), *rate});
    }
    return rates;
}

QList<DiscountRate> DiscountRateItems()
{
    QStringList texts;
    for (int n = 1; n <= PosDialogSettings::kUserDiscountRates; ++n)
        texts.append(PosDialogSettings::UserDiscountRateText(n));
    return DiscountRatesFrom(texts);
}

std::optional<double> ParseBillDiscountRate(const QString& text)
{
    const std::optional<double> rate = ParseRate(text);
    // 100 itself is accepted, and so is 0; an empty text is refused, not read as 0.
    if (!rate || *rate > 100)
        return std::nullopt;
    return rate;
}

QString BillDiscountRateRefusal()
{
    return u"İndirim oranı 0 ile 100 arasında olmalıdır."_s;
}

} // namespace LineFeatures
