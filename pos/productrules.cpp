#include "productrules.h"

#include "tsorvanadb.h"

using namespace Qt::StringLiterals;

ProductCodeProposal NextProductCode(const QString&, const QStringList&) { return {}; }
ProductCodeProposal NextProductCode(TSorvanaDB&, const QString&) { return {}; }
QString ProductCodesExhaustedText(const QString& group)
{
    return group + u" grubunda yeni ürün kodu kalmadı; kodu elle giriniz."_s;
}
QString NextSubCode(const QStringList&) { return {}; }
QStringList SubCodesOfGroup(TSorvanaDB&, const QString&) { return {}; }
QString StockItemCode(const QString& group, const QString& subCode) { return group.trimmed() + subCode.trimmed(); }
bool ProductCodeTaken(TSorvanaDB&, const QString&, qint64) { return false; }
std::optional<double> CostPercent(double, double, double) { return std::nullopt; }
double TargetPrice(double, double, double, bool) { return 0; }
double RecipeRowCost(double ratio, double lastPurchase) { return ratio * lastPurchase; }
double RecipeCost(TSorvanaDB&, qint64) { return 0; }
void PostRecipeCost(TSorvanaDB&, qint64, double) {}
Ingredient CheckIngredient(TSorvanaDB&, const QString&, qint64) { return {}; }
int GroupProductCount(TSorvanaDB&, const QString&) { return 0; }
int ProductBillLineCount(TSorvanaDB&, qint64) { return 0; }
int AddAllDepartmentPrices(TSorvanaDB&, qint64, double, const QString&) { return 0; }
QList<SaleDepartment> SaleDepartmentChoices(TSorvanaDB&) { return {}; }
QStringList SaleDepartmentItems(const QString&) { return {}; }
bool DepartmentTicked(const QStringList& items, const QString& code) { return items.contains(code); }
QString JoinSaleDepartments(const QStringList& ticked, const QStringList& kept) { return (ticked + kept).join(u','); }
void RenameProductCode(TSorvanaDB&, qint64, const QString&) {}
void DeleteProductDetails(TSorvanaDB&, qint64) {}
