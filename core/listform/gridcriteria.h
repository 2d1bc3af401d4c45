#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <vector>

// The filter a grid view holds (filter row items and the builder's tree) before it becomes
// SQL: plain data, so the translation and the filter box text are tested without widgets.

enum class TCriteriaOperator
{
    Equal,
    NotEqual,
    Less,
    LessEqual,
    Greater,
    GreaterEqual,
    Like,
    NotLike,
    Between,
    NotBetween,
    Blank,
    NotBlank,
    InList,
    NotInList
};

// One condition on a column: `value` for the one-value operators, `value` and `value2` for
// the ranges, `values` for the list operators; Blank and NotBlank take none.
struct TCriteriaItem
{
    QString fieldName;
    TCriteriaOperator op = TCriteriaOperator::Equal;
    QVariant value;
    QVariant value2;
    QVariantList values;

    bool operator==(const TCriteriaItem& other) const = default;
};

struct TCriteriaNode;

// Conditions joined by AND or OR; `negated` puts NOT before the whole group. Groups nest.
struct TCriteriaGroup
{
    enum Join
    {
        And,
        Or
    };
    Join join = And;
    bool negated = false;
    std::vector<TCriteriaNode> nodes;

    bool IsEmpty() const { return nodes.empty(); }
    bool operator==(const TCriteriaGroup& other) const;
};

// A condition or a nested group, in the order the user gave them.
struct TCriteriaNode
{
    TCriteriaNode(TCriteriaItem value) : isGroup(false), item(std::move(value)) {}
    TCriteriaNode(TCriteriaGroup value) : isGroup(true), group(std::move(value)) {}

    bool isGroup;
    TCriteriaItem item;
    TCriteriaGroup group;

    bool operator==(const TCriteriaNode& other) const = default;
};

inline bool TCriteriaGroup::operator==(const TCriteriaGroup& other) const
{
    return join == other.join && negated == other.negated && nodes == other.nodes;
}

// The operator as the filter box shows it ("=", "<>", "içerir", "boş", …).
QString CriteriaOperatorText(TCriteriaOperator op);
// The readable text of a tree for the filter box, in words: "Kodu = 'A' VE Adı 'B' ile başlar";
// empty for an empty tree. `captionOf` gives the caption a field is shown under (the field's
// name where it gives none).
QString CriteriaText(const TCriteriaGroup& group,
                     const std::function<QString(const QString&)>& captionOf = {});
