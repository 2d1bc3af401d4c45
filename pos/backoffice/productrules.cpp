/*
 * Proposes product codes, computes costs and prices, and keeps the tables that refer to a product
 * in step with its card. Code numbers are handled as digit strings, never as integers: the
 * database overload of NextProductCode gathers codes, and the list overload picks the largest
 * number and steps past taken ones. Recipe cost is summed by RecipeCost and stored by
 * PostRecipeCost, with RollUpRecipeCost holding a row lock around the pair. Functions that run
 * several writes wrap them in a TransactionScope and call Commit last, so an exception on the way
 * leaves the scope uncommitted.
 */
#include "productrules.h"

#include "posdataset.h"
#include "possession.h"
#include "sqldialect.h"
#include "sqlroutines.h"
#include "textutils.h"
#include "transactionscope.h"
#include "tsorvanadb.h"

#include <QSet>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// SDEPART's width.
constexpr qsizetype kSaleDepartmentsSize = 255;
// A product code's number has at least this many digits ("<group>01").
constexpr qsizetype kProductNumberWidth = 2;

// Accepts ASCII 0 to 9 alone, because NextNumber tests for '9' and adds one to the raw character;
// digits of other scripts would break its carry. Empty text is refused, so a code equal to the
// bare group prefix contributes no number.
bool DigitsOnly(const QString& text)
{
    return !text.isEmpty()
        && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// Digits compared as the numbers they write, however long: leading zeros dropped, then
// the length, then the digits. Equal numbers: the longer text counts as larger, so its
// width is the one kept.
bool NumberLess(const QString& a, const QString& b)
{
    const auto significant = [](const QString& text) {
        qsizetype first = 0;
        // Stops one short of the end so that a text of zeros keeps a digit: "007" becomes "7" and
        // "000" becomes "0".
        while (first < text.size() - 1 && text.at(first) == u'0')
            ++first;
        return QStringView(text).mid(first);
    };
    const QStringView na = significant(a);
    const QStringView nb = significant(b);
    // "0099" against "100" compares two digits with three, so it is less without any conversion
    // that could overflow.
    if (na.size() != nb.size())
        return na.size() < nb.size();
    const int order = na.compare(nb);
    if (order != 0)
        return order < 0;
    // For "7" and "007" the shorter is less, so "007" wins and the number after it is "008", not
    // "8".
    return a.size() < b.size();
}

// The largest of the digits-only texts; empty when there is none.
QString LargestNumber(const QStringList& numbers)
{
    QString largest;
    for (const QString& number : numbers) {
        // An empty `largest` means nothing has been seen yet. Callers read an empty result as "no
        // numbers", which works because DigitsOnly keeps empty texts out of the list.
        if (largest.isEmpty() || NumberLess(largest, number))
            largest = number;
    }
    return largest;
}

// The digits' number plus one, left-padded with "0" to at least `width`.
QString NextNumber(const QString& digits, qsizetype width)
{
    QString result = digits;
    qsizetype i = result.size() - 1;
    // Adds one from the right as on paper: each 9 turns to 0 and carries left, and the first other
    // digit absorbs the carry and ends the loop, so "199" becomes "200".
    for (; i >= 0; --i) {
        if (result.at(i) == u'9') {
            result[i] = u'0';
            continue;
        }
        result[i] = QChar(result.at(i).unicode() + 1);
        break;
    }
    // The index passes the front when no digit absorbed the carry, as in "99", which becomes
    // "100". NextProductCode recognises an exhausted group by this extra digit.
    if (i < 0)
        result.prepend(u'1');
    // Padding never shortens: "6" at width 2 becomes "06", while "100" at width 2 stays "100".
    return result.rightJustified(width, u'0');
}

} // namespace

