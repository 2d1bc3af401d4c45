/*
 * Carries messages, questions, password checks and wait displays from program code to whichever
 * dialogs, status line and wait indicator are current. Password prompts read a stored value from
 * the settings, compare it with the typed text through libsodium, and write a fresh hash when the
 * stored form is clear text or outdated. Message templates are filled here with Turkish number
 * formatting before they are shown. ShowError and the Abort routines end the running action by
 * throwing EAbort. The wait window and the busy cursor are tracked by two separate shared
 * variables, so each can be opened and closed without the other.
 */
#include "dialogroutines.h"

#include "connectionlost.h"
#include "edatabaseerror.h"

#include "eabort.h"
#include "settings.h"
#include "statusline.h"
#include "translate.h"
#include "typednumber.h"
#include "typedsettings.h"
#include "waitindicator.h"

#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <sodium.h>

#include <cmath>
#include <exception>

using namespace Qt::StringLiterals;


namespace {

const QString kNoRight = u"Bu İşlemi Yapmak İçin Yetkiniz Yok !"_s;
const QString kSystemPasswordNotSet = u"Sistem şifresi henüz belirlenmedi."_s;
const QString kNewSystemPassword = u"Yeni Sistem Şifresi"_s;

// Both locales are built once and reused. Grouped, 1234.5 with two decimals reads "1.234,50";
// plain, it reads "1234,50".
const QLocale& NumberLocale(bool grouped)
{
    static const QLocale groupedLocale(QLocale::Turkish, QLocale::Turkey);
    static const QLocale plainLocale = [] {
        QLocale locale(QLocale::Turkish, QLocale::Turkey);
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        return locale;
    }();
    return grouped ? groupedLocale : plainLocale;
}

// Booleans and strings are not in the list, so an integer placeholder refuses them even when the
// text looks like a number.
bool IsIntegerType(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool IsFloatType(const QVariant& value)
{
    return value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float;
}

// A whole number argument; a floating value counts when it has no fraction.
std::optional<qlonglong> WholeNumber(const QVariant& value)
{
    if (IsIntegerType(value))
        return value.toLongLong();
    if (IsFloatType(value)) {
        const double d = value.toDouble();
        // The range test must precede the cast, since converting a double outside the 64-bit range
        // is undefined. 3.0 gives 3, while 3.5, infinity and NaN give nothing.
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.0e18)
            return qlonglong(d);
    }
    return std::nullopt;
}

std::optional<double> AnyNumber(const QVariant& value)
{
    if (IsIntegerType(value) || IsFloatType(value))
        return value.toDouble();
    return std::nullopt;
}

bool IsAsciiDigit(QChar c)
{
    // QChar::isDigit would also accept digits of other scripts; placeholders take only 0 to 9.
    return c >= u'0' && c <= u'9';
}

// Reads up to three digits at `pos`; -1 when there are none.
int ReadCount(const QString& text, qsizetype& pos)
{
    int value = -1;
    // "12" builds 1, then 12, leaving `pos` behind the last digit read. The limit of three keeps
    // widths at 999 or less; a fourth digit stays unread and is then refused as a conversion
    // letter.
    for (int digits = 0; pos < text.size() && IsAsciiDigit(text.at(pos)) && digits < 3; ++pos, ++digits)
        value = (value < 0 ? 0 : value * 10) + text.at(pos).digitValue();
    return value;
}

// One conversion; std::nullopt when the argument does not fit it.
std::optional<QString> Convert(QChar type, const QVariant& arg, int precision)
{
    // A character outside Latin-1 becomes 0 here and falls to the default branch, so it is refused
    // as well.
    switch (type.toLatin1()) {
    case 's': {
        const QString text = arg.toString();
        // For text the precision is a maximum length: "%.3s" with "Kasa" gives "Kas".
        return precision >= 0 ? text.left(precision) : text;
    }
    case 'd':
    case 'u':
    case 'x': {
        const std::optional<qlonglong> number = WholeNumber(arg);
        // The unsigned forms refuse a negative number instead of showing its wrapped value.
        if (!number || (type != u'd' && *number < 0))
            return std::nullopt;
        QString digits = type == u'x' ? QString::number(*number, 16).toUpper() : QString::number(*number);
        // The sign is taken off first so that padding zeros land between it and the digits: "%.5d"
        // with -42 gives "-00042".
        const bool negative = digits.startsWith(u'-');
        if (negative)
            digits.remove(0, 1);
        if (precision > 0)
            digits = digits.rightJustified(precision, u'0');
        return negative ? u'-' + digits : digits;
    }
    case 'f':
    case 'n':
    case 'm':
    case 'e':
    case 'g': {
        const std::optional<double> number = AnyNumber(arg);
        if (!number)
            return std::nullopt;
        if (type == u'e')
            return NumberLocale(false).toString(*number, 'E', precision < 0 ? 15 : precision);
        if (type == u'g')
            return NumberLocale(false).toString(*number, 'g', precision < 0 ? 15 : precision);
        // Only 'f' is written without group separators; 'n' and 'm' share the grouped form, and no
        // currency sign is added for 'm'. Without a precision two decimals are shown.
        return NumberLocale(type != u'f').toString(*number, 'f', precision < 0 ? 2 : precision);
    }
    default:
        return std::nullopt;
    }
}

// Fills the placeholders from left to right, each taking the next argument. It is all or nothing:
// an unknown letter, an unfit argument, or too few or too many arguments gives std::nullopt, and
// FormatMessage then falls back.
std::optional<QString> Fill(const QString& format, const QVariantList& args)
{
    QString result;
    result.reserve(format.size());
    qsizetype nextArg = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        if (format.at(i) != u'%') {
            result += format.at(i);
            continue;
        }
        qsizetype pos = i + 1;
        if (pos < format.size() && format.at(pos) == u'%') {
            result += u'%';
            i = pos;
            continue;
        }
        // The parts are read in a fixed order: minus sign, width, point with precision, letter.
        // "%-8.2f" is left-aligned, eight wide, with two decimals.
        const bool left = pos < format.size() && format.at(pos) == u'-';
        if (left)
            ++pos;
        const int width = ReadCount(format, pos);
        int precision = -1;
        if (pos < format.size() && format.at(pos) == u'.') {
            ++pos;
            // A point without digits means precision 0, not the default, so "%.f" shows no
            // decimals.
            precision = qMax(0, ReadCount(format, pos));
        }
        if (pos >= format.size() || nextArg >= args.size())
            return std::nullopt;
        std::optional<QString> text = Convert(format.at(pos).toLower(), args.at(nextArg++), precision);
        if (!text)
            return std::nullopt;
        // Justifying only pads; text longer than the width is kept whole.
        if (width > 0)
            *text = left ? text->leftJustified(width) : text->rightJustified(width);
        result += *text;
        i = pos;
    }
    if (nextArg != args.size())
        return std::nullopt;
    return result;
}

