// The state of one rewrite and the passes that work on it. Each pass lives in its own
// source file: names (rewritenames.cpp), table definitions and types (rewriteddl.cpp),
// expressions (rewriteexpressions.cpp); the statement driver is in sqlrewriter.cpp.
#pragma once

#include "edatabaseerror.h"
#include "rewritenodes.h"
#include "rewritetarget.h"
#include "sqlfunctions.h"
#include "sqltokenizer.h"

#include <QHash>
#include <functional>
#include <optional>

namespace SqlRewrite {

// A table or derived table a query reads, by the name its columns are qualified with
// (upper case). `table` is empty where the columns are not known (a derived table, a
// table of another database).
struct QuerySource
{
    QString alias;
    QString table;
};

// Whose column a name is: the query's own tables', an enclosing query's (or no table's),
// or not known (the types are missing, or several tables have it).
enum class ColumnOwner : quint8
{
    Query,
    Outer,
    Unknown
};

// One element of an expression as grouping compares them: a name, a literal, a keyword, or
// a parenthesised group as a whole. `key` is the same for two spellings SQL Server takes as
// one expression: case, brackets, quotes, spacing and a column's qualifier aside.
struct GroupToken
{
    enum class Kind : quint8
    {
        Plain,
        Column,
        Call, // a call's name; its arguments are the next token
        Group,
        Subquery,
        Star
    };
    QString key;
    size_t begin = 0; // nodes [begin, end) of the level
    size_t end = 0;
    Kind kind = Kind::Plain;
    ColumnOwner owner = ColumnOwner::Unknown;
};
using GroupKey = std::vector<QString>;

// The length of the longest key that tokens repeat from t on; 0 when none does.
size_t RepeatAt(const std::vector<GroupToken>& tokens, size_t t, const std::vector<GroupKey>& keys);

// Rewrites one SQL text for one backend. The tokens are grouped into a tree by their
// parentheses; each statement kind reshapes its tree, then every level is rewritten.
class Rewriter
{
public:
    Rewriter(const QString& sql, SqlBackend backend, const QString& currentDatabase, SqlColumnTypes* types)
        : mSql(sql), mBackend(backend), mTarget(RewriteTargetFor(backend)),
          mTurkishCollation(QString::fromLatin1(mTarget.turkishCollation)), mCurrentDb(currentDatabase),
          mTypes(types)
    {}

    RewrittenSql Run();

private:
    // Throws EDatabaseError of kind Rewrite naming the construct.
    [[noreturn]] void Fail(const QString& construct) const;

    Node FromToken(const SqlToken& token) const;
    // `depth` is the number of parentheses around `out`; 0 at the statement's level.
    void Build(const RewriteList<SqlToken>& tokens, size_t& pos, Nodes& out, int depth) const;
    [[noreturn]] void TooComplex(const QString& limit) const;

    // Statements.
    void Statement(Nodes& nodes);
    void Finish(Nodes& nodes);
    void Add(const QString& statement) { mResult.statements.append(statement); }
    QString Emit(const Nodes& nodes) const;
    void IfStatement(Nodes& nodes);
    void SelectStatement(Nodes& nodes);
    void CreateStatement(Nodes& nodes);
    void CreateTable(Nodes& nodes);
    void CreateIndex(Nodes& nodes);
    void AlterTable(Nodes& nodes);
    void DropStatement(Nodes& nodes);
    void DmlStatement(Nodes& nodes);

    // Names.
    QString MapName(QStringView raw) const;
    void MapBracketed(Node& n) const;
    ObjectName ParseObjectName(const Nodes& nodes, size_t i) const;
    TableRef ResolveTable(const ObjectName& name);
    QString TableSql(const TableRef& ref) const;
    QString QualifiedSql(const TableRef& ref, const QString& object) const;
    void NoteDatabase(const QString& db);
    bool IsCurrentDatabase(const QString& db) const
    {
        return !mCurrentDb.isEmpty() && EqualsCi(db, mCurrentDb);
    }
    void CheckCatalogue(const QStringList& parts) const;

    // Types.
    std::optional<TypeSpec> ParseType(const Nodes& nodes, size_t i, size_t& end) const;
    MappedType MapType(const TypeSpec& type, TypeUse use) const;
    QString Collation(QStringView sqlServerName) const;
    QString TurkishCollation() const { return mTurkishCollation; }

    // DDL clauses.
    Nodes ColumnDefinition(const Nodes& item, ColumnInfo& info, bool sqliteAutoIncrement);
    Nodes TableConstraint(const Nodes& item) const;
    void DefaultExpression(Nodes& item, size_t i);
    QString IdentityTrigger(const TableRef& ref, const ColumnInfo& info) const;

