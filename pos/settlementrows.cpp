/*
 * Gives fixed results for a settlement's amounts, rows and checks: empty lists, default-built rows
 * and zero shares. The guest limit and share checks answer with a refusal whatever they are
 * passed. Only Apportion looks at an argument, and then just at its length.
 */
#include "settlementrows.h"

// The computations are not built yet: every function gives the neutral value below.

std::vector<GroupTerms> AmountTerms(const BillSnapshot&, LineFilter)
{
    return {};
}

std::vector<qint64> Apportion(qint64, std::span<const qint64> weights)
{
    // One share per weight keeps both indexable together: three weights give 0, 0, 0, and no
    // weights give an empty vector.
    return std::vector<qint64>(weights.size(), 0);
}

std::vector<FolioRow> GuestFolioRows(const BillSnapshot&, const PostingContext&)
{
    return {};
}

std::vector<FolioRow> StaffFolioRows(const BillSnapshot&, const PostingContext&, LineFilter)
{
    return {};
}

std::vector<FolioRow> CashRevenueRows(const BillSnapshot&, const PostingContext&, qint64)
{
    return {};
}

FolioRow CashPaymentRow(const BillSnapshot&, const PostingContext&, const QString&, qint64)
{
    return {};
}

std::vector<AccountRow> StaffAccountRows(const BillSnapshot&, const PostingContext&)
{
    return {};
}

AccountRow OpenAccountRow(const BillSnapshot&, const PostingContext&, qint64, int)
{
    return {};
}

LimitVerdict GuestLimit(qint64, qint64, qint64)
{
    return LimitVerdict::Refuse;
}

StaffPlan PlanStaffPosting(qint64, qint64, qint64, qint64, qint64, qint64, qint64, bool)
{
    return {};
}

std::optional<qint64> ParseShare(const QString&)
{
    // An empty optional stays distinct from a parsed share of 0.
    return std::nullopt;
}

std::optional<QString> CheckShares(const SettlementShares&, qint64)
{
    return QStringLiteral("Ödeme alma henüz yapılamıyor.");
}