void EnsureSodium()
{
    // The static runs sodium_init once, and its result is kept: after a failure each later call
    // throws too. The function returns 1 when the library is already initialised, so only a
    // negative value is an error.
    static const int status = sodium_init();
    if (status < 0)
        throw ESystemError(u"Şifreleme kütüphanesi başlatılamadı."_s);
}

// Wipes a copy of a secret when it goes out of scope.
struct SecretBytes
{
    QByteArray bytes;
    explicit SecretBytes(const QString& text) : bytes(text.toUtf8()) {}
    // sodium_memzero is used because a plain memset just before the memory is released may be
    // optimised away. Only this UTF-8 copy is wiped, not the QString it was made from.
    ~SecretBytes()
    {
        if (!bytes.isEmpty())
            sodium_memzero(bytes.data(), size_t(bytes.size()));
    }
};

// An empty password is stored as an empty string rather than as a hash, because the readers
// recognise "no password" by emptiness. A hashing or storing error is shown here and reported as
// false.
bool StorePassword(const QString& name, const QString& password)
{
    try {
        return Settings::SetStoredPassword(name, password.isEmpty() ? QString() : HashPassword(password));
    } catch (const ESystemError& error) {
        ShowMsg(error.Message());
        return false;
    }
}

bool StoreSectionPassword(const QString& section, const QString& name, const QString& password)
{
    try {
        return WriteConfig(section, name, password.isEmpty() ? QString() : HashPassword(password));
    } catch (const ESystemError& error) {
        ShowMsg(error.Message());
        return false;
    }
}