    // Expressions.
    void RewriteLevel(Nodes& nodes);
    size_t RewriteName(Nodes& nodes, size_t i);
    size_t RewriteMultipart(Nodes& nodes, size_t i);
    size_t RewriteCall(Nodes& nodes, size_t i);
    size_t RewriteKnownCall(Nodes& nodes, size_t i);
    void RewriteDateCall(Node& name, Node& group);
    // Reads the text literals among the arguments from number `from` (0-based) on as dates.
    void DateArgumentLiterals(Nodes& args, size_t from) const;
    // Reads the text expressions among the arguments from number `from` on as dates.
    void TextDateArguments(Nodes& args, size_t from) const;
    void RewriteConvert(Node& name, Node& group);
    bool ConvertedDate(const MappedType& mapped) const;
    void CastBack(Node& name, Nodes& c, const QString& type) const;
    // SQL Server's text of a date (`dateOnly`: 'yyyy-mm-dd') or date-time ('mon dd yyyy hh:miAM').
    Nodes DateText(Nodes value, bool dateOnly) const;
    // What is known of nodes [begin, end) when they are one date value; nothing otherwise.
    std::optional<Operand> DateValue(const Nodes& nodes, size_t begin, size_t end) const;
    // Gives the date arguments among `which` (bits, 1: the first) as text.
    void DateArgumentsAsText(Nodes& args, unsigned which) const;
    bool DateTextStyle(Nodes& c, bool hasStyle);
    void ApplyDateLike(Nodes& nodes) const;
    void AddNumberScale(Nodes& c, const Node* style);
    std::optional<int> TextScale(const Nodes& nodes, size_t begin, size_t end, const Node* style);
    void KeepNumberText(Nodes& args, bool all);
    int DecimalScale(const Nodes& nodes, size_t begin, size_t end, bool& money) const;
    bool IsDecimalOperand(const Nodes& nodes, size_t begin, size_t end) const;
    void RewriteCast(Node& name, Node& group);
    bool IsCheckedNumberCast(const TypeSpec& type) const;
    void RewriteNumberCast(Node& name, Nodes& c, Nodes expression, const TypeSpec& type,
                           const MappedType& mapped);
    void RewriteOtherCall(Node& name, Node& group);
    void RewriteRound(Node& name, Node& group);
    void KeepDecimalText(Nodes& args, bool all) const;
    void ApplyNullOrder(Nodes& nodes) const;
    void ApplyDivisor(Nodes& nodes) const;
    void ApplyModulo(Nodes& nodes) const;
    void ApplyIntegerRange(Nodes& nodes) const;
    void RemoveHints(Nodes& nodes) const;
    SqlValueType ApplyConcat(Nodes& nodes, size_t begin, size_t& end, bool* whole = nullptr, bool typed = false);
    size_t ScanOperand(Nodes& nodes, size_t i, size_t& end);
    // Leaves `folded` empty when the run stays as written; otherwise fills it with the run's
    // new nodes, to stand in for [first operand's begin, last operand's end).
    SqlValueType FoldRun(Nodes& nodes, RewriteList<Operand>& operands, const RewriteList<size_t>& ops,
                         bool typed, Nodes& folded);
    Operand Describe(const Nodes& nodes, size_t begin, size_t end) const;
    // `dateOnly`, when given, tells whether the CASE gives SQL Server's date.
    SqlValueType CaseType(const Nodes& nodes, size_t begin, size_t end, bool* dateOnly = nullptr) const;
    // Converts the text results of the CASE whose inside is [begin, end) to the CASE's type,
    // which it returns (Unknown when not known); `end` follows the nodes it adds.
    SqlValueType TypeCaseResults(Nodes& nodes, size_t begin, size_t& end);
    // kx_fail(message, CAST(NULL AS type)): raises `message` when the statement reaches it.
    Nodes Failure(const QString& message, SqlValueType type, bool space) const;
    Nodes ToNumber(Nodes operand, SqlValueType target) const;
    Nodes ToType(Nodes operand, SqlValueType from, SqlValueType target, const QString& construct);
    void TypeNullFunction(Node& name, Nodes& args, bool isNull);
    // `type` is Integer or BigInt, the aggregated column's.
    size_t IntegerAggregate(Nodes& nodes, size_t i, bool average, SqlValueType type);
    void ApplyDateLiterals(Nodes& nodes) const;
    void ApplyTextDates(Nodes& nodes) const;
    // Text read as a date (`dateOnly`: a date without its time) when the statement runs; a
    // literal is read now.
    Nodes TextAsDate(Nodes text, bool dateOnly) const;
    // Reads a text literal (N'...' too) as a date, in CONVERT's `style` (0: none), and writes
    // it in the stored form. Throws EDatabaseError with the conversion error for a text that
    // is no date.
    void DateLiteral(Node& n, bool dateOnly = false, int style = 0) const;
    void InsertDateLiterals(Nodes& nodes, size_t insert);
    // With `later`, a value that must change is recorded there and left in place (moved
    // from), and the end returned is the value's end as it stands.
    size_t StoredDateValue(Nodes& nodes, size_t begin, size_t end,
                           RewriteList<Splice>* later = nullptr) const;
    void SelectedDates(Nodes& nodes, size_t k, const std::vector<std::pair<SqlValueType, bool>>& types) const;
    void UpdateDateValues(Nodes& nodes) const;
    void StoredTextValues(Nodes& nodes);
    size_t StoredTextValue(Nodes& nodes, size_t begin, size_t end) const;
    std::optional<TypeSpec> ConvertedTo(const Nodes& nodes, size_t begin, size_t end) const;
    bool WritesDate(const Nodes& nodes, size_t begin, size_t end) const;
    bool WritesText(const Nodes& nodes, size_t begin, size_t end) const;
    size_t ConvertWritten(Nodes& nodes, size_t begin, size_t end, const QString& type) const;
    size_t StoredDateFromText(Nodes& nodes, size_t begin, size_t end, bool dateOnly) const;
    QList<SqlColumnType> TargetColumns(const Nodes& nodes, size_t name, size_t& end) const;
    void ApplyNonUnicodeLike(Nodes& nodes) const;
    int TextColumnSize(const Nodes& nodes, size_t begin, size_t end) const;
    void CutToColumnLength(Nodes& args) const;
    void TrimComparedExpressions(Nodes& nodes) const;
    bool MayEndInBlanks(const Nodes& nodes, size_t begin, size_t end) const;
    void TrimGroupedExpressions(Nodes& nodes) const;

