#pragma once

#include <QString>

#include <vector>

class TDataSet;

// A dataset's client-side filter text, parsed once and evaluated per row: comparisons
// (= <> != < > <= >=) of fields, text and number literals, LIKE with % _ and * (any
// run), IS [NOT] NULL, AND, OR, NOT and parentheses. Evaluation follows SQL's three
// values, so a comparison with NULL neither passes nor fails its NOT; only `= NULL`
// and `<> NULL` read as IS NULL and IS NOT NULL. Text compares case-insensitively by
// the Turkish rules, as the server does.
class TFilterExpression
{
public:
    // Parentheses and NOTs nested deeper, or more tests than this, are refused.
    static constexpr int kMaxDepth = 200;
    static constexpr int kMaxTests = 100000;

    // Throws ESystemError naming the problem and its position for a syntax error, and
    // for a filter beyond the limits above.
    explicit TFilterExpression(const QString& text);
    ~TFilterExpression();

    // Resolves the field names against the dataset's fields and converts literals to the
    // type they are compared with. Throws ESystemError for a missing field or a literal
    // that is no valid number or date.
    void Bind(const TDataSet& dataSet);
    // Whether the row the dataset's fields read passes.
    bool Matches() const;

    struct Node;

private:
    int Evaluate(int node) const;

    QString mText;
    std::vector<Node> mNodes;
    int mRoot = -1;
};
