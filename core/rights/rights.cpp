/*
 * Answers whether a user or group holds a right on a form or its report menu, and builds the SQL
 * conditions and check lists for branches and comma lists. A right question ends in HasRight,
 * which looks in the shared cache and on a miss has LoadFormRights read the user's USERD rows and
 * store the form's and the menu's set together; a stored row wins over the level defaults. The
 * holder kind, the depth of password openings and the staff design right are file-wide variables
 * that other code installs before asking. The filter functions return text for a larger WHERE
 * clause, with codes quoted and ids written as numbers.
 */
#include "rights.h"

#include <QHash>

#include "appglobals.h"
#include "dialogs.h"
#include "eabort.h"
#include "settings.h"
#include "staffdesignright.h"
#include "sqlroutines.h"
#include "tdataset.h"
#include "textutils.h"
#include "tfield.h"
#include "tfsdm.h"
#include "tsorvanadb.h"
#include "turkishtext.h"
#include "typedsettings.h"

#include <QHash>
#include <QSqlQuery>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// Added after RightsFormKey has trimmed, so the blank in front stays: "STOK" becomes "STOK MENU",
// which folds to itself when read back from a row.
const QString kMenuSuffix = u" MENU"_s;
// True for each row, so a caller can join it with AND without testing whether there is a
// condition.
const QString kNoCondition = u" 1=1 "_s;
// The rights columns of USERD in right-number order (1 to 10).
const QString kRightColumns = u"LISTE, EKLE, YENILE, SIL, SEC, COGALT, YAZDIR, RAPOR, DETAY, GORUNTULE"_s;
// Must equal the number of names in kRightColumns: ReadUserRows takes result columns 1 to this
// count by position, and the position is the right number.
constexpr int kRightCount = 10;

// The USERD column holding the form: RightsFormColumn, "FORM" when it is empty. Only a
// plain column name is accepted, since it is written into the statement.
QString FormColumn()
{
    const QString name = RightsFormColumn.trimmed();
    if (name.isEmpty())
        return u"FORM"_s;
    // A digit is accepted after the first character: "FORM2" passes, while "2FORM" or a name with
    // a blank or bracket throws.
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        const bool letter = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
        if (!letter && !(i > 0 && c.isDigit()))
            throw ESystemError(u"Geçersiz yetki form alanı: %1"_s.arg(name));
    }
    return name;
}

QString CacheKey(const QString& user, const QString& formKey)
{
    return user + u'-' + formKey;
}

// The steps add up: level 2 holds seven rights, level 3 eight and level 4 nine. Level 0 gives an
// empty set, which is cached like any other and means no right.
QSet<int> LevelFormRights(int level)
{
    QSet<int> rights;
    if (level >= 1)
        rights.insert(int(FormRight::Liste));
    if (level >= 2) {
        for (FormRight r : {FormRight::Ekle, FormRight::Sec, FormRight::Cogalt, FormRight::Yazdir,
                            FormRight::Rapor, FormRight::Detay})
            rights.insert(int(r));
    }
    if (level >= 3)
        rights.insert(int(FormRight::Yenile));
    if (level >= 4)
        rights.insert(int(FormRight::Sil));
    return rights;
}

// There are no steps above level 1. The loop relies on the FormRight numbers being consecutive
// from Liste (1) to Detay (9).
QSet<int> LevelMenuRights(int level)
{
    QSet<int> rights;
    if (level >= 1) {
        for (int r = int(FormRight::Liste); r <= int(FormRight::Detay); ++r)
            rights.insert(r);
    }
    return rights;
}

struct StoredRow
{
    // The text as stored, not folded, so that MatchRow can tell an exact key from an older
    // spelling.
    QString form;
    QSet<int> rights;
};

