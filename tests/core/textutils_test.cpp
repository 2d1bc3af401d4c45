/*
 * Pins down the text helpers with tables of input and expected output: numbers and amounts in
 * Turkish words, decimal rounding, debit and credit text, lookup keys, and date bounds and
 * parsing. Most tests loop over a local case array and trace the input, so one failing row is
 * named and the others still run. The string results depend on exact blanks, which is why they are
 * compared between bars. The expected values are the specification here, odd spellings included.
 */
#include "eabort.h"
#include "textutils.h"

#include <QDate>
#include <QLocale>
#include <QString>

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The case tables hold UTF-8 char literals; decoding them explicitly keeps the Turkish letters
// intact whatever the system's local encoding is.
QString U(const char* text)
{
    return QString::fromUtf8(text);
}

// Results are shown between bars so that leading blanks are visible in a failure.
std::string Barred(const QString& text)
{
    return "|" + text.toStdString() + "|";
}

// A number and its exact words, leading blank included.
struct WordsCase
{
    double number;
    const char* words;
};

TEST(NumberToWordsTest, SpellsTheWholeNumberWithTheHouseSpelling)
{
    // The number is rounded to a whole first, so 25.5 reads as 26. Words bring their own leading
    // blank except "yüz" and the "Bin" of exactly one thousand, which attach to what precedes
    // them: 1001000 gives " bir milyonBin". Zero, negative and non-finite input gives an empty
    // string.
    const WordsCase cases[] = {
        {0, ""},
        {-5, ""},
        {-1000, ""},
        {0.4, ""},
        {0.5, " bir"}, // halves away from zero
        {0.6, " bir"},
        {1, " bir"},
        {2.5, " üç"},
        {10, " on"},
        {11, " on bir"},
        {25.5, " yirmi altı"},
        {40, " kırk"},
        {100, "yüz"},
        {101, "yüz bir"},
        {200, " ikiyüz"},
        {999, " dokuzyüz doksan dokuz"},
        {1000, "Bin"},
        {1001, "Bin bir"},
        {1100, "Binyüz"},
        {1250, "Bin ikiyüz elli"},
        {2000, " iki bin"},
        {10000, " on bin"},
        {100000, "yüz bin"},
        {101000, "yüz bir bin"},
        {1000000, " bir milyon"},
        {1001000, " bir milyonBin"},
        {1234567, " bir milyon ikiyüz otuz dört bin beşyüz altmış yedi"},
        {1000000000, " bir milyar"},
        {2000001000, " iki milyarBin"},
        {5000000000001, " beş trilyon bir"},
        {999999999999999, " dokuzyüz doksan dokuz trilyon dokuzyüz doksan dokuz milyar dokuzyüz doksan dokuz"
                          " milyon dokuzyüz doksan dokuz bin dokuzyüz doksan dokuz"},
        // Only the last 15 digits count.
        {1e15, ""},
        // "yüz" has no leading blank, even after a group word.
        {1234567890123456, " ikiyüz otuz dört trilyon beşyüz altmış yedi milyar sekizyüz doksan milyonyüz"
                           " yirmi üç bin dörtyüz elli altı"},
        {INFINITY, ""},
        {NAN, ""},
    };
    for (const WordsCase& c : cases) {
        // The number is traced because several rows expect the same empty text, and the compared
        // strings alone wouldn't tell them apart.
        SCOPED_TRACE(c.number);
        EXPECT_EQ(Barred(NumberToWords(c.number)), Barred(U(c.words)));
    }
}

struct AmountCase
{
    double amount;
    const char* words;
};

TEST(AmountInWordsTest, WritesLiraAndKurus)
{
    // The amount is rounded to whole kuruş before it is split, so 12.999 becomes 13 lira with no
    // kuruş part. A zero lira part leaves just "TL", a zero kuruş part is dropped, and "Eksi"
    // appears only if something is left after rounding: -0.004 is plain "TL".
    const AmountCase cases[] = {
        {12.34, "On iki TL- otuz dört KR"},
        {0.29, "TL- yirmi dokuz KR"},
        {100, "Yüz TL"},
        {0.5, "TL- elli KR"},
        {0, "TL"},
        {1000.05, "Bin TL- beş KR"},
        {1100, "Binyüz TL"},
        {2.01, "İki TL- bir KR"}, // upper-cased by Turkish rules
        {12.999, "On üç TL"},     // the kuruş round up to a whole lira
        {0.004, "TL"},
        {-12.34, "Eksi on iki TL- otuz dört KR"},
        {-0.29, "Eksi TL- yirmi dokuz KR"},
        {-0.004, "TL"},
        {1234567.89, "Bir milyon ikiyüz otuz dört bin beşyüz altmış yedi TL- seksen dokuz KR"},
    };
    for (const AmountCase& c : cases) {
        SCOPED_TRACE(c.amount);
        EXPECT_EQ(Barred(AmountInWords(c.amount)), Barred(U(c.words)));
    }
}

