// The node tree the SQL rewriter's passes share: the keywords it recognises, the nodes
// built from the tokenizer's tokens, and the small helpers every pass uses.
#pragma once

#include "rewritememory.h"
#include "sqlrewriter.h"
#include "wordtable.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <vector>

namespace SqlRewrite {

// Words the rewriter recognises. Only bare identifiers carry one: [TOP] is a name.
// clang-format off
#define KX_KEYWORDS(X)                                                                                  \
    X(ADD) X(ALL) X(ALTER) X(AND) X(ANY) X(APPLY) X(AS) X(ASC) X(BACKUP) X(BEGIN) X(BETWEEN) X(BREAK)   \
    X(BY) X(CASE) X(CAST) X(CHAR) X(CHARINDEX) X(CHECK) X(CLUSTERED) X(COALESCE) X(COLLATE) X(COLUMN)   \
    X(COMMIT) X(CONCAT) X(CONSTRAINT) X(CONTINUE) X(CONVERT) X(CREATE) X(CROSS) X(CURRENT_TIMESTAMP)    \
    X(DATABASE) X(DATEADD) X(DATEDIFF) X(DATENAME) X(DATEPART) X(DAY) X(DBCC) X(DEALLOCATE) X(DECLARE)  \
    X(DEFAULT) X(DELETE) X(DELETED) X(DENY) X(DESC) X(DISABLE) X(DISTINCT) X(DROP) X(ELSE) X(ENABLE)    \
    X(END) X(ESCAPE) X(EXCEPT) X(EXEC) X(EXECUTE) X(EXISTS) X(FETCH) X(FILESTREAM) X(FILLFACTOR)        \
    X(FIRST) X(FOR) X(FOREIGN) X(FROM) X(FULL) X(FUNCTION) X(GETDATE) X(GO) X(GOTO) X(GRANT) X(GROUP)   \
    X(HAVING) X(IDENTITY) X(IF) X(IN) X(INCLUDE) X(INDEX) X(INNER) X(INSERT) X(INSERTED) X(INTERSECT)   \
    X(INTO) X(IS) X(ISNULL) X(JOIN) X(KEY) X(LEFT) X(LEN) X(LIKE) X(LOWER) X(LTRIM) X(MERGE) X(MONTH)   \
    X(NCHAR) X(NEWID) X(NEXT) X(NOCHECK) X(NONCLUSTERED) X(NOT) X(NULL) X(OFFSET) X(ON) X(ONLY)         \
    X(OPTION) X(OR) X(ORDER) X(OUTER) X(OUTPUT) X(OVER) X(PARTITION) X(PERCENT) X(PRIMARY) X(PRINT)     \
    X(PROC) X(PROCEDURE) X(RAISERROR) X(REFERENCES) X(REPLACE) X(REPLICATE) X(REPLICATION) X(RESTORE)   \
    X(RETURN) X(REVERSE) X(REVOKE) X(RIGHT) X(ROLLBACK) X(ROW) X(ROWGUIDCOL) X(ROWS) X(RTRIM) X(SAVE)   \
    X(SCHEMA) X(SELECT) X(SET) X(SOME) X(SPACE) X(SPARSE) X(STR) X(STUFF) X(SUBSTRING) X(TABLE)         \
    X(TEXTIMAGE_ON) X(THEN) X(TIES) X(TOP) X(TRAN) X(TRANSACTION) X(TRIGGER) X(TRIM) X(TRUNCATE)        \
    X(UNION) X(UNIQUE) X(UPDATE) X(UPPER) X(USE) X(VALUES) X(VIEW) X(WAITFOR) X(WHEN) X(WHERE) X(WHILE) \
    X(WITH) X(WORK) X(YEAR)                                                                             \
    /* table hints */                                                                                   \
    X(NOLOCK) X(READPAST) X(ROWLOCK) X(UPDLOCK) X(HOLDLOCK) X(READUNCOMMITTED) X(READCOMMITTED)         \
    X(TABLOCK) X(TABLOCKX) X(PAGLOCK) X(XLOCK) X(NOWAIT) X(SERIALIZABLE) X(REPEATABLEREAD) X(NOEXPAND)  \
    X(FORCESEEK) X(FORCESCAN)                                                                           \
    /* the catalogue, served elsewhere */                                                               \
    X(SYSOBJECTS) X(SYSCOLUMNS) X(SYSINDEXES) X(SYSDATABASES) X(SYSTYPES) X(SYSUSERS) X(SYSPROCESSES)   \
    X(SYSCOMMENTS) X(SYSFOREIGNKEYS) X(SYSREFERENCES) X(SYSCONSTRAINTS) X(SYSINDEXKEYS)                 \
    X(INFORMATION_SCHEMA) X(OBJECT_ID) X(OBJECT_NAME) X(OBJECTPROPERTY) X(COLUMNPROPERTY) X(COL_LENGTH) \
    X(COL_NAME) X(INDEXPROPERTY) X(DB_NAME) X(DB_ID) X(IDENT_CURRENT) X(SCOPE_IDENTITY) X(TYPE_NAME)    \
    X(SERVERPROPERTY) X(DATABASEPROPERTYEX) X(SP_EXECUTESQL)

enum class Kw : quint8 {
    None,
#define KX_ENUM(name) k##name,
    KX_KEYWORDS(KX_ENUM)
#undef KX_ENUM
    Count
};
// clang-format on

inline constexpr const char* kKeywordNames[] = {"",
#define KX_NAME(name) #name,
                                                KX_KEYWORDS(KX_NAME)
#undef KX_NAME
};
// The same names as text that a node can point to instead of holding a copy.
inline constexpr const char16_t* kKeywordTexts[] = {u"",
#define KX_TEXT(name) u"" #name,
                                                    KX_KEYWORDS(KX_TEXT)
#undef KX_TEXT
};
#undef KX_KEYWORDS

const WordTable& Keywords();

inline Kw KeywordOf(QStringView word)
{
    return Kw(Keywords().Find(word));
}

inline bool IsClauseKeyword(Kw kw)
{
    switch (kw) {
    case Kw::None:
    case Kw::kNULL:
    case Kw::kCURRENT_TIMESTAMP:
    case Kw::kCAST:
    case Kw::kCHAR:
    case Kw::kCHARINDEX:
    case Kw::kCOALESCE:
    case Kw::kCONCAT:
    case Kw::kCONVERT:
    case Kw::kDATEADD:
    case Kw::kDATEDIFF:
    case Kw::kDATENAME:
    case Kw::kDATEPART:
    case Kw::kDAY:
    case Kw::kGETDATE:
    case Kw::kISNULL:
    case Kw::kLEN:
    case Kw::kLOWER:
    case Kw::kLTRIM:
    case Kw::kMONTH:
    case Kw::kNCHAR:
    case Kw::kNEWID:
    case Kw::kREPLACE:
    case Kw::kREPLICATE:
    case Kw::kREVERSE:
    case Kw::kRTRIM:
    case Kw::kSPACE:
    case Kw::kSTR:
    case Kw::kSTUFF:
    case Kw::kSUBSTRING:
    case Kw::kTRIM:
    case Kw::kUPPER:
    case Kw::kYEAR:
    // Not reserved in SQL Server, so they may be column names.
    case Kw::kINSERTED:
    case Kw::kDELETED:
    case Kw::kWORK:
    case Kw::kNEXT:
    case Kw::kFIRST:
    case Kw::kROW:
    case Kw::kROWS:
    case Kw::kONLY:
    case Kw::kTIES:
    case Kw::kINCLUDE:
    case Kw::kSPARSE:
    case Kw::kENABLE:
    case Kw::kDISABLE:
    case Kw::kPARTITION:
    case Kw::kOUTPUT:
    case Kw::kAPPLY:
    case Kw::kFILESTREAM:
        return false;
    default:
        break;
    }
    const int k = int(kw);
    // Hints and catalogue names are plain names wherever they appear.
    return k < int(Kw::kNOLOCK);
}

// Functions whose result is text, for telling string + from numeric +.
bool IsTextFunction(Kw kw);

inline bool IsCatalogueName(Kw kw)
{
    return int(kw) >= int(Kw::kSYSOBJECTS);
}

inline bool IsHint(Kw kw)
{
    return int(kw) >= int(Kw::kNOLOCK) && int(kw) <= int(Kw::kFORCESCAN);
}

enum class NodeKind : quint8
{
    Identifier,
    Bracketed,
    Quoted,
    String,
    NString,
    Number,
    Parameter,
    Variable,
    Operator,
    Comma,
    Dot,
    Group, // a parenthesised run of nodes
    Raw    // rewritten text that later steps leave alone
};

// A token, or a parenthesised group of them, as the rewriter reshapes it.
struct Node
{
    NodeKind kind = NodeKind::Raw;
    Kw kw = Kw::None;
    bool space = false;
    bool lineStart = false;
    bool textValued = false; // a call or group whose value is text
    bool compared = false;   // a placeholder compared with another value
    bool padded = false;     // a LIKE already given the rule of non-Unicode text
    bool dateOnly = false;   // a call or group whose value is SQL Server's date
    // A call's (on its name) or group's type, when known.
    SqlValueType valueType = SqlValueType::Unknown;
    QStringView view;        // into the statement text, unless `own` is set
    QString own;
    RewriteList<Node> children;