// Every USERD row of the user. The form is matched here rather than in SQL, so that rows
// stored under an older spelling of the caption (Turkish letters, "&") are found too.
QList<StoredRow> ReadUserRows(const QString& user)
{
    // Column names cannot be bound as parameters and go into the text; the user code is bound. The
    // order by USERDID fixes which row MatchRow takes when several older spellings fit.
    QSqlQuery query = FSDM->DB.Exec(
        u"SELECT %1, %2 FROM USERD WHERE KODU = ? ORDER BY USERDID"_s.arg(FormColumn(), kRightColumns),
        {user});
    QList<StoredRow> rows;
    while (query.next()) {
        StoredRow row;
        row.form = query.value(0).toString();
        for (int r = 1; r <= kRightCount; ++r) {
            // NULL reads as false, so an unset right counts as not held.
            if (query.value(r).toBool())
                row.rights.insert(r);
        }
        rows.append(std::move(row));
    }
    return rows;
}

// An exact key wins wherever it stands: with the rows "&Stok" and "STOK", the key "STOK" takes the
// second. A row with nothing ticked returns an empty set, not nullopt, and so keeps the level
// defaults out.
std::optional<QSet<int>> MatchRow(const QList<StoredRow>& rows, const QString& formKey)
{
    std::optional<QSet<int>> older;
    for (const StoredRow& row : rows) {
        if (row.form == formKey)
            return row.rights;
        if (!older && RightsFormKey(row.form) == formKey)
            older = row.rights;
    }
    return older;
}

RightsHolders gHolders = RightsHolders::FrameworkUsers;
// Not owned and not deleted here; whoever installs it must keep it alive until another value is
// set.
StaffDesignRight* gStaffDesignRight = nullptr;
// Counts the PasswordHolderRights alive under either holder kind; PasswordHeld adds the test for
// waiters.
int gHolderDepth = 0;

bool HasRight(const QString& user, const QString& caption, const QString& formKey, FormRight right)
{
    if (!RightsActive || PasswordHeld())
        return true;
    const QHash<QString, QSet<int>>& cache = RightsCache();
    const QString key = CacheKey(user, formKey);
    auto it = cache.constFind(key);
    // Loading inserts into this same hash, which can invalidate the iterator, so the key is looked
    // up again. It is still missing when LoadFormRights returned without a data module.
    if (it == cache.constEnd()) {
        LoadFormRights(user, caption);
        it = cache.constFind(key);
        if (it == cache.constEnd())
            return false;
    }
    return it->contains(int(right));
}

// The list with a leading and a trailing comma.
QString WithCommas(const QString& list)
{
    QString result = list;
    if (!result.startsWith(u','))
        result.prepend(u',');
    // An empty list is "," after the prepend and already ends with a comma; the size test makes it
    // ",,", in which no code is found.
    if (!result.endsWith(u',') || result.size() == 1)
        result.append(u',');
    return result;
}

// The codes of a comma list, trimmed, without empty ones.
QStringList ListValues(const QString& list)
{
    QStringList values;
    for (const QString& part : list.split(u',')) {
        const QString value = part.trimmed();
        if (!value.isEmpty())
            values.append(value);
    }
    return values;
}

// A value as a literal part of a LIKE pattern; `escaped` tells whether anything needed it.
QString EscapeLikeValue(const QString& value, bool& escaped)
{
    // `escaped` is set to true but not reset, so the caller starts it at false. "A_1" becomes
    // "A\_1".
    QString result;
    result.reserve(value.size());
    for (const QChar c : value) {
        if (c == u'%' || c == u'_' || c == u'[' || c == u'\\') {
            result.append(u'\\');
            escaped = true;
        }
        result.append(c);
    }
    return result;
}

// "01 Merkez" gives "01". A text starting with a blank gives an empty code, which
// PickFromCheckList leaves out.
QString ItemCode(const QString& item)
{
    const qsizetype blank = item.indexOf(u' ');
    return blank < 0 ? item : item.left(blank);
}

} // namespace

QString RightsFormKey(const QString& caption)
{
    // Captions are few and asked for again and again (every opening, every menu);
    // folding them once keeps the cached right check cheap.
    static QHash<QString, QString> keys;
    // The hash is kept for the run and has no lock, so it must be used from one thread.
    auto found = keys.constFind(caption);
    if (found != keys.constEnd())
        return *found;
    return *keys.insert(caption, TurkishUpper(FoldTurkishLetters(caption)).trimmed());
}