// With group "01" and codes "0107", "0112" and "01A", the numbers are "07" and "12", so the
// proposal is "0113", or "0114" if "0113" is taken. The check for taken codes relies on the
// caller's list; nothing is reserved here.
ProductCodeProposal NextProductCode(const QString& group, const QStringList& groupCodes,
                                    const QStringList& takenCodes)
{
    const QString prefix = group.trimmed();
    QStringList numbers;
    for (const QString& code : groupCodes) {
        const QString trimmed = code.trimmed();
        if (!trimmed.startsWith(prefix))
            continue;
        const QString rest = trimmed.mid(prefix.size());
        if (DigitsOnly(rest))
            numbers.append(rest);
    }
    QSet<QString> taken;
    for (const QString& code : takenCodes)
        taken.insert(code.trimmed());
    const QString largest = LargestNumber(numbers);
    // The width is fixed before stepping starts, which bounds the loop below: after the last
    // number of that width the text grows and the loop ends. A lone "7" is raised to width 2, so
    // its successor is "08".
    const qsizetype width = std::max(largest.size(), kProductNumberWidth);
    QString next = largest.isEmpty() ? u"01"_s : NextNumber(largest, width);
    // Stock items are coded group + sub-code too, so another group's card may hold the code.
    while (next.size() <= width && taken.contains(prefix + next))
        next = NextNumber(next, width);
    // A wider number would read as another group's code ("01" + "100" = "01100" of "011").
    if (next.size() > width)
        return {QString(), QString(), true};
    return {prefix + next, next, false};
}

// One query feeds both lists: each card whose code starts with the prefix blocks its code, while
// the cards whose GRUP matches also supply the numbers to count from.
ProductCodeProposal NextProductCode(TSorvanaDB& db, const QString& group)
{
    const QString prefix = group.trimmed();
    QStringList groupCodes;
    QStringList taken;
    // The prefix is bound as a pattern, and ESCAPE lets a backslash in it mark % or _ as ordinary
    // characters.
    QSqlQuery query =
        db.Exec(u"SELECT KODU, GRUP FROM STOK WHERE KODU LIKE ? ESCAPE '\\'"_s, {LikePrefixPattern(prefix)});
    while (db.Next(query)) {
        const QString code = query.value(0).toString().trimmed();
        // LIKE ignores the letters' case; a code is the group's only in the same letters.
        if (!code.startsWith(prefix))
            continue;
        // Recorded before the group test on purpose. For prefix "01", the card "01105" of group
        // "011" must block its code, but counting its "105" as a number of "01" would widen the
        // numbering to three digits.
        taken.append(code);
        if (query.value(1).toString().trimmed() == prefix)
            groupCodes.append(code);
    }
    return NextProductCode(prefix, groupCodes, taken);
}

// Returns the text instead of throwing it, so the caller chooses how to present the refusal.
QString ProductCodesExhaustedText(const QString& group)
{
    return group.trimmed() + u" grubunda yeni ürün kodu kalmadı; kodu elle giriniz."_s;
}

// Unlike NextProductCode, this has no starting value and no width limit: "07" and "12" give "13",
// and "99" gives "100".
QString NextSubCode(const QStringList& subCodes)
{
    QStringList numbers;
    for (const QString& code : subCodes) {
        const QString trimmed = code.trimmed();
        if (DigitsOnly(trimmed))
            numbers.append(trimmed);
    }
    const QString largest = LargestNumber(numbers);
    if (largest.isEmpty())
        return QString();
    return NextNumber(largest, largest.size());
}

// Membership is decided by KODU alone, without reading GRUP, so a card coded "01105" counts for
// "01" as well as for "011". Sub-codes are returned as stored; NextSubCode trims them and drops
// the non-numeric ones.
QStringList SubCodesOfGroup(TSorvanaDB& db, const QString& group)
{
    const QString prefix = group.trimmed();
    QStringList codes;
    QSqlQuery query =
        db.Exec(u"SELECT KODU, EKKOD FROM STOK WHERE KODU LIKE ? ESCAPE '\\'"_s, {LikePrefixPattern(prefix)});
    while (db.Next(query)) {
        // LIKE ignores the letters' case; a code is the group's only in the same letters.
        if (query.value(0).toString().startsWith(prefix))
            codes.append(query.value(1).toString());
    }
    return codes;
}

QString StockItemCode(const QString& group, const QString& subCode)
{
    return group.trimmed() + subCode.trimmed();
}

// When an existing card is edited, passing its own STOKID keeps it from being counted as a clash
// with itself.
bool ProductCodeTaken(TSorvanaDB& db, const QString& code, qint64 exceptStokId)
{
    return db.Scalar(u"SELECT COUNT(*) FROM STOK WHERE KODU = ? AND STOKID <> ?"_s, {code.trimmed(), exceptStokId})
               .toInt()
        > 0;
}

bool ProductGroupExists(TSorvanaDB& db, const QString& group)
{
    return db.Scalar(u"SELECT COUNT(*) FROM STOKGRUP WHERE KODU = ?"_s, {group.trimmed()}).toInt() > 0;
}