TEST(AmountInWordsTest, EveryKurusValueSurvivesTheBinaryFraction)
{
    // Most hundredths have no exact binary form: 0.29 * 100 comes out just under 29, and cutting
    // it off would give 28. The loop covers 1 to 99, and the whole parts 7 and 19 shift the binary
    // error to other values.
    for (int kurus = 1; kurus < 100; ++kurus) {
        SCOPED_TRACE(kurus);
        // For 1 to 99 NumberToWords starts with a blank, so the hyphen joins directly: 1 gives "-
        // bir KR".
        const QString kurusWords = u"-"_s + NumberToWords(kurus) + u" KR"_s;
        EXPECT_EQ(AmountInWords(kurus / 100.0), u"TL"_s + kurusWords);
        EXPECT_EQ(AmountInWords(7 + kurus / 100.0), U("Yedi TL") + kurusWords);
        EXPECT_EQ(AmountInWords(19 + kurus / 100.0), U("On dokuz TL") + kurusWords);
    }
}

struct RoundCase
{
    double value;
    int digits;
    double expected;
};

TEST(RoundToDecimalsTest, RoundsHalfToEvenOnTheDecimalValue)
{
    // A tie goes to the even neighbour, judged on the decimal number as written: 2.665 gives 2.66
    // and 2.675 gives 2.68, although the double nearest 2.675 lies slightly below it. Negative
    // digits round to the left of the point, so 1250 at -2 gives 1200 and 1350 gives 1400.
    const RoundCase cases[] = {
        {2.675, 2, 2.68},
        {2.665, 2, 2.66},
        {2.685, 2, 2.68},
        {0.125, 2, 0.12},
        {0.135, 2, 0.14},
        {1.005, 2, 1.0},
        {1.015, 2, 1.02},
        {0.015, 2, 0.02},
        {0.005, 2, 0.0},
        {0.004, 2, 0.0},
        {12.3449, 2, 12.34},
        {12.3451, 2, 12.35},
        {99.995, 2, 100.0},
        {0.5, 0, 0.0},
        {1.5, 0, 2.0},
        {2.5, 0, 2.0},
        {3.5, 0, 4.0},
        {-2.675, 2, -2.68},
        {-2.665, 2, -2.66},
        {-1.5, 0, -2.0},
        {1250, -2, 1200},
        {1350, -2, 1400},
        {1234.5, -1, 1230},
        {12.0, 2, 12.0},
        {0.0, 2, 0.0},
        {123456789.125, 2, 123456789.12},
        {123456789.135, 2, 123456789.14},
        {1e-20, 2, 0.0},
        {1e20, 2, 1e20},
        {0.1234567, 5, 0.12346},
        // Binary noise of arithmetic does not decide the rounding.
        {0.1 + 0.2, 2, 0.3},
        {2.5 * 1.07, 2, 2.68},
        {1.1 * 1.1, 1, 1.2},
        {4.35 * 100 / 100, 1, 4.4},
    };
    for (const RoundCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " to " << c.digits);
        // An exact comparison on purpose: the result has to be the same double as the literal, not
        // merely close to it.
        EXPECT_EQ(RoundToDecimals(c.value, c.digits), c.expected);
    }
}

TEST(RoundToDecimalsTest, NeverGivesNegativeZeroAndKeepsNonFiniteValues)
{
    // The sign bit is tested directly because -0.0 == 0.0 holds, so an equality check would let a
    // negative zero pass.
    EXPECT_FALSE(std::signbit(RoundToDecimals(-0.004, 2)));
    EXPECT_FALSE(std::signbit(RoundToDecimals(-0.5, 0)));
    EXPECT_FALSE(std::signbit(RoundToDecimals(-0.0, 2)));
    EXPECT_TRUE(std::isinf(RoundToDecimals(INFINITY, 2)));
    EXPECT_TRUE(std::isnan(RoundToDecimals(NAN, 2)));
}

struct DebitCreditCase
{
    double balance;
    const char* text;
};

TEST(DebitCreditTextTest, ShowsTheAbsoluteAmountWithItsSide)
{
    // The process locale must not leak into the Turkish number form.
    const QLocale saved;
    // English swaps the roles of the point and comma, so any use of the default locale would show
    // as "1,234.56". The checks below don't leave the function on failure, so the saved default is
    // put back at the end.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // The side follows the rounded amount, not the raw one. 0.005 is a tie that goes to the even
    // 0.00 and gets no side, only the trailing blank, while 0.015 becomes 0,02 with (B).
    const DebitCreditCase cases[] = {
        {1234.56, "1.234,56 (B)"},
        {-1500, "1.500,00 (A)"},
        {0, "0,00 "},
        {-0.004, "0,00 "},
        {0.005, "0,00 "},
        {0.015, "0,02 (B)"},
        {-0.29, "0,29 (A)"},
        {1234567.891, "1.234.567,89 (B)"},
        {999.995, "1.000,00 (B)"},
    };
    for (const DebitCreditCase& c : cases) {
        SCOPED_TRACE(c.balance);
        EXPECT_EQ(Barred(DebitCreditText(c.balance)), Barred(U(c.text)));
    }
    QLocale::setDefault(saved);
}

struct FoldCase
{
    const char* text;
    const char* key;
};

