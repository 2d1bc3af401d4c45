#pragma once

#include <QList>
#include <QString>

#include <optional>

// The features of a bill line (extra cheese, no onions) and the bill discount rates the
// discount menu offers. A feature added to a line appends " +" and its name to the line's
// note and its price to the line's unit price; the features a line carries are read back
// from those tokens, so nothing besides the note records them. Headless: the dialogs call
// these and write the result into the line.
namespace LineFeatures {

struct Feature
{
    QString name;
    double price = 0;
};

// A line's note and unit price.
struct FeatureLine
{
    QString note;
    double unitPrice = 0;
};

// The line after a change, or the reason the change is refused (the line then unchanged).
struct FeatureChange
{
    FeatureLine line;
    QString refusal;
    bool Refused() const { return !refusal.isEmpty(); }
};

// The refusals, as shown.
QString NoteTooLongText(int noteWidth);
QString NegativePriceText();

// Appends " +<name>" to the note and adds the price. Refused when the note would grow past
// `noteWidth` characters (it is never cut) or the unit price would drop below 0. Prices
// are rounded to `decimals`.
FeatureChange AddFeature(const FeatureLine& line, const Feature& feature, int noteWidth, int decimals);
// Takes the last " +<name>" token off the note and the price off the unit price. A feature
// the line does not carry changes nothing. Refused when the unit price would drop below 0.
FeatureChange RemoveFeature(const FeatureLine& line, const Feature& feature, int decimals);
// Takes every token of the product's features off the note (the rest of the note stays,
// trimmed) and their prices off the unit price, which gives back the price the line had
// before them. Refused when that price would be below 0.
FeatureChange ResetFeatures(const FeatureLine& line, const QList<Feature>& productFeatures, int decimals);
// The names of the features the note carries, in order; a name appears once per token.
// A token is " +" and a feature's name, followed by the note's end or the next " +".
QStringList AppliedFeatures(const QString& note, const QList<Feature>& productFeatures);

// One rate of the discount menu: its caption and its value in percent.
struct DiscountRate
{
    QString text;
    double rate = 0;
};

// A rate as typed or stored: a number with at most one decimal separator ("," or "."), no
// sign; std::nullopt for anything else, an empty text included.
std::optional<double> ParseRate(const QString& text);
// "0" first, then each of `texts` that reads as a number above 0, in order; captions in
// the Turkish form ("12,5").
QList<DiscountRate> DiscountRatesFrom(const QStringList& texts);
// The rates from the settings "Adisyon"/"Kullanici Tanimli Indirim Orani 1" … "10".
QList<DiscountRate> DiscountRateItems();
// A typed bill discount rate: a number from 0 to 100; std::nullopt for anything else.
std::optional<double> ParseBillDiscountRate(const QString& text);
QString BillDiscountRateRefusal();

} // namespace LineFeatures