bool ProductHasMovements(TSorvanaDB& db, const QString& code)
{
    // A table name cannot be a bound value, so it is inserted from this fixed list while the code
    // stays bound. The archive is queried only when the first table has no rows for the code.
    for (const QString& table : {u"URUNISL"_s, u"URUNARSV"_s}) {
        if (db.Scalar(u"SELECT COUNT(*) FROM %1 WHERE KODU = ?"_s.arg(table), {code.trimmed()}).toInt() > 0)
            return true;
    }
    return false;
}

std::optional<double> CostPercent(double cost, double price1, double vatPct)
{
    // No price gives no value at all, which callers can tell apart from a computed 0.
    if (price1 == 0)
        return std::nullopt;
    // A price of 120 with 20 percent VAT is 100 net, so a cost of 30 gives 30 percent. A VAT of
    // -100 makes the divisor 0, and the check below turns the non-finite net into 0.
    const double net = price1 / ((vatPct + 100) / 100);
    if (net == 0 || !std::isfinite(net))
        return 0.0;
    const double percent = cost * 100 / net;
    return std::isfinite(percent) ? percent : 0.0;
}

double TargetPrice(double cost, double targetCostPct, double vatPct, bool round)
{
    if (targetCostPct == 0)
        return 0;
    // The inverse of CostPercent: a cost of 30 at a 30 percent target is 100 net, and 20 percent
    // VAT makes it 120.
    const double price = cost / (targetCostPct / 100) * ((vatPct + 100) / 100);
    if (!std::isfinite(price))
        return 0;
    return round ? RoundToDecimals(price, 2) : price;
}

// RecipeCost multiplies the same two values in SQL, so a change to this formula has to be made
// there too.
double RecipeRowCost(double ratio, double lastPurchase)
{
    return ratio * lastPurchase;
}

double RecipeCost(TSorvanaDB& db, qint64 productId)
{
    const double cost = db.Scalar(u"SELECT SUM(R.ORAN * COALESCE(S.SONALISF, 0)) FROM RECETE R "
                                  u"JOIN STOK S ON S.STOKID = R.STOKID WHERE R.URUNID = ?"_s,
                                  {productId})
                            .toDouble();
    return RoundToDecimals(cost, 4);
}

void PostRecipeCost(TSorvanaDB& db, qint64 productId, double cost)
{
    db.Exec(u"UPDATE STOK SET MALIYET = ? WHERE STOKID = ?"_s, {cost, productId});
}

void RollUpRecipeCost(TSorvanaDB& db, qint64 productId)
{
    TransactionScope scope(db);
    // Another terminal's recipe change waits here until this one's sum is written, then
    // reads its own sum with this row in it.
    db.Dialect().LockRows(db, u"STOK"_s, u"STOKID = ?"_s, {productId});
    // The sum is read as an argument, after the lock and before the update. Reading it ahead of
    // the lock could miss a row that another terminal is just committing.
    PostRecipeCost(db, productId, RecipeCost(db, productId));
    scope.Commit();
}

Ingredient CheckIngredient(TSorvanaDB& db, const QString& code, qint64 productId)
{
    const QString trimmed = code.trimmed();
    if (trimmed.isEmpty())
        throw EPosRefusal(u"Stok Kodu Doldurulmalı"_s);
    Ingredient found;
    // If several cards share the code, the order makes the one with the lowest STOKID win every
    // time.
    QSqlQuery query = db.Exec(u"SELECT STOKID, KODU, ADI, BIRIM, SONALISF FROM STOK WHERE KODU = ? ORDER BY STOKID"_s,
                              {trimmed});
    if (!db.Next(query))
        throw EPosRefusal(trimmed + u": Stok Kodu Tanımsız"_s);
    found.stokId = query.value(0).toLongLong();
    found.code = query.value(1).toString();
    found.name = query.value(2).toString();
    found.unit = query.value(3).toString();
    found.lastPurchase = query.value(4).toDouble();
    // A productId of 0 skips the self-reference test.
    if (productId != 0 && found.stokId == productId)
        throw EPosRefusal(u"Ürün kendi reçetesinde olamaz."_s);
    return found;
}

int GroupProductCount(TSorvanaDB& db, const QString& group)
{
    return db.Scalar(u"SELECT COUNT(*) FROM STOK WHERE GRUP = ?"_s, {group.trimmed()}).toInt();
}