TEST(FoldTurkishLettersTest, BuildsTheLookupKey)
{
    // Turkish letters map to plain Latin capitals, both dotted and dotless i end as I, ampersands
    // vanish and the ends are trimmed. Letters outside that set pass unchanged, as the é in "CAFé"
    // does.
    const FoldCase cases[] = {
        {"  &Şube Çıkışı ", "SUBE CIKISI"},
        {"çÇşŞıİğĞüÜöÖ", "CCSSIIGGUUOO"},
        {"a&&b&", "AB"},
        {"Café", "CAFé"},            // only a–z are upper-cased
        {"\tSatış\r\n", "SATIS"},    // control characters at the ends go too
        {"Kdv %18 - x_y", "KDV %18 - X_Y"},
        {"iki  boşluk", "IKI  BOSLUK"}, // inner blanks stay
        {"ÂÎÛ", "ÂÎÛ"},
        {"", ""},
        {"   ", ""},
    };
    for (const FoldCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Barred(FoldTurkishLetters(U(c.text))), Barred(U(c.key)));
    }
}

TEST(DateHelpersTest, MonthAndYearBounds)
{
    const QDate day(2026, 11, 5);
    EXPECT_EQ(FirstDayOfMonth(day), QDate(2026, 11, 1));
    EXPECT_EQ(LastDayOfMonth(day), QDate(2026, 11, 30));
    EXPECT_EQ(FirstDayOfYear(day), QDate(2026, 1, 1));
    EXPECT_EQ(LastDayOfYear(day), QDate(2026, 12, 31));
    EXPECT_EQ(FirstDayOfMonth(QDate(2026, 3, 1)), QDate(2026, 3, 1));

    // An invalid date must stay invalid rather than turn into the bound of some real month or
    // year.
    EXPECT_FALSE(FirstDayOfMonth(QDate()).isValid());
    EXPECT_FALSE(LastDayOfMonth(QDate()).isValid());
    EXPECT_FALSE(FirstDayOfYear(QDate()).isValid());
    EXPECT_FALSE(LastDayOfYear(QDate()).isValid());
}

TEST(DateHelpersTest, LastDayOfMonthFollowsMonthLengthsAndLeapYears)
{
    // Indexed by month - 1, with 28 for February because 2026 is not a leap year.
    const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int month = 1; month <= 12; ++month) {
        SCOPED_TRACE(month);
        EXPECT_EQ(LastDayOfMonth(QDate(2026, month, 15)), QDate(2026, month, lengths[month - 1]));
    }
    EXPECT_EQ(LastDayOfMonth(QDate(2024, 2, 10)), QDate(2024, 2, 29));
    EXPECT_EQ(LastDayOfMonth(QDate(2026, 2, 10)), QDate(2026, 2, 28));
    EXPECT_EQ(LastDayOfMonth(QDate(2000, 2, 1)), QDate(2000, 2, 29)); // divisible by 400
    EXPECT_EQ(LastDayOfMonth(QDate(1900, 2, 1)), QDate(1900, 2, 28)); // divisible by 100 only
    EXPECT_EQ(LastDayOfMonth(QDate(2024, 2, 29)), QDate(2024, 2, 29));
}

struct ParseCase
{
    const char* text;
    QDate date;
};

TEST(ParseDdMmYyyyTest, ReadsDayMonthYear)
{
    // Day and month may have one digit, the separator may be a point, slash or hyphen, and blanks
    // around the text or a time after the date are ignored.
    const ParseCase cases[] = {
        {"05.11.2026", QDate(2026, 11, 5)},
        {"5.11.2026", QDate(2026, 11, 5)},
        {"5.1.2026", QDate(2026, 1, 5)},
        {"05/11/2026", QDate(2026, 11, 5)},
        {"05-11-2026", QDate(2026, 11, 5)},
        {" 29.02.2024 ", QDate(2024, 2, 29)},
        {"31.12.2026 23:59:59", QDate(2026, 12, 31)},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseDdMmYyyy(U(c.text)), c.date);
    }
}

TEST(ParseDdMmYyyyTest, RefusesWhatIsNotADate)
{
    // Refused are days and months outside the calendar, a two-digit year, year-first order,
    // trailing letters, a doubled separator and a three-digit day. The empty text is an error too,
    // not an invalid date handed back.
    const char* const texts[] = {
        "", "abc", "29.02.2026", "31.04.2026", "32.01.2026", "05.13.2026", "00.01.2026",
        "05.00.2026", "05.11.26", "2026-11-05", "05.11.2026x", "05..11.2026", "051.1.2026",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        try {
            // Only the throw matters, so the result is dropped. Reaching the next line means the
            // text was accepted; an exception of another type escapes the catch and fails the test
            // through the framework.
            ParseDdMmYyyy(U(text));
            ADD_FAILURE() << "accepted";
        } catch (const ESystemError& error) {
            // The message must quote the input as it was given, so the user can see which text was
            // refused.
            EXPECT_TRUE(error.Message().contains(U("'") + U(text) + U("'"))) << error.what();
        }
    }
}

} // namespace
