#include "turkishtext.h"

#include "eabort.h"

#include <QList>
#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <unicode/uchar.h>
#include <unicode/ucol.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

namespace {

struct CollatorCloser
{
    void operator()(UCollator* collator) const { ucol_close(collator); }
};

// A UCollator must not be used by two threads at once; each thread opens its own.
UCollator* ThreadCollator()
{
    thread_local const std::unique_ptr<UCollator, CollatorCloser> collator = [] {
        UErrorCode status = U_ZERO_ERROR;
        UCollator* opened = ucol_open("tr", &status);
        if (U_FAILURE(status) || !opened)
            throw ESystemError(QStringLiteral("Türkçe sıralama kuralları yüklenemedi (ICU: %1).")
                                   .arg(QString::fromLatin1(u_errorName(status))));
        // Secondary strength: letters and accents count, case does not.
        ucol_setStrength(opened, UCOL_SECONDARY);
        return std::unique_ptr<UCollator, CollatorCloser>(opened);
    }();
    return collator.get();
}

const UChar* Utf16(const QString& text)
{
    return reinterpret_cast<const UChar*>(text.utf16());
}

QList<char32_t> CodePoints(const QString& text)
{
    QList<char32_t> result;
    result.reserve(text.size());
    for (const char32_t c : text.toUcs4())
        result.append(c);
    return result;
}

// Runs an ICU string transform that may change the length, growing the buffer once when
// the first guess is too short.
template <typename Transform> QString IcuTransform(const QString& text, Transform transform)
{
    if (text.isEmpty())
        return text;
    QString result(text.size() + 8, Qt::Uninitialized);
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = transform(reinterpret_cast<UChar*>(result.data()), int32_t(result.size()), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        result.resize(length);
        status = U_ZERO_ERROR;
        length = transform(reinterpret_cast<UChar*>(result.data()), int32_t(result.size()), &status);
    }
    if (U_FAILURE(status))
        return text;
    result.resize(length);
    return result;
}

int CompareChars(char32_t a, char32_t b)
{
    UChar left[2];
    UChar right[2];
    int32_t leftLength = 0;
    int32_t rightLength = 0;
    U16_APPEND_UNSAFE(left, leftLength, UChar32(a));
    U16_APPEND_UNSAFE(right, rightLength, UChar32(b));
    return ucol_strcoll(ThreadCollator(), left, leftLength, right, rightLength);
}

// Collation rank of each printable ASCII character, read from the collator once; 0 for
// characters the fast comparison leaves to ICU. Such text has one primary weight per
// character and no accents, so comparing ranks in order gives ICU's answer.
const std::array<unsigned char, 128>& AsciiRanks()
{
    static const std::array<unsigned char, 128> ranks = [] {
        std::array<char32_t, 0x7f - 0x20> chars{};
        for (char32_t c = 0x20; c < 0x7f; ++c)
            chars[c - 0x20] = c;
        std::stable_sort(chars.begin(), chars.end(),
                         [](char32_t a, char32_t b) { return CompareChars(a, b) < 0; });
        std::array<unsigned char, 128> result{};
        unsigned char rank = 1;
        for (std::size_t i = 0; i < chars.size(); ++i) {
            if (i > 0 && CompareChars(chars[i - 1], chars[i]) != 0)
                ++rank;
            result[chars[i]] = rank;
        }
        return result;
    }();
    return ranks;
}

// Compares printable ASCII text by rank; nullopt when either text holds anything else.
std::optional<int> CompareAscii(std::string_view a, std::string_view b)
{
    const std::array<unsigned char, 128>& ranks = AsciiRanks();
    const std::size_t common = std::min(a.size(), b.size());
    int order = 0;
    for (std::size_t i = 0; i < common; ++i) {
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        if (x >= 128 || y >= 128 || ranks[x] == 0 || ranks[y] == 0)
            return std::nullopt;
        if (order == 0 && ranks[x] != ranks[y])
            order = ranks[x] < ranks[y] ? -1 : 1;
    }
    const std::string_view rest = a.size() > common ? a.substr(common) : b.substr(common);
    for (const char c : rest) {
        const auto x = static_cast<unsigned char>(c);
        if (x >= 128 || ranks[x] == 0)
            return std::nullopt;
    }
    if (order != 0)
        return order;
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

// One position of a LIKE pattern.
struct LikeToken
{
    enum class Kind
    {
        Literal,
        AnyOne,
        AnyRun,
        Class
    };
    Kind kind = Kind::Literal;
    char32_t ch = 0;                             // Literal: folded character
    bool negated = false;                        // Class: [^...]
    QList<std::pair<char32_t, char32_t>> ranges; // Class: members as ranges, single ones as (c, c)
};

QList<LikeToken> ParseLikePattern(const QList<char32_t>& pattern, char32_t escape, bool hasEscape)
{
    QList<LikeToken> tokens;
    const qsizetype n = pattern.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char32_t c = pattern[i];
        LikeToken token;
        if (hasEscape && c == escape && i + 1 < n) {
            token.ch = TurkishFoldChar(pattern[++i]);
        } else if (c == U'%') {
            if (!tokens.isEmpty() && tokens.last().kind == LikeToken::Kind::AnyRun)
                continue;
            token.kind = LikeToken::Kind::AnyRun;
        } else if (c == U'_') {
            token.kind = LikeToken::Kind::AnyOne;
        } else if (c == U'[') {
            qsizetype first = i + 1;
            const bool negated = first < n && pattern[first] == U'^';
            if (negated)
                ++first;
            qsizetype close = first;
            while (close < n && pattern[close] != U']')
                ++close;
            if (close >= n || close == first) {
                // No class after all: the bracket stands for itself.
                token.ch = c;
            } else {
                token.kind = LikeToken::Kind::Class;
                token.negated = negated;
                for (qsizetype j = first; j < close; ++j) {
                    const char32_t low = TurkishFoldChar(pattern[j]);
                    if (j + 2 < close && pattern[j + 1] == U'-') {
                        token.ranges.append({low, TurkishFoldChar(pattern[j + 2])});
                        j += 2;
                    } else {
                        token.ranges.append({low, low});
                    }
                }
                i = close;
            }
        } else {
            token.ch = TurkishFoldChar(c);
        }
        tokens.append(token);
    }
    return tokens;
}

bool ClassContains(const LikeToken& token, char32_t c)
{
    bool found = false;
    for (const auto& [low, high] : token.ranges) {
        if (low == high ? c == low : CompareChars(low, c) <= 0 && CompareChars(c, high) <= 0) {
            found = true;
            break;
        }
    }
    return found != token.negated;
}

bool TokenMatches(const LikeToken& token, char32_t c)
{
    switch (token.kind) {
    case LikeToken::Kind::Literal:
        return token.ch == c;
    case LikeToken::Kind::AnyOne:
        return true;
    case LikeToken::Kind::Class:
        return ClassContains(token, c);
    case LikeToken::Kind::AnyRun:
        break;
    }
    return false;
}

} // namespace