int ProductBillLineCount(TSorvanaDB& db, qint64 stokId)
{
    // The join keeps just the lines whose FISCOUNTER has a bill in ADISYON.
    return db.Scalar(u"SELECT COUNT(*) FROM ADSSATIR L JOIN ADISYON A ON A.FISCOUNTER = L.FISCOUNTER "
                     u"WHERE L.STOKID = ?"_s,
                     {stokId})
        .toInt();
}

int AddAllDepartmentPrices(TSorvanaDB& db, qint64 stokId, double price, const QString& currency)
{
    TransactionScope scope(db);
    // Two terminals adding at once: the second sees the first one's rows.
    db.Dialect().LockTable(db, u"UFIYAT"_s);
    // Departments that already have a row are skipped, so existing prices stay unchanged and a
    // second call adds nothing. ISLEMTURU needs its own IS NULL branch because NULL <= 3 is not
    // true in SQL. `stokId` is bound twice, for the new row and for the NOT EXISTS test, and an
    // empty currency is stored as NULL.
    const int added = db.ExecCount(
        u"INSERT INTO UFIYAT (STOKID, DEPART, FIYAT, DOVIZK) SELECT ?, D.KODU, ?, ? FROM DEPART D "
        u"WHERE (D.ISLEMTURU <= 3 OR (D.ISLEMTURU IS NULL AND D.TUR = 'B')) "
        u"AND NOT EXISTS (SELECT 1 FROM UFIYAT U WHERE U.STOKID = ? AND U.DEPART = D.KODU)"_s,
        {stokId, price, currency.isEmpty() ? QVariant() : QVariant(currency), stokId});
    scope.Commit();
    return added;
}

QList<SaleDepartment> SaleDepartmentChoices(TSorvanaDB& db)
{
    QList<SaleDepartment> choices;
    QSqlQuery query = db.Exec(u"SELECT KODU, ADI FROM DEPART WHERE TUR = 'B' ORDER BY KODU, ADI"_s);
    while (db.Next(query))
        choices.append({query.value(0).toString().trimmed(), query.value(1).toString()});
    return choices;
}

QStringList SaleDepartmentItems(const QString& sdepart)
{
    return SplitCodeList(sdepart);
}

// Only `code` is trimmed here, so the items must already be free of blanks.
bool DepartmentTicked(const QStringList& items, const QString& code)
{
    return items.contains(code.trimmed());
}

QString JoinSaleDepartments(const QStringList& ticked, const QStringList& kept)
{
    QStringList codes;
    // Ticked codes come first and a repeated code keeps its first place: ticked "1", "3" with kept
    // "3", "7" gives "1,3,7".
    for (const QStringList* list : {&ticked, &kept}) {
        for (const QString& code : *list) {
            const QString trimmed = code.trimmed();
            if (!trimmed.isEmpty() && !codes.contains(trimmed))
                codes.append(trimmed);
        }
    }
    QString joined = codes.join(u',');
    // The separators count towards the limit. Refusing keeps a list from being cut in the middle
    // of a code.
    if (joined.size() > kSaleDepartmentsSize)
        throw EPosRefusal(u"Satış departmanları 255 karakteri aşıyor."_s);
    return joined;
}

// A product can stand in RECETE both as the product made and as an ingredient, hence two updates.
// Rows are found by id, so the old code is not needed. The STOK row itself is not touched, and
// `newCode` is written without trimming.
void RenameProductCode(TSorvanaDB& db, qint64 stokId, const QString& newCode)
{
    TransactionScope scope(db);
    db.Exec(u"UPDATE RECETE SET URUNKODU = ? WHERE URUNID = ?"_s, {newCode, stokId});
    db.Exec(u"UPDATE RECETE SET STOKKODU = ? WHERE STOKID = ?"_s, {newCode, stokId});
    db.Exec(u"UPDATE OZELLIK SET KODU = ? WHERE STOKID = ?"_s, {newCode, stokId});
    scope.Commit();
}

void DeleteProductDetails(TSorvanaDB& db, qint64 stokId)
{
    TransactionScope scope(db);
    for (const QString& table : {u"RECETE"_s, u"OZELLIK"_s, u"UFIYAT"_s, u"HHOUR"_s}) {
        // RECETE is matched on URUNID so that only the product's own recipe goes; rows where it is
        // an ingredient of another product remain. The STOK card is not deleted here.
        const QString key = table == u"RECETE"_s ? u"URUNID"_s : u"STOKID"_s;
        db.Exec(u"DELETE FROM %1 WHERE %2 = ?"_s.arg(table, key), {stokId});
    }
    scope.Commit();
}