QString RightsMenuKey(const QString& caption)
{
    return RightsFormKey(caption) + kMenuSuffix;
}

QString RightsEditorFilterSql(const QString& caption)
{
    // The outer brackets keep the OR together when the condition is joined with AND.
    return u"(FORM="_s + SqlQuote(RightsFormKey(caption)) + u" OR FORM="_s + SqlQuote(RightsMenuKey(caption)) +
           u')';
}

void SetRightsHolders(RightsHolders holders)
{
    gHolders = holders;
}

RightsHolders CurrentRightsHolders()
{
    return gHolders;
}

PasswordHolderRights::PasswordHolderRights()
{
    // The depth rises for each object, but the one that found it at 0 alone saves and restores the
    // database fields.
    mOuter = gHolderDepth++ == 0;
    if (!mOuter || gHolders != RightsHolders::Waiters || !TFSDM::Exists())
        return;
    TSorvanaDB& db = FSDM->DB;
    // Saved before the log setting is asked, because the destructor writes both back even when
    // logging is off.
    mUserCode = db.eUserCode;
    mLogInserts = db.eLogInserts;
    if (!Settings::DatabaseLogActive())
        return;
    if (db.eUserCode.isEmpty())
        db.eUserCode = FSDM->User + u" ("_s + HostName + u')';
    db.eLogInserts = true;
}

PasswordHolderRights::~PasswordHolderRights()
{
    // Lowered before the early return, so nested objects count down too. The holder kind is tested
    // again here and must not change while an object is alive, or the saved values are not put
    // back.
    --gHolderDepth;
    if (!mOuter || gHolders != RightsHolders::Waiters || !TFSDM::Exists())
        return;
    FSDM->DB.eUserCode = mUserCode;
    FSDM->DB.eLogInserts = mLogInserts;
}

bool PasswordHeld()
{
    return gHolderDepth > 0 && gHolders == RightsHolders::Waiters;
}

bool HasFormRight(const QString& user, const QString& caption, FormRight right)
{
    return HasRight(user, caption, RightsFormKey(caption), right);
}

// The caption goes along with the key because a miss loads both of the form's sets from the
// caption.
bool HasMenuRight(const QString& user, const QString& caption, FormRight right)
{
    return HasRight(user, caption, RightsMenuKey(caption), right);
}

bool CanList(const QString& user, const QString& caption)
{
    return HasFormRight(user, caption, FormRight::Liste);
}

bool CanUpdate(const QString& user, const QString& caption)
{
    return HasFormRight(user, caption, FormRight::Yenile);
}

bool CanSelect(const QString& user, const QString& caption)
{
    return HasFormRight(user, caption, FormRight::Sec);
}

void LoadFormRights(const QString& user, const QString& caption)
{
    if (!TFSDM::Exists())
        return;
    const QList<StoredRow> rows = ReadUserRows(user);
    const QString formKey = RightsFormKey(caption);
    const QString menuKey = RightsMenuKey(caption);
    QHash<QString, QSet<int>>& cache = RightsCache();
    // A set taken from UserLevel stays as it was at this moment until the cache is emptied, even
    // if the level changes.
    cache.insert(CacheKey(user, formKey), MatchRow(rows, formKey).value_or(LevelFormRights(UserLevel)));
    cache.insert(CacheKey(user, menuKey), MatchRow(rows, menuKey).value_or(LevelMenuRights(UserLevel)));
}

// Reads USERD on each call, past the cache.
std::optional<QSet<int>> ReadFormRightsRow(const QString& user, const QString& formKey)
{
    if (!TFSDM::Exists())
        return std::nullopt;
    return MatchRow(ReadUserRows(user), formKey);
}

bool HasFormDesignRight(const QString& user)
{
    if (!TFSDM::Exists())
        return false;
    const std::optional<QSet<int>> row = ReadFormRightsRow(user, RightsFormKey(u"FORM TASARIMI"_s));
    // The row decides both ways: without right 3 it refuses even a level 9 user.
    if (row)
        return row->contains(int(FormRight::Yenile));
    // A site's manager gets the right from the program's own windows, not from a USER row.
    if (StaffDesignRightHeld(user))
        return true;
    return UserLevel >= 9;
}