    // Grouping (rewritegrouping.cpp).
    void CheckGrouping(const Nodes& nodes) const;
    void CheckQuery(const Nodes& nodes, const QueryClauses& query, bool compound) const;
    void CheckGroupedColumns(const Nodes& nodes, const QueryClauses& query, bool compound,
                             const std::vector<QuerySource>& scope, const std::vector<GroupKey>& keys) const;
    void CheckDistinctOrder(const Nodes& nodes, const QueryClauses& query,
                            const std::vector<QuerySource>& scope) const;
    std::vector<QuerySource> QueryScope(const Nodes& nodes, const QueryClauses& query) const;
    ColumnOwner OwnerOf(const std::vector<QuerySource>& scope, const QString& qualifier,
                        const QString& column, QString& alias) const;
    // Sets `unsure` when a name's owner is not known.
    std::vector<GroupToken> GroupTokens(const Nodes& nodes, size_t begin, size_t end,
                                        const std::vector<QuerySource>& scope, bool& unsure) const;
    // The key of an expression, without parentheses around the whole.
    GroupKey ExpressionKey(const Nodes& nodes, size_t begin, size_t end,
                           const std::vector<QuerySource>& scope, bool& unsure) const;
    // Calls `visit` for each name of a column in [begin, end), also in calls and parentheses,
    // but not in aggregates, subqueries, runs that repeat one of `keys`, or a CAST's type;
    // stops, returning true, where `visit` does.
    bool VisitColumns(const Nodes& nodes, size_t begin, size_t end, const std::vector<QuerySource>& scope,
                      const std::vector<GroupKey>& keys,
                      const std::function<bool(const Nodes&, const GroupToken&)>& visit) const;
    // Wraps in rtrim() each run of [begin, end) that repeats one of `keys` (longest first),
    // also in calls and parentheses.
    void TrimRepeats(Nodes& nodes, size_t begin, size_t end, const std::vector<GroupKey>& keys,
                     const std::vector<QuerySource>& scope) const;
    void GroupWholeResult(Nodes& nodes) const;

    // Types of the tables the statement names.
    void CollectScope(const Nodes& nodes);
    size_t ScopeItem(const Nodes& nodes, size_t j);
    // The table or derived table named at j of a FROM, JOIN or UPDATE; returns the node
    // after it and its alias, or j when there is none.
    size_t SourceAt(const Nodes& nodes, size_t j, QuerySource& source) const;
    const QList<SqlColumnType>& TableTypes(const QString& table) const;
    SqlValueType ColumnType(const QString& qualifier, const QString& column) const;
    std::optional<SqlColumnType> ColumnOf(const QString& qualifier, const QString& column) const;
    bool ColumnDateOnly(const QString& qualifier, const QString& column) const;
    void ApplyLike(Nodes& nodes) const;
    void ApplyTextCollation(Nodes& nodes) const;
    void TrimComparedLiterals(Nodes& nodes) const;
    void ApplyTop(Nodes& nodes) const;
    void ApplyOffsetFetch(Nodes& nodes) const;

    const QString& mSql;
    SqlBackend mBackend;
    const RewriteTarget& mTarget;
    // Shared by every node that names it.
    QString mTurkishCollation;
    QString mCurrentDb;
    SqlColumnTypes* mTypes;
    std::vector<ScopeTable> mScope;
    mutable QHash<QString, QList<SqlColumnType>> mTableTypes;
    RewrittenSql mResult;
    // Off for table and index definitions: the checks are calls the stored schema must
    // not depend on.
    bool mArithmeticChecks = true;
};

} // namespace SqlRewrite
