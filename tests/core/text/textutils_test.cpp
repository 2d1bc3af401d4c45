/*
 * Checks the text helpers for numbers, money, balances, lookup keys and dates, mostly through
 * tables of input and exact expected text. Amounts in words build on the number words, but the two
 * round differently: whole numbers round halves away from zero, amounts round them to the even
 * kuruş. The debit and credit texts follow the same half-to-even rule as the decimal rounding, and
 * choose their side from the rounded value. The tests of these two texts change the default locale
 * of the process and put it back at the end.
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

// The expected texts are narrow literals holding UTF-8, so Turkish letters survive only when they
// are decoded as such.
QString U(const char* text)
{
    return QString::fromUtf8(text);
}

// Results are shown between bars so that leading blanks are visible in a failure.
std::string Barred(const QString& text)
{
    std::string barred = "|";
    barred += text.toStdString();
    barred += '|';
    return barred;
}

struct WordsCase
{
    double number;
    const char* words;
};

TEST(NumberToWordsTest, SpellsTheWholeNumberWithTheHouseSpelling)
{
    // Words carry their own leading blank, except a bare "yüz" for 100 and a bare "Bin" for 1000,
    // which attach directly to what stands before them. That is why 1100 gives "Binyüz" and
    // 1001000 gives " bir milyonBin". Zero, negative numbers and values that are not finite give
    // an empty text. 1234567890123456 loses its first digit, since it is read as 234567890123456.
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
    // The lira words lose their leading blank and get a capital; below one lira just "TL" is left.
    // Whole amounts have no kuruş part. Rounding comes before the split, so 12.999 becomes 13 lira
    // with nothing after it, and "Eksi" depends on the rounded amount: -0.004 is plain "TL".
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

TEST(AmountInWordsTest, HalvesOfAKurusGoToTheEvenKurus)
{
    // The kuruş before the half decides: 0.125 lies between 12 and 13 and goes to 12, 0.375 lies
    // between 37 and 38 and goes to 38.
    const AmountCase cases[] = {
        // Exact halves in binary: the kuruş digit decides.
        {0.125, "TL- on iki KR"},
        {0.375, "TL- otuz sekiz KR"},
        {0.625, "TL- altmış iki KR"},
        {0.875, "TL- seksen sekiz KR"},
        {3.125, "Üç TL- on iki KR"},
        {7.375, "Yedi TL- otuz sekiz KR"},
        {19.625, "On dokuz TL- altmış iki KR"},
        {250.875, "İkiyüz elli TL- seksen sekiz KR"},
        {1234567.125, "Bir milyon ikiyüz otuz dört bin beşyüz altmış yedi TL- on iki KR"},
        {98765432.375, "Doksan sekiz milyon yediyüz altmış beş bin dörtyüz otuz iki TL- otuz sekiz KR"},
        {123456789012.625, "Yüz yirmi üç milyar dörtyüz elli altı milyon yediyüz seksen dokuz bin on iki"
                           " TL- altmış iki KR"},
        // A trillion and more: past the 15 digits the amount is taken as written.
        {1000000000000.125, "Bir trilyon TL- on iki KR"},
        {1000000000000.375, "Bir trilyon TL- otuz sekiz KR"},
        {1000000000000.625, "Bir trilyon TL- altmış iki KR"},
        {1000000000000.875, "Bir trilyon TL- seksen sekiz KR"},
        {-0.125, "Eksi TL- on iki KR"},
        {-2.875, "Eksi iki TL- seksen sekiz KR"},
        // Halves as written, though their binary value lies just below or above the half.
        {0.015, "TL- iki KR"},
        {0.025, "TL- iki KR"},
        {0.135, "TL- on dört KR"},
        {1.005, "Bir TL"},
        {2.665, "İki TL- altmış altı KR"},
        {2.675, "İki TL- altmış sekiz KR"},
        // Just off the half: the nearer kuruş.
        {0.1251, "TL- on üç KR"},
        {0.6249, "TL- altmış iki KR"},
    };
    for (const AmountCase& c : cases) {
        SCOPED_TRACE(c.amount);
        EXPECT_EQ(Barred(AmountInWords(c.amount)), Barred(U(c.words)));
    }
}

TEST(AmountInWordsTest, EveryKurusValueSurvivesTheBinaryFraction)
{
    // Many of these fractions have no exact double. 0.29 * 100, for one, gives slightly less than
    // 29, and cutting it off would write 28. The whole parts 7 and 19 repeat the check with the
    // fraction stored less finely.
    for (int kurus = 1; kurus < 100; ++kurus) {
        SCOPED_TRACE(kurus);
        // The number words bring their own leading blank for 1 to 99, so only the dash is put
        // before them.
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
    // Halves are judged on the decimal digits, not on the binary value: 2.675 gives 2.68 and 2.665
    // gives 2.66. Negative digits round to tens or hundreds, so 1250 at -2 becomes 1200 and 1350
    // becomes 1400. Products such as 2.5 * 1.07 count as the decimal number they stand for, 2.675.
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
        // Values already on the decimals, and their next doubles either side.
        {5.0, 2, 5.0},
        {12.34, 2, 12.34},
        {std::nextafter(12.34, 13.0), 2, 12.34},
        {std::nextafter(12.34, 12.0), 2, 12.34},
        {-7.25, 2, -7.25},
        {0.3, 2, 0.3},
        {0.29, 2, 0.29},
        {2.68, 1, 2.7},
        {999999999999.99, 2, 999999999999.99},
        {9999999999999.99, 2, 9999999999999.99},
        {123456.789, 3, 123456.789},
        {0.12345678901236, 14, 0.12345678901236},
        {0.123456789012345, 14, 0.12345678901234},
    };
    for (const RoundCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " to " << c.digits);
        // Compares exactly, not within a tolerance. The result must be the very double of the
        // decimal number, so even the neighbouring doubles of 12.34 have to come back as 12.34.
        EXPECT_EQ(RoundToDecimals(c.value, c.digits), c.expected);
    }
}

TEST(RoundToDecimalsTest, NeverGivesNegativeZeroAndKeepsNonFiniteValues)
{
    // The sign bit is tested because -0.0 == 0.0 is true, so a comparison of values would not
    // notice a negative zero.
    EXPECT_FALSE(std::signbit(RoundToDecimals(-0.004, 2)));
    EXPECT_FALSE(std::signbit(RoundToDecimals(-0.5, 0)));
    EXPECT_FALSE(std::signbit(RoundToDecimals(-0.0, 2)));
    EXPECT_TRUE(std::isinf(RoundToDecimals(INFINITY, 2)));
    EXPECT_TRUE(std::isnan(RoundToDecimals(NAN, 2)));
}

struct DebitCreditCase
{
    double value;
    int decimals;
    const char* text;
};

TEST(DebitCreditTextTest, ShowsTheAbsoluteValueWithItsSide)
{
    // The process locale must not leak into the Turkish number form.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Side and zero follow the rounded value: 0.005 at two decimals is "(-)", while -0.0006 at
    // three is still 0,001 and "(A)". Rounding can also lengthen the number, as 999.995 becomes
    // 1.000,00. A negative count of decimals works like 0, so 12.5 gives 12.
    const DebitCreditCase cases[] = {
        {1234.56, 2, "1.234,56 (B)"},
        {-1500, 2, "1.500,00 (A)"},
        {0, 2, "0,00 (-)"},
        {-0.0, 2, "0,00 (-)"},
        {-0.004, 2, "0,00 (-)"},
        {0.005, 2, "0,00 (-)"}, // half to even
        {0.015, 2, "0,02 (B)"},
        {-0.29, 2, "0,29 (A)"},
        {1234567.891, 2, "1.234.567,89 (B)"},
        {999.995, 2, "1.000,00 (B)"},
        {1234.5678, 3, "1.234,568 (B)"},
        {-0.0004, 3, "0,000 (-)"},
        {-0.0006, 3, "0,001 (A)"},
        {1.23456, 4, "1,2346 (B)"},
        {-1234.5, 0, "1.234 (A)"},
        {1235.5, 0, "1.236 (B)"},
        {0.4, 0, "0 (-)"},
        {-0.6, 0, "1 (A)"},
        {12.5, -1, "12 (B)"}, // no decimals below 0
        {-250.75, 1, "250,8 (A)"},
    };
    for (const DebitCreditCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " with " << c.decimals);
        // Stays an EXPECT: an ASSERT would leave the function on failure, skip the line that
        // restores the locale and carry the English form into later tests.
        EXPECT_EQ(Barred(DebitCreditText(c.value, c.decimals)), Barred(U(c.text)));
    }
    QLocale::setDefault(saved);
}

struct BalanceCase
{
    double balance;
    const char* text;
};

TEST(BalanceTextTest, ShowsTwoDecimalsAndABlankForZero)
{
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Zero, and whatever rounds to it, has no side but keeps the blank after the number. The bars
    // around the compared texts make that trailing blank visible.
    const BalanceCase cases[] = {
        {1234.56, "1.234,56 (B)"},
        {-1500, "1.500,00 (A)"},
        {0, "0,00 "},
        {-0.004, "0,00 "},
        {0.005, "0,00 "},
        {0.015, "0,02 (B)"},
        {-0.29, "0,29 (A)"},
        {999.995, "1.000,00 (B)"},
    };
    for (const BalanceCase& c : cases) {
        SCOPED_TRACE(c.balance);
        EXPECT_EQ(Barred(BalanceText(c.balance)), Barred(U(c.text)));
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
    // Ampersands are dropped wherever they stand, and blanks only at the ends. Turkish letters map
    // to their plain Latin capitals, both forms of the i to I. Other non-ASCII letters pass
    // unchanged, so "Café" keeps its small é.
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

    // An invalid date must give an invalid date back, not the first or last day of some default
    // year.
    EXPECT_FALSE(FirstDayOfMonth(QDate()).isValid());
    EXPECT_FALSE(LastDayOfMonth(QDate()).isValid());
    EXPECT_FALSE(FirstDayOfYear(QDate()).isValid());
    EXPECT_FALSE(LastDayOfYear(QDate()).isValid());
}

TEST(DateHelpersTest, LastDayOfMonthFollowsMonthLengthsAndLeapYears)
{
    // The lengths of a common year, indexed by month - 1; 2026 is one, so February has 28 days
    // here.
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
    // The day and month may have one or two digits, separated by dots, slashes or dashes. Blanks
    // around the text and a time after the date are ignored.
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
    // The year must have four digits and come last, so "05.11.26" and "2026-11-05" are both
    // refused. So are days the calendar lacks, such as 31 April, a doubled separator, a
    // three-digit day, and letters attached to the year.
    const char* const texts[] = {
        "", "abc", "29.02.2026", "31.04.2026", "32.01.2026", "05.13.2026", "00.01.2026",
        "05.00.2026", "05.11.26", "2026-11-05", "05.11.2026x", "05..11.2026", "051.1.2026",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        try {
            ParseDdMmYyyy(U(text));
            ADD_FAILURE() << "accepted";
        } catch (const ESystemError& error) {
            // The message must quote the refused text, so that a user can see which input was
            // meant; for the empty text that is a pair of quotes.
            EXPECT_TRUE(error.Message().contains(U("'") + U(text) + U("'"))) << error.what();
        }
    }
}

} // namespace