bool StaffDesignRightHeld(const QString& user)
{
    // The existence test stands before FSDM is dereferenced, and the staff rights are asked last.
    return gStaffDesignRight && TFSDM::Exists() && user == FSDM->User && gStaffDesignRight->Held();
}

void SetStaffDesignRight(StaffDesignRight* right)
{
    gStaffDesignRight = right;
}

QString BranchCodesFilterSql(const QString& codes)
{
    QStringList quoted;
    for (const QString& code : ListValues(codes))
        quoted.append(SqlQuote(code));
    // A list of commas and blanks counts as empty too; IN () would not be valid SQL.
    if (quoted.isEmpty())
        return kNoCondition;
    return u" (SUBEID IN (SELECT SUBEID FROM SUBELER WHERE SUBEKODU IN ("_s + quoted.join(u',') + u") )) "_s;
}

QString BranchIdFilterSql(const QString& branchId)
{
    const QString trimmed = branchId.trimmed();
    if (trimmed.isEmpty())
        return kNoCondition;
    bool numeric = false;
    int id = trimmed.toInt(&numeric);
    if (!numeric)
        id = 0;
    return u" (SUBEID="_s + QString::number(id) + u" OR SUBEID IS NULL OR SUBEID=0) "_s;
}

QString CommaListLikeFilterSql(const QString& values, const QString& column)
{
    if (values.isEmpty())
        return {};
    QStringList conditions;
    for (const QString& value : ListValues(values)) {
        bool escaped = false;
        // The commas on both sides keep codes whole: "1" searches for ",1," and does not hit
        // ",11,".
        const QString pattern = u"%,"_s + EscapeLikeValue(value, escaped) + u",%"_s;
        conditions.append(u"("_s + column + u" LIKE "_s + SqlQuote(pattern) +
                          (escaped ? u" ESCAPE '\\'"_s : QString()) + u')');
    }
    QString result = conditions.join(u" OR "_s);
    if (!result.isEmpty())
        result += u" OR "_s;
    // The ORs have no outer brackets, so the text must be bracketed before it is joined with AND.
    // A list such as "," leaves just the ISNULL part.
    return result + u" ISNULL("_s + column + u",'')=''"_s;
}

QString PickBranches(const QString& codes)
{
    // ISNULL keeps a branch without a name in the list; adding NULL would make the whole item
    // NULL.
    const QString items = u"SELECT SUBEKODU + ' ' + ISNULL(SUBEADI, '') FROM SUBELER"_s;
    if (UserBranchCodes.trimmed().isEmpty())
        return PickFromCheckList(items + u" ORDER BY SUBEKODU"_s, codes);
    return PickFromCheckList(items + u" WHERE CHARINDEX(',' + SUBEKODU + ',', ?) > 0 ORDER BY SUBEKODU"_s,
                             codes, {WithCommas(UserBranchCodes.trimmed())});
}

QString PickFromCheckList(const QString& query, const QString& currentList, const QVariantList& params)
{
    RunSql(query, params);
    // The rows are copied out of the shared dataset first, so the dialog does not depend on it.
    TDataSet& rows = *FSDM->q;
    QStringList items;
    for (rows.First(); !rows.Eof(); rows.Next())
        items.append(rows.Fields().constFirst()->AsString());

    const QString current = WithCommas(currentList);
    QStringList checked;
    for (const QString& item : std::as_const(items)) {
        const QString code = ItemCode(item);
        if (!code.isEmpty() && current.contains(u',' + code + u','))
            checked.append(item);
    }

    const std::optional<QStringList> ticked = CurrentDialogs().PickFromList(u"Liste"_s, items, checked);
    if (!ticked)
        return currentList;
    QString result;
    // Goes through the items, not the ticked list, so the codes follow the query's order. A code
    // of `currentList` that has no item drops out on OK.
    for (const QString& item : std::as_const(items)) {
        const QString code = ItemCode(item);
        if (!code.isEmpty() && ticked->contains(item))
            result += u',' + code;
    }
    if (!result.isEmpty())
        result += u',';
    return result;
}
