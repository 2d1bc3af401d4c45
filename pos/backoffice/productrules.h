#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class TSorvanaDB;

// The rules of products, groups, recipes, options and department prices that the product
// window and the POS data module share. Pure functions where no data is needed; the others
// read and write through the connection they are given, values bound. Refusals are thrown
// as EPosRefusal with the text the user sees.

// A proposed code for a new product of a group: the group code and a number. `subCode` is
// the number's text (the card's EKKOD). `exhausted` when the group's numbers are used up at
// their width; code and subCode are then empty.
struct ProductCodeProposal
{
    QString code;
    QString subCode;
    bool exhausted = false;
};

// The next code of `group` among its products' codes: the largest digits-only remainder
// after the group code plus one, at the remainder's width (at least two digits); "<group>01"
// when no code has such a remainder. Numbers whose code is in `takenCodes` (cards of any
// group) are stepped over; exhausted when that runs past the width.
ProductCodeProposal NextProductCode(const QString& group, const QStringList& groupCodes,
                                    const QStringList& takenCodes = {});
// As above over the codes of STOK rows whose GRUP is `group`, stepping over codes any STOK
// row holds.
ProductCodeProposal NextProductCode(TSorvanaDB& db, const QString& group);
// The refusal shown when a group's codes are used up.
QString ProductCodesExhaustedText(const QString& group);

// The next sub-code after the digits-only values of `subCodes` (others are ignored),
// compared as numbers, left-padded with "0" to the largest one's width; empty when none.
QString NextSubCode(const QStringList& subCodes);
// The sub-codes of STOK rows whose KODU starts with `group` (matched literally, letters'
// case included).
QStringList SubCodesOfGroup(TSorvanaDB& db, const QString& group);
// A stock item's code: group followed by sub-code, both trimmed.
QString StockItemCode(const QString& group, const QString& subCode);
// Whether another STOK row than `exceptStokId` has KODU `code`.
bool ProductCodeTaken(TSorvanaDB& db, const QString& code, qint64 exceptStokId);
// Whether a product group (STOKGRUP) has code `group`.
bool ProductGroupExists(TSorvanaDB& db, const QString& group);
// Whether the movements (URUNISL) or their archive (URUNARSV) hold rows of product code
// `code`; they are kept by code, so such a product keeps its code.
bool ProductHasMovements(TSorvanaDB& db, const QString& code);

// Cost as a percent of the VAT-free sale price (GCOST); none when `price1` is 0, 0 when
// the net price is 0 or the result is not finite. `vatPct` in percent.
std::optional<double> CostPercent(double cost, double price1, double vatPct);
// The VAT-inclusive price at which `cost` is `targetCostPct` percent (HEDEFFIYAT); 0 when
// that cannot be computed. `round` rounds to 2 decimals.
double TargetPrice(double cost, double targetCostPct, double vatPct, bool round);

// A recipe row's cost: quantity times the ingredient's last purchase price.
double RecipeRowCost(double ratio, double lastPurchase);
// The sum of the recipe rows' costs of product `productId`, rounded to 4 decimals.
double RecipeCost(TSorvanaDB& db, qint64 productId);
// Writes MALIYET of the product and nothing else.
void PostRecipeCost(TSorvanaDB& db, qint64 productId, double cost);
// Writes the product's MALIYET as its recipe's cost, its STOK row locked before the sum is
// read, so two terminals changing one recipe leave the cost of both changes. Joins the
// caller's transaction (a recipe row's write).
void RollUpRecipeCost(TSorvanaDB& db, qint64 productId);

struct Ingredient
{
    qint64 stokId = 0;
    QString code;
    QString name;
    QString unit;
    double lastPurchase = 0;
};
// The stock card an ingredient code names. Refused: an empty code ("Stok Kodu
// Doldurulmalı"), an unknown one ("<code>: Stok Kodu Tanımsız"), the product itself.
Ingredient CheckIngredient(TSorvanaDB& db, const QString& code, qint64 productId);

// Products (STOK rows) of the group.
int GroupProductCount(TSorvanaDB& db, const QString& group);
// Lines of bills not yet archived that sell the product.
int ProductBillLineCount(TSorvanaDB& db, qint64 stokId);

// A price row for each sales department (ISLEMTURU up to 3, or empty on a hall of type
// "B") that the product has none for, at `price` in `currency`; one transaction under the
// table's lock. Returns the rows added.
int AddAllDepartmentPrices(TSorvanaDB& db, qint64 stokId, double price, const QString& currency);

// A department of the F11 choice of a product's sales departments.
struct SaleDepartment
{
    QString code;
    QString name;
};
// The halls (TUR "B") by code and name.
QList<SaleDepartment> SaleDepartmentChoices(TSorvanaDB& db);
// The codes of a product's SDEPART, blanks removed.
QStringList SaleDepartmentItems(const QString& sdepart);
// Whether `code` is one of the items (whole items: "1" is not "10").
bool DepartmentTicked(const QStringList& items, const QString& code);
// The ticked codes then the kept ones (codes the list does not show), joined by ",".
// Refused above 255 characters.
QString JoinSaleDepartments(const QStringList& ticked, const QStringList& kept);

// Keeps the codes of the product's recipe rows and options in step with a new KODU.
void RenameProductCode(TSorvanaDB& db, qint64 stokId, const QString& newCode);
// Deletes the product's recipe rows, options, department and happy-hour prices.
void DeleteProductDetails(TSorvanaDB& db, qint64 stokId);
