/*
 * Turns the text of one number into a double without using the locale, and words the refusal when
 * it cannot. ReadNumberText cuts the trimmed text into views: digit groups between points,
 * fraction and exponent. Once it has settled what the points mean, it joins the pieces into a
 * plain ASCII spelling and hands that to std::from_chars. The outcome travels in the returned
 * TypedNumber, whose fault TypedNumberMessage turns into a Turkish sentence.
 */
#include "typednumber.h"

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// ASCII digits only: QChar::isDigit would also take the digits of other scripts, which AppendAscii
// cannot narrow to char.
bool IsDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

// Takes the no-break and narrow no-break spaces as well as space and tab. A line break is not
// among them, so one at either end makes the text malformed.
bool IsBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c.unicode() == 0x00A0 || c.unicode() == 0x202F;
}

// The digits from `at` on; `at` is left after them.
QStringView DigitsFrom(QStringView text, qsizetype& at)
{
    const qsizetype start = at;
    while (at < text.size() && IsDigit(text[at]))
        ++at;
    return text.sliced(start, at - start);
}

void AppendAscii(std::string& out, QStringView digits)
{
    for (const QChar c : digits)
        out += char(c.unicode());
}

} // namespace

TypedNumber ReadNumberText(QStringView text)
{
    const TypedNumber malformed{0, NumberTextFault::Malformed};
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    if (begin == end)
        return {0, NumberTextFault::Empty};
    const QStringView body = text.sliced(begin, end - begin);

    qsizetype at = 0;
    const bool negative = body[0] == u'-';
    // The plus is dropped here, since std::from_chars takes none before the number; the minus is
    // put back into `plain`.
    if (negative || body[0] == u'+')
        ++at;
    // The whole part as groups of digits between points.
    std::vector<QStringView> groups{DigitsFrom(body, at)};
    while (at < body.size() && body[at] == u'.') {
        // Each point opens a group even when no digit follows, so "1..2" gives "1", "" and "2" and
        // is refused below.
        ++at;
        groups.push_back(DigitsFrom(body, at));
    }
    QStringView fraction;
    const bool comma = at < body.size() && body[at] == u',';
    if (comma) {
        ++at;
        fraction = DigitsFrom(body, at);
        // "5," is five, as a pad leaves it; "," alone is nothing.
        if (fraction.isEmpty() && (groups.size() > 1 || groups[0].isEmpty()))
            return malformed;
    }
    QStringView exponent;
    QChar exponentSign;
    const bool hasExponent = at < body.size() && (body[at] == u'e' || body[at] == u'E');
    if (hasExponent) {
        ++at;
        if (at < body.size() && (body[at] == u'-' || body[at] == u'+'))
            exponentSign = body[at++];
        exponent = DigitsFrom(body, at);
        if (exponent.isEmpty())
            return malformed;
    }
    // Whatever is left does not fit the pattern, like the second comma in "1,2,3" or the unit in
    // "5 kg".
    if (at != body.size())
        return malformed;

    // Points group thousands when the first group has one to three digits without a leading
    // zero and every later group three.
    bool grouped = groups.size() > 1 && !groups[0].isEmpty() && groups[0].size() <= 3 && groups[0][0] != u'0';
    for (size_t g = 1; g < groups.size() && grouped; ++g)
        grouped = groups[g].size() == 3;

    std::string plain;
    plain.reserve(size_t(body.size()) + 2);
    if (negative)
        plain += '-';
    if (groups.size() == 1) {
        if (groups[0].isEmpty() && !comma)
            return malformed;
        AppendAscii(plain, groups[0]);
    } else if (grouped && (comma || groups.size() > 2)) {
        // "1.234.567" becomes "1234567"; "1.500,25" becomes "1500", with "25" still waiting in
        // `fraction`.
        for (const QStringView group : groups)
            AppendAscii(plain, group);
    } else if (groups.size() == 2 && !comma && (!grouped || hasExponent)) {
        // One point that cannot group thousands is a decimal point ("2.5", "0.250", ".5"), as
        // is one before an exponent ("1.500e+03").
        if (groups[1].isEmpty() && (groups[0].isEmpty() || hasExponent))
            return malformed;
        fraction = groups[1];
        AppendAscii(plain, groups[0]);
    } else if (groups.size() == 2 && grouped) {
        // "1.500": a thousand and five hundred to one reader, one and a half to another.
        return {0, NumberTextFault::Ambiguous};
    } else {
        // Such as "1.2.3" or "2.5,1", where the points can neither group thousands nor mark
        // decimals.
        return malformed;
    }
    // ",5" leaves no whole digits and "-,5" only the sign; the zero makes them "0.5" and "-0.5".
    if (plain.empty() || plain == "-")
        plain += '0';
    if (!fraction.isEmpty()) {
        plain += '.';
        AppendAscii(plain, fraction);
    }
    if (hasExponent) {
        plain += 'e';
        if (!exponentSign.isNull())
            plain += char(exponentSign.unicode());
        AppendAscii(plain, exponent);
    }
    double value = 0;
    const char* first = plain.data();
    const char* last = first + plain.size();
    const std::from_chars_result read = std::from_chars(first, last, value);
    // A value too large for a double, such as "1e999", is refused as malformed too.
    if (read.ec != std::errc() || read.ptr != last || !std::isfinite(value))
        return malformed;
    return {value, NumberTextFault::None};
}

QString TypedNumberMessage(const QString& text, NumberTextFault fault, const QString& label)
{
    const QString lead = label.isEmpty() ? QString() : label + u": "_s;
    switch (fault) {
    case NumberTextFault::Ambiguous:
        // One call fills both markers, so a percent sign in the text is not taken for a marker.
        // For "1.500" the user is offered "1.500,00" and "1,500".
        return lead + u"'%1' belirsiz: binlik ayırıcıyla '%1,00', ondalık virgülle '%2' yazın."_s.arg(
                          text.trimmed(), QString(text.trimmed()).replace(u'.', u','));
    case NumberTextFault::Empty:
    case NumberTextFault::Malformed:
        return lead + u"'%1' geçerli bir sayı değil."_s.arg(text);
    case NumberTextFault::None:
        break;
    }
    return {};
}