// Compares `typed` with a stored value; a correct clear-text value (older installations)
// or an outdated hash is stored again as a current hash.
bool StoredPasswordMatches(const QString& name, const QString& stored, const QString& typed)
{
    // The form is decided first, since the libsodium checks understand only hash strings. A match
    // counts even if storing the new hash fails; the failure is merely shown. Two empty values
    // match and nothing is written.
    if (!IsPasswordHash(stored)) {
        if (stored != typed)
            return false;
        if (!stored.isEmpty())
            StorePassword(name, typed);
        return true;
    }
    if (!PasswordHashMatches(stored, typed))
        return false;
    if (PasswordHashNeedsRehash(stored))
        StorePassword(name, typed);
    return true;
}

// These two are independent: the first says whether the wait window is open, the second counts
// nested BeginWait calls that hold the busy cursor.
bool gWaitShown = false;
int gWaitDepth = 0;

bool StartCommand(const QString& command, const QStringList& extraArgs)
{
    // splitCommand honours quotes, so the configured command may carry its own arguments. The
    // extra arguments are passed separately, and a file name with spaces stays one argument.
    QStringList parts = QProcess::splitCommand(command);
    const QString program = parts.isEmpty() ? QString() : parts.takeFirst();
    if (!program.isEmpty() && QProcess::startDetached(program, parts + extraArgs))
        return true;
    ShowMsg(u"Program başlatılamadı: "_s + command);
    return false;
}

} // namespace

// Each call draws a new salt, so the same password gives a different string every time. Hashes
// must therefore be compared with PasswordHashMatches, not with ==.
QString HashPassword(const QString& password)
{
    EnsureSodium();
    const SecretBytes secret(password);
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, secret.bytes.constData(), (unsigned long long)secret.bytes.size(),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw ESystemError(u"Şifre saklanamadı: bellek yetersiz."_s);
    return QString::fromLatin1(hash);
}

bool PasswordHashMatches(const QString& stored, const QString& typed)
{
    EnsureSodium();
    const QByteArray hash = stored.toLatin1();
    const SecretBytes secret(typed);
    // The salt and cost settings are read from the stored string itself, so hashes made with other
    // limits still verify. A malformed string fails like a wrong password.
    return crypto_pwhash_str_verify(hash.constData(), secret.bytes.constData(),
                                    (unsigned long long)secret.bytes.size()) == 0;
}