QString TurkishUpper(const QString& text)
{
    return IcuTransform(text, [&](UChar* dest, int32_t capacity, UErrorCode* status) {
        return u_strToUpper(dest, capacity, Utf16(text), int32_t(text.size()), "tr", status);
    });
}

QString TurkishLower(const QString& text)
{
    return IcuTransform(text, [&](UChar* dest, int32_t capacity, UErrorCode* status) {
        return u_strToLower(dest, capacity, Utf16(text), int32_t(text.size()), "tr", status);
    });
}

QString TurkishFold(const QString& text)
{
    return IcuTransform(text, [&](UChar* dest, int32_t capacity, UErrorCode* status) {
        return u_strFoldCase(dest, capacity, Utf16(text), int32_t(text.size()), U_FOLD_CASE_EXCLUDE_SPECIAL_I,
                             status);
    });
}

char32_t TurkishFoldChar(char32_t c)
{
    return char32_t(u_foldCase(UChar32(c), U_FOLD_CASE_EXCLUDE_SPECIAL_I));
}

int TurkishCompare(const QString& a, const QString& b)
{
    return ucol_strcoll(ThreadCollator(), Utf16(a), int32_t(a.size()), Utf16(b), int32_t(b.size()));
}

int TurkishCompareUtf8(std::string_view a, std::string_view b)
{
    if (const std::optional<int> order = CompareAscii(a, b))
        return *order;
    UErrorCode status = U_ZERO_ERROR;
    return ucol_strcollUTF8(ThreadCollator(), a.data(), int32_t(a.size()), b.data(), int32_t(b.size()),
                            &status);
}

bool TurkishLike(const QString& text, const QString& pattern, QChar escape)
{
    const QList<LikeToken> tokens = ParseLikePattern(CodePoints(pattern), escape.unicode(), !escape.isNull());
    QList<char32_t> chars = CodePoints(text);
    for (char32_t& c : chars)
        c = TurkishFoldChar(c);

    // Every token but % takes exactly one character, so backtracking to the last % is
    // enough.
    qsizetype t = 0;
    qsizetype p = 0;
    qsizetype runToken = -1;
    qsizetype runStart = 0;
    while (t < chars.size()) {
        if (p < tokens.size() && tokens[p].kind == LikeToken::Kind::AnyRun) {
            runToken = p++;
            runStart = t;
        } else if (p < tokens.size() && TokenMatches(tokens[p], chars[t])) {
            ++p;
            ++t;
        } else if (runToken >= 0) {
            p = runToken + 1;
            t = ++runStart;
        } else {
            return false;
        }
    }
    while (p < tokens.size() && tokens[p].kind == LikeToken::Kind::AnyRun)
        ++p;
    return p == tokens.size();
}