    QStringView Text() const { return own.isNull() ? view : QStringView(own); }
    void SetText(const QString& text) { own = text; }
};
using Nodes = RewriteList<Node>;

inline Node MakeNode(NodeKind kind, const QString& text, bool space, Kw kw = Kw::None)
{
    Node n;
    n.kind = kind;
    n.kw = kw;
    n.space = space;
    n.own = text;
    return n;
}

inline Node MakeKw(Kw kw, bool space)
{
    Node n = MakeNode(NodeKind::Identifier, QString(), space, kw);
    n.view = QStringView(kKeywordTexts[int(kw)]);
    return n;
}

inline Node MakeRaw(const QString& text, bool space)
{
    return MakeNode(NodeKind::Raw, text, space);
}

inline Node MakeGroup(Nodes children, bool space)
{
    Node n;
    n.kind = NodeKind::Group;
    n.space = space;
    n.children = std::move(children);
    return n;
}

inline bool IsNamePart(const Node& n)
{
    return n.kind == NodeKind::Identifier || n.kind == NodeKind::Bracketed || n.kind == NodeKind::Quoted;
}

inline bool IsTextLiteral(const Node& n)
{
    return n.kind == NodeKind::String || n.kind == NodeKind::NString;
}

inline bool IsOp(const Node& n, QStringView op)
{
    return n.kind == NodeKind::Operator && n.Text() == op;
}

inline bool At(const Nodes& nodes, size_t i, Kw kw)
{
    return i < nodes.size() && nodes[i].kw == kw;
}

inline bool IsGroupAt(const Nodes& nodes, size_t i)
{
    return i < nodes.size() && nodes[i].kind == NodeKind::Group;
}

// A bare keyword that ends an operand; a function word followed by "(" does not.
inline bool IsClauseWord(const Nodes& nodes, size_t i)
{
    const Node& n = nodes[i];
    if (n.kind != NodeKind::Identifier || !IsClauseKeyword(n.kw))
        return false;
    if ((n.kw == Kw::kLEFT || n.kw == Kw::kRIGHT) && IsGroupAt(nodes, i + 1))
        return false;
    return true;
}

// The name a name token stands for, without its quoting.
QString RawName(const Node& n);

// The text a string literal stands for, without its quotes.
QString LiteralText(const Node& n);

bool IsPlainIdentifier(QStringView name);

inline bool EqualsCi(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The full name of a date part (yy, mm, dd, ...); null for a word that names none.
const char16_t* CanonicalDatePart(QStringView word);

enum class TypeClass
{
    Char,
    Guid,
    Date,
    Numeric,
    Binary,
    Other
};
enum class TypeUse
{
    Column,
    Cast
};

// A SQL Server type as written: name and the text between its parentheses.
struct TypeSpec
{
    QString name; // upper case
    QString args; // upper case, without spaces; empty when none
    QString written;
};

struct MappedType
{
    QString sql;
    TypeClass cls = TypeClass::Other;
    bool collatable = false; // text columns get the Turkish collation
};

// A date type that holds a day (DATETIME, SMALLDATETIME, DATETIME2, DATE): text becomes one
// by SQL Server's reading of dates.
inline bool IsDayType(const TypeSpec& type)
{
    return type.name == u"DATETIME" || type.name == u"SMALLDATETIME" || type.name == u"DATETIME2" ||
           type.name == u"DATE";
}

// A two- or three-part name split into its parts (an empty part for "DB..T").
struct ObjectName
{
    QStringList parts;
    size_t end = 0;
};

struct TableRef
{
    QString db; // upper case; empty for the current database
    QString table;
};

// A table a statement names, with the alias it is named by (upper case both).
struct ScopeTable
{
    QString alias;
    QString table;
};

// One operand of an arithmetic chain: its nodes [begin, end) and what is known of it.
struct Operand
{
    size_t begin = 0;
    size_t end = 0;
    SqlValueType type = SqlValueType::Unknown;
    bool param = false; // a bare placeholder
    bool null = false;  // the NULL literal
    bool dateOnly = false; // a DATE column
};

inline bool IsNumericType(SqlValueType t)
{
    return t == SqlValueType::Integer || t == SqlValueType::BigInt || t == SqlValueType::Decimal ||
           t == SqlValueType::Float || t == SqlValueType::Bit;
}

// SQL Server's data type precedence: the operand of lower rank is converted.
int TypeRank(SqlValueType t);

inline SqlValueType Higher(SqlValueType a, SqlValueType b)
{
    return TypeRank(b) > TypeRank(a) ? b : a;
}

SqlValueType NumberLiteralType(QStringView text);

QString TypeWord(SqlValueType t);

struct ColumnInfo
{
    QString name;
    bool identity = false;
    QString seed = QStringLiteral("1");
    QString increment = QStringLiteral("1");
    bool primaryKey = false;
};

// A run of a level's nodes [begin, end) and what replaces it, collected while a pass
// reads the level so that the level is rewritten once, not spliced at each run.
struct Splice
{
    size_t begin = 0;
    size_t end = 0;
    Nodes with;
};

// Replaces each run in one sweep; the runs are in order and do not overlap.
void ApplySplices(Nodes& nodes, RewriteList<Splice>& splices);

// Writes the nodes' text to `out`, with the spaces SQL needs between them.
void EmitNodes(const Nodes& nodes, RewriteList<char16_t>& out);

// Expression shapes the passes share.
// End (exclusive) of the primary expression starting at i; i when there is none.
size_t PrimaryEnd(const Nodes& nodes, size_t i);
// Start of the primary expression ending just before `end`; `end` when there is none.
size_t PrimaryStart(const Nodes& nodes, size_t end);
// The same for a pass that writes its level anew: `nodes` holds what it has written so
// far, and `groupFollows` says whether the node still to come after `end` is a group.
size_t PrimaryStartBefore(const Nodes& nodes, size_t end, bool groupFollows);
bool IsChainOperator(const Node& n); // + or || between the parts of a text
bool IsComparison(const Node& n);
// Operators that bind an operand into a larger expression.
bool IsArithmetic(const Node& n);

// The clauses of one query of a level: from its SELECT to the UNION, EXCEPT or INTERSECT
// after it, or to the level's end. Each clause is the position of its keyword, kAbsent
// when the query has none.
struct QueryClauses
{
    static constexpr size_t kAbsent = size_t(-1);
    size_t select = 0;
    size_t list = 0; // the select list's first node, after DISTINCT and TOP
    size_t from = kAbsent;
    size_t where = kAbsent;
    size_t group = kAbsent; // GROUP of GROUP BY
    size_t having = kAbsent;
    size_t order = kAbsent; // ORDER of ORDER BY; of the whole level when it joins several queries
    size_t tail = kAbsent;  // OFFSET, OPTION or FOR, the first of them
    size_t end = 0;
    bool distinct = false;

    // Where the clause whose keyword is at `at` ends: the next clause's keyword, or the
    // query's end. The select list ends at ClauseEnd(select).
    size_t ClauseEnd(size_t at) const;
};

// Every query at the level (not those in parentheses), in order.
std::vector<QueryClauses> QueriesOf(const Nodes& nodes);

// The comma-separated items of [begin, end), each as [first, last).
std::vector<std::pair<size_t, size_t>> ListItems(const Nodes& nodes, size_t begin, size_t end);

// End of a select item's value, before its alias (`x AS a`, `x a`).
size_t ItemValueEnd(const Nodes& nodes, size_t begin, size_t end);

// SQL Server's aggregate functions (COUNT, SUM, MIN, ...).
bool IsAggregateName(QStringView name);
// An aggregate call at i (its name, then its arguments); one with OVER is a window function.
bool IsAggregateCall(const Nodes& nodes, size_t i);
bool IsSubquery(const Node& n);

} // namespace SqlRewrite
