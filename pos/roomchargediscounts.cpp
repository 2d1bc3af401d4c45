#include "roomchargediscounts.h"

bool ListHasItem(const QString&, const QString&) { return false; }
bool TimeInWindow(const QTime&, const std::optional<QTime>&, const std::optional<QTime>&) { return false; }
bool DefinitionMatches(const DiscountDefinition&, const DiscountContext&, const ProductKey&) { return false; }
LineDiscount FindLineDiscount(std::span<const DiscountDefinition>, const DiscountContext&, const ProductKey&) { return {}; }
bool IsAllInclusiveBoard(const QString&) { return false; }
QString CutDiscountIds(const QString& text, int) { return text; }
PricedDraft PriceForPayer(const BillBase&, std::span<const DiscountDefinition>, const PricingInputs&) { return {}; }
PricedDraft BasePrices(const BillBase&, int) { return {}; }