bool PasswordHashNeedsRehash(const QString& stored)
{
    const QByteArray hash = stored.toLatin1();
    // Any nonzero answer counts as outdated, including the error for a string that cannot be
    // parsed. Callers ask this only after the password has matched, because a new hash needs the
    // typed text.
    return crypto_pwhash_str_needs_rehash(hash.constData(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0;
}

void ShowStatus(const QString& text, int panel)
{
    try {
        CurrentStatusLine().ShowText(text, panel);
    } catch (...) {
        // A status line is never worth ending an action for.
    }
}

// A template that does not fit its arguments still yields a readable message: "Kayıt %d" with
// "abc" becomes "Kayıt %d [abc]". Nothing is thrown for a bad template, so an error report is not
// lost to its own formatting.
QString FormatMessage(const QString& format, const QVariantList& args)
{
    try {
        if (std::optional<QString> filled = Fill(format, args))
            return *filled;
    } catch (...) {
    }
    if (args.isEmpty())
        return format;
    QStringList texts;
    for (const QVariant& arg : args)
        texts.append(arg.toString());
    return format + u" ["_s + texts.join(u", "_s) + u']';
}

void ShowMsg(const QString& text)
{
    CurrentDialogs().Show(Dialogs::Kind::Message, text);
}

void ShowMsg(const QString& format, const QVariantList& args)
{
    ShowMsg(FormatMessage(format, args));
}

void ShowWarning(const QString& text)
{
    CurrentDialogs().Show(Dialogs::Kind::Warning, text);
}

// Does not return: once the dialog is closed EAbort unwinds the action, so statements after a call
// are not reached.
void ShowError(const QString& text)
{
    CurrentDialogs().Show(Dialogs::Kind::Error, text);
    throw EAbort();
}

void AbortWithError(const QString& text)
{
    ShowError(text.isEmpty() ? u"Program Akışı Durduruldu"_s : text);
}

void AbortWithErrorFmt(const QString& format, const QVariantList& args)
{
    AbortWithError(FormatMessage(format, args));
}

bool Confirm(const QString& text)
{
    return CurrentDialogs().Confirm(text);
}

// With `canCancel` the caller sees only yes or no, since Cancel leaves through EAbort. Without it
// the plain two-button question is asked.
bool Confirm(const QString& text, bool canCancel)
{
    if (!canCancel)
        return Confirm(text);
    switch (CurrentDialogs().ConfirmWithCancel(text)) {
    case Dialogs::Answer::Yes:
        return true;
    case Dialogs::Answer::No:
        return false;
    case Dialogs::Answer::Cancel:
        break;
    }
    throw EAbort();
}

// No and Cancel both give false; a caller that must tell them apart uses AskYesNoCancelAnswer.
bool AskYesNoCancel(const QString& text)
{
    return AskYesNoCancelAnswer(text) == Dialogs::Answer::Yes;
}

Dialogs::Answer AskYesNoCancelAnswer(const QString& text)
{
    return CurrentDialogs().ConfirmWithCancel(text);
}

// Three cases are kept apart: no value could be obtained (refused), an empty value (refused with
// its own message), and a set password, which is the only one that leads to a prompt.
bool AskSystemPassword()
{
    const QString name = Settings::SystemPasswordName();
    const std::optional<QString> stored = Settings::StoredPassword(name);
    if (stored && stored->isEmpty()) {
        // Nothing guarded opens before the site has chosen its password.
        ShowMsg(kSystemPasswordNotSet);
        return false;
    }
    if (stored) {
        const std::optional<QString> typed = CurrentDialogs().AskPassword(u"Please Enter System Password"_s, {});
        if (typed && StoredPasswordMatches(name, *stored, *typed))
            return true;
    }
    ShowMsg(kNoRight);
    return false;
}

bool SystemPasswordSet()
{
    const std::optional<QString> stored = Settings::StoredPassword(Settings::SystemPasswordName());
    return stored && !stored->isEmpty();
}

// True at once when a password exists, false when the setting cannot be obtained. Otherwise it
// asks until two equal, non-empty entries are given; leaving either prompt returns false and
// stores nothing.
bool AskFirstSystemPassword()
{
    const std::optional<QString> stored = Settings::StoredPassword(Settings::SystemPasswordName());
    if (!stored)
        return false;
    if (!stored->isEmpty())
        return true;
    for (;;) {
        const std::optional<QString> first =
            CurrentDialogs().AskPassword(kNewSystemPassword, u"Programı korumak için bir sistem şifresi belirleyiniz"_s);
        if (!first)
            return false;
        if (first->isEmpty()) {
            ShowMsg(u"Sistem şifresi boş olamaz."_s);
            continue;
        }
        const std::optional<QString> second =
            CurrentDialogs().AskPassword(kNewSystemPassword, u"Şifreyi tekrar giriniz"_s);
        if (!second)
            return false;
        if (*first != *second) {
            ShowMsg(u"Girilen şifreler aynı değil."_s);
            continue;
        }
        return SetSystemPassword(*first);
    }
}

bool AskNamedPassword(const QString& name, const QString& defaultValue)
{
    // A default becomes the stored value when the row is missing: it is stored hashed too.
    // The hash is slow by design, so it is made only when the row is not there yet.
    // A lost connection is no wrong password: it reaches the caller, who tells it.
    std::optional<QString> stored;
    try {
        stored = Settings::ExistingStoredPassword(name);
    } catch (const ESystemError& error) {
        if (IsConnectionLost(error))
            throw;
        // Read again below, where a failure refuses the password.
    }
    try {
        // An empty default is passed on as it is, so that the row reads as "no password" and not
        // as the hash of an empty text.
        if (!stored)
            stored = Settings::StoredPassword(name, defaultValue.isEmpty() ? QString() : HashPassword(defaultValue));
    } catch (const ESystemError& error) {
        if (IsConnectionLost(error))
            throw;
        ShowMsg(error.Message());
    }
    // Here an empty value means that no password guards this name, and access is granted without a
    // prompt. AskSystemPassword treats the same state as a refusal.
    if (stored && stored->isEmpty())
        return true;
    if (stored) {
        const std::optional<QString> typed =
            CurrentDialogs().AskPassword(Translate(name) + Translate(u" Giriniz"_s), {});
        if (typed && StoredPasswordMatches(name, *stored, *typed))
            return true;
    }
    ShowMsg(kNoRight);
    return false;
}

// Checks without prompting. An empty stored value matches empty typed text here, unlike in the
// overload that takes a section.
bool PasswordSettingMatches(const QString& name, const QString& typed)
{
    const std::optional<QString> stored = Settings::StoredPassword(name);
    return stored && StoredPasswordMatches(name, *stored, typed);
}

bool SetSystemPassword(const QString& password)
{
    return StorePassword(Settings::SystemPasswordName(), password);
}

bool SetNamedPassword(const QString& name, const QString& password)
{
    return StorePassword(name, password);
}

bool IsPasswordHash(const QString& stored)
{
    // The prefix is shared by the Argon2i and Argon2id strings of libsodium, so both variants are
    // recognised.
    return stored.startsWith(u"$argon2"_s);
}

bool AskResponseCode()
{
    // bounded excludes its upper limit, so the challenge lies between 0 and the constant minus
    // one.
    const int challenge = int(QRandomGenerator::system()->bounded(Settings::ResponseConstant()));
    const std::optional<QString> answer = CurrentDialogs().AskText(
        Translate(u"Guvenlik Kodu:"_s) + QString::number(challenge), Translate(u"Lütfen Karşı Kodu Giriniz"_s), {});
    return answer && ResponseCodeAccepted(challenge, *answer);
}

QString KeyedResponseCode(int challenge, const QString& siteKey)
{
    EnsureSodium();
    unsigned char key[crypto_auth_KEYBYTES];
    const SecretBytes secret(siteKey);
    // Hashing brings a site key of any length to the exact size crypto_auth requires.
    crypto_generichash(key, sizeof key, reinterpret_cast<const unsigned char*>(secret.bytes.constData()),
                       (unsigned long long)secret.bytes.size(), nullptr, 0);
    const QByteArray message = QByteArray::number(challenge);
    unsigned char mac[crypto_auth_BYTES];
    crypto_auth(mac, reinterpret_cast<const unsigned char*>(message.constData()),
                (unsigned long long)message.size(), key);
    sodium_memzero(key, sizeof key);
    // The casts keep the shifts unsigned; a first byte of 128 or more would not fit a shifted int.
    // The first four bytes, most significant first, form the number: 4000012345 leaves 12345 after
    // the modulo and is returned as "012345".
    const quint32 number = (quint32(mac[0]) << 24) | (quint32(mac[1]) << 16) | (quint32(mac[2]) << 8) | mac[3];
    return QString::number(number % 1000000).rightJustified(6, u'0');
}

bool ResponseCodeAccepted(int challenge, const QString& answer)
{
    const QString text = answer.trimmed();
    bool numeric = false;
    const qlonglong value = text.toLongLong(&numeric);
    if (!numeric)
        return false;
    // The first accepted answer completes the challenge to the constant: with a constant of 1000
    // and a challenge of 300 it would be 700.
    if (value + challenge == Settings::ResponseConstant())
        return true;
    const QString siteKey = Settings::ResponseCodeKey();
    // Without a site key only the sum above can be accepted.
    if (siteKey.isEmpty())
        return false;
    const QByteArray expected = KeyedResponseCode(challenge, siteKey).toLatin1();
    const QByteArray given = text.toLatin1();
    // The keyed code is compared as text, so its leading zeros must be typed. The length test
    // comes first because sodium_memcmp reads the same number of bytes from both sides, in
    // constant time.
    return given.size() == expected.size() &&
           sodium_memcmp(given.constData(), expected.constData(), size_t(expected.size())) == 0;
}

QString AskText(const QString& caption)
{
    return CurrentDialogs().AskRequiredText(u"Bilgi Sor"_s, caption, {}).value_or(QString());
}

// On cancel both output parameters keep the values the caller gave them.
bool AskReplaceWord(const QString& caption, const QString& prompt, QString& value, bool& replaceAll)
{
    const std::optional<std::pair<QString, bool>> answer = CurrentDialogs().AskReplace(caption, prompt, value);
    if (!answer)
        return false;
    value = answer->first;
    replaceAll = answer->second;
    return true;
}

// Repeats until the text is a valid number or the dialog is left. Leaving it and entering nothing
// both give 0, so the caller cannot tell them apart.
double GirilenRakamiGetir(const QString& msg)
{
    for (;;) {
        const std::optional<QString> text = CurrentDialogs().AskNumber(u"Sayı Girişi"_s, msg);
        if (!text)
            return 0;
        if (const std::optional<double> number = ParseNumberPadText(*text))
            return *number;
        ShowWarning(NumberPadRefusal(*text));
    }
}

std::optional<double> ParseNumberPadText(const QString& text)
{
    if (text.trimmed().isEmpty())
        return 0.0;
    // The pads have no sign and no exponent key.
    for (const QChar c : text) {
        if (c == u'-' || c == u'+' || c == u'e' || c == u'E')
            return std::nullopt;
    }
    const TypedNumber number = ReadNumberText(text);
    if (!number.ok())
        return std::nullopt;
    return number.value;
}

QString NumberPadRefusal(const QString& text)
{
    const NumberTextFault fault = ReadNumberText(text).fault;
    // Text refused by ParseNumberPadText only for a sign or an exponent may have no fault of its
    // own, so it is reported as malformed.
    return TypedNumberMessage(text, fault == NumberTextFault::None ? NumberTextFault::Malformed : fault);
}

// The first call opens the window, later ones only change its text. The flag is set after
// ShowWindow has returned, so a failed opening is tried again on the next call. The busy cursor is
// left to BeginWait.
void ShowWaitForm(const QString& text)
{
    try {
        WaitIndicator& indicator = CurrentWaitIndicator();
        if (gWaitShown) {
            indicator.SetText(Translate(text));
        } else {
            indicator.ShowWindow(Translate(text));
            gWaitShown = true;
        }
    } catch (...) {
        // The wait window is a courtesy; the work goes on without it.
    }
}

// The text is shown as given, without the translation ShowWaitForm applies, and is ignored while
// no window is open.
void SetWaitText(const QString& text)
{
    if (!gWaitShown)
        return;
    try {
        CurrentWaitIndicator().SetText(text);
    } catch (...) {
    }
}

// Closes the window completely but ends just one level of waiting: at depth 2 the cursor stays
// busy until the next EndWait.
void CloseWaitForm()
{
    CloseWaitWindow();
    EndWait();
}

void CloseWaitWindow()
{
    if (!gWaitShown)
        return;
    // Cleared before closing, so an exception from the indicator cannot leave the window marked as
    // open.
    gWaitShown = false;
    try {
        CurrentWaitIndicator().CloseWindow();
    } catch (...) {
    }
}

bool WaitFormShown()
{
    return gWaitShown;
}

void BeginWait(const QString&)
{
    // Only the step from 0 to 1 sets the cursor; nested waits merely raise the count.
    if (++gWaitDepth == 1)
        CurrentWaitIndicator().SetBusyCursor(true);
}

void EndWait()
{
    // An EndWait without BeginWait still restores the cursor, as callers close waits they
    // did not open (CloseWaitForm).
    if (gWaitDepth > 1) {
        --gWaitDepth;
        return;
    }
    // Reached at depth 1 and also at 0; resetting to 0 keeps the count from going negative.
    gWaitDepth = 0;
    WaitIndicator& indicator = CurrentWaitIndicator();
    indicator.SetBusyCursor(false);
    indicator.CloseLoading();
}

int WaitDepth()
{
    return gWaitDepth;
}

bool OpenInNotepad(const QString& fileName)
{
    return StartCommand(Settings::TextEditorCommand(), {fileName});
}

bool TextEditorAvailable()
{
    const QStringList parts = QProcess::splitCommand(Settings::TextEditorCommand());
    if (parts.isEmpty())
        return false;
    const QFileInfo program(parts.first());
    // A command with a path is checked as a file; a bare name is looked up in the search path.
    if (program.isAbsolute() || parts.first().contains(u'/'))
        return program.isFile() && program.isExecutable();
    return !QStandardPaths::findExecutable(parts.first()).isEmpty();
}

bool RunCalculator()
{
    return StartCommand(Settings::CalculatorCommand(), {});
}

// Answers for a password kept under a section of the configuration, without prompting. A clear
// value that matches is stored again as a hash, and the result stays true even if that storing
// fails.
bool PasswordSettingMatches(const QString& section, const QString& name, const QString& typed)
{
    try {
        const std::optional<QString> stored = StoredConfigValue(section, name);
        // An unset password is no password to match: the caller decides what stands in.
        if (!stored || stored->isEmpty() || typed.isEmpty())
            return false;
        if (!IsPasswordHash(*stored)) {
            if (*stored != typed)
                return false;
            StoreSectionPassword(section, name, typed);
            return true;
        }
        if (!PasswordHashMatches(*stored, typed))
            return false;
        if (PasswordHashNeedsRehash(*stored))
            StoreSectionPassword(section, name, typed);
        return true;
    } catch (const EDatabaseError& error) {
        // A lost connection is no wrong password: the caller tells it.
        if (error.ErrorKind() == EDatabaseError::Kind::ConnectionFailed)
            throw;
        return false;
    } catch (const ESystemError&) {
        return false;
    }
}

// False covers both an unset password and a read error other than a failed connection, which is
// passed on to the caller.
bool PasswordSettingIsSet(const QString& section, const QString& name)
{
    try {
        const std::optional<QString> stored = StoredConfigValue(section, name);
        return stored && !stored->isEmpty();
    } catch (const EDatabaseError& error) {
        // Nor an unset one, which would let another password stand in.
        if (error.ErrorKind() == EDatabaseError::Kind::ConnectionFailed)
            throw;
        return false;
    } catch (const ESystemError&) {
        return false;
    }
}

// An empty `password` clears the setting, after which PasswordSettingIsSet returns false.
bool SetPasswordSetting(const QString& section, const QString& name, const QString& password)
{
    return StoreSectionPassword(section, name, password);
}
