#include "sqlrewriter.h"

#include "edatabaseerror.h"
#include "sqlfunctions.h"
#include "sqltokenizer.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVarLengthArray>
#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <sqlite3.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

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

constexpr const char* kKeywordNames[] = {"",
#define KX_NAME(name) #name,
                                         KX_KEYWORDS(KX_NAME)
#undef KX_NAME
};

// A case-insensitive table of ASCII words, looked up without allocating.
class WordTable
{
public:
    void Insert(const char* word, int value)
    {
        const qsizetype length = qsizetype(qstrlen(word));
        quint32 h = Hash(QLatin1StringView(word, length));
        while (mSlots[h & kMask].value != 0)
            ++h;
        mSlots[h & kMask] = Slot{word, length, value};
    }

    int Find(QStringView text) const
    {
        if (text.size() > 32 || text.isEmpty())
            return 0;
        quint32 h = 2166136261u;
        for (QChar c : text) {
            char16_t u = c.unicode();
            if (u >= 128)
                return 0;
            if (u >= u'a' && u <= u'z')
                u -= 32;
            h = (h ^ u) * 16777619u;
        }
        for (;; ++h) {
            const Slot& slot = mSlots[h & kMask];
            if (slot.value == 0)
                return 0;
            if (slot.length == text.size() && Equal(slot.word, text))
                return slot.value;
        }
    }

private:
    static constexpr quint32 kMask = 1023;
    struct Slot
    {
        const char* word = nullptr;
        qsizetype length = 0;
        int value = 0;
    };

    static quint32 Hash(QLatin1StringView word)
    {
        quint32 h = 2166136261u;
        for (char c : word) {
            char16_t u = char16_t(c);
            if (u >= u'a' && u <= u'z')
                u -= 32;
            h = (h ^ u) * 16777619u;
        }
        return h;
    }
    static bool Equal(const char* word, QStringView text)
    {
        for (qsizetype i = 0; i < text.size(); ++i) {
            char16_t u = text[i].unicode();
            if (u >= u'a' && u <= u'z')
                u -= 32;
            char16_t w = char16_t(word[i]);
            if (w >= u'a' && w <= u'z')
                w -= 32;
            if (u != w)
                return false;
        }
        return true;
    }

    std::array<Slot, kMask + 1> mSlots{};
};

const WordTable& Keywords()
{
    static const WordTable table = [] {
        WordTable t;
        for (int i = 1; i < int(Kw::Count); ++i)
            t.Insert(kKeywordNames[i], i);
        return t;
    }();
    return table;
}

Kw KeywordOf(QStringView word)
{
    return Kw(Keywords().Find(word));
}

// PostgreSQL keywords that cannot stand as a column or table name without quotes.
const WordTable& PostgresReserved()
{
    static const WordTable table = [] {
        WordTable t;
        static const char* const words[] = {"ALL",
                                            "ANALYSE",
                                            "ANALYZE",
                                            "AND",
                                            "ANY",
                                            "ARRAY",
                                            "AS",
                                            "ASC",
                                            "ASYMMETRIC",
                                            "AUTHORIZATION",
                                            "BINARY",
                                            "BOTH",
                                            "CASE",
                                            "CAST",
                                            "CHECK",
                                            "COLLATE",
                                            "COLLATION",
                                            "COLUMN",
                                            "CONCURRENTLY",
                                            "CONSTRAINT",
                                            "CREATE",
                                            "CROSS",
                                            "CURRENT_CATALOG",
                                            "CURRENT_DATE",
                                            "CURRENT_ROLE",
                                            "CURRENT_SCHEMA",
                                            "CURRENT_TIME",
                                            "CURRENT_TIMESTAMP",
                                            "CURRENT_USER",
                                            "DEFAULT",
                                            "DEFERRABLE",
                                            "DESC",
                                            "DISTINCT",
                                            "DO",
                                            "ELSE",
                                            "END",
                                            "EXCEPT",
                                            "FALSE",
                                            "FETCH",
                                            "FOR",
                                            "FOREIGN",
                                            "FREEZE",
                                            "FROM",
                                            "FULL",
                                            "GRANT",
                                            "GROUP",
                                            "HAVING",
                                            "ILIKE",
                                            "IN",
                                            "INITIALLY",
                                            "INNER",
                                            "INTERSECT",
                                            "INTO",
                                            "IS",
                                            "ISNULL",
                                            "JOIN",
                                            "LATERAL",
                                            "LEADING",
                                            "LEFT",
                                            "LIKE",
                                            "LIMIT",
                                            "LOCALTIME",
                                            "LOCALTIMESTAMP",
                                            "NATURAL",
                                            "NOT",
                                            "NOTNULL",
                                            "NULL",
                                            "OFFSET",
                                            "ON",
                                            "ONLY",
                                            "OR",
                                            "ORDER",
                                            "OUTER",
                                            "OVERLAPS",
                                            "PLACING",
                                            "PRIMARY",
                                            "REFERENCES",
                                            "RETURNING",
                                            "RIGHT",
                                            "SELECT",
                                            "SESSION_USER",
                                            "SIMILAR",
                                            "SOME",
                                            "SYMMETRIC",
                                            "TABLE",
                                            "TABLESAMPLE",
                                            "THEN",
                                            "TO",
                                            "TRAILING",
                                            "TRUE",
                                            "UNION",
                                            "UNIQUE",
                                            "USER",
                                            "USING",
                                            "VARIADIC",
                                            "VERBOSE",
                                            "WHEN",
                                            "WHERE",
                                            "WINDOW",
                                            "WITH"};
        for (const char* w : words)
            t.Insert(w, 1);
        return t;
    }();
    return table;
}

bool IsClauseKeyword(Kw kw)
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
bool IsTextFunction(Kw kw)
{
    switch (kw) {
    case Kw::kLEFT:
    case Kw::kRIGHT:
    case Kw::kSUBSTRING:
    case Kw::kUPPER:
    case Kw::kLOWER:
    case Kw::kLTRIM:
    case Kw::kRTRIM:
    case Kw::kTRIM:
    case Kw::kREPLACE:
    case Kw::kCHAR:
    case Kw::kNCHAR:
    case Kw::kSTR:
    case Kw::kSPACE:
    case Kw::kREPLICATE:
    case Kw::kSTUFF:
    case Kw::kREVERSE:
    case Kw::kCONCAT:
        return true;
    default:
        return false;
    }
}

bool IsCatalogueName(Kw kw)
{
    return int(kw) >= int(Kw::kSYSOBJECTS);
}

bool IsHint(Kw kw)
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
    // A call's (on its name) or group's type, when known.
    SqlValueType valueType = SqlValueType::Unknown;
    QStringView view;        // into the statement text, unless `own` is set
    QString own;
    std::vector<Node> children;

    QStringView Text() const { return own.isNull() ? view : QStringView(own); }
    void SetText(const QString& text) { own = text; }
};
using Nodes = std::vector<Node>;

Node MakeNode(NodeKind kind, const QString& text, bool space, Kw kw = Kw::None)
{
    Node n;
    n.kind = kind;
    n.kw = kw;
    n.space = space;
    n.own = text;
    return n;
}

Node MakeKw(Kw kw, bool space)
{
    return MakeNode(NodeKind::Identifier, QString::fromLatin1(kKeywordNames[int(kw)]), space, kw);
}

Node MakeRaw(const QString& text, bool space)
{
    return MakeNode(NodeKind::Raw, text, space);
}

Node MakeGroup(Nodes children, bool space)
{
    Node n;
    n.kind = NodeKind::Group;
    n.space = space;
    n.children = std::move(children);
    return n;
}

bool IsNamePart(const Node& n)
{
    return n.kind == NodeKind::Identifier || n.kind == NodeKind::Bracketed || n.kind == NodeKind::Quoted;
}

bool IsOp(const Node& n, QStringView op)
{
    return n.kind == NodeKind::Operator && n.Text() == op;
}

bool At(const Nodes& nodes, size_t i, Kw kw)
{
    return i < nodes.size() && nodes[i].kw == kw;
}

bool IsGroupAt(const Nodes& nodes, size_t i)
{
    return i < nodes.size() && nodes[i].kind == NodeKind::Group;
}

// A bare keyword that ends an operand; a function word followed by "(" does not.
bool IsClauseWord(const Nodes& nodes, size_t i)
{
    const Node& n = nodes[i];
    if (n.kind != NodeKind::Identifier || !IsClauseKeyword(n.kw))
        return false;
    if ((n.kw == Kw::kLEFT || n.kw == Kw::kRIGHT) && IsGroupAt(nodes, i + 1))
        return false;
    return true;
}

// The name a name token stands for, without its quoting.
QString RawName(const Node& n)
{
    const QStringView t = n.Text();
    if (n.kind == NodeKind::Bracketed) {
        QString inner = t.mid(1, t.size() - 2).toString();
        if (inner.contains(u']'))
            inner.replace(u"]]"_s, u"]"_s);
        return inner;
    }
    if (n.kind == NodeKind::Quoted && t.size() >= 2 && (t.front() == u'"' || t.front() == u'`')) {
        const QChar q = t.front();
        QString inner = t.mid(1, t.size() - 2).toString();
        inner.replace(QString(2, q), QString(q));
        return inner;
    }
    return t.toString();
}

bool IsPlainIdentifier(QStringView name)
{
    if (name.isEmpty())
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        const char16_t u = c.unicode();
        if (u < 128) {
            const bool letter = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || u == u'_';
            const bool digit = u >= u'0' && u <= u'9';
            if (!(letter || (digit && i > 0)))
                return false;
        } else if (!c.isLetterOrNumber()) {
            return false;
        }
    }
    return true;
}

bool IsSqliteKeyword(QStringView name)
{
    char buffer[40];
    if (name.size() >= qsizetype(sizeof buffer))
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t u = name[i].unicode();
        if (u >= 128)
            return false;
        buffer[i] = char(u);
    }
    return sqlite3_keyword_check(buffer, int(name.size())) != 0;
}

bool EqualsCi(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

struct DatePart
{
    const char16_t* word;
    const char16_t* canonical;
};

constexpr DatePart kDateParts[] = {
    {u"year", u"year"},       {u"yy", u"year"},
    {u"yyyy", u"year"},       {u"quarter", u"quarter"},
    {u"qq", u"quarter"},      {u"q", u"quarter"},
    {u"month", u"month"},     {u"mm", u"month"},
    {u"m", u"month"},         {u"dayofyear", u"dayofyear"},
    {u"dy", u"dayofyear"},    {u"y", u"dayofyear"},
    {u"day", u"day"},         {u"dd", u"day"},
    {u"d", u"day"},           {u"week", u"week"},
    {u"wk", u"week"},         {u"ww", u"week"},
    {u"weekday", u"weekday"}, {u"dw", u"weekday"},
    {u"w", u"weekday"},       {u"hour", u"hour"},
    {u"hh", u"hour"},         {u"minute", u"minute"},
    {u"mi", u"minute"},       {u"n", u"minute"},
    {u"second", u"second"},   {u"ss", u"second"},
    {u"s", u"second"},        {u"millisecond", u"millisecond"},
    {u"ms", u"millisecond"},
};

const char16_t* CanonicalDatePart(QStringView word)
{
    for (const DatePart& part : kDateParts) {
        if (EqualsCi(word, QStringView(part.word)))
            return part.canonical;
    }
    return nullptr;
}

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
};

bool IsNumericType(SqlValueType t)
{
    return t == SqlValueType::Integer || t == SqlValueType::BigInt || t == SqlValueType::Decimal ||
           t == SqlValueType::Float || t == SqlValueType::Bit;
}

// SQL Server's data type precedence: the operand of lower rank is converted.
int TypeRank(SqlValueType t)
{
    switch (t) {
    case SqlValueType::Date:
        return 7;
    case SqlValueType::Float:
        return 6;
    case SqlValueType::Decimal:
        return 5;
    case SqlValueType::BigInt:
        return 4;
    case SqlValueType::Integer:
        return 3;
    case SqlValueType::Bit:
        return 2;
    case SqlValueType::Text:
        return 1;
    case SqlValueType::Binary:
        return 0;
    case SqlValueType::Unknown:
        break;
    }
    return -1;
}

SqlValueType Higher(SqlValueType a, SqlValueType b)
{
    return TypeRank(b) > TypeRank(a) ? b : a;
}

SqlValueType NumberLiteralType(QStringView text)
{
    if (text.contains(u'e') || text.contains(u'E'))
        return SqlValueType::Float;
    if (text.contains(u'.'))
        return SqlValueType::Decimal;
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    return ok && n <= std::numeric_limits<qint32>::max() ? SqlValueType::Integer : SqlValueType::Decimal;
}

QString TypeWord(SqlValueType t)
{
    switch (t) {
    case SqlValueType::Text:
        return u"metin"_s;
    case SqlValueType::Date:
        return u"tarih"_s;
    case SqlValueType::Binary:
        return u"ikili veri"_s;
    case SqlValueType::Unknown:
        return u"?"_s;
    default:
        return u"sayı"_s;
    }
}

struct ColumnInfo
{
    QString name;
    bool identity = false;
    QString seed = u"1"_s;
    QString increment = u"1"_s;
    bool primaryKey = false;
};

// Rewrites one SQL text for one backend. The tokens are grouped into a tree by their
// parentheses; each statement kind reshapes its tree, then every level is rewritten.
class Rewriter
{
public:
    Rewriter(const QString& sql, SqlBackend backend, const QString& currentDatabase, SqlColumnTypes* types)
        : mSql(sql), mBackend(backend), mPg(backend == SqlBackend::Postgres), mCurrentDb(currentDatabase),
          mTypes(types)
    {}

    RewrittenSql Run();

private:
    [[noreturn]] void Fail(const QString& construct) const
    {
        throw EDatabaseError(EDatabaseError::Kind::Rewrite,
                             u"SQL ifadesi dönüştürülemedi: %1 (%2)"_s.arg(construct, BackendName(mBackend)),
                             {}, mSql);
    }

    Node FromToken(const SqlToken& token) const;
    void Build(const std::vector<SqlToken>& tokens, size_t& pos, Nodes& out, bool inGroup) const;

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
    QString TurkishCollation() const
    {
        return QString::fromLatin1(mPg ? kTurkishCollationPostgres : kTurkishCollationSqlite);
    }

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
    void RewriteConvert(Node& name, Node& group);
    bool ConvertedDate(const MappedType& mapped) const;
    void CastBack(Node& name, Nodes& c, const QString& type);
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
    SqlValueType FoldRun(Nodes& nodes, std::vector<Operand>& operands, const std::vector<size_t>& ops, bool typed);
    Operand Describe(const Nodes& nodes, size_t begin, size_t end) const;
    SqlValueType CaseType(const Nodes& nodes, size_t begin, size_t end) const;
    Nodes ToNumber(Nodes operand, SqlValueType target) const;
    Nodes ToType(Nodes operand, SqlValueType from, SqlValueType target, const QString& construct);
    void TypeNullFunction(Node& name, Nodes& args, bool isNull);
    size_t IntegerAggregate(Nodes& nodes, size_t i, bool average);
    void ApplyDateLiterals(Nodes& nodes) const;
    void DateLiteral(Node& n) const;
    void InsertDateLiterals(Nodes& nodes, size_t insert);
    void TrimStoredText(Nodes& nodes);
    size_t StoredTextValue(Nodes& nodes, size_t begin, size_t end) const;
    QList<SqlColumnType> TargetColumns(const Nodes& nodes, size_t name, size_t& end) const;
    void ApplyNonUnicodeLike(Nodes& nodes) const;
    int TextColumnSize(const Nodes& nodes, size_t begin, size_t end) const;
    void CutToColumnLength(Nodes& args) const;
    void TrimComparedExpressions(Nodes& nodes) const;

    // Types of the tables the statement names.
    void CollectScope(const Nodes& nodes);
    size_t ScopeItem(const Nodes& nodes, size_t j);
    const QList<SqlColumnType>& TableTypes(const QString& table) const;
    SqlValueType ColumnType(const QString& qualifier, const QString& column) const;
    void ApplyLike(Nodes& nodes) const;
    void ApplyTextCollation(Nodes& nodes) const;
    void TrimComparedLiterals(Nodes& nodes) const;
    void ApplyTop(Nodes& nodes) const;
    void ApplyOffsetFetch(Nodes& nodes) const;

    const QString& mSql;
    SqlBackend mBackend;
    bool mPg;
    QString mCurrentDb;
    SqlColumnTypes* mTypes;
    std::vector<ScopeTable> mScope;
    mutable QHash<QString, QList<SqlColumnType>> mTableTypes;
    RewrittenSql mResult;
    // Off for table and index definitions: the checks are calls the stored schema must
    // not depend on.
    bool mArithmeticChecks = true;
};

// ---------------------------------------------------------------------------------------
// Tree

Node Rewriter::FromToken(const SqlToken& token) const
{
    Node n;
    n.space = token.spaceBefore;
    n.lineStart = token.lineStart;
    n.view = QStringView(mSql).mid(token.start, token.length);
    switch (token.kind) {
    case SqlTokenKind::Identifier:
        n.kind = NodeKind::Identifier;
        n.kw = KeywordOf(n.view);
        break;
    case SqlTokenKind::Bracketed:
        n.kind = NodeKind::Bracketed;
        break;
    case SqlTokenKind::Quoted:
        n.kind = NodeKind::Quoted;
        break;
    case SqlTokenKind::String:
        n.kind = NodeKind::String;
        break;
    case SqlTokenKind::NString:
        n.kind = NodeKind::NString;
        break;
    case SqlTokenKind::Number:
        n.kind = NodeKind::Number;
        break;
    case SqlTokenKind::Parameter:
        n.kind = NodeKind::Parameter;
        break;
    case SqlTokenKind::Variable:
        n.kind = NodeKind::Variable;
        break;
    case SqlTokenKind::Comma:
        n.kind = NodeKind::Comma;
        break;
    case SqlTokenKind::Dot:
        n.kind = NodeKind::Dot;
        break;
    default:
        n.kind = NodeKind::Operator;
        break;
    }
    return n;
}

void Rewriter::Build(const std::vector<SqlToken>& tokens, size_t& pos, Nodes& out, bool inGroup) const
{
    while (pos < tokens.size()) {
        const SqlToken& t = tokens[pos];
        switch (t.kind) {
        case SqlTokenKind::OpenParen: {
            ++pos;
            Node group = MakeGroup({}, t.spaceBefore);
            group.lineStart = t.lineStart;
            Build(tokens, pos, group.children, true);
            out.push_back(std::move(group));
            break;
        }
        case SqlTokenKind::CloseParen:
            if (!inGroup)
                Fail(u"fazladan )"_s);
            ++pos;
            return;
        case SqlTokenKind::Semicolon:
            if (inGroup)
                Fail(u"parantez içinde ;"_s);
            ++pos;
            return;
        default:
            out.push_back(FromToken(t));
            ++pos;
            break;
        }
    }
    if (inGroup)
        Fail(u"kapanmamış parantez"_s);
}

RewrittenSql Rewriter::Run()
{
    std::vector<SqlToken> tokens;
    tokens.reserve(size_t(mSql.size() / 4 + 8));
    QString error;
    if (!SqlTokenizer::Tokenize(mSql, tokens, error))
        Fail(error);
    size_t pos = 0;
    while (pos < tokens.size()) {
        Nodes statement;
        statement.reserve(32);
        Build(tokens, pos, statement, false);
        if (!statement.empty())
            Statement(statement);
    }
    if (mResult.columnChange && !mResult.statements.isEmpty())
        Fail(u"ALTER COLUMN başka ifadelerle birlikte"_s);
    return std::move(mResult);
}

// ---------------------------------------------------------------------------------------
// Output

bool IsWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'#' || c == u'$' || c == u'@';
}

void EmitNodes(const Nodes& nodes, QString& out)
{
    for (const Node& n : nodes) {
        const QChar first = n.kind == NodeKind::Group ? QChar(u'(') : n.Text().front();
        if (!out.isEmpty()) {
            const QChar last = out.back();
            if (last != u'(' && last != u' ') {
                const bool glued = IsWordChar(last) && (IsWordChar(first) || first == u'\'' ||
                                                        first == u'"' || first == u':' || first == u'?');
                const bool comment = (last == u'-' && first == u'-') || (last == u'/' && first == u'*');
                if (n.space || glued || comment)
                    out += u' ';
            }
        }
        if (n.kind == NodeKind::Group) {
            out += u'(';
            EmitNodes(n.children, out);
            if (out.back() == u' ')
                out.chop(1);
            out += u')';
        } else {
            out += n.Text();
        }
    }
}

QString Rewriter::Emit(const Nodes& nodes) const
{
    QString out;
    out.reserve(mSql.size() + 64);
    EmitNodes(nodes, out);
    return out;
}

// Positions of the compared placeholders among all placeholders, in text order.
void ComparedParameters(const Nodes& nodes, QStringList& names, QList<int>& compared)
{
    for (const Node& n : nodes) {
        if (n.kind == NodeKind::Group) {
            ComparedParameters(n.children, names, compared);
        } else if (n.kind == NodeKind::Parameter) {
            if (n.compared)
                compared.append(int(names.size()));
            names.append(n.Text().toString());
        }
    }
}

void Rewriter::Finish(Nodes& nodes)
{
    RewriteLevel(nodes);
    QStringList names;
    QList<int> compared;
    ComparedParameters(nodes, names, compared);
    // A repeated name makes positions ambiguous.
    for (const QString& name : std::as_const(names)) {
        if (name != u"?" && names.count(name) > 1)
            compared.clear();
    }
    mResult.comparedParameters = compared;
    Add(Emit(nodes));
}

// ---------------------------------------------------------------------------------------
// Names

QString Rewriter::MapName(QStringView raw) const
{
    if (IsPlainIdentifier(raw)) {
        const bool reserved = mPg ? PostgresReserved().Find(raw) != 0 : IsSqliteKeyword(raw);
        if (!reserved)
            return raw.toString();
    }
    QString quoted;
    quoted.reserve(raw.size() + 2);
    quoted += u'"';
    for (QChar c : raw) {
        // PostgreSQL folds unquoted names to lower case (ASCII letters only); quoted
        // names must match the folded spelling.
        if (mPg && c.unicode() >= u'A' && c.unicode() <= u'Z')
            c = QChar(c.unicode() + 32);
        if (c == u'"')
            quoted += u'"';
        quoted += c;
    }
    quoted += u'"';
    return quoted;
}

void Rewriter::MapBracketed(Node& n) const
{
    n.kw = Kw::None;
    const QStringView inner = n.Text().mid(1, n.Text().size() - 2);
    if (n.own.isNull() && IsPlainIdentifier(inner) &&
        !(mPg ? PostgresReserved().Find(inner) != 0 : IsSqliteKeyword(inner))) {
        n.kind = NodeKind::Identifier;
        n.view = inner;
        return;
    }
    const QString mapped = MapName(RawName(n));
    n.kind = mapped.front() == u'"' ? NodeKind::Quoted : NodeKind::Identifier;
    n.SetText(mapped);
}

ObjectName Rewriter::ParseObjectName(const Nodes& nodes, size_t i) const
{
    ObjectName name;
    if (i >= nodes.size() || !IsNamePart(nodes[i]))
        Fail(u"nesne adı bekleniyordu"_s);
    name.parts.append(RawName(nodes[i]));
    size_t j = i + 1;
    while (j < nodes.size() && nodes[j].kind == NodeKind::Dot) {
        if (j + 1 < nodes.size() && IsNamePart(nodes[j + 1])) {
            name.parts.append(RawName(nodes[j + 1]));
            j += 2;
        } else if (j + 1 < nodes.size() && nodes[j + 1].kind == NodeKind::Dot) {
            name.parts.append(QString());
            ++j;
        } else {
            break;
        }
    }
    name.end = j;
    return name;
}

void Rewriter::CheckCatalogue(const QStringList& parts) const
{
    const QString joined = parts.join(u'.');
    for (qsizetype k = 0; k < parts.size(); ++k) {
        const QString& p = parts[k];
        const Kw kw = KeywordOf(p);
        if (IsCatalogueName(kw))
            Fail(joined);
        if (k + 1 < parts.size() && EqualsCi(p, u"sys"))
            Fail(joined);
    }
    if (parts.size() >= 3) {
        const QString& db = parts[0];
        if (EqualsCi(db, u"master") || EqualsCi(db, u"msdb") || EqualsCi(db, u"tempdb") ||
            EqualsCi(db, u"model"))
            Fail(joined);
    }
}

void Rewriter::NoteDatabase(const QString& db)
{
    const QString upper = db.toUpper();
    if (!mResult.databases.contains(upper))
        mResult.databases.append(upper);
}

TableRef Rewriter::ResolveTable(const ObjectName& name)
{
    CheckCatalogue(name.parts);
    const QStringList& p = name.parts;
    TableRef ref;
    if (p.last().startsWith(u'#'))
        Fail(u"geçici tablo (%1)"_s.arg(p.last()));
    switch (p.size()) {
    case 1:
        ref.table = p[0];
        break;
    case 2:
        ref.table = p[1];
        if (!EqualsCi(p[0], u"dbo") && !p[0].isEmpty())
            ref.db = p[0];
        break;
    case 3:
        if (!p[1].isEmpty() && !EqualsCi(p[1], u"dbo"))
            Fail(p.join(u'.'));
        ref.table = p[2];
        if (!IsCurrentDatabase(p[0])) {
            ref.db = p[0].toUpper();
            NoteDatabase(ref.db);
        }
        break;
    default:
        Fail(p.join(u'.'));
    }
    if (ref.table.isEmpty())
        Fail(p.join(u'.'));
    return ref;
}

QString Rewriter::TableSql(const TableRef& ref) const
{
    return QualifiedSql(ref, ref.table);
}

QString Rewriter::QualifiedSql(const TableRef& ref, const QString& object) const
{
    if (ref.db.isEmpty())
        return MapName(object);
    return MapName(ref.db) + u'.' + MapName(object);
}

// A name part as written, without its delimiters (escapes left in: only used to compare).
QStringView PartView(const Node& n)
{
    const QStringView t = n.Text();
    return n.kind == NodeKind::Identifier ? t : t.mid(1, t.size() - 2);
}

size_t Rewriter::RewriteMultipart(Nodes& nodes, size_t i)
{
    constexpr size_t kEmpty = size_t(-1);
    QVarLengthArray<size_t, 4> partNode;
    partNode.append(i);
    size_t j = i + 1;
    while (j < nodes.size() && nodes[j].kind == NodeKind::Dot) {
        if (j + 1 < nodes.size() && IsNamePart(nodes[j + 1])) {
            partNode.append(j + 1);
            j += 2;
        } else if (j + 1 < nodes.size() && nodes[j + 1].kind == NodeKind::Dot) {
            partNode.append(kEmpty);
            ++j;
        } else {
            break;
        }
    }
    const size_t end = j;
    const qsizetype count = partNode.size();
    if (count == 1) {
        if (nodes[i].kind == NodeKind::Bracketed)
            MapBracketed(nodes[i]);
        return i;
    }
    auto part = [&](qsizetype k) {
        return partNode[k] == kEmpty ? QStringView() : PartView(nodes[partNode[k]]);
    };
    auto fail = [&](const QString& prefix) {
        QStringList raw;
        for (qsizetype k = 0; k < count; ++k)
            raw.append(partNode[k] == kEmpty ? QString() : RawName(nodes[partNode[k]]));
        Fail(prefix.isEmpty() ? raw.join(u'.') : prefix.arg(raw.join(u'.')));
    };

    for (qsizetype k = 0; k < count; ++k) {
        const QStringView p = part(k);
        if (p.isEmpty()) {
            if (!(count >= 3 && k == 1))
                fail({});
            continue;
        }
        if (IsCatalogueName(KeywordOf(p)) || (k + 1 < count && EqualsCi(p, u"sys")))
            fail({});
    }
    const QStringView first = part(0);
    if (count >= 3 && (EqualsCi(first, u"master") || EqualsCi(first, u"msdb") || EqualsCi(first, u"tempdb") ||
                       EqualsCi(first, u"model")))
        fail({});

    // Which parts survive, and the database qualifier in front of them.
    QString db;
    qsizetype keepFrom = 0;
    if (count == 2) {
        keepFrom = EqualsCi(first, u"dbo") ? 1 : 0;
    } else if (count <= 4) {
        const bool schemaDbo = part(1).isEmpty() || EqualsCi(part(1), u"dbo");
        if (EqualsCi(first, u"dbo")) {
            keepFrom = 1;
        } else if (schemaDbo) {
            keepFrom = 2;
            if (!IsCurrentDatabase(first.toString())) {
                db = RawName(nodes[i]).toUpper();
                NoteDatabase(db);
            }
        } else if (count == 4 && (part(2).isEmpty() || EqualsCi(part(2), u"dbo"))) {
            fail(u"bağlı sunucu (%1)"_s);
        }
    } else {
        fail({});
    }

    for (qsizetype k = keepFrom; k < count; ++k) {
        if (partNode[k] == kEmpty)
            fail({});
    }
    if (keepFrom == 0) {
        // Nothing dropped: map the bracketed parts where they stand.
        for (qsizetype k = 0; k < count; ++k) {
            if (nodes[partNode[k]].kind == NodeKind::Bracketed)
                MapBracketed(nodes[partNode[k]]);
        }
        return end - 1;
    }

    Nodes out;
    out.reserve(size_t(2 * (count - keepFrom) + 2));
    const bool space = nodes[i].space;
    const bool lineStart = nodes[i].lineStart;
    if (!db.isEmpty()) {
        out.push_back(MakeNode(NodeKind::Identifier, MapName(db), space));
        out.push_back(MakeNode(NodeKind::Dot, u"."_s, false));
    }
    for (qsizetype k = keepFrom; k < count; ++k) {
        if (k > keepFrom)
            out.push_back(MakeNode(NodeKind::Dot, u"."_s, false));
        Node n = std::move(nodes[partNode[k]]);
        if (n.kind == NodeKind::Bracketed)
            MapBracketed(n);
        n.space = out.empty() ? space : false;
        if (out.empty())
            n.lineStart = lineStart;
        out.push_back(std::move(n));
    }
    const size_t outCount = out.size();
    nodes.erase(nodes.begin() + qsizetype(i), nodes.begin() + qsizetype(end));
    nodes.insert(nodes.begin() + qsizetype(i), std::make_move_iterator(out.begin()),
                 std::make_move_iterator(out.end()));
    return i + outCount - 1;
}

// ---------------------------------------------------------------------------------------
// Types

std::optional<TypeSpec> Rewriter::ParseType(const Nodes& nodes, size_t i, size_t& end) const
{
    if (i >= nodes.size() || !(nodes[i].kind == NodeKind::Identifier || nodes[i].kind == NodeKind::Bracketed))
        return std::nullopt;
    TypeSpec parsed;
    QString written = RawName(nodes[i]);
    size_t j = i + 1;
    if (EqualsCi(written, u"DOUBLE") && j < nodes.size() && nodes[j].kind == NodeKind::Identifier &&
        EqualsCi(nodes[j].Text(), u"PRECISION")) {
        written += u" PRECISION"_s;
        ++j;
    }
    parsed.name = written.toUpper();
    if (IsGroupAt(nodes, j)) {
        QString args;
        for (const Node& c : nodes[j].children) {
            if (c.kind == NodeKind::Group)
                return std::nullopt;
            args += c.Text();
        }
        parsed.args = args.toUpper();
        written += u'(' + args + u')';
        ++j;
    }
    parsed.written = written;
    end = j;
    return parsed;
}

QString Rewriter::Collation(QStringView sqlServerName) const
{
    // Binary and case-sensitive collations compare exactly; everything else is the
    // Turkish case-insensitive one.
    if (sqlServerName.contains(u"_BIN", Qt::CaseInsensitive) ||
        sqlServerName.contains(u"_CS", Qt::CaseInsensitive))
        return mPg ? u"\"C\""_s : u"BINARY"_s;
    return TurkishCollation();
}

MappedType Rewriter::MapType(const TypeSpec& type, TypeUse use) const
{
    const QString& n = type.name;
    const QString& a = type.args;
    const bool max = a == u"MAX";
    const bool column = use == TypeUse::Column;
    MappedType m;
    auto is = [&](std::initializer_list<const char16_t*> names) {
        for (const char16_t* name : names) {
            if (n == QStringView(name))
                return true;
        }
        return false;
    };

    if (is({u"TIMESTAMP", u"ROWVERSION", u"SQL_VARIANT", u"HIERARCHYID", u"GEOGRAPHY", u"GEOMETRY",
            u"CURSOR"}))
        Fail(u"%1 türü"_s.arg(n));

    if (is({u"CHAR", u"NCHAR", u"VARCHAR", u"NVARCHAR", u"TEXT", u"NTEXT", u"SYSNAME", u"XML"})) {
        m.cls = TypeClass::Char;
        m.collatable = column;
        const bool fixed = is({u"CHAR", u"NCHAR"});
        const bool varying = is({u"VARCHAR", u"NVARCHAR"});
        if (mPg) {
            const QString length = a.isEmpty() ? (column ? u"1"_s : u"30"_s) : a;
            if (fixed)
                m.sql = u"char(%1)"_s.arg(length);
            else if (varying)
                m.sql = max ? u"text"_s : u"varchar(%1)"_s.arg(length);
            else if (n == u"SYSNAME")
                m.sql = u"varchar(128)"_s;
            else
                m.sql = u"text"_s;
        } else {
            if (n == u"SYSNAME")
                m.sql = u"NVARCHAR(128)"_s;
            else if (n == u"XML")
                m.sql = column ? u"NTEXT"_s : u"TEXT"_s;
            else if (max)
                // SQLite takes only numbers as sizes; -1 is how SQL Server reports MAX.
                m.sql = column ? type.written.left(type.written.indexOf(u'(')) + u"(-1)"_s : u"TEXT"_s;
            else
                m.sql = type.written;
        }
        return m;
    }
    if (n == u"UNIQUEIDENTIFIER") {
        m.cls = TypeClass::Guid;
        m.collatable = column;
        m.sql = mPg ? u"varchar(38)"_s : (column ? type.written : u"VARCHAR(38)"_s);
        return m;
    }
    if (is({u"DATETIME", u"SMALLDATETIME", u"DATETIME2", u"DATE", u"TIME", u"DATETIMEOFFSET"})) {
        m.cls = TypeClass::Date;
        if (!mPg)
            m.sql = type.written;
        else if (n == u"DATE")
            m.sql = u"date"_s;
        else if (n == u"TIME")
            m.sql = u"time"_s;
        else if (n == u"DATETIMEOFFSET")
            m.sql = u"timestamptz"_s;
        else
            m.sql = u"timestamp"_s;
        return m;
    }
    if (is({u"BIT", u"TINYINT", u"SMALLINT", u"INT", u"INTEGER", u"BIGINT"})) {
        m.cls = TypeClass::Numeric;
        if (is({u"BIT", u"TINYINT"}))
            m.sql = mPg ? u"smallint"_s : (n == u"BIT" ? u"SMALLINT"_s : type.written);
        else
            m.sql = mPg ? n.toLower() : type.written;
        return m;
    }
    if (is({u"FLOAT", u"REAL", u"DOUBLE PRECISION", u"MONEY", u"SMALLMONEY", u"DECIMAL", u"NUMERIC",
            u"DEC"})) {
        m.cls = TypeClass::Numeric;
        if (!mPg) {
            m.sql = type.written;
        } else if (n == u"FLOAT") {
            m.sql = !a.isEmpty() && a.toInt() <= 24 ? u"real"_s : u"double precision"_s;
        } else if (n == u"REAL") {
            m.sql = u"real"_s;
        } else if (n == u"DOUBLE PRECISION") {
            m.sql = u"double precision"_s;
        } else if (n == u"MONEY") {
            m.sql = u"numeric(19,4)"_s;
        } else if (n == u"SMALLMONEY") {
            m.sql = u"numeric(10,4)"_s;
        } else {
            m.sql = a.isEmpty() ? u"numeric(18,0)"_s : u"numeric(%1)"_s.arg(a);
        }
        return m;
    }
    if (is({u"IMAGE", u"VARBINARY", u"BINARY"})) {
        m.cls = TypeClass::Binary;
        if (mPg)
            m.sql = u"bytea"_s;
        else if (n == u"IMAGE" || max || !column)
            m.sql = u"BLOB"_s;
        else
            m.sql = type.written;
        return m;
    }
    m.sql = type.written;
    return m;
}

// ---------------------------------------------------------------------------------------
// Statements

void Rewriter::Statement(Nodes& nodes)
{
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i].kw == Kw::kGO && (nodes[i].lineStart || i == 0))
            Fail(u"GO"_s);
    }
    mScope.clear();
    if (mTypes)
        CollectScope(nodes);
    const Node& first = nodes.front();
    if (first.kw == Kw::kCREATE || first.kw == Kw::kALTER || first.kw == Kw::kDROP)
        mResult.changesSchema = true;
    switch (first.kw) {
    case Kw::kDECLARE:
    case Kw::kEXEC:
    case Kw::kEXECUTE:
    case Kw::kSET:
    case Kw::kPRINT:
    case Kw::kRAISERROR:
    case Kw::kWHILE:
    case Kw::kRETURN:
    case Kw::kUSE:
    case Kw::kDBCC:
    case Kw::kWAITFOR:
    case Kw::kMERGE:
    case Kw::kGOTO:
    case Kw::kBREAK:
    case Kw::kCONTINUE:
    case Kw::kBACKUP:
    case Kw::kRESTORE:
    case Kw::kGRANT:
    case Kw::kREVOKE:
    case Kw::kDENY:
    case Kw::kDEALLOCATE:
    case Kw::kELSE:
    case Kw::kSAVE:
    case Kw::kSP_EXECUTESQL:
        Fail(first.Text().toString().toUpper());
    case Kw::kBEGIN:
        if ((At(nodes, 1, Kw::kTRAN) || At(nodes, 1, Kw::kTRANSACTION)) && nodes.size() <= 3) {
            Add(u"BEGIN"_s);
            return;
        }
        Fail(u"BEGIN ... END"_s);
    case Kw::kCOMMIT:
    case Kw::kROLLBACK:
        if (nodes.size() == 1 ||
            ((At(nodes, 1, Kw::kTRAN) || At(nodes, 1, Kw::kTRANSACTION) || At(nodes, 1, Kw::kWORK)) &&
             nodes.size() <= 3)) {
            Add(first.kw == Kw::kCOMMIT ? u"COMMIT"_s : u"ROLLBACK"_s);
            return;
        }
        Fail(first.Text().toString().toUpper());
    case Kw::kIF:
        IfStatement(nodes);
        return;
    case Kw::kSELECT:
        SelectStatement(nodes);
        return;
    case Kw::kCREATE:
        mArithmeticChecks = false;
        CreateStatement(nodes);
        return;
    case Kw::kALTER:
        mArithmeticChecks = false;
        if (!At(nodes, 1, Kw::kTABLE))
            Fail(u"ALTER %1"_s.arg(nodes.size() > 1 ? nodes[1].Text().toString().toUpper() : QString()));
        AlterTable(nodes);
        return;
    case Kw::kDROP:
        DropStatement(nodes);
        return;
    case Kw::kINSERT:
    case Kw::kUPDATE:
    case Kw::kDELETE:
    case Kw::kTRUNCATE:
        DmlStatement(nodes);
        return;
    default:
        Finish(nodes);
        return;
    }
}

void Rewriter::IfStatement(Nodes& nodes)
{
    // IF <condition> INSERT INTO t [(columns)] VALUES (...) | SELECT ...
    // becomes one INSERT ... SELECT guarded by the condition.
    size_t insert = 1;
    while (insert < nodes.size() && nodes[insert].kw != Kw::kINSERT) {
        if (nodes[insert].kw == Kw::kBEGIN || nodes[insert].kw == Kw::kELSE)
            Fail(u"IF ... %1"_s.arg(nodes[insert].Text().toString().toUpper()));
        ++insert;
    }
    if (insert == 1 || insert >= nodes.size())
        Fail(u"IF"_s);
    InsertDateLiterals(nodes, insert);
    for (size_t k = insert; k < nodes.size(); ++k) {
        if (nodes[k].kw == Kw::kELSE)
            Fail(u"IF ... ELSE"_s);
    }
    Nodes condition(std::make_move_iterator(nodes.begin() + 1),
                    std::make_move_iterator(nodes.begin() + qsizetype(insert)));
    condition.front().space = true;

    size_t k = insert + 1;
    if (At(nodes, k, Kw::kINTO))
        ++k;
    const ObjectName target = ParseObjectName(nodes, k);
    size_t body = target.end;
    if (IsGroupAt(nodes, body))
        ++body;

    Nodes out;
    out.push_back(MakeKw(Kw::kINSERT, false));
    out.push_back(MakeKw(Kw::kINTO, true));
    for (size_t j = k; j < body; ++j)
        out.push_back(std::move(nodes[j]));
    out[2].space = true;

    if (At(nodes, body, Kw::kVALUES)) {
        if (body + 2 != nodes.size() || !IsGroupAt(nodes, body + 1))
            Fail(u"IF ... INSERT ... VALUES (...), (...)"_s);
        out.push_back(MakeKw(Kw::kSELECT, true));
        Nodes& row = nodes[body + 1].children;
        if (!row.empty())
            row.front().space = true;
        for (Node& value : row)
            out.push_back(std::move(value));
    } else if (At(nodes, body, Kw::kSELECT)) {
        Nodes select(std::make_move_iterator(nodes.begin() + qsizetype(body)),
                     std::make_move_iterator(nodes.end()));
        out.push_back(MakeRaw(u"SELECT * FROM"_s, true));
        out.push_back(MakeGroup(std::move(select), true));
        out.push_back(MakeRaw(u"AS kx_if"_s, true));
    } else {
        Fail(u"IF ... INSERT"_s);
    }
    out.push_back(MakeKw(Kw::kWHERE, true));
    for (Node& c : condition)
        out.push_back(std::move(c));
    Finish(out);
}

void Rewriter::SelectStatement(Nodes& nodes)
{
    // SELECT columns INTO t FROM ... becomes CREATE TABLE t AS SELECT columns FROM ...
    size_t into = 0;
    for (size_t i = 1; i < nodes.size(); ++i) {
        if (nodes[i].kw == Kw::kFROM || nodes[i].kw == Kw::kUNION)
            break;
        if (nodes[i].kw == Kw::kINTO) {
            into = i;
            break;
        }
    }
    if (into == 0) {
        Finish(nodes);
        return;
    }
    mResult.changesSchema = true;
    const ObjectName target = ParseObjectName(nodes, into + 1);
    if (target.parts.last().startsWith(u'#'))
        Fail(u"geçici tablo (%1)"_s.arg(target.parts.last()));
    {
        // CREATE TABLE ... AS gives SQLite's columns the binary collation and PostgreSQL's
        // that of their expression, which for a literal is not the Turkish one.
        const TableRef ref = ResolveTable(target);
        mResult.collateTable = mPg ? TableSql(ref) : ref.db.isEmpty() ? ref.table : ref.db + u'.' + ref.table;
    }
    Nodes out;
    out.push_back(MakeKw(Kw::kCREATE, false));
    out.push_back(MakeKw(Kw::kTABLE, true));
    for (size_t j = into + 1; j < target.end; ++j)
        out.push_back(nodes[j]);
    out[2].space = true;
    out.push_back(MakeKw(Kw::kAS, true));
    for (size_t j = 0; j < into; ++j)
        out.push_back(std::move(nodes[j]));
    out[3 + (target.end - into - 1)].space = true;
    for (size_t j = target.end; j < nodes.size(); ++j)
        out.push_back(std::move(nodes[j]));
    Finish(out);
}

void Rewriter::CreateStatement(Nodes& nodes)
{
    size_t k = 1;
    if (At(nodes, k, Kw::kUNIQUE))
        ++k;
    if (At(nodes, k, Kw::kCLUSTERED) || At(nodes, k, Kw::kNONCLUSTERED))
        ++k;
    if (At(nodes, k, Kw::kINDEX)) {
        CreateIndex(nodes);
        return;
    }
    if (At(nodes, 1, Kw::kTABLE)) {
        CreateTable(nodes);
        return;
    }
    if (At(nodes, 1, Kw::kVIEW)) {
        Finish(nodes);
        return;
    }
    Fail(u"CREATE %1"_s.arg(nodes.size() > 1 ? nodes[1].Text().toString().toUpper() : QString()));
}

QString Rewriter::IdentityTrigger(const TableRef& ref, const ColumnInfo& info) const
{
    const QString table = MapName(ref.table);
    const QString column = MapName(info.name);
    const QString trigger = QualifiedSql(ref, ref.table + u'_' + info.name + u"_identity"_s);
    bool seedOk = false, incrementOk = false;
    const qlonglong seed = info.seed.toLongLong(&seedOk);
    const qlonglong increment = info.increment.toLongLong(&incrementOk);
    if (!seedOk || !incrementOk)
        Fail(u"IDENTITY(%1,%2)"_s.arg(info.seed, info.increment));
    return u"CREATE TRIGGER %1 AFTER INSERT ON %2 FOR EACH ROW WHEN NEW.%3 IS NULL BEGIN UPDATE %2 SET %3 = "
           u"(SELECT COALESCE(MAX(%3), %4) + %5 FROM %2) WHERE rowid = NEW.rowid; END"_s.arg(
               trigger, table, column, QString::number(seed - increment), QString::number(increment));
}

std::vector<Nodes> SplitTopLevel(Nodes&& nodes, size_t begin)
{
    std::vector<Nodes> items(1);
    for (size_t i = begin; i < nodes.size(); ++i) {
        if (nodes[i].kind == NodeKind::Comma) {
            items.emplace_back();
            continue;
        }
        items.back().push_back(std::move(nodes[i]));
    }
    if (items.size() == 1 && items.front().empty())
        items.clear();
    return items;
}

bool IsConstraintStart(const Nodes& item)
{
    return !item.empty() &&
           (item[0].kw == Kw::kCONSTRAINT || item[0].kw == Kw::kPRIMARY || item[0].kw == Kw::kUNIQUE ||
            item[0].kw == Kw::kFOREIGN || item[0].kw == Kw::kCHECK);
}

// The key columns of a PRIMARY KEY or UNIQUE table constraint, or null.
const Node* KeyGroup(const Nodes& item)
{
    for (size_t i = 0; i < item.size(); ++i) {
        if (item[i].kw == Kw::kFOREIGN || item[i].kw == Kw::kCHECK || item[i].kw == Kw::kDEFAULT)
            return nullptr;
        if (item[i].kind == NodeKind::Group)
            return &item[i];
    }
    return nullptr;
}

void Rewriter::DefaultExpression(Nodes& item, size_t i)
{
    // i is just past DEFAULT. SQLite needs parentheses around calls and has no
    // getdate() of its own for a default.
    if (i >= item.size())
        Fail(u"DEFAULT"_s);
    // The stored form, with milliseconds, in the terminal's time zone.
    const QString now = u"strftime('%Y-%m-%d %H:%M:%f','now','localtime')"_s;
    Node& n = item[i];
    if (n.kw == Kw::kCURRENT_TIMESTAMP || (n.kw == Kw::kGETDATE && IsGroupAt(item, i + 1))) {
        if (mPg)
            return;
        const bool call = n.kw == Kw::kGETDATE;
        Node group = MakeGroup({MakeRaw(now, false)}, n.space);
        item.erase(item.begin() + qsizetype(i), item.begin() + qsizetype(i + (call ? 2 : 1)));
        item.insert(item.begin() + qsizetype(i), std::move(group));
        return;
    }
    if (n.kind == NodeKind::Identifier && n.kw != Kw::kNULL && IsGroupAt(item, i + 1)) {
        if (mPg)
            return;
        Node name = std::move(item[i]);
        Node args = std::move(item[i + 1]);
        const bool space = name.space;
        name.space = false;
        item.erase(item.begin() + qsizetype(i), item.begin() + qsizetype(i + 2));
        item.insert(item.begin() + qsizetype(i), MakeGroup({std::move(name), std::move(args)}, space));
        DefaultExpression(item, i);
        return;
    }
    if (n.kind == NodeKind::Group && !mPg) {
        // (getdate()) and ((getdate())) alike.
        Nodes& c = n.children;
        for (size_t k = 0; k < c.size(); ++k) {
            if (c[k].kind == NodeKind::Group) {
                Nodes inner{c[k]};
                DefaultExpression(inner, 0);
                c[k] = std::move(inner.front());
            } else if ((c[k].kw == Kw::kGETDATE && IsGroupAt(c, k + 1) && c[k + 1].children.empty()) ||
                       c[k].kw == Kw::kCURRENT_TIMESTAMP) {
                const bool call = c[k].kw == Kw::kGETDATE;
                const bool space = c[k].space;
                c.erase(c.begin() + qsizetype(k), c.begin() + qsizetype(k + (call ? 2 : 1)));
                c.insert(c.begin() + qsizetype(k), MakeRaw(now, space));
            }
        }
    }
}

Nodes Rewriter::ColumnDefinition(const Nodes& source, ColumnInfo& info, bool sqliteAutoIncrement)
{
    Nodes item = source;
    if (item.empty() || !IsNamePart(item[0]))
        Fail(u"sütun tanımı"_s);
    info.name = RawName(item[0]);
    if (At(item, 1, Kw::kAS))
        Fail(u"hesaplanan sütun (%1)"_s.arg(info.name));
    size_t typeEnd = 0;
    const std::optional<TypeSpec> type = ParseType(item, 1, typeEnd);
    if (!type)
        Fail(u"sütun türü (%1)"_s.arg(info.name));
    MappedType mapped = MapType(*type, TypeUse::Column);
    QString collation = mapped.collatable ? TurkishCollation() : QString();

    Nodes rest;
    for (size_t k = typeEnd; k < item.size();) {
        Node& c = item[k];
        switch (c.kw) {
        case Kw::kIDENTITY:
            info.identity = true;
            if (IsGroupAt(item, k + 1)) {
                const std::vector<Nodes> args = SplitTopLevel(Nodes(item[k + 1].children), 0);
                if (args.size() == 2 && args[0].size() == 1 && args[1].size() == 1) {
                    info.seed = args[0][0].Text().toString();
                    info.increment = args[1][0].Text().toString();
                }
                k += 2;
            } else {
                ++k;
            }
            if (mPg) {
                QString text = u"GENERATED BY DEFAULT AS IDENTITY"_s;
                if (info.seed != u"1" || info.increment != u"1")
                    text += u" (START WITH %1 INCREMENT BY %2)"_s.arg(info.seed, info.increment);
                rest.push_back(MakeRaw(text, true));
            }
            continue;
        case Kw::kCOLLATE:
            if (k + 1 >= item.size())
                Fail(u"COLLATE"_s);
            if (mapped.collatable)
                collation = Collation(RawName(item[k + 1]));
            k += 2;
            continue;
        case Kw::kCLUSTERED:
        case Kw::kNONCLUSTERED:
        case Kw::kROWGUIDCOL:
        case Kw::kSPARSE:
            ++k;
            continue;
        case Kw::kFILESTREAM:
            Fail(u"FILESTREAM"_s);
        case Kw::kNOT:
            if (At(item, k + 1, Kw::kFOR) && At(item, k + 2, Kw::kREPLICATION)) {
                k += 3;
                continue;
            }
            break;
        case Kw::kPRIMARY:
            if (!At(item, k + 1, Kw::kKEY))
                Fail(u"PRIMARY"_s);
            info.primaryKey = true;
            rest.push_back(std::move(c));
            rest.push_back(std::move(item[k + 1]));
            k += 2;
            while (At(item, k, Kw::kCLUSTERED) || At(item, k, Kw::kNONCLUSTERED) || At(item, k, Kw::kASC) ||
                   At(item, k, Kw::kDESC))
                ++k;
            continue;
        case Kw::kUNIQUE:
            rest.push_back(std::move(c));
            ++k;
            while (At(item, k, Kw::kCLUSTERED) || At(item, k, Kw::kNONCLUSTERED))
                ++k;
            continue;
        case Kw::kDEFAULT: {
            rest.push_back(std::move(c));
            Nodes tail(std::make_move_iterator(item.begin() + qsizetype(k + 1)),
                       std::make_move_iterator(item.end()));
            DefaultExpression(tail, 0);
            item.erase(item.begin() + qsizetype(k + 1), item.end());
            for (Node& t : tail)
                item.push_back(std::move(t));
            ++k;
            continue;
        }
        default:
            break;
        }
        rest.push_back(std::move(item[k]));
        ++k;
    }
    if (info.identity && mPg && (type->name == u"DECIMAL" || type->name == u"NUMERIC"))
        mapped.sql = u"bigint"_s;

    if (info.identity && !mPg) {
        // SQLite counts only through an INTEGER PRIMARY KEY (a rowid alias); any other
        // identity column is filled by a trigger, so it must accept NULL on insert.
        mapped.sql = u"INTEGER"_s;
        Nodes kept;
        for (size_t k = 0; k < rest.size(); ++k) {
            if (rest[k].kw == Kw::kNOT && k + 1 < rest.size() && rest[k + 1].kw == Kw::kNULL) {
                ++k;
                continue;
            }
            if (rest[k].kw == Kw::kNULL)
                continue;
            kept.push_back(std::move(rest[k]));
            if (kept.back().kw == Kw::kKEY && kept.size() >= 2 && kept[kept.size() - 2].kw == Kw::kPRIMARY)
                kept.push_back(MakeRaw(u"AUTOINCREMENT"_s, true));
        }
        rest = std::move(kept);
        if (sqliteAutoIncrement && !info.primaryKey) {
            rest.push_back(MakeRaw(u"PRIMARY KEY AUTOINCREMENT"_s, true));
            info.primaryKey = true;
        }
    }

    Nodes out;
    out.push_back(std::move(item[0]));
    QString typeSql = mapped.sql;
    if (!collation.isEmpty())
        typeSql += u" COLLATE "_s + collation;
    out.push_back(MakeRaw(typeSql, true));
    for (Node& r : rest)
        out.push_back(std::move(r));
    return out;
}

Nodes Rewriter::TableConstraint(const Nodes& source) const
{
    // Drops what only SQL Server knows: clustering, index options, file groups.
    Nodes out;
    bool keyList = false;
    for (size_t k = 0; k < source.size(); ++k) {
        const Node& c = source[k];
        if (c.kw == Kw::kCLUSTERED || c.kw == Kw::kNONCLUSTERED)
            continue;
        if (c.kw == Kw::kNOT && At(source, k + 1, Kw::kFOR) && At(source, k + 2, Kw::kREPLICATION)) {
            k += 2;
            continue;
        }
        if (c.kw == Kw::kWITH) {
            // WITH (PAD_INDEX = OFF, ...) or WITH FILLFACTOR = 90
            if (IsGroupAt(source, k + 1)) {
                ++k;
                continue;
            }
            while (k + 1 < source.size() && source[k + 1].kw != Kw::kON)
                ++k;
            continue;
        }
        if (c.kw == Kw::kON && k + 1 < source.size() && source[k + 1].kw != Kw::kDELETE &&
            source[k + 1].kw != Kw::kUPDATE) {
            ++k;
            continue;
        }
        if (c.kw == Kw::kPRIMARY || c.kw == Kw::kUNIQUE)
            keyList = true;
        if (c.kind == NodeKind::Group && keyList) {
            keyList = false;
            Node group = c;
            if (mPg) {
                // PostgreSQL takes no ordering in a key column list.
                Nodes columns;
                for (Node& col : group.children) {
                    if (col.kw != Kw::kASC && col.kw != Kw::kDESC)
                        columns.push_back(std::move(col));
                }
                group.children = std::move(columns);
            }
            out.push_back(std::move(group));
            continue;
        }
        out.push_back(c);
    }
    return out;
}

void Rewriter::CreateTable(Nodes& nodes)
{
    const ObjectName name = ParseObjectName(nodes, 2);
    const TableRef ref = ResolveTable(name);
    if (!IsGroupAt(nodes, name.end))
        Fail(u"CREATE TABLE"_s);
    Nodes& columns = nodes[name.end].children;
    std::vector<Nodes> items = SplitTopLevel(std::move(columns), 0);

    // On SQLite an identity column that is also the single-column primary key becomes
    // INTEGER PRIMARY KEY AUTOINCREMENT; its table constraint goes away.
    QString identityName;
    for (const Nodes& item : items) {
        if (!IsConstraintStart(item)) {
            for (const Node& n : item) {
                if (n.kw == Kw::kIDENTITY)
                    identityName = RawName(item[0]);
            }
        }
    }
    bool autoIncrementFromConstraint = false;
    if (!mPg && !identityName.isEmpty()) {
        for (auto it = items.begin(); it != items.end(); ++it) {
            if (!IsConstraintStart(*it))
                continue;
            bool primary = false;
            for (const Node& n : *it)
                primary = primary || n.kw == Kw::kPRIMARY;
            const Node* keys = primary ? KeyGroup(*it) : nullptr;
            if (!keys)
                continue;
            const std::vector<Nodes> keyColumns = SplitTopLevel(Nodes(keys->children), 0);
            if (keyColumns.size() == 1 && !keyColumns[0].empty() && IsNamePart(keyColumns[0][0]) &&
                EqualsCi(RawName(keyColumns[0][0]), identityName)) {
                items.erase(it);
                autoIncrementFromConstraint = true;
                break;
            }
        }
    }

    Nodes rebuilt;
    QStringList triggers;
    for (size_t k = 0; k < items.size(); ++k) {
        Nodes item;
        if (IsConstraintStart(items[k])) {
            item = TableConstraint(items[k]);
        } else {
            ColumnInfo info;
            const bool isIdentity =
                !identityName.isEmpty() && !items[k].empty() && EqualsCi(RawName(items[k][0]), identityName);
            item = ColumnDefinition(items[k], info, isIdentity && autoIncrementFromConstraint);
            if (info.identity && !mPg && !info.primaryKey)
                triggers.append(IdentityTrigger(ref, info));
            if (info.identity && !mPg && info.primaryKey) {
                // AUTOINCREMENT counts in ones from the last value in sqlite_sequence.
                if (info.increment != u"1")
                    Fail(u"IDENTITY(%1,%2) PRIMARY KEY"_s.arg(info.seed, info.increment));
                if (info.seed != u"1") {
                    bool ok = false;
                    const qlonglong seed = info.seed.toLongLong(&ok);
                    if (!ok)
                        Fail(u"IDENTITY(%1,%2)"_s.arg(info.seed, info.increment));
                    QString name = ref.table;
                    name.replace(u"'"_s, u"''"_s);
                    triggers.append(u"INSERT INTO %1 (name, seq) VALUES ('%2', %3)"_s.arg(
                        QualifiedSql(ref, u"sqlite_sequence"_s), name, QString::number(seed - 1)));
                }
            }
        }
        if (k > 0)
            rebuilt.push_back(MakeNode(NodeKind::Comma, u","_s, false));
        for (Node& n : item)
            rebuilt.push_back(std::move(n));
    }
    nodes[name.end].children = std::move(rebuilt);

    // ON [PRIMARY], TEXTIMAGE_ON [PRIMARY], WITH (...) after the column list.
    Nodes tail;
    for (size_t k = name.end + 1; k < nodes.size(); ++k) {
        if ((nodes[k].kw == Kw::kON || nodes[k].kw == Kw::kTEXTIMAGE_ON) && k + 1 < nodes.size()) {
            ++k;
            continue;
        }
        if (nodes[k].kw == Kw::kWITH && IsGroupAt(nodes, k + 1)) {
            ++k;
            continue;
        }
        Fail(u"CREATE TABLE ... %1"_s.arg(nodes[k].Text().toString()));
    }
    nodes.resize(name.end + 1);
    Finish(nodes);
    for (const QString& trigger : std::as_const(triggers))
        Add(trigger);
}

void Rewriter::CreateIndex(Nodes& nodes)
{
    // CREATE [UNIQUE] [CLUSTERED|NONCLUSTERED] INDEX name ON table (columns)
    //     [INCLUDE (...)] [WHERE ...] [WITH ...] [ON filegroup]
    Nodes out;
    size_t k = 0;
    for (; k < nodes.size() && nodes[k].kw != Kw::kINDEX; ++k) {
        if (nodes[k].kw != Kw::kCLUSTERED && nodes[k].kw != Kw::kNONCLUSTERED)
            out.push_back(std::move(nodes[k]));
    }
    out.push_back(std::move(nodes[k]));
    ++k;
    if (k >= nodes.size() || !IsNamePart(nodes[k]))
        Fail(u"CREATE INDEX"_s);
    const QString indexName = RawName(nodes[k]);
    const bool indexSpace = nodes[k].space;
    ++k;
    if (!At(nodes, k, Kw::kON))
        Fail(u"CREATE INDEX"_s);
    const bool onSpace = nodes[k].space;
    ++k;
    const ObjectName table = ParseObjectName(nodes, k);
    const TableRef ref = ResolveTable(table);
    if (!mPg && !ref.db.isEmpty()) {
        // SQLite names the schema on the index, not on the table.
        out.push_back(MakeRaw(QualifiedSql(ref, indexName), indexSpace));
        out.push_back(MakeKw(Kw::kON, onSpace));
        out.push_back(MakeRaw(MapName(ref.table), true));
    } else {
        out.push_back(MakeRaw(MapName(indexName), indexSpace));
        out.push_back(MakeKw(Kw::kON, onSpace));
        out.push_back(MakeRaw(TableSql(ref), true));
    }
    k = table.end;
    if (!IsGroupAt(nodes, k))
        Fail(u"CREATE INDEX"_s);
    out.push_back(std::move(nodes[k]));
    ++k;
    while (k < nodes.size()) {
        const Kw kw = nodes[k].kw;
        if (kw == Kw::kINCLUDE && IsGroupAt(nodes, k + 1)) {
            // Covering columns only speed reads; SQLite has no such clause.
            if (mPg) {
                out.push_back(std::move(nodes[k]));
                out.push_back(std::move(nodes[k + 1]));
            }
            k += 2;
        } else if (kw == Kw::kWHERE) {
            while (k < nodes.size() && nodes[k].kw != Kw::kWITH && !(nodes[k].kw == Kw::kON))
                out.push_back(std::move(nodes[k++]));
        } else if (kw == Kw::kWITH) {
            ++k;
            while (k < nodes.size() && nodes[k].kw != Kw::kON)
                ++k;
        } else if (kw == Kw::kON && k + 1 < nodes.size()) {
            k += 2;
        } else {
            Fail(u"CREATE INDEX ... %1"_s.arg(nodes[k].Text().toString()));
        }
    }
    Finish(out);
}

void Rewriter::AlterTable(Nodes& nodes)
{
    const ObjectName name = ParseObjectName(nodes, 2);
    const TableRef ref = ResolveTable(name);
    const QString table = TableSql(ref);
    size_t k = name.end;
    bool noCheck = false;
    if (At(nodes, k, Kw::kWITH) && (At(nodes, k + 1, Kw::kNOCHECK) || At(nodes, k + 1, Kw::kCHECK))) {
        noCheck = nodes[k + 1].kw == Kw::kNOCHECK;
        k += 2;
    }
    if (k >= nodes.size())
        Fail(u"ALTER TABLE"_s);
    const Kw action = nodes[k].kw;
    auto prefix = [&] {
        Nodes p;
        p.push_back(MakeKw(Kw::kALTER, false));
        p.push_back(MakeKw(Kw::kTABLE, true));
        p.push_back(MakeRaw(table, true));
        return p;
    };

    if (action == Kw::kADD) {
        std::vector<Nodes> items = SplitTopLevel(std::move(nodes), k + 1);
        if (items.empty())
            Fail(u"ALTER TABLE ... ADD"_s);
        Nodes pg = prefix();
        bool firstItem = true;
        for (Nodes& item : items) {
            if (item.empty())
                Fail(u"ALTER TABLE ... ADD"_s);
            if (item[0].kw == Kw::kCOLUMN)
                item.erase(item.begin());
            Nodes part;
            if (IsConstraintStart(item)) {
                const bool named = item[0].kw == Kw::kCONSTRAINT;
                const size_t body = named ? 2 : 0;
                if (body >= item.size())
                    Fail(u"ADD CONSTRAINT"_s);
                const Kw kind = item[body].kw;
                if (At(item, body, Kw::kDEFAULT)) {
                    // CONSTRAINT DF_x DEFAULT (value) FOR column
                    size_t f = body + 1;
                    while (f < item.size() && item[f].kw != Kw::kFOR)
                        ++f;
                    if (!mPg || f + 1 >= item.size())
                        Fail(u"ADD CONSTRAINT ... DEFAULT ... FOR"_s);
                    part.push_back(MakeKw(Kw::kALTER, true));
                    part.push_back(MakeKw(Kw::kCOLUMN, true));
                    part.push_back(item[f + 1]);
                    part.back().space = true;
                    part.push_back(MakeKw(Kw::kSET, true));
                    part.push_back(MakeKw(Kw::kDEFAULT, true));
                    for (size_t j = body + 1; j < f; ++j)
                        part.push_back(std::move(item[j]));
                } else if (mPg) {
                    part.push_back(MakeKw(Kw::kADD, true));
                    Nodes constraint = TableConstraint(item);
                    constraint.front().space = true;
                    for (Node& n : constraint)
                        part.push_back(std::move(n));
                    if (noCheck && (kind == Kw::kFOREIGN || kind == Kw::kCHECK))
                        part.push_back(MakeRaw(u"NOT VALID"_s, true));
                } else {
                    // SQLite cannot add constraints to a table; keys become unique indexes.
                    if (kind != Kw::kPRIMARY && kind != Kw::kUNIQUE)
                        Fail(u"ADD CONSTRAINT ... %1"_s.arg(item[body].Text().toString().toUpper()));
                    const Node* keys = KeyGroup(item);
                    if (!keys)
                        Fail(u"ADD CONSTRAINT"_s);
                    QString indexName;
                    if (named) {
                        indexName = RawName(item[1]);
                    } else {
                        const std::vector<Nodes> cols = SplitTopLevel(Nodes(keys->children), 0);
                        indexName = ref.table + u'_' +
                                    (cols.empty() || cols[0].empty() ? u"key"_s : RawName(cols[0][0])) +
                                    u"_key"_s;
                    }
                    Nodes index;
                    index.push_back(MakeRaw(u"CREATE UNIQUE INDEX"_s, false));
                    index.push_back(MakeRaw(QualifiedSql(ref, indexName), true));
                    index.push_back(MakeKw(Kw::kON, true));
                    index.push_back(MakeRaw(MapName(ref.table), true));
                    Node group = *keys;
                    group.space = true;
                    index.push_back(std::move(group));
                    Finish(index);
                    continue;
                }
            } else {
                ColumnInfo info;
                Nodes column = ColumnDefinition(item, info, false);
                if (!mPg && info.identity)
                    Fail(u"ALTER TABLE ... ADD ... IDENTITY"_s);
                if (!mPg && info.primaryKey)
                    Fail(u"ALTER TABLE ... ADD ... PRIMARY KEY"_s);
                if (!mPg) {
                    for (const Node& n : column) {
                        if (n.kw == Kw::kUNIQUE)
                            Fail(u"ALTER TABLE ... ADD ... UNIQUE"_s);
                    }
                }
                part.push_back(MakeKw(Kw::kADD, true));
                part.push_back(MakeKw(Kw::kCOLUMN, true));
                column.front().space = true;
                for (Node& n : column)
                    part.push_back(std::move(n));
            }
            if (mPg) {
                if (!firstItem)
                    pg.push_back(MakeNode(NodeKind::Comma, u","_s, false));
                for (Node& n : part)
                    pg.push_back(std::move(n));
                firstItem = false;
            } else {
                Nodes statement = prefix();
                for (Node& n : part)
                    statement.push_back(std::move(n));
                Finish(statement);
            }
        }
        if (mPg)
            Finish(pg);
        return;
    }

    if (action == Kw::kALTER) {
        // ALTER COLUMN c type [COLLATE x] [NULL | NOT NULL]
        size_t c = k + 1;
        if (At(nodes, c, Kw::kCOLUMN))
            ++c;
        if (c >= nodes.size() || !IsNamePart(nodes[c]))
            Fail(u"ALTER COLUMN"_s);
        const QString column = RawName(nodes[c]);
        size_t typeEnd = 0;
        const std::optional<TypeSpec> type = ParseType(nodes, c + 1, typeEnd);
        if (!type)
            Fail(u"ALTER COLUMN"_s);
        const MappedType mapped = MapType(*type, TypeUse::Column);
        QString collation = mapped.collatable ? TurkishCollation() : QString();
        int nullability = 0; // 1 NULL, 2 NOT NULL
        for (size_t j = typeEnd; j < nodes.size(); ++j) {
            if (nodes[j].kw == Kw::kCOLLATE && j + 1 < nodes.size()) {
                if (mapped.collatable)
                    collation = Collation(RawName(nodes[j + 1]));
                ++j;
            } else if (nodes[j].kw == Kw::kNOT && At(nodes, j + 1, Kw::kNULL)) {
                nullability = 2;
                ++j;
            } else if (nodes[j].kw == Kw::kNULL) {
                nullability = 1;
            } else {
                Fail(u"ALTER COLUMN ... %1"_s.arg(nodes[j].Text().toString().toUpper()));
            }
        }
        QString typeSql = mapped.sql;
        if (!collation.isEmpty())
            typeSql += u" COLLATE "_s + collation;
        if (!mPg) {
            if (mResult.columnChange)
                Fail(u"ALTER COLUMN başka ifadelerle birlikte"_s);
            SqliteColumnChange change;
            change.table = ref.db.isEmpty() ? ref.table : ref.db + u'.' + ref.table;
            change.column = column;
            change.typeSql = typeSql + (nullability == 2   ? u" NOT NULL"_s
                                        : nullability == 1 ? u" NULL"_s
                                                           : QString());
            mResult.columnChange = change;
            return;
        }
        const QString col = MapName(column);
        QString sql = u"ALTER TABLE %1 ALTER COLUMN %2 TYPE %3"_s.arg(table, col, typeSql);
        if (nullability)
            sql += u", ALTER COLUMN %1 %2 NOT NULL"_s.arg(col, nullability == 2 ? u"SET"_s : u"DROP"_s);
        Add(sql);
        return;
    }

    if (action == Kw::kDROP) {
        // DROP COLUMN a, b / DROP CONSTRAINT x
        std::vector<Nodes> items = SplitTopLevel(std::move(nodes), k + 1);
        Nodes pg = prefix();
        Kw kind = Kw::kCOLUMN;
        bool firstItem = true;
        for (Nodes& item : items) {
            if (!item.empty() && (item[0].kw == Kw::kCOLUMN || item[0].kw == Kw::kCONSTRAINT)) {
                kind = item[0].kw;
                item.erase(item.begin());
            }
            bool ifExists = false;
            if (At(item, 0, Kw::kIF) && At(item, 1, Kw::kEXISTS)) {
                ifExists = true;
                item.erase(item.begin(), item.begin() + 2);
            }
            if (item.size() != 1 || !IsNamePart(item[0]))
                Fail(u"ALTER TABLE ... DROP"_s);
            const QString object = RawName(item[0]);
            if (mPg) {
                if (!firstItem)
                    pg.push_back(MakeNode(NodeKind::Comma, u","_s, false));
                pg.push_back(
                    MakeRaw(u"DROP %1%2 %3"_s.arg(kind == Kw::kCOLUMN ? u"COLUMN"_s : u"CONSTRAINT"_s,
                                                  ifExists ? u" IF EXISTS"_s : QString(), MapName(object)),
                            true));
                firstItem = false;
            } else if (kind == Kw::kCOLUMN) {
                Add(u"ALTER TABLE %1 DROP COLUMN %2"_s.arg(table, MapName(object)));
            } else {
                // Keys were created as unique indexes on SQLite.
                Add(u"DROP INDEX IF EXISTS %1"_s.arg(QualifiedSql(ref, object)));
            }
        }
        if (mPg)
            Add(Emit(pg));
        return;
    }
    Fail(u"ALTER TABLE ... %1"_s.arg(nodes[k].Text().toString().toUpper()));
}

void Rewriter::DropStatement(Nodes& nodes)
{
    if (At(nodes, 1, Kw::kTABLE) || At(nodes, 1, Kw::kVIEW) || At(nodes, 1, Kw::kTRIGGER)) {
        Finish(nodes);
        return;
    }
    if (!At(nodes, 1, Kw::kINDEX))
        Fail(u"DROP %1"_s.arg(nodes.size() > 1 ? nodes[1].Text().toString().toUpper() : QString()));
    // DROP INDEX [IF EXISTS] ix ON t  |  DROP INDEX t.ix
    size_t k = 2;
    QString ifExists;
    if (At(nodes, k, Kw::kIF) && At(nodes, k + 1, Kw::kEXISTS)) {
        ifExists = u" IF EXISTS"_s;
        k += 2;
    }
    const ObjectName first = ParseObjectName(nodes, k);
    TableRef ref;
    QString index;
    if (At(nodes, first.end, Kw::kON)) {
        if (first.parts.size() != 1)
            Fail(u"DROP INDEX"_s);
        index = first.parts[0];
        const ObjectName table = ParseObjectName(nodes, first.end + 1);
        ref = ResolveTable(table);
        if (table.end != nodes.size())
            Fail(u"DROP INDEX"_s);
    } else {
        if (first.parts.size() < 2 || first.end != nodes.size())
            Fail(u"DROP INDEX"_s);
        index = first.parts.last();
        ObjectName table = first;
        table.parts.removeLast();
        ref = ResolveTable(table);
    }
    Add(u"DROP INDEX%1 %2"_s.arg(ifExists, QualifiedSql(ref, index)));
}

void Rewriter::DmlStatement(Nodes& nodes)
{
    const Kw verb = nodes[0].kw;
    if (At(nodes, 1, Kw::kTOP))
        Fail(u"%1 TOP"_s.arg(nodes[0].Text().toString().toUpper()));
    for (size_t i = 1; i < nodes.size(); ++i) {
        if (nodes[i].kw == Kw::kOUTPUT)
            Fail(u"OUTPUT"_s);
    }
    switch (verb) {
    case Kw::kINSERT:
        if (!At(nodes, 1, Kw::kINTO))
            nodes.insert(nodes.begin() + 1, MakeKw(Kw::kINTO, true));
        for (size_t i = 2; i < nodes.size(); ++i) {
            if (nodes[i].kw == Kw::kEXEC || nodes[i].kw == Kw::kEXECUTE)
                Fail(u"INSERT ... EXEC"_s);
        }
        InsertDateLiterals(nodes, 0);
        TrimStoredText(nodes);
        break;
    case Kw::kUPDATE:
        for (size_t i = 1; i < nodes.size(); ++i) {
            if (nodes[i].kw == Kw::kFROM)
                Fail(u"UPDATE ... FROM"_s);
        }
        TrimStoredText(nodes);
        break;
    case Kw::kDELETE: {
        if (!At(nodes, 1, Kw::kFROM))
            nodes.insert(nodes.begin() + 1, MakeKw(Kw::kFROM, true));
        for (size_t i = 2; i < nodes.size(); ++i) {
            if (nodes[i].kw == Kw::kFROM || nodes[i].kw == Kw::kJOIN)
                Fail(u"DELETE ... FROM ... JOIN"_s);
        }
        break;
    }
    case Kw::kTRUNCATE:
        if (!mPg) {
            if (!At(nodes, 1, Kw::kTABLE))
                Fail(u"TRUNCATE"_s);
            nodes[0] = MakeKw(Kw::kDELETE, false);
            nodes[1] = MakeKw(Kw::kFROM, true);
        }
        break;
    default:
        break;
    }
    Finish(nodes);
}

// ---------------------------------------------------------------------------------------
// Expressions

bool IsHintGroup(const Node& n)
{
    if (n.kind != NodeKind::Group || n.children.empty())
        return false;
    bool any = false;
    const Nodes& c = n.children;
    for (size_t k = 0; k < c.size(); ++k) {
        if (IsHint(c[k].kw)) {
            any = true;
        } else if (c[k].kw == Kw::kINDEX &&
                   (IsGroupAt(c, k + 1) || (k + 2 < c.size() && IsOp(c[k + 1], u"=")))) {
            k += IsGroupAt(c, k + 1) ? 1 : 2;
        } else if (c[k].kind != NodeKind::Comma) {
            return false;
        }
    }
    return any;
}

void Rewriter::RemoveHints(Nodes& nodes) const
{
    // WITH (NOLOCK), (NOLOCK), WITH (INDEX(IX), ROWLOCK): one pass, moving only when
    // there is something to drop.
    size_t out = 0;
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (IsHintGroup(nodes[i])) {
            if (out > 0 && nodes[out - 1].kw == Kw::kWITH)
                --out;
            continue;
        }
        if (out != i)
            nodes[out] = std::move(nodes[i]);
        ++out;
    }
    nodes.resize(out);
}

void Rewriter::RewriteLevel(Nodes& nodes)
{
    RemoveHints(nodes);
    ApplyNonUnicodeLike(nodes);
    for (size_t i = 0; i < nodes.size(); ++i) {
        switch (nodes[i].kind) {
        case NodeKind::Variable:
            Fail(nodes[i].Text().toString().toUpper());
        case NodeKind::NString:
            nodes[i].view = nodes[i].view.mid(1);
            nodes[i].kind = NodeKind::String;
            [[fallthrough]];
        case NodeKind::String:
            if (i > 0 && nodes[i - 1].kw == Kw::kAS) {
                // SELECT x AS 'Label': PostgreSQL takes only a name there.
                const QStringView t = nodes[i].Text();
                QString label = t.mid(1, t.size() - 2).toString();
                label.replace(u"''"_s, u"'"_s);
                if (label.isEmpty())
                    Fail(u"AS ''"_s);
                const QString mapped = MapName(label);
                nodes[i].kind = mapped.front() == u'"' ? NodeKind::Quoted : NodeKind::Identifier;
                nodes[i].SetText(mapped);
            }
            break;
        case NodeKind::Number:
            if (nodes[i].Text().size() > 1 && (nodes[i].Text()[1] == u'x' || nodes[i].Text()[1] == u'X'))
                Fail(u"ikili sabit %1"_s.arg(nodes[i].Text().toString()));
            break;
        case NodeKind::Operator: {
            const QStringView op = nodes[i].Text();
            if (op == u"::")
                Fail(u"::"_s);
            if (op == u"!<")
                nodes[i].SetText(u">="_s);
            else if (op == u"!>")
                nodes[i].SetText(u"<="_s);
            break;
        }
        case NodeKind::Identifier:
        case NodeKind::Bracketed:
        case NodeKind::Quoted:
            i = RewriteName(nodes, i);
            break;
        case NodeKind::Group: {
            Node& group = nodes[i];
            RewriteLevel(group.children);
            size_t end = group.children.size();
            bool whole = false;
            const SqlValueType type = ApplyConcat(group.children, 0, end, &whole);
            group.valueType = whole ? type : SqlValueType::Unknown;
            group.textValued = group.valueType == SqlValueType::Text;
            break;
        }
        default:
            break;
        }
    }
    size_t end = nodes.size();
    ApplyConcat(nodes, 0, end);
    ApplyDateLiterals(nodes);
    if (mPg) {
        TrimComparedLiterals(nodes);
        TrimComparedExpressions(nodes);
        ApplyLike(nodes);
        ApplyNullOrder(nodes);
    } else {
        ApplyTextCollation(nodes);
        if (mArithmeticChecks) {
            ApplyModulo(nodes);
            ApplyDivisor(nodes);
            ApplyIntegerRange(nodes);
        }
    }
    ApplyTop(nodes);
    ApplyOffsetFetch(nodes);
}

// A name followed by parentheses that is a table, view or procedure (INSERT INTO LOG (...)),
// not a call.
bool NamesObject(const Nodes& nodes, size_t i)
{
    if (i == 0)
        return false;
    switch (nodes[i - 1].kw) {
    case Kw::kINTO:
    case Kw::kTABLE:
    case Kw::kFROM:
    case Kw::kJOIN:
    case Kw::kUPDATE:
    case Kw::kREFERENCES:
    case Kw::kVIEW:
    case Kw::kINDEX:
    case Kw::kEXEC:
    case Kw::kEXECUTE:
    case Kw::kPROC:
    case Kw::kPROCEDURE:
    case Kw::kFUNCTION:
    case Kw::kTRIGGER:
    case Kw::kWITH:
    case Kw::kAPPLY:
        return true;
    case Kw::kON:
        // CREATE INDEX ... ON T (columns); a join condition may start with a call.
        return i >= 3 && nodes[i - 3].kw == Kw::kINDEX;
    default:
        return false;
    }
}

size_t Rewriter::RewriteName(Nodes& nodes, size_t i)
{
    if (i + 1 < nodes.size() && nodes[i + 1].kind == NodeKind::Dot)
        return RewriteMultipart(nodes, i);
    Node& n = nodes[i];
    if (n.kind == NodeKind::Bracketed) {
        MapBracketed(n);
        return i;
    }
    if (n.kind != NodeKind::Identifier)
        return i;
    if (n.kw == Kw::None) {
        if (n.Text().front() == u'#')
            Fail(u"geçici tablo (%1)"_s.arg(n.Text().toString()));
        if (IsGroupAt(nodes, i + 1) && !NamesObject(nodes, i)) {
            // Aggregates whose result type follows their argument.
            const QStringView fn = n.Text();
            if (EqualsCi(fn, u"SUM") || EqualsCi(fn, u"AVG") || EqualsCi(fn, u"COUNT") || EqualsCi(fn, u"MIN") ||
                EqualsCi(fn, u"MAX") || EqualsCi(fn, u"ABS"))
                return RewriteCall(nodes, i);
            RewriteOtherCall(n, nodes[i + 1]);
            return i + 1;
        }
        return i;
    }
    if (n.kw == Kw::kCOLLATE && i + 1 < nodes.size() && IsNamePart(nodes[i + 1])) {
        nodes[i + 1] = MakeRaw(Collation(RawName(nodes[i + 1])), true);
        return i + 1;
    }
    const bool call = IsGroupAt(nodes, i + 1);
    if (IsCatalogueName(n.kw))
        Fail(n.Text().toString().toUpper());
    if (n.kw == Kw::kFOR && i + 1 < nodes.size() && nodes[i + 1].kind == NodeKind::Identifier &&
        (EqualsCi(nodes[i + 1].Text(), u"XML") || EqualsCi(nodes[i + 1].Text(), u"JSON") ||
         EqualsCi(nodes[i + 1].Text(), u"BROWSE")))
        Fail(u"FOR %1"_s.arg(nodes[i + 1].Text().toString().toUpper()));
    if (n.kw == Kw::kOUTPUT && i + 1 < nodes.size() &&
        (nodes[i + 1].kw == Kw::kINSERTED || nodes[i + 1].kw == Kw::kDELETED))
        Fail(u"OUTPUT"_s);
    // SELECT (...), IN (...), VALUES (...) are no calls.
    if (call && !IsClauseWord(nodes, i))
        return RewriteCall(nodes, i);
    return i;
}

bool AnyTextArgument(const Nodes& args)
{
    for (size_t k = 0; k < args.size(); ++k) {
        const Node& a = args[k];
        if (a.kind == NodeKind::String || (a.kind == NodeKind::Group && a.textValued) ||
            (IsGroupAt(args, k + 1) && a.textValued))
            return true;
    }
    return false;
}

size_t Rewriter::RewriteCall(Nodes& nodes, size_t i)
{
    Node& name = nodes[i];
    Node& group = nodes[i + 1];
    switch (name.kw) {
    case Kw::kISNULL:
    case Kw::kCOALESCE: {
        const bool isNull = name.kw == Kw::kISNULL;
        name.SetText(u"COALESCE"_s);
        RewriteLevel(group.children);
        name.textValued = AnyTextArgument(group.children);
        TypeNullFunction(name, group.children, isNull);
        return i + 1;
    }
    case Kw::kLEN:
        name.SetText(u"len"_s);
        name.valueType = SqlValueType::Integer;
        RewriteLevel(group.children);
        KeepDecimalText(group.children, false);
        return i + 1;
    case Kw::kGETDATE:
    case Kw::kCHARINDEX:
    case Kw::kYEAR:
    case Kw::kMONTH:
    case Kw::kDAY:
    case Kw::kNEWID:
        name.valueType = name.kw == Kw::kGETDATE ? SqlValueType::Date
                         : name.kw == Kw::kNEWID ? SqlValueType::Text
                                                 : SqlValueType::Integer;
        name.SetText(name.Text().toString().toLower());
        RewriteLevel(group.children);
        return i + 1;
    case Kw::kLEFT:
    case Kw::kRIGHT:
        // Quoted: LEFT and RIGHT are join keywords in SQLite's grammar. PostgreSQL's own
        // left() and right() take a negative length and numbers not at all.
        if (mPg) {
            name.SetText(name.kw == Kw::kLEFT ? u"kx_left"_s : u"kx_right"_s);
            name.kind = NodeKind::Identifier;
        } else {
            name.SetText(name.kw == Kw::kLEFT ? u"\"left\""_s : u"\"right\""_s);
            name.kind = NodeKind::Quoted;
        }
        name.textValued = true;
        name.valueType = SqlValueType::Text;
        RewriteLevel(group.children);
        KeepDecimalText(group.children, false);
        return i + 1;
    case Kw::kDATEADD:
    case Kw::kDATEDIFF:
    case Kw::kDATEPART: {
        Nodes& args = group.children;
        const QString fn = name.Text().toString().toUpper();
        if (args.size() < 2 || args[1].kind != NodeKind::Comma ||
            !(args[0].kind == NodeKind::Identifier || args[0].kind == NodeKind::Bracketed ||
              args[0].kind == NodeKind::String))
            Fail(fn);
        const QString word = args[0].kind == NodeKind::String
                                 ? args[0].Text().mid(1, args[0].Text().size() - 2).toString()
                                 : RawName(args[0]);
        const char16_t* part = CanonicalDatePart(word);
        if (!part)
            Fail(u"%1(%2)"_s.arg(fn, word));
        if (name.kw == Kw::kDATEPART) {
            // Only the parts with a registered function of their own.
            const QStringView p(part);
            if (p != u"year" && p != u"month" && p != u"day")
                Fail(u"%1(%2)"_s.arg(fn, word));
            name.SetText(p.toString());
            name.kw = p == u"year" ? Kw::kYEAR : p == u"month" ? Kw::kMONTH : Kw::kDAY;
            args.erase(args.begin(), args.begin() + 2);
            if (!args.empty())
                args.front().space = false;
        } else {
            name.SetText(fn.toLower());
            args[0] = MakeNode(NodeKind::String, u"'%1'"_s.arg(QStringView(part)), args[0].space);
        }
        name.valueType = name.kw == Kw::kDATEADD ? SqlValueType::Date : SqlValueType::Integer;
        RewriteLevel(args);
        return i + 1;
    }
    case Kw::kUPPER:
    case Kw::kLOWER:
        // PostgreSQL's own follow the column's collation, and a literal has none that is
        // Turkish.
        if (mPg)
            name.SetText(name.kw == Kw::kUPPER ? u"kx_upper"_s : u"kx_lower"_s);
        name.textValued = true;
        name.valueType = SqlValueType::Text;
        RewriteLevel(group.children);
        return i + 1;
    case Kw::kDATENAME:
        Fail(u"DATENAME"_s);
    case Kw::kCONVERT:
        RewriteConvert(name, group);
        return i + 1;
    case Kw::kCAST:
        RewriteCast(name, group);
        return i + 1;
    case Kw::kLTRIM:
    case Kw::kRTRIM:
    case Kw::kREVERSE:
    case Kw::kCONCAT:
        name.textValued = true;
        name.valueType = SqlValueType::Text;
        RewriteLevel(group.children);
        KeepDecimalText(group.children, name.kw == Kw::kCONCAT);
        return i + 1;
    case Kw::kREPLACE:
        // Case-insensitive as the Turkish collation; both engines' replace() is not.
        name.SetText(u"kx_replace"_s);
        name.kw = Kw::None;
        name.textValued = true;
        name.valueType = SqlValueType::Text;
        RewriteLevel(group.children);
        return i + 1;
    case Kw::kCHAR:
    case Kw::kNCHAR:
        // CHAR(n) would be read as a type; the code page lives in the registered function.
        name.SetText(name.kw == Kw::kCHAR ? u"kx_char"_s : u"kx_nchar"_s);
        name.kw = Kw::None;
        name.textValued = true;
        name.valueType = SqlValueType::Text;
        RewriteLevel(group.children);
        return i + 1;
    default:
        break;
    }
    name.textValued = IsTextFunction(name.kw);
    if (name.textValued)
        name.valueType = SqlValueType::Text;
    RewriteLevel(group.children);
    if (name.kind != NodeKind::Identifier || name.kw != Kw::None)
        return i + 1;
    const QStringView fn = name.Text();
    if (EqualsCi(fn, u"COUNT")) {
        name.valueType = SqlValueType::Integer;
        return i + 1;
    }
    const bool sum = EqualsCi(fn, u"SUM");
    const bool average = EqualsCi(fn, u"AVG");
    if (!(sum || average || EqualsCi(fn, u"MIN") || EqualsCi(fn, u"MAX") || EqualsCi(fn, u"ABS")))
        return i + 1;
    // The argument's type, without a leading DISTINCT or ALL.
    Nodes& args = group.children;
    const size_t first = !args.empty() && (args[0].kw == Kw::kDISTINCT || args[0].kw == Kw::kALL) ? 1 : 0;
    size_t end = args.size();
    bool whole = false;
    const SqlValueType type = ApplyConcat(args, first, end, &whole, true);
    name.valueType = whole ? type : SqlValueType::Unknown;
    // SUM and AVG of int are int in SQL Server: the sum overflows past int's range, and
    // the average is cut to a whole number.
    if ((sum || average) && name.valueType == SqlValueType::Integer)
        return IntegerAggregate(nodes, i, average);
    if (sum && mPg && name.valueType == SqlValueType::BigInt) {
        // PostgreSQL sums bigint as numeric; SQL Server keeps bigint and overflows.
        size_t callEnd = i + 2;
        if (At(nodes, callEnd, Kw::kOVER) && IsGroupAt(nodes, callEnd + 1)) {
            RewriteLevel(nodes[callEnd + 1].children);
            callEnd += 2;
        }
        const bool space = nodes[i].space;
        Nodes inner(std::make_move_iterator(nodes.begin() + qsizetype(i)),
                    std::make_move_iterator(nodes.begin() + qsizetype(callEnd)));
        nodes.erase(nodes.begin() + qsizetype(i + 1), nodes.begin() + qsizetype(callEnd));
        inner.front().space = false;
        inner.push_back(MakeRaw(u"AS bigint"_s, true));
        nodes[i] = MakeNode(NodeKind::Identifier, u"CAST"_s, space, Kw::kCAST);
        nodes[i].valueType = SqlValueType::BigInt;
        nodes.insert(nodes.begin() + qsizetype(i + 1), MakeGroup(std::move(inner), false));
        return i + 1;
    }
    if ((sum || average) && name.valueType == SqlValueType::Bit)
        Fail(u"%1(bit)"_s.arg(fn.toString().toUpper()));
    return i + 1;
}

bool Rewriter::ConvertedDate(const MappedType& mapped) const
{
    // PostgreSQL's time and timestamptz keep their own casts; sqlconvert knows neither.
    return mapped.cls == TypeClass::Date && (!mPg || mapped.sql == u"timestamp" || mapped.sql == u"date");
}

void Rewriter::CastBack(Node& name, Nodes& c, const QString& type)
{
    // PostgreSQL's sqlconvert returns text; give the caller its type back.
    Nodes inner;
    inner.push_back(MakeNode(NodeKind::Identifier, u"sqlconvert"_s, false));
    inner.push_back(MakeGroup(std::move(c), false));
    inner.push_back(MakeKw(Kw::kAS, true));
    inner.push_back(MakeRaw(type, true));
    c = std::move(inner);
    name.SetText(u"CAST"_s);
    name.kw = Kw::kCAST;
}

void Rewriter::RewriteConvert(Node& name, Node& group)
{
    // CONVERT(type, expression[, style])
    Nodes& c = group.children;
    size_t typeEnd = 0;
    const std::optional<TypeSpec> type = ParseType(c, 0, typeEnd);
    if (!type || typeEnd >= c.size() || c[typeEnd].kind != NodeKind::Comma)
        Fail(u"CONVERT"_s);
    size_t styleComma = c.size();
    {
        int depth = 0;
        for (size_t k = typeEnd + 1; k < c.size(); ++k) {
            if (c[k].kw == Kw::kCASE)
                ++depth;
            else if (c[k].kw == Kw::kEND)
                --depth;
            else if (c[k].kind == NodeKind::Comma && depth == 0) {
                styleComma = k;
                break;
            }
        }
    }
    const bool hasStyle = styleComma < c.size();
    const MappedType mapped = MapType(*type, TypeUse::Cast);
    name.valueType = SqlValueTypeOf(type->name);
    // Text becomes a date by SQL Server's rules only through sqlconvert, on both backends.
    const bool sqlconvert = mapped.cls == TypeClass::Char || ConvertedDate(mapped);
    if (sqlconvert) {
        // The registered sqlconvert() applies SQL Server's conversion styles.
        QString typeText = type->name;
        if (!type->args.isEmpty())
            typeText += u'(' + type->args + u')';
        name.SetText(u"sqlconvert"_s);
        name.kw = Kw::None;
        name.textValued = mapped.cls == TypeClass::Char;
        const bool space = c[0].space;
        c.erase(c.begin(), c.begin() + qsizetype(typeEnd));
        c.insert(c.begin(), MakeNode(NodeKind::String, u"'%1'"_s.arg(typeText), space));
        RewriteLevel(c);
        if (mPg && mapped.cls == TypeClass::Date)
            CastBack(name, c, mapped.sql);
        return;
    }
    // Numbers, binary and the rest: a plain CAST.
    if (hasStyle)
        c.erase(c.begin() + qsizetype(styleComma), c.end());
    if (IsCheckedNumberCast(*type)) {
        Nodes expression(std::make_move_iterator(c.begin() + qsizetype(typeEnd + 1)),
                         std::make_move_iterator(c.end()));
        RewriteNumberCast(name, c, std::move(expression), *type, mapped);
        return;
    }
    c.erase(c.begin(), c.begin() + qsizetype(typeEnd + 1));
    if (!c.empty())
        c.front().space = false;
    c.push_back(MakeKw(Kw::kAS, true));
    c.push_back(MakeRaw(mapped.sql, true));
    name.SetText(u"CAST"_s);
    name.kw = Kw::kCAST;
    RewriteLevel(c);
}

void Rewriter::RewriteCast(Node& name, Node& group)
{
    // CAST(expression AS type)
    Nodes& c = group.children;
    size_t as = c.size();
    for (size_t k = c.size(); k-- > 0;) {
        if (c[k].kw == Kw::kAS) {
            as = k;
            break;
        }
    }
    size_t typeEnd = 0;
    const std::optional<TypeSpec> type = as < c.size() ? ParseType(c, as + 1, typeEnd) : std::nullopt;
    if (!type || typeEnd != c.size()) {
        RewriteLevel(c);
        return;
    }
    const MappedType mapped = MapType(*type, TypeUse::Cast);
    name.textValued = mapped.cls == TypeClass::Char || mapped.cls == TypeClass::Guid;
    name.valueType = SqlValueTypeOf(type->name);
    if (mapped.cls == TypeClass::Char || ConvertedDate(mapped)) {
        // SQLite would cast a date text to a number, neither backend reads every date text
        // SQL Server reads, and a date cast to text takes SQL Server's default text on
        // neither: sqlconvert does all three as CONVERT does.
        QString typeText = type->name;
        if (mapped.cls == TypeClass::Char && !type->args.isEmpty())
            typeText += u'(' + type->args + u')';
        c.erase(c.begin() + qsizetype(as), c.end());
        if (!c.empty())
            c.front().space = true;
        c.insert(c.begin(), MakeNode(NodeKind::Comma, u","_s, false));
        c.insert(c.begin(), MakeNode(NodeKind::String, u"'%1'"_s.arg(typeText), false));
        name.SetText(u"sqlconvert"_s);
        name.kw = Kw::None;
        RewriteLevel(c);
        if (mPg && mapped.cls == TypeClass::Date)
            CastBack(name, c, mapped.sql);
        return;
    }
    if (IsCheckedNumberCast(*type)) {
        c.erase(c.begin() + qsizetype(as), c.end());
        Nodes expression = std::move(c);
        RewriteNumberCast(name, c, std::move(expression), *type, mapped);
        return;
    }
    c.erase(c.begin() + qsizetype(as + 1), c.end());
    c.push_back(MakeRaw(mapped.sql, true));
    RewriteLevel(c);
}

bool Rewriter::IsCheckedNumberCast(const TypeSpec& type) const
{
    // Whole numbers truncate toward zero and text must hold a whole number, on both
    // engines. SQLite's CAST would also keep every decimal place, read '12abc' as 12
    // and 'abc' as 0, so there every number type takes sqlconvert's rules.
    for (const char16_t* name : {u"TINYINT", u"SMALLINT", u"INT", u"INTEGER", u"BIGINT"}) {
        if (type.name == QStringView(name))
            return true;
    }
    if (mPg)
        return false;
    for (const char16_t* name : {u"DECIMAL", u"NUMERIC", u"MONEY", u"SMALLMONEY", u"FLOAT", u"REAL"}) {
        if (type.name == QStringView(name))
            return true;
    }
    return false;
}

void Rewriter::RewriteNumberCast(Node& name, Nodes& c, Nodes expression, const TypeSpec& type,
                                 const MappedType& mapped)
{
    QString typeText = type.name;
    if (!type.args.isEmpty())
        typeText += u'(' + type.args + u')';
    if (mPg && expression.size() == 1 && expression.front().kind == NodeKind::Parameter) {
        // A bound value would be read as text, so 2.7 could not become 2: it is taken as
        // a number.
        Nodes parameter = std::move(expression);
        parameter.front().space = false;
        parameter.push_back(MakeRaw(u"AS numeric"_s, true));
        expression.clear();
        expression.push_back(MakeRaw(u"CAST"_s, true));
        expression.push_back(MakeGroup(std::move(parameter), false));
    }
    Nodes args;
    args.push_back(MakeNode(NodeKind::String, u"'%1'"_s.arg(typeText), false));
    args.push_back(MakeNode(NodeKind::Comma, u","_s, false));
    if (!expression.empty())
        expression.front().space = true;
    args.insert(args.end(), std::make_move_iterator(expression.begin()), std::make_move_iterator(expression.end()));
    RewriteLevel(args);
    name.textValued = false;
    if (!mPg) {
        name.SetText(u"sqlconvert"_s);
        name.kw = Kw::None;
        c = std::move(args);
        return;
    }
    // PostgreSQL's sqlconvert returns text; give the caller the number back.
    Nodes inner;
    inner.push_back(MakeNode(NodeKind::Identifier, u"sqlconvert"_s, false));
    inner.push_back(MakeGroup(std::move(args), false));
    inner.push_back(MakeKw(Kw::kAS, true));
    inner.push_back(MakeRaw(mapped.sql, true));
    c = std::move(inner);
    name.SetText(u"CAST"_s);
    name.kw = Kw::kCAST;
}

// Functions the rewriter knows by name only (no keyword of their own).
void Rewriter::RewriteOtherCall(Node& name, Node& group)
{
    const QStringView fn = name.Text();
    // SQL Server functions neither engine gives with the same answer.
    for (const char16_t* refused :
         {u"PATINDEX", u"SOUNDEX", u"DIFFERENCE", u"QUOTENAME", u"FORMAT", u"TRANSLATE", u"STRING_AGG",
          u"STRING_SPLIT", u"STRING_ESCAPE", u"TRY_CAST", u"TRY_CONVERT", u"TRY_PARSE", u"PARSE", u"SQUARE",
          u"RAND", u"ATN2", u"CHECKSUM", u"BINARY_CHECKSUM", u"HASHBYTES", u"DATALENGTH"}) {
        if (EqualsCi(fn, refused))
            Fail(QString::fromUtf16(refused));
    }
    if (EqualsCi(fn, u"ROUND")) {
        RewriteRound(name, group);
        return;
    }
    if (EqualsCi(fn, u"ASCII")) {
        // The code of the first character in the Turkish code page.
        name.SetText(u"kx_ascii"_s);
    } else if (EqualsCi(fn, u"POWER")) {
        // A whole number's power stays whole, as SQL Server's int result.
        name.SetText(u"kx_power"_s);
    } else if (EqualsCi(fn, u"LOG")) {
        // SQL Server's LOG is the natural logarithm; both engines' log() is base 10.
        for (const Node& a : group.children) {
            if (a.kind == NodeKind::Comma)
                Fail(u"LOG(x, taban)"_s);
        }
        name.SetText(u"ln"_s);
    }
    RewriteLevel(group.children);
}

// SQLite holds no decimal type, so 2.50 would reach a string function as 2.5; SQL Server
// gives the literal's text with its scale. A decimal literal argument becomes that text.
void Rewriter::KeepDecimalText(Nodes& args, bool all) const
{
    if (mPg)
        return;
    size_t start = 0;
    for (size_t k = 0; k <= args.size(); ++k) {
        if (k < args.size() && args[k].kind != NodeKind::Comma)
            continue;
        const bool sign = k - start == 2 && IsOp(args[start], u"-");
        if (k - start == 1 + (sign ? 1 : 0)) {
            Node& number = args[k - 1];
            const QStringView text = number.Text();
            if (number.kind == NodeKind::Number && text.contains(u'.') && !text.contains(u'e', Qt::CaseInsensitive)) {
                const bool space = args[start].space;
                const QString literal = u"'%1%2'"_s.arg(sign ? u"-"_s : QString(), text.toString());
                args.erase(args.begin() + qsizetype(start), args.begin() + qsizetype(k));
                args.insert(args.begin() + qsizetype(start), MakeNode(NodeKind::String, literal, space));
                k = start + 1;
            }
        }
        if (!all)
            return;
        start = k + 1;
    }
}

void Rewriter::RewriteRound(Node& name, Node& group)
{
    // ROUND(x, places[, truncate]). A decimal literal keeps its precision as in SQL
    // Server: the result may not grow an integer digit (ROUND(999.9, 0) overflows), so
    // such a call goes to kx_round with the digits allowed.
    Nodes& c = group.children;
    std::vector<size_t> commas;
    for (size_t k = 0; k < c.size(); ++k) {
        if (c[k].kind == NodeKind::Comma)
            commas.push_back(k);
    }
    if (commas.empty() || commas.size() > 2)
        Fail(u"ROUND"_s);
    size_t first = 0;
    if (first < commas[0] && IsOp(c[first], u"-"))
        ++first;
    std::optional<int> integerDigits;
    if (first + 1 == commas[0] && c[first].kind == NodeKind::Number) {
        const QStringView number = c[first].Text();
        const qsizetype point = number.indexOf(u'.');
        if (point >= 0 && !number.contains(u'e', Qt::CaseInsensitive)) {
            int digits = 0;
            for (qsizetype k = 0; k < point; ++k) {
                if (digits > 0 || number[k] != u'0')
                    ++digits;
            }
            integerDigits = digits;
        }
    }
    RewriteLevel(c);
    name.textValued = false;
    if (!integerDigits) {
        name.SetText(u"round"_s);
        return;
    }
    name.SetText(u"kx_round"_s);
    if (commas.size() == 1) {
        c.push_back(MakeNode(NodeKind::Comma, u","_s, false));
        c.push_back(MakeNode(NodeKind::Number, u"0"_s, true));
    }
    c.push_back(MakeNode(NodeKind::Comma, u","_s, false));
    c.push_back(MakeNode(NodeKind::Number, QString::number(*integerDigits), true));
}

// PostgreSQL puts NULLs last in ascending order; SQL Server puts them first, and last
// in descending order, as SQLite does already.
void Rewriter::ApplyNullOrder(Nodes& nodes) const
{
    for (size_t i = 0; i + 1 < nodes.size(); ++i) {
        if (nodes[i].kw != Kw::kORDER || nodes[i + 1].kw != Kw::kBY)
            continue;
        size_t start = i + 2;
        size_t k = start;
        const auto ends = [&](size_t at) {
            if (at >= nodes.size())
                return true;
            const Node& n = nodes[at];
            return n.kind == NodeKind::Comma || n.kw == Kw::kOFFSET || n.kw == Kw::kFOR || n.kw == Kw::kOPTION ||
                   n.kw == Kw::kUNION || n.kw == Kw::kEXCEPT || n.kw == Kw::kINTERSECT || n.kw == Kw::kROWS ||
                   (n.kind == NodeKind::Identifier && EqualsCi(n.Text(), u"RANGE")) ||
                   (n.kind == NodeKind::Raw && (n.Text().startsWith(u"LIMIT") || n.Text().startsWith(u"OFFSET")));
        };
        for (;;) {
            while (!ends(k))
                ++k;
            if (k > start) {
                bool named = false;
                for (size_t j = start; j < k; ++j) {
                    if ((nodes[j].kind == NodeKind::Identifier && EqualsCi(nodes[j].Text(), u"NULLS")) ||
                        (nodes[j].kind == NodeKind::Raw && nodes[j].Text().startsWith(u"NULLS")))
                        named = true;
                }
                if (!named) {
                    const bool desc = nodes[k - 1].kw == Kw::kDESC;
                    nodes.insert(nodes.begin() + qsizetype(k),
                                 MakeRaw(desc ? u"NULLS LAST"_s : u"NULLS FIRST"_s, true));
                    ++k;
                }
            }
            if (k >= nodes.size() || nodes[k].kind != NodeKind::Comma)
                break;
            start = ++k;
        }
        i = k;
    }
}

size_t MatchEnd(const Nodes& nodes, size_t i, size_t end)
{
    int depth = 0;
    for (size_t k = i; k < end; ++k) {
        if (nodes[k].kw == Kw::kCASE)
            ++depth;
        else if (nodes[k].kw == Kw::kEND && --depth == 0)
            return k;
    }
    return size_t(-1);
}

size_t MatchCase(const Nodes& nodes, size_t endIndex, size_t begin)
{
    int depth = 0;
    for (size_t k = endIndex + 1; k-- > begin;) {
        if (nodes[k].kw == Kw::kEND)
            ++depth;
        else if (nodes[k].kw == Kw::kCASE && --depth == 0)
            return k;
    }
    return size_t(-1);
}

bool CaseIsText(const Nodes& nodes, size_t begin, size_t end)
{
    int depth = 0;
    for (size_t k = begin; k + 1 < end; ++k) {
        if (nodes[k].kw == Kw::kCASE)
            ++depth;
        else if (nodes[k].kw == Kw::kEND)
            --depth;
        else if (depth == 0 && (nodes[k].kw == Kw::kTHEN || nodes[k].kw == Kw::kELSE)) {
            const Node& v = nodes[k + 1];
            if (v.kind == NodeKind::String || (v.kind == NodeKind::Group && v.textValued) ||
                (IsGroupAt(nodes, k + 2) && v.textValued))
                return true;
        }
    }
    return false;
}

size_t Rewriter::ScanOperand(Nodes& nodes, size_t i, size_t& end)
{
    const Node& x = nodes[i];
    size_t next = i;
    switch (x.kind) {
    case NodeKind::String:
    case NodeKind::Number:
    case NodeKind::Parameter:
    case NodeKind::Group:
        next = i + 1;
        break;
    case NodeKind::Identifier:
        if (x.kw == Kw::kCASE) {
            size_t caseEnd = MatchEnd(nodes, i, end);
            if (caseEnd == size_t(-1))
                return i;
            const size_t before = nodes.size();
            ApplyConcat(nodes, i + 1, caseEnd);
            end += nodes.size() - before;
            nodes[i].textValued = CaseIsText(nodes, i + 1, caseEnd);
            next = caseEnd + 1;
            break;
        }
        if (IsClauseWord(nodes, i))
            return i;
        [[fallthrough]];
    case NodeKind::Bracketed:
    case NodeKind::Quoted: {
        size_t j = i + 1;
        while (j + 1 < end && nodes[j].kind == NodeKind::Dot && IsNamePart(nodes[j + 1]))
            j += 2;
        if (j < end && nodes[j].kind == NodeKind::Group)
            ++j;
        next = j;
        break;
    }
    default:
        return i;
    }
    if (next + 1 < end && nodes[next].kw == Kw::kCOLLATE)
        next += 2;
    return next;
}

size_t PrimaryEnd(const Nodes& nodes, size_t i);

Operand Rewriter::Describe(const Nodes& nodes, size_t begin, size_t end) const
{
    Operand o;
    o.begin = begin;
    o.end = end;
    size_t k = begin;
    while (k < end && nodes[k].kind == NodeKind::Operator)
        ++k; // signs
    if (k >= end)
        return o;
    const Node& x = nodes[k];
    switch (x.kind) {
    case NodeKind::String:
        o.type = SqlValueType::Text;
        break;
    case NodeKind::Number:
        o.type = NumberLiteralType(x.Text());
        break;
    case NodeKind::Parameter:
        o.param = k + 1 == end;
        break;
    case NodeKind::Group:
        o.type = x.valueType != SqlValueType::Unknown ? x.valueType
                 : x.textValued                       ? SqlValueType::Text
                                                      : SqlValueType::Unknown;
        if (o.type != SqlValueType::Unknown || x.children.empty())
            break;
        if (x.children.front().kw == Kw::kSELECT) {
            // A scalar subquery has the type of its one column.
            size_t from = 1;
            while (from < x.children.size() && x.children[from].kw != Kw::kFROM)
                ++from;
            if (PrimaryEnd(x.children, 1) == from)
                o.type = Describe(x.children, 1, from).type;
        } else if (PrimaryEnd(x.children, 0) == x.children.size()) {
            o.type = Describe(x.children, 0, x.children.size()).type;
        }
        break;
    case NodeKind::Identifier:
        if (x.kw == Kw::kNULL) {
            o.null = true;
            break;
        }
        if (x.kw == Kw::kCASE) {
            const size_t caseEnd = MatchEnd(nodes, k, end);
            if (caseEnd != size_t(-1))
                o.type = CaseType(nodes, k + 1, caseEnd);
            if (o.type == SqlValueType::Unknown && x.textValued)
                o.type = SqlValueType::Text;
            break;
        }
        [[fallthrough]];
    case NodeKind::Bracketed:
    case NodeKind::Quoted: {
        QStringList parts{RawName(x)};
        size_t last = k;
        while (last + 2 < end && nodes[last + 1].kind == NodeKind::Dot && IsNamePart(nodes[last + 2])) {
            last += 2;
            parts.append(RawName(nodes[last]));
        }
        if (last + 1 < end && nodes[last + 1].kind == NodeKind::Group) {
            const Node& fn = nodes[last];
            o.type = fn.valueType != SqlValueType::Unknown ? fn.valueType
                     : fn.textValued                        ? SqlValueType::Text
                                                            : SqlValueType::Unknown;
        } else if (parts.size() == 1) {
            o.type = ColumnType({}, parts[0]);
        } else if (parts.size() == 2) {
            o.type = ColumnType(parts[0], parts[1]);
        }
        break;
    }
    default:
        break;
    }
    return o;
}

SqlValueType Rewriter::CaseType(const Nodes& nodes, size_t begin, size_t end) const
{
    // The branch of highest precedence decides, as in SQL Server.
    SqlValueType type = SqlValueType::Unknown;
    int depth = 0;
    for (size_t k = begin; k < end; ++k) {
        if (nodes[k].kw == Kw::kCASE) {
            ++depth;
        } else if (nodes[k].kw == Kw::kEND) {
            --depth;
        } else if (depth == 0 && (nodes[k].kw == Kw::kTHEN || nodes[k].kw == Kw::kELSE)) {
            const size_t valueEnd = PrimaryEnd(nodes, k + 1);
            const bool single =
                valueEnd > k + 1 && (valueEnd >= end || nodes[valueEnd].kw == Kw::kWHEN ||
                                     nodes[valueEnd].kw == Kw::kELSE || nodes[valueEnd].kw == Kw::kEND);
            if (single)
                type = Higher(type, Describe(nodes, k + 1, valueEnd).type);
        }
    }
    return type;
}

SqlValueType Rewriter::ApplyConcat(Nodes& nodes, size_t begin, size_t& end, bool* whole, bool typed)
{
    // Splits the range into chains of operands joined by arithmetic operators; each chain
    // is then rewritten by the types of its operands. Returns the type of the range when
    // it is one chain (`whole`), else Unknown.
    struct Run
    {
        std::vector<Operand> operands;
        std::vector<size_t> ops;
    };
    std::vector<Run> runs;
    Run current;
    bool expectOperand = true;
    bool broken = false;
    size_t sign = size_t(-1);
    auto close = [&] {
        if (!current.operands.empty())
            runs.push_back(std::move(current));
        current = Run();
    };
    for (size_t i = begin; i < end;) {
        const Node& x = nodes[i];
        if (x.kind == NodeKind::Operator) {
            const QStringView op = x.Text();
            if (op == u"~" || (expectOperand && (op == u"+" || op == u"-"))) {
                if (sign == size_t(-1))
                    sign = i;
                ++i;
                continue;
            }
            if (!expectOperand && (op == u"+" || op == u"-" || op == u"*" || op == u"/" || op == u"%" ||
                                   op == u"&" || op == u"|" || op == u"^" || op == u"||")) {
                current.ops.push_back(i);
                expectOperand = true;
                ++i;
                continue;
            }
        }
        const size_t next = ScanOperand(nodes, i, end);
        if (next > i) {
            if (!expectOperand) {
                close();
                broken = true;
            }
            Operand operand;
            operand.begin = sign != size_t(-1) ? sign : i;
            operand.end = next;
            current.operands.push_back(operand);
            expectOperand = false;
            sign = size_t(-1);
            i = next;
            continue;
        }
        close();
        broken = true;
        expectOperand = true;
        sign = size_t(-1);
        ++i;
    }
    close();
    SqlValueType type = SqlValueType::Unknown;
    for (size_t r = runs.size(); r-- > 0;) {
        const size_t before = nodes.size();
        const SqlValueType t = FoldRun(nodes, runs[r].operands, runs[r].ops, typed && r == 0);
        end += nodes.size() - before;
        if (r == 0)
            type = t;
    }
    const bool one = !broken && runs.size() == 1 && runs[0].ops.size() + 1 == runs[0].operands.size();
    if (whole)
        *whole = one;
    return one ? type : SqlValueType::Unknown;
}

Nodes Rewriter::ToNumber(Nodes operand, SqlValueType target) const
{
    const bool whole = target == SqlValueType::Integer || target == SqlValueType::BigInt ||
                       target == SqlValueType::Bit;
    const bool space = operand.front().space;
    if (operand.size() == 1 && operand.front().kind == NodeKind::String) {
        // A literal is converted here, once: an error for text that is no number.
        const QStringView t = operand.front().Text();
        const QString text = t.mid(1, t.size() - 2).toString().replace(u"''"_s, u"'"_s);
        const QString trimmed = text.trimmed();
        bool ok = trimmed.isEmpty();
        QString number = u"0"_s;
        if (!ok && whole) {
            const qint64 n = trimmed.toLongLong(&ok);
            number = QString::number(n);
        } else if (!ok) {
            const double d = trimmed.toDouble(&ok);
            number = QString::number(d, 'g', 17);
            if (!number.contains(u'.') && !number.contains(u'e'))
                number += u".0"_s;
        }
        if (!ok)
            throw EDatabaseError(EDatabaseError::Kind::Statement,
                                 u"'%1' değeri %2 türüne çevrilemedi."_s.arg(text, whole ? u"INT"_s : u"FLOAT"_s), {},
                                 mSql);
        Node n = MakeNode(NodeKind::Number, number, space);
        return {std::move(n)};
    }
    operand.front().space = false;
    Nodes out;
    if (mPg) {
        Nodes inner = std::move(operand);
        inner.push_back(MakeKw(Kw::kAS, true));
        inner.push_back(MakeRaw(whole ? (target == SqlValueType::BigInt ? u"bigint"_s : u"integer"_s)
                                      : u"double precision"_s,
                                true));
        out.push_back(MakeNode(NodeKind::Identifier, u"CAST"_s, space, Kw::kCAST));
        out.push_back(MakeGroup(std::move(inner), false));
    } else {
        Nodes inner;
        inner.push_back(MakeNode(NodeKind::String,
                                 whole ? (target == SqlValueType::BigInt ? u"'BIGINT'"_s : u"'INT'"_s) : u"'FLOAT'"_s,
                                 false));
        inner.push_back(MakeNode(NodeKind::Comma, u","_s, false));
        operand.front().space = true;
        for (Node& n : operand)
            inner.push_back(std::move(n));
        out.push_back(MakeNode(NodeKind::Identifier, u"sqlconvert"_s, space));
        out.push_back(MakeGroup(std::move(inner), false));
    }
    out.front().valueType = target;
    return out;
}

SqlValueType Rewriter::FoldRun(Nodes& nodes, std::vector<Operand>& operands, const std::vector<size_t>& ops, bool typed)
{
    if (ops.size() + 1 != operands.size())
        return SqlValueType::Unknown;
    // Types are looked up only where they change the rewrite or the caller asks for them:
    // most operands are never read from the catalogue.
    const bool adds = std::any_of(ops.begin(), ops.end(), [&](size_t k) {
        const QStringView op = nodes[k].Text();
        return op == u"+" || op == u"-" || op == u"||";
    });
    if (!adds && !typed)
        return SqlValueType::Unknown;
    for (Operand& o : operands)
        o = Describe(nodes, o.begin, o.end);
    if (ops.empty())
        return operands.front().type;

    // Terms: operands joined by * / % & | ^, which bind tighter than + and -.
    struct Term
    {
        Operand o;
        bool single = true;
    };
    std::vector<Term> terms;
    std::vector<QString> termOps;
    Term term{operands[0]};
    for (size_t k = 0; k < ops.size(); ++k) {
        const QString op = nodes[ops[k]].Text().toString();
        const Operand& next = operands[k + 1];
        if (op == u"+" || op == u"-" || op == u"||") {
            terms.push_back(term);
            termOps.push_back(op);
            term = Term{next};
            continue;
        }
        const SqlValueType a = term.o.type;
        const SqlValueType b = next.type;
        term.o.type = IsNumericType(a) && IsNumericType(b)                               ? Higher(a, b)
                      : IsNumericType(a) && (b == SqlValueType::Unknown || next.null)     ? a
                      : IsNumericType(b) && (a == SqlValueType::Unknown || term.o.null)   ? b
                                                                                         : SqlValueType::Unknown;
        term.o.end = next.end;
        term.o.param = false;
        term.o.null = false;
        term.single = false;
    }
    terms.push_back(term);
    if (termOps.empty())
        return term.o.type;

    enum class Step { Plain, Concat, NumberLeft, NumberRight, DateLeft, DateRight, Runtime };
    // Decide every step first: most chains need no change at all.
    const size_t runBegin = terms.front().o.begin;
    const size_t runEnd = terms.back().o.end;
    std::vector<Step> steps;
    std::vector<SqlValueType> targets;
    Operand acc = terms[0].o;
    bool changes = false;
    for (size_t k = 0; k < termOps.size(); ++k) {
        const QString& op = termOps[k];
        Operand l = acc;
        Operand r = terms[k + 1].o;
        // NULL takes the other side's type: NULL + 'a' is NULL text.
        if (l.null && !r.null)
            l.type = r.type;
        if (r.null && !l.null)
            r.type = l.type;
        const SqlValueType lt = l.type;
        const SqlValueType rt = r.type;
        const bool ln = IsNumericType(lt);
        const bool rn = IsNumericType(rt);
        const bool lu = lt == SqlValueType::Unknown;
        const bool ru = rt == SqlValueType::Unknown;
        const QString construct = u"%1 %2 %3"_s.arg(l.param ? u"?"_s : TypeWord(lt), op, r.param ? u"?"_s : TypeWord(rt));
        Step step = Step::Plain;
        SqlValueType result = SqlValueType::Unknown;
        if (op == u"||") {
            step = Step::Concat;
            result = SqlValueType::Text;
        } else if (lt == SqlValueType::Binary || rt == SqlValueType::Binary) {
            Fail(construct);
        } else if (op == u"+") {
            if (lt == SqlValueType::Text && rt == SqlValueType::Text) {
                step = Step::Concat;
                result = SqlValueType::Text;
            } else if (lt == SqlValueType::Text && rn) {
                step = Step::NumberLeft;
                result = rt;
            } else if (ln && rt == SqlValueType::Text) {
                step = Step::NumberRight;
                result = lt;
            } else if (ln && rn) {
                result = Higher(lt, rt);
            } else if (lt == SqlValueType::Date && (rn || ru)) {
                step = Step::DateLeft;
                result = SqlValueType::Date;
            } else if ((ln || lu) && rt == SqlValueType::Date) {
                step = Step::DateRight;
                result = SqlValueType::Date;
            } else if (lt == SqlValueType::Date || rt == SqlValueType::Date) {
                Fail(construct);
            } else if ((ln && ru) || (lu && rn)) {
                // A parameter or an untyped operand beside a number is a number; SQLite
                // checks at run time that a text value really holds one.
                result = ln ? lt : rt;
                if (!mPg && mTypes)
                    step = Step::Runtime;
            } else if (!mPg && mTypes) {
                // The values decide when the statement runs.
                step = Step::Runtime;
            } else if (lt == SqlValueType::Text || rt == SqlValueType::Text) {
                // PostgreSQL cannot look at the values: the other operand is taken as
                // text, as PostgreSQL types a parameter. Without the catalogue, the same.
                step = Step::Concat;
                result = SqlValueType::Text;
            } else if (l.param && r.param && mTypes) {
                Fail(u"? + ?"_s);
            }
        } else { // -
            if (ln && rn) {
                result = Higher(lt, rt);
            } else if (lt == SqlValueType::Text && rn) {
                step = Step::NumberLeft;
                result = rt;
            } else if (ln && rt == SqlValueType::Text) {
                step = Step::NumberRight;
                result = lt;
            } else if (lt == SqlValueType::Date && (rn || ru)) {
                step = Step::DateLeft;
                result = SqlValueType::Date;
            } else if (lt == SqlValueType::Date || rt == SqlValueType::Date ||
                       (lt == SqlValueType::Text && rt == SqlValueType::Text)) {
                Fail(construct);
            } else if ((ln && ru) || (lu && rn)) {
                result = ln ? lt : rt;
            }
        }
        if (step != Step::Plain)
            changes = true;
        steps.push_back(step);
        targets.push_back(result);
        acc = Operand{};
        acc.type = result;
    }
    if (!changes)
        return targets.back();

    // Rebuild the chain from its terms.
    const bool space = nodes[runBegin].space;
    auto take = [&](const Term& t) {
        Nodes part(std::make_move_iterator(nodes.begin() + qsizetype(t.o.begin)),
                   std::make_move_iterator(nodes.begin() + qsizetype(t.o.end)));
        return part;
    };
    auto grouped = [](Nodes part, bool space) {
        if (PrimaryEnd(part, 0) == part.size())
            return part;
        part.front().space = false;
        Nodes out;
        out.push_back(MakeGroup(std::move(part), space));
        return out;
    };
    auto call = [](const QString& fn, Nodes a, Nodes b, bool space) {
        a.front().space = false;
        b.front().space = true;
        Nodes args = std::move(a);
        args.push_back(MakeNode(NodeKind::Comma, u","_s, false));
        for (Node& n : b)
            args.push_back(std::move(n));
        Nodes out;
        out.push_back(MakeNode(NodeKind::Identifier, fn, space));
        out.push_back(MakeGroup(std::move(args), false));
        return out;
    };
    Nodes accNodes = take(terms[0]);
    bool accConcat = false;
    for (size_t k = 0; k < termOps.size(); ++k) {
        const QString& op = termOps[k];
        Nodes rhs = take(terms[k + 1]);
        const bool rhsSingle = terms[k + 1].single;
        const bool rhsParam = terms[k + 1].o.param;
        const SqlValueType target = targets[k];
        Step step = steps[k];
        if (step == Step::NumberLeft) {
            const bool accSpace = accNodes.front().space;
            accNodes = ToNumber(grouped(std::move(accNodes), accSpace), target);
            step = Step::Plain;
        } else if (step == Step::NumberRight) {
            const bool rhsSpace = rhs.front().space;
            rhs = ToNumber(grouped(std::move(rhs), rhsSpace), target);
            step = Step::Plain;
        }
        switch (step) {
        case Step::Plain:
        case Step::Concat: {
            const bool concat = step == Step::Concat;
            if (k > 0 && concat != accConcat) {
                // || and + have different precedence on the backends: keep SQL Server's order.
                const bool accSpace = accNodes.front().space;
                accNodes = grouped(std::move(accNodes), accSpace);
            }
            accNodes.push_back(MakeNode(NodeKind::Operator, concat ? u"||"_s : op, true));
            if (concat && !rhsSingle)
                rhs = grouped(std::move(rhs), true);
            rhs.front().space = true;
            for (Node& n : rhs)
                accNodes.push_back(std::move(n));
            accConcat = concat;
            break;
        }
        case Step::DateLeft:
        case Step::DateRight: {
            Nodes date = step == Step::DateLeft ? std::move(accNodes) : std::move(rhs);
            Nodes days = step == Step::DateLeft ? std::move(rhs) : std::move(accNodes);
            const bool daysParam = step == Step::DateLeft ? rhsParam : (k == 0 && terms[0].o.param);
            if (mPg) {
                // timestamp + n days; a fraction of a day is hours and minutes.
                date = grouped(std::move(date), false);
                date.front().space = false;
                Nodes inner = std::move(date);
                inner.push_back(MakeNode(NodeKind::Operator, op, true));
                Nodes count;
                days.front().space = false;
                if (daysParam) {
                    count.push_back(MakeKw(Kw::kCAST, true));
                    days.push_back(MakeRaw(u"AS double precision"_s, true));
                    count.push_back(MakeGroup(std::move(days), false));
                } else {
                    count.push_back(MakeGroup(std::move(days), true));
                }
                for (Node& n : count)
                    inner.push_back(std::move(n));
                inner.push_back(MakeNode(NodeKind::Operator, u"*"_s, true));
                inner.push_back(MakeRaw(u"INTERVAL '1 day'"_s, true));
                accNodes.clear();
                accNodes.push_back(MakeGroup(std::move(inner), space));
                accNodes.front().valueType = SqlValueType::Date;
            } else {
                if (op == u"-") {
                    days = grouped(std::move(days), false);
                    days.insert(days.begin(), MakeNode(NodeKind::Operator, u"-"_s, false));
                }
                accNodes = call(u"sqldateplus"_s, std::move(date), std::move(days), space);
                accNodes.front().valueType = SqlValueType::Date;
            }
            accConcat = false;
            break;
        }
        case Step::Runtime:
            accNodes = call(u"sqladd"_s, std::move(accNodes), std::move(rhs), space);
            accConcat = false;
            break;
        default:
            break;
        }
    }
    accNodes.front().space = space;
    nodes.erase(nodes.begin() + qsizetype(runBegin), nodes.begin() + qsizetype(runEnd));
    nodes.insert(nodes.begin() + qsizetype(runBegin), std::make_move_iterator(accNodes.begin()),
                 std::make_move_iterator(accNodes.end()));
    return targets.back();
}

bool IsChainOperator(const Node& n)
{
    return IsOp(n, u"||") || IsOp(n, u"+");
}

bool IsCallName(const Nodes& nodes, size_t i)
{
    const Node& n = nodes[i];
    if (n.kind == NodeKind::Bracketed || n.kind == NodeKind::Quoted)
        return true;
    return n.kind == NodeKind::Identifier && !IsClauseWord(nodes, i);
}

// End (exclusive) of the primary expression starting at i; i when there is none.
size_t PrimaryEnd(const Nodes& nodes, size_t i)
{
    if (i >= nodes.size())
        return i;
    const Node& x = nodes[i];
    switch (x.kind) {
    case NodeKind::String:
    case NodeKind::Number:
    case NodeKind::Parameter:
    case NodeKind::Group:
        return i + 1;
    case NodeKind::Identifier:
        if (x.kw == Kw::kCASE) {
            const size_t e = MatchEnd(nodes, i, nodes.size());
            return e == size_t(-1) ? i : e + 1;
        }
        if (IsClauseWord(nodes, i))
            return i;
        [[fallthrough]];
    case NodeKind::Bracketed:
    case NodeKind::Quoted: {
        size_t j = i + 1;
        while (j + 1 < nodes.size() && nodes[j].kind == NodeKind::Dot && IsNamePart(nodes[j + 1]))
            j += 2;
        if (IsGroupAt(nodes, j))
            ++j;
        return j;
    }
    default:
        return i;
    }
}

// Start of the primary expression ending just before `end`; `end` when there is none.
size_t PrimaryStart(const Nodes& nodes, size_t end)
{
    if (end == 0)
        return end;
    size_t k = end - 1;
    const Node& x = nodes[k];
    switch (x.kind) {
    case NodeKind::String:
    case NodeKind::Number:
    case NodeKind::Parameter:
        return k;
    case NodeKind::Group:
        if (k > 0 && IsCallName(nodes, k - 1))
            --k;
        else
            return k;
        break;
    case NodeKind::Identifier:
        if (x.kw == Kw::kEND) {
            const size_t c = MatchCase(nodes, k, 0);
            return c == size_t(-1) ? end : c;
        }
        if (IsClauseWord(nodes, k))
            return end;
        break;
    case NodeKind::Bracketed:
    case NodeKind::Quoted:
        break;
    default:
        return end;
    }
    while (k >= 2 && nodes[k - 1].kind == NodeKind::Dot && IsNamePart(nodes[k - 2]))
        k -= 2;
    return k;
}

// upper(<operand> COLLATE "tr-x-icu"), the Turkish-aware form LIKE compares.
Nodes UpperOperand(Nodes operand, bool chain)
{
    const bool space = operand.front().space;
    operand.front().space = false;
    Nodes inner;
    if (operand.size() == 1 && operand.front().kind == NodeKind::Parameter) {
        // A bare placeholder has no type PostgreSQL could collate.
        Node param = std::move(operand.front());
        inner.push_back(MakeKw(Kw::kCAST, false));
        inner.push_back(MakeGroup({std::move(param), MakeRaw(u"AS text"_s, true)}, false));
    } else if (chain) {
        inner.push_back(MakeGroup(std::move(operand), false));
    } else {
        inner = std::move(operand);
    }
    inner.push_back(MakeRaw(u"COLLATE \"tr-x-icu\""_s, true));
    Nodes out;
    out.push_back(MakeNode(NodeKind::Identifier, u"upper"_s, space));
    out.back().textValued = true;
    out.push_back(MakeGroup(std::move(inner), false));
    return out;
}

void Rewriter::ApplyLike(Nodes& nodes) const
{
    // PostgreSQL refuses LIKE on the nondeterministic Turkish collation.
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i].kw != Kw::kLIKE)
            continue;
        const size_t leftEnd = i > 0 && nodes[i - 1].kw == Kw::kNOT ? i - 1 : i;
        size_t leftStart = PrimaryStart(nodes, leftEnd);
        bool leftChain = false;
        while (leftStart < leftEnd && leftStart >= 2 && IsChainOperator(nodes[leftStart - 1])) {
            const size_t s = PrimaryStart(nodes, leftStart - 1);
            if (s == leftStart - 1)
                break;
            leftStart = s;
            leftChain = true;
        }
        size_t rightEnd = PrimaryEnd(nodes, i + 1);
        bool rightChain = false;
        while (rightEnd > i + 1 && rightEnd < nodes.size() && IsChainOperator(nodes[rightEnd])) {
            const size_t e = PrimaryEnd(nodes, rightEnd + 1);
            if (e == rightEnd + 1)
                break;
            rightEnd = e;
            rightChain = true;
        }
        if (leftStart >= leftEnd || rightEnd <= i + 1)
            Fail(u"LIKE"_s);

        // Character sets, the ESCAPE clause and patterns known only at run time go through
        // kx_like, which reads SQL Server's pattern syntax; a plain literal pattern keeps
        // PostgreSQL's own LIKE.
        size_t escapeEnd = rightEnd;
        if (At(nodes, rightEnd, Kw::kESCAPE)) {
            escapeEnd = PrimaryEnd(nodes, rightEnd + 1);
            if (escapeEnd <= rightEnd + 1)
                Fail(u"LIKE ... ESCAPE"_s);
        }
        const Node& pattern = nodes[i + 1];
        const bool plain = rightEnd == i + 2 && escapeEnd == rightEnd && pattern.kind == NodeKind::String &&
                           !pattern.Text().contains(u'[') && !pattern.Text().contains(u'\\');
        if (!plain) {
            Nodes args(std::make_move_iterator(nodes.begin() + qsizetype(leftStart)),
                       std::make_move_iterator(nodes.begin() + qsizetype(leftEnd)));
            const bool space = args.front().space;
            const bool negated = leftEnd != i;
            args.front().space = false;
            args.push_back(MakeNode(NodeKind::Comma, u","_s, false));
            for (size_t k = i + 1; k < rightEnd; ++k)
                args.push_back(std::move(nodes[k]));
            if (escapeEnd != rightEnd) {
                args.push_back(MakeNode(NodeKind::Comma, u","_s, false));
                for (size_t k = rightEnd + 1; k < escapeEnd; ++k)
                    args.push_back(std::move(nodes[k]));
            }
            Nodes call;
            if (negated)
                call.push_back(MakeKw(Kw::kNOT, space));
            call.push_back(MakeNode(NodeKind::Identifier, u"kx_like"_s, space || negated));
            call.push_back(MakeGroup(std::move(args), false));
            nodes.erase(nodes.begin() + qsizetype(leftStart), nodes.begin() + qsizetype(escapeEnd));
            nodes.insert(nodes.begin() + qsizetype(leftStart), std::make_move_iterator(call.begin()),
                         std::make_move_iterator(call.end()));
            i = leftStart + call.size() - 1;
            continue;
        }

        Nodes right(std::make_move_iterator(nodes.begin() + qsizetype(i + 1)),
                    std::make_move_iterator(nodes.begin() + qsizetype(rightEnd)));
        Nodes upperRight = UpperOperand(std::move(right), rightChain);
        nodes.erase(nodes.begin() + qsizetype(i + 1), nodes.begin() + qsizetype(rightEnd));
        nodes.insert(nodes.begin() + qsizetype(i + 1), std::make_move_iterator(upperRight.begin()),
                     std::make_move_iterator(upperRight.end()));

        Nodes left(std::make_move_iterator(nodes.begin() + qsizetype(leftStart)),
                   std::make_move_iterator(nodes.begin() + qsizetype(leftEnd)));
        Nodes upperLeft = UpperOperand(std::move(left), leftChain);
        nodes.erase(nodes.begin() + qsizetype(leftStart), nodes.begin() + qsizetype(leftEnd));
        nodes.insert(nodes.begin() + qsizetype(leftStart), std::make_move_iterator(upperLeft.begin()),
                     std::make_move_iterator(upperLeft.end()));
        i = i - (leftEnd - leftStart) + 2 + 2;
    }
}

bool IsComparison(const Node& n)
{
    if (n.kind != NodeKind::Operator)
        return false;
    const QStringView op = n.Text();
    return op == u"=" || op == u"<>" || op == u"!=" || op == u"<" || op == u">" || op == u"<=" || op == u">=";
}

// Operators that bind an operand into a larger expression.
bool IsArithmetic(const Node& n)
{
    if (n.kind != NodeKind::Operator)
        return false;
    const QStringView op = n.Text();
    return op == u"+" || op == u"-" || op == u"*" || op == u"/" || op == u"%" || op == u"||" || op == u"&" ||
           op == u"|" || op == u"^";
}

// Whether nodes [begin, end) are one column name, standing alone as an operand.
bool IsBareColumn(const Nodes& nodes, size_t begin, size_t end)
{
    if (begin >= end)
        return false;
    for (size_t k = begin; k < end; ++k) {
        const bool name = (k - begin) % 2 == 0;
        if (name ? !IsCallName(nodes, k) || nodes[k].kw == Kw::kCASE || nodes[k].kw == Kw::kNULL
                 : nodes[k].kind != NodeKind::Dot)
            return false;
    }
    if (begin > 0 && IsArithmetic(nodes[begin - 1]))
        return false;
    return end >= nodes.size() || (!IsArithmetic(nodes[end]) && nodes[end].kw != Kw::kCOLLATE);
}

bool NamesTextType(QStringView type)
{
    return type.contains(u"CHAR", Qt::CaseInsensitive) || type.contains(u"TEXT", Qt::CaseInsensitive);
}

// Calls whose result may be text, which SQLite compares by bytes unless told otherwise:
// text functions, ISNULL without a number for its fallback, conversions to text.
bool TakesTurkishCollation(const Node& name, const Nodes& args)
{
    switch (name.kw) {
    case Kw::kISNULL:
    case Kw::kCOALESCE:
        return std::none_of(args.begin(), args.end(),
                            [](const Node& a) { return a.kind == NodeKind::Number; });
    case Kw::kCAST: {
        for (size_t k = 0; k + 1 < args.size(); ++k) {
            if (args[k].kw == Kw::kAS)
                return NamesTextType(args[k + 1].Text());
        }
        return false;
    }
    default:
        if (EqualsCi(name.Text(), u"sqlconvert"))
            return !args.empty() && NamesTextType(args.front().Text());
        return IsTextFunction(name.kw);
    }
}

// Whether every result of the CASE ending at `end` is a number.
bool CaseIsNumeric(const Nodes& nodes, size_t caseStart, size_t end)
{
    int depth = 0;
    for (size_t k = caseStart + 1; k < end; ++k) {
        if (nodes[k].kw == Kw::kCASE)
            ++depth;
        else if (nodes[k].kw == Kw::kEND)
            --depth;
        else if (depth == 0 && (nodes[k].kw == Kw::kTHEN || nodes[k].kw == Kw::kELSE)) {
            if (k + 2 > end)
                return false;
            const Node& next = nodes[k + 1];
            const Node& after = nodes[k + 2];
            if (next.kind != NodeKind::Number ||
                !(after.kw == Kw::kWHEN || after.kw == Kw::kELSE || after.kw == Kw::kEND))
                return false;
        }
    }
    return true;
}

void Rewriter::ApplyTextCollation(Nodes& nodes) const
{
    // SQLite compares text with a column's collation only when an operand is the column
    // itself; expressions and literals compare by bytes. Text expressions and literals
    // compared with anything but a plain column take the Turkish collation explicitly, so
    // a column keeps its own (binary where declared so) and its index stays usable.
    // COLLATE only acts when two text values meet, so numbers are not affected.
    const auto marked = [&](size_t after) { return after < nodes.size() && nodes[after].kw == Kw::kCOLLATE; };
    QVarLengthArray<size_t, 8> marks; // positions to mark before, collected first
    const auto mark = [&](size_t at) {
        if (!marked(at) && !marks.contains(at))
            marks.append(at);
    };
    for (size_t i = 0; i < nodes.size(); ++i) {
        const Node& n = nodes[i];
        if (n.kind == NodeKind::Group && i > 0 && IsCallName(nodes, i - 1) &&
            TakesTurkishCollation(nodes[i - 1], n.children)) {
            mark(i + 1);
        } else if (n.kw == Kw::kEND) {
            const size_t start = MatchCase(nodes, i, 0);
            if (start != size_t(-1) && !CaseIsNumeric(nodes, start, i))
                mark(i + 1);
        } else if (IsOp(n, u"||")) {
            // A concatenation takes the collation of its marked operand.
            const size_t end = PrimaryEnd(nodes, i + 1);
            if (end > i + 1 && !(end < nodes.size() && IsOp(nodes[end], u"||")))
                mark(end);
        } else if (n.kind == NodeKind::String) {
            bool literal = false;
            if (i > 0 && IsComparison(nodes[i - 1])) {
                const size_t start = PrimaryStart(nodes, i - 1);
                literal = !IsBareColumn(nodes, start, i - 1);
            }
            if (!literal && i + 1 < nodes.size() && !IsArithmetic(nodes[i + 1]) &&
                (IsComparison(nodes[i + 1]) || nodes[i + 1].kw == Kw::kIN ||
                 nodes[i + 1].kw == Kw::kBETWEEN ||
                 (nodes[i + 1].kw == Kw::kNOT && i + 2 < nodes.size() &&
                  (nodes[i + 2].kw == Kw::kIN || nodes[i + 2].kw == Kw::kBETWEEN)))) {
                const size_t opEnd = nodes[i + 1].kw == Kw::kNOT ? i + 3 : i + 2;
                literal = !IsBareColumn(nodes, opEnd, PrimaryEnd(nodes, opEnd));
            }
            if (literal)
                mark(i + 1);
        }
    }
    for (qsizetype m = marks.size(); m-- > 0;) {
        const auto at = nodes.begin() + qsizetype(marks[m]);
        const Node collation = MakeRaw(TurkishCollation(), true);
        nodes.insert(at, {MakeKw(Kw::kCOLLATE, true), collation});
    }
}

void Rewriter::TrimComparedLiterals(Nodes& nodes) const
{
    // SQL Server pads the shorter text with blanks before comparing, so a compared
    // literal's or placeholder's trailing blanks never count; PostgreSQL's collation would
    // count them. Placeholders are marked, and the connection trims their values.
    const auto trim = [](Node& n) {
        const QStringView t = n.Text();
        qsizetype end = t.size() - 1;
        while (end > 1 && t[end - 1] == u' ')
            --end;
        if (end != t.size() - 1)
            n.SetText(t.left(end).toString() + u'\'');
    };
    // UPDATE ... SET c = 'x ' stores the blanks.
    bool assignments = false;
    for (size_t i = 0; i < nodes.size(); ++i) {
        Node& n = nodes[i];
        if (n.kw == Kw::kSET && !nodes.empty() && nodes.front().kw == Kw::kUPDATE)
            assignments = true;
        else if (n.kw == Kw::kWHERE || n.kw == Kw::kFROM)
            assignments = false;
        if (assignments)
            continue;
        // Only an operand standing alone: 'a ' + x keeps the blank.
        const bool afterOperator = i > 0 && IsArithmetic(nodes[i - 1]);
        const bool beforeOperator = i + 1 < nodes.size() && IsArithmetic(nodes[i + 1]);
        const bool comparison =
            (i > 0 && IsComparison(nodes[i - 1]) && !beforeOperator) ||
            (i + 1 < nodes.size() && IsComparison(nodes[i + 1]) && !afterOperator);
        if (n.kind == NodeKind::Parameter && comparison) {
            n.compared = true;
        } else if (n.kind == NodeKind::String && comparison) {
            trim(n);
            // Two literals have no column to take the collation from.
            if (i + 2 < nodes.size() && IsComparison(nodes[i + 1]) && nodes[i + 2].kind == NodeKind::String &&
                (i == 0 || !IsArithmetic(nodes[i - 1])) &&
                (i + 3 >= nodes.size() || !IsArithmetic(nodes[i + 3]))) {
                trim(nodes[i + 2]);
                nodes.insert(nodes.begin() + qsizetype(i + 1),
                             {MakeKw(Kw::kCOLLATE, true), MakeRaw(TurkishCollation(), true)});
                i += 3;
            }
        } else if (n.kw == Kw::kIN && IsGroupAt(nodes, i + 1)) {
            Nodes& list = nodes[i + 1].children;
            for (size_t k = 0; k < list.size(); ++k) {
                if ((k + 1 < list.size() && list[k + 1].kind != NodeKind::Comma) ||
                    (k > 0 && list[k - 1].kind != NodeKind::Comma))
                    continue;
                if (list[k].kind == NodeKind::String)
                    trim(list[k]);
                else if (list[k].kind == NodeKind::Parameter)
                    list[k].compared = true;
            }
        }
    }
}

// n% of a count, rounded up as SQL Server does, in integer arithmetic on both engines.
QString PercentLimit(QStringView percent)
{
    const qsizetype dot = percent.indexOf(u'.');
    QString digits = percent.toString();
    qlonglong divisor = 100;
    if (dot >= 0) {
        const QString fraction = percent.mid(dot + 1).toString();
        digits = percent.left(dot).toString() + fraction;
        for (qsizetype k = 0; k < fraction.size(); ++k)
            divisor *= 10;
    }
    const qlonglong scaled = digits.toLongLong();
    return u"(COUNT(*) * %1 + %2) / %3"_s.arg(QString::number(scaled), QString::number(divisor - 1),
                                              QString::number(divisor));
}

void Rewriter::ApplyTop(Nodes& nodes) const
{
    bool compound = false;
    for (const Node& n : nodes) {
        if (n.kw == Kw::kUNION || n.kw == Kw::kEXCEPT || n.kw == Kw::kINTERSECT) {
            compound = true;
            break;
        }
    }
    for (size_t s = 0; s < nodes.size(); ++s) {
        if (nodes[s].kw != Kw::kSELECT)
            continue;
        size_t t = s + 1;
        if (At(nodes, t, Kw::kDISTINCT) || At(nodes, t, Kw::kALL))
            ++t;
        if (!At(nodes, t, Kw::kTOP))
            continue;
        const size_t c = t + 1;
        if (c >= nodes.size())
            Fail(u"TOP"_s);
        QString count;
        if (nodes[c].kind == NodeKind::Number)
            count = nodes[c].Text().toString();
        else if (nodes[c].kind == NodeKind::Group && nodes[c].children.size() == 1 &&
                 nodes[c].children[0].kind == NodeKind::Number)
            count = nodes[c].children[0].Text().toString();
        else if (nodes[c].kind == NodeKind::Parameter)
            Fail(u"TOP %1"_s.arg(nodes[c].Text().toString()));
        else
            Fail(u"TOP (ifade)"_s);
        size_t after = c + 1;
        const bool percent = At(nodes, after, Kw::kPERCENT);
        if (percent)
            ++after;
        if (At(nodes, after, Kw::kWITH) && At(nodes, after + 1, Kw::kTIES))
            Fail(u"TOP ... WITH TIES"_s);
        if (!percent && count.contains(u'.'))
            Fail(u"TOP %1"_s.arg(count));

        if (after < nodes.size())
            nodes[after].space = true;
        nodes.erase(nodes.begin() + qsizetype(t), nodes.begin() + qsizetype(after));
        size_t e = s + 1;
        while (e < nodes.size() && nodes[e].kw != Kw::kUNION && nodes[e].kw != Kw::kEXCEPT &&
               nodes[e].kw != Kw::kINTERSECT)
            ++e;

        if (percent && count.toDouble() >= 100)
            continue;
        if (!percent && !compound) {
            nodes.insert(nodes.begin() + qsizetype(e), MakeRaw(u"LIMIT "_s + count, true));
            continue;
        }
        Nodes branch(std::make_move_iterator(nodes.begin() + qsizetype(s)),
                     std::make_move_iterator(nodes.begin() + qsizetype(e)));
        const bool space = branch.front().space;
        Nodes replacement;
        if (!percent) {
            branch.push_back(MakeRaw(u"LIMIT "_s + count, true));
            replacement = std::move(branch);
        } else {
            for (const Node& n : branch) {
                if (n.kind == NodeKind::Parameter && n.Text() == u"?")
                    Fail(u"TOP ... PERCENT ve ?"_s);
            }
            branch.front().space = false;
            Nodes copy = branch;
            replacement.push_back(MakeRaw(u"SELECT * FROM"_s, space));
            replacement.push_back(MakeGroup(std::move(branch), true));
            replacement.push_back(MakeRaw(u"AS kx_top LIMIT"_s, true));
            Nodes counter;
            counter.push_back(MakeRaw(u"SELECT CAST(%1 AS INTEGER) FROM"_s.arg(PercentLimit(count)), false));
            counter.push_back(MakeGroup(std::move(copy), true));
            counter.push_back(MakeRaw(u"AS kx_cnt"_s, true));
            replacement.push_back(MakeGroup(std::move(counter), true));
        }
        if (compound) {
            // LIMIT cannot stand inside one arm of a UNION on either engine.
            replacement.front().space = false;
            Nodes wrapped;
            wrapped.push_back(MakeRaw(u"SELECT * FROM"_s, space));
            wrapped.push_back(MakeGroup(std::move(replacement), true));
            wrapped.push_back(MakeRaw(u"AS kx_top"_s, true));
            replacement = std::move(wrapped);
        }
        const size_t count2 = replacement.size();
        nodes.erase(nodes.begin() + qsizetype(s), nodes.begin() + qsizetype(e));
        nodes.insert(nodes.begin() + qsizetype(s), std::make_move_iterator(replacement.begin()),
                     std::make_move_iterator(replacement.end()));
        s += count2 - 1;
    }
}

// SQLite's % turns both sides into whole numbers (7.5 % 2 is 1, SQL Server gives 1.5)
// and gives NULL for a zero divisor. On SQLite a % b becomes kx_mod(a, b); the left
// side takes in the *, / and % before it, which bind as tightly.
void Rewriter::ApplyModulo(Nodes& nodes) const
{
    const auto isSign = [](const Node& n) { return IsOp(n, u"+") || IsOp(n, u"-"); };
    // Start of the operand (a primary and its unary signs) that ends before `end`.
    const auto operandStart = [&](size_t end) {
        size_t s = PrimaryStart(nodes, end);
        if (s == end)
            return end;
        while (s > 0 && isSign(nodes[s - 1]) && (s == 1 || PrimaryStart(nodes, s - 1) == s - 1))
            --s;
        return s;
    };
    for (size_t i = 1; i + 1 < nodes.size(); ++i) {
        if (!IsOp(nodes[i], u"%"))
            continue;
        size_t start = operandStart(i);
        if (start == i)
            continue;
        while (start > 1 && (IsOp(nodes[start - 1], u"*") || IsOp(nodes[start - 1], u"/") ||
                             IsOp(nodes[start - 1], u"%"))) {
            const size_t before = operandStart(start - 1);
            if (before == start - 1)
                break;
            start = before;
        }
        size_t right = i + 1;
        while (right < nodes.size() && isSign(nodes[right]))
            ++right;
        const size_t end = PrimaryEnd(nodes, right);
        if (end == right)
            continue;
        const bool space = nodes[start].space;
        Nodes args(std::make_move_iterator(nodes.begin() + qsizetype(start)),
                   std::make_move_iterator(nodes.begin() + qsizetype(end)));
        const size_t op = i - start;
        args[op] = MakeNode(NodeKind::Comma, u","_s, false);
        args.front().space = false;
        if (op + 1 < args.size())
            args[op + 1].space = true;
        nodes.erase(nodes.begin() + qsizetype(start), nodes.begin() + qsizetype(end));
        nodes.insert(nodes.begin() + qsizetype(start), MakeGroup(std::move(args), false));
        nodes.insert(nodes.begin() + qsizetype(start), MakeNode(NodeKind::Identifier, u"kx_mod"_s, space));
        i = start + 1;
    }
}

// SQLite divides by zero into NULL; SQL Server raises an error, so on SQLite every
// divisor that is not a literal goes through kx_divisor, which raises on zero.
void Rewriter::ApplyDivisor(Nodes& nodes) const
{
    for (size_t i = 0; i + 1 < nodes.size(); ++i) {
        if (!IsOp(nodes[i], u"/"))
            continue;
        const size_t begin = i + 1;
        const Node& first = nodes[begin];
        if (first.kind == NodeKind::Identifier && first.Text() == u"kx_divisor")
            continue;
        if (first.kind == NodeKind::Number && first.Text().toDouble() != 0)
            continue;
        const size_t end = PrimaryEnd(nodes, begin);
        if (end == begin)
            continue;
        const bool space = first.space;
        Nodes operand(std::make_move_iterator(nodes.begin() + qsizetype(begin)),
                      std::make_move_iterator(nodes.begin() + qsizetype(end)));
        operand.front().space = false;
        nodes.erase(nodes.begin() + qsizetype(begin), nodes.begin() + qsizetype(end));
        nodes.insert(nodes.begin() + qsizetype(begin), MakeGroup(std::move(operand), false));
        nodes.insert(nodes.begin() + qsizetype(begin), MakeNode(NodeKind::Identifier, u"kx_divisor"_s, space));
        i = begin + 1;
    }
}

// SQLite computes whole numbers in 64 bits where SQL Server's int raises beyond 32. On
// SQLite each run of arithmetic goes through kx_int, which raises when a whole-number
// result leaves int's range. Runs with a BIGINT cast, a literal beyond int or a
// parameter keep bigint's range.
void Rewriter::ApplyIntegerRange(Nodes& nodes) const
{
    const auto isArithmetic = [](const Node& n) {
        return IsOp(n, u"+") || IsOp(n, u"-") || IsOp(n, u"*") || IsOp(n, u"/") || IsOp(n, u"%");
    };
    const auto isSign = [](const Node& n) { return IsOp(n, u"+") || IsOp(n, u"-"); };
    // End of an operand (signs, then a primary) starting at k; k when there is none.
    const auto operandEnd = [&](size_t k) {
        size_t j = k;
        while (j < nodes.size() && isSign(nodes[j]))
            ++j;
        const size_t e = PrimaryEnd(nodes, j);
        return e == j ? k : e;
    };
    const auto keepsBigint = [&](size_t begin, size_t end) {
        for (size_t k = begin; k < end; ++k) {
            const Node& n = nodes[k];
            // A parameter's type is the caller's: a 64-bit value may be a bigint.
            if (n.kind == NodeKind::Parameter)
                return true;
            if (n.kind == NodeKind::Number) {
                bool ok = false;
                const qint64 value = n.Text().toLongLong(&ok);
                if (ok && value > std::numeric_limits<qint32>::max())
                    return true;
            }
            if (n.kind == NodeKind::Identifier && n.Text() == u"sqlconvert" && IsGroupAt(nodes, k + 1) &&
                !nodes[k + 1].children.empty() && nodes[k + 1].children[0].Text() == u"'BIGINT'")
                return true;
        }
        return false;
    };
    size_t i = 0;
    while (i < nodes.size()) {
        if (i > 0 && PrimaryStart(nodes, i) != i) {
            // Right after an operand: a sign here is a binary operator.
            ++i;
            continue;
        }
        const size_t first = operandEnd(i);
        if (first == i) {
            ++i;
            continue;
        }
        size_t end = first;
        int operators = 0;
        // Only int arithmetic overflows at int's range: a float or decimal operand (money
        // is float) may hold any whole value, and an operand of unknown type is not checked.
        bool integers = Describe(nodes, i, first).type == SqlValueType::Integer;
        while (end < nodes.size() && isArithmetic(nodes[end])) {
            const size_t next = operandEnd(end + 1);
            if (next == end + 1)
                break;
            integers = integers && Describe(nodes, end + 1, next).type == SqlValueType::Integer;
            end = next;
            ++operators;
        }
        if (operators == 0) {
            // A CASE holds its own arithmetic.
            ++i;
            continue;
        }
        if (!integers || keepsBigint(i, end)) {
            i = end;
            continue;
        }
        const bool space = nodes[i].space;
        Nodes run(std::make_move_iterator(nodes.begin() + qsizetype(i)),
                  std::make_move_iterator(nodes.begin() + qsizetype(end)));
        run.front().space = false;
        nodes.erase(nodes.begin() + qsizetype(i), nodes.begin() + qsizetype(end));
        nodes.insert(nodes.begin() + qsizetype(i), MakeGroup(std::move(run), false));
        nodes.insert(nodes.begin() + qsizetype(i), MakeNode(NodeKind::Identifier, u"kx_int"_s, space));
        nodes[i].valueType = SqlValueType::Integer;
        i += 2;
    }
}

void Rewriter::ApplyOffsetFetch(Nodes& nodes) const
{
    // OFFSET n ROWS [FETCH NEXT m ROWS ONLY] becomes LIMIT m OFFSET n.
    auto isValue = [&](size_t k) {
        return k < nodes.size() &&
               (nodes[k].kind == NodeKind::Number || nodes[k].kind == NodeKind::Parameter);
    };
    auto isRows = [&](size_t k) { return At(nodes, k, Kw::kROWS) || At(nodes, k, Kw::kROW); };
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i].kw != Kw::kOFFSET || !isValue(i + 1) || !isRows(i + 2))
            continue;
        const QString offset = nodes[i + 1].Text().toString();
        size_t end = i + 3;
        QString limit;
        if (At(nodes, end, Kw::kFETCH) && (At(nodes, end + 1, Kw::kNEXT) || At(nodes, end + 1, Kw::kFIRST)) &&
            isValue(end + 2) && isRows(end + 3) && At(nodes, end + 4, Kw::kONLY)) {
            limit = nodes[end + 2].Text().toString();
            end += 5;
        }
        QString text;
        if (!limit.isEmpty())
            text = u"LIMIT %1 OFFSET %2"_s.arg(limit, offset);
        else
            text = mPg ? u"OFFSET %1"_s.arg(offset) : u"LIMIT -1 OFFSET %1"_s.arg(offset);
        const bool space = nodes[i].space;
        nodes.erase(nodes.begin() + qsizetype(i), nodes.begin() + qsizetype(end));
        nodes.insert(nodes.begin() + qsizetype(i), MakeRaw(text, space));
    }
}


// ---------------------------------------------------------------------------------------
// Types of columns, literals and calls

void Rewriter::CollectScope(const Nodes& nodes)
{
    for (size_t i = 0; i < nodes.size(); ++i) {
        const Node& n = nodes[i];
        if (n.kind == NodeKind::Group) {
            CollectScope(n.children);
            continue;
        }
        if (n.kw != Kw::kFROM && n.kw != Kw::kJOIN && n.kw != Kw::kUPDATE && n.kw != Kw::kINTO)
            continue;
        size_t j = ScopeItem(nodes, i + 1);
        while (n.kw == Kw::kFROM && j < nodes.size() && nodes[j].kind == NodeKind::Comma)
            j = ScopeItem(nodes, j + 1);
    }
}

size_t Rewriter::ScopeItem(const Nodes& nodes, size_t j)
{
    if (j >= nodes.size() || !IsNamePart(nodes[j]) || IsClauseWord(nodes, j))
        return j;
    QStringList parts{RawName(nodes[j])};
    size_t k = j + 1;
    while (k + 1 < nodes.size() && nodes[k].kind == NodeKind::Dot) {
        if (IsNamePart(nodes[k + 1])) {
            parts.append(RawName(nodes[k + 1]));
            k += 2;
        } else if (nodes[k + 1].kind == NodeKind::Dot) {
            parts.append(QString());
            ++k;
        } else {
            break;
        }
    }
    // Only tables of the connection's own database have known columns.
    QString table;
    if (parts.size() == 1)
        table = parts[0];
    else if (parts.size() == 2 && (EqualsCi(parts[0], u"dbo") || IsCurrentDatabase(parts[0])))
        table = parts[1];
    else if (parts.size() == 3 && IsCurrentDatabase(parts[0]) && (parts[1].isEmpty() || EqualsCi(parts[1], u"dbo")))
        table = parts[2];
    if (IsGroupAt(nodes, k) && IsHintGroup(nodes[k]))
        ++k;
    if (At(nodes, k, Kw::kAS))
        ++k;
    QString alias;
    if (k < nodes.size() && IsNamePart(nodes[k]) && !IsClauseWord(nodes, k) && !IsGroupAt(nodes, k + 1)) {
        alias = RawName(nodes[k]);
        ++k;
    }
    if (!table.isEmpty() && !table.startsWith(u'#'))
        mScope.push_back({alias.isEmpty() ? table.toUpper() : alias.toUpper(), table.toUpper()});
    return k;
}

const QList<SqlColumnType>& Rewriter::TableTypes(const QString& table) const
{
    auto it = mTableTypes.constFind(table);
    if (it == mTableTypes.constEnd())
        it = mTableTypes.insert(table, mTypes ? mTypes->Columns(table) : QList<SqlColumnType>());
    return *it;
}

SqlValueType Rewriter::ColumnType(const QString& qualifier, const QString& column) const
{
    // An unqualified name is looked up in every table the statement names; when tables
    // disagree on its type it stays unknown rather than guessed.
    if (!mTypes)
        return SqlValueType::Unknown;
    std::optional<SqlValueType> found;
    for (const ScopeTable& t : mScope) {
        if (!qualifier.isEmpty() && !EqualsCi(qualifier, t.alias) && !EqualsCi(qualifier, t.table))
            continue;
        for (const SqlColumnType& c : TableTypes(t.table)) {
            if (EqualsCi(c.name, column)) {
                if (found && *found != c.type)
                    return SqlValueType::Unknown;
                found = c.type;
                break;
            }
        }
    }
    return found.value_or(SqlValueType::Unknown);
}

Nodes Rewriter::ToType(Nodes operand, SqlValueType from, SqlValueType target, const QString& construct)
{
    const bool space = operand.front().space;
    if (from == target || from == SqlValueType::Unknown || target == SqlValueType::Unknown)
        return operand;
    if (IsNumericType(target) && from == SqlValueType::Text)
        return ToNumber(std::move(operand), target);
    if (IsNumericType(target) && IsNumericType(from)) {
        if (TypeRank(from) <= TypeRank(target) || (target != SqlValueType::Integer && target != SqlValueType::BigInt))
            return operand;
        // A fraction becomes a whole number by cutting, as SQL Server converts.
        operand.front().space = false;
        Nodes inner;
        if (mPg) {
            inner.push_back(MakeNode(NodeKind::Identifier, u"trunc"_s, false));
            inner.push_back(MakeGroup(std::move(operand), false));
            inner.push_back(MakeRaw(target == SqlValueType::BigInt ? u"AS bigint"_s : u"AS integer"_s, true));
            Nodes out;
            out.push_back(MakeNode(NodeKind::Identifier, u"CAST"_s, space, Kw::kCAST));
            out.push_back(MakeGroup(std::move(inner), false));
            return out;
        }
        inner.push_back(MakeNode(NodeKind::String, target == SqlValueType::BigInt ? u"'BIGINT'"_s : u"'INT'"_s, false));
        inner.push_back(MakeNode(NodeKind::Comma, u","_s, false));
        operand.front().space = true;
        for (Node& n : operand)
            inner.push_back(std::move(n));
        Nodes out;
        out.push_back(MakeNode(NodeKind::Identifier, u"sqlconvert"_s, space));
        out.push_back(MakeGroup(std::move(inner), false));
        return out;
    }
    if (target == SqlValueType::Text && IsNumericType(from)) {
        operand.front().space = false;
        operand.push_back(MakeRaw(mPg ? u"AS text"_s : u"AS TEXT"_s, true));
        Nodes out;
        out.push_back(MakeNode(NodeKind::Identifier, u"CAST"_s, space, Kw::kCAST));
        out.push_back(MakeGroup(std::move(operand), false));
        out.front().valueType = SqlValueType::Text;
        out.front().textValued = true;
        return out;
    }
    if (target == SqlValueType::Date && from == SqlValueType::Text) {
        if (operand.size() == 1 && operand.front().kind == NodeKind::String) {
            DateLiteral(operand.front());
            return operand;
        }
        operand.front().space = false;
        Nodes out;
        if (mPg) {
            operand.push_back(MakeRaw(u"AS timestamp"_s, true));
            out.push_back(MakeNode(NodeKind::Identifier, u"CAST"_s, space, Kw::kCAST));
        } else {
            operand.insert(operand.begin(), MakeNode(NodeKind::Comma, u","_s, false));
            operand.insert(operand.begin(), MakeNode(NodeKind::String, u"'DATETIME'"_s, false));
            operand[2].space = true;
            out.push_back(MakeNode(NodeKind::Identifier, u"sqlconvert"_s, space));
        }
        out.push_back(MakeGroup(std::move(operand), false));
        return out;
    }
    Fail(construct);
}

void Rewriter::TypeNullFunction(Node& name, Nodes& args, bool isNull)
{
    // ISNULL gives its first argument's type, COALESCE the one of highest precedence; the
    // other arguments are converted to it, so that both backends see one type.
    std::vector<std::pair<size_t, size_t>> ranges;
    size_t start = 0;
    for (size_t k = 0; k <= args.size(); ++k) {
        if (k == args.size() || args[k].kind == NodeKind::Comma) {
            ranges.emplace_back(start, k);
            start = k + 1;
        }
    }
    std::vector<SqlValueType> types;
    for (auto& [b, e] : ranges) {
        const size_t before = args.size();
        size_t end = e;
        bool whole = false;
        const SqlValueType t = b < e ? ApplyConcat(args, b, end, &whole, true) : SqlValueType::Unknown;
        const size_t grown = args.size() - before;
        e = end;
        for (auto& later : ranges) {
            if (later.first > b) {
                later.first += grown;
                later.second += grown;
            }
        }
        types.push_back(whole ? t : SqlValueType::Unknown);
    }
    SqlValueType target = SqlValueType::Unknown;
    if (isNull) {
        target = types.front();
        // An untyped first argument: the fallback value tells what the column holds.
        for (size_t k = 1; target == SqlValueType::Unknown && k < types.size(); ++k)
            target = types[k];
    } else {
        for (SqlValueType t : types)
            target = Higher(target, t);
    }
    name.valueType = target;
    if (target != SqlValueType::Unknown)
        name.textValued = target == SqlValueType::Text;
    if (target == SqlValueType::Unknown)
        return;
    const QString construct = isNull ? u"ISNULL"_s : u"COALESCE"_s;
    for (size_t r = ranges.size(); r-- > 0;) {
        const auto [b, e] = ranges[r];
        if (b >= e || types[r] == target || types[r] == SqlValueType::Unknown)
            continue;
        Nodes part(std::make_move_iterator(args.begin() + qsizetype(b)),
                   std::make_move_iterator(args.begin() + qsizetype(e)));
        const bool space = part.front().space;
        part = ToType(std::move(part), types[r], target,
                      u"%1(%2, %3)"_s.arg(construct, TypeWord(target), TypeWord(types[r])));
        part.front().space = space;
        args.erase(args.begin() + qsizetype(b), args.begin() + qsizetype(e));
        args.insert(args.begin() + qsizetype(b), std::make_move_iterator(part.begin()),
                    std::make_move_iterator(part.end()));
    }
    if (isNull && target == SqlValueType::Text)
        CutToColumnLength(args);
}

size_t Rewriter::IntegerAggregate(Nodes& nodes, size_t i, bool average)
{
    // SUM(x) of int: checked against int's range. AVG(x): that sum divided by the count,
    // which both backends cut toward zero when both are whole numbers.
    size_t callEnd = i + 2;
    if (At(nodes, callEnd, Kw::kOVER)) {
        if (average)
            Fail(u"AVG(int) OVER"_s);
        // The window goes inside the check, rewritten like the rest of the level.
        if (IsGroupAt(nodes, callEnd + 1))
            RewriteLevel(nodes[callEnd + 1].children);
        callEnd += IsGroupAt(nodes, callEnd + 1) ? 2 : 1;
    }
    const bool space = nodes[i].space;
    Nodes sum(std::make_move_iterator(nodes.begin() + qsizetype(i)),
              std::make_move_iterator(nodes.begin() + qsizetype(callEnd)));
    nodes.erase(nodes.begin() + qsizetype(i + 1), nodes.begin() + qsizetype(callEnd));
    Nodes count;
    if (average) {
        sum.front().SetText(u"SUM"_s);
        count.push_back(MakeNode(NodeKind::Identifier, u"COUNT"_s, true));
        count.push_back(sum[1]);
    }
    sum.front().space = false;
    Nodes checked;
    if (mPg) {
        sum.push_back(MakeRaw(u"AS integer"_s, true));
        checked.push_back(MakeNode(NodeKind::Identifier, u"CAST"_s, false, Kw::kCAST));
        checked.push_back(MakeGroup(std::move(sum), false));
    } else {
        sum.front().space = true;
        sum.insert(sum.begin(), MakeNode(NodeKind::Comma, u","_s, false));
        sum.insert(sum.begin(), MakeNode(NodeKind::String, u"'INT'"_s, false));
        checked.push_back(MakeNode(NodeKind::Identifier, u"sqlconvert"_s, false));
        checked.push_back(MakeGroup(std::move(sum), false));
    }
    if (average) {
        checked.push_back(MakeNode(NodeKind::Operator, u"/"_s, true));
        for (Node& n : count)
            checked.push_back(std::move(n));
    }
    nodes[i] = MakeGroup(std::move(checked), space);
    nodes[i].valueType = SqlValueType::Integer;
    return i;
}

void Rewriter::DateLiteral(Node& n) const
{
    const QStringView t = n.Text();
    const QString text = t.mid(1, t.size() - 2).toString().replace(u"''"_s, u"'"_s);
    const std::optional<QDateTime> value = ParseDateLiteral(text);
    if (!value)
        throw EDatabaseError(EDatabaseError::Kind::Statement, u"'%1' tarihe çevrilemedi."_s.arg(text), {}, mSql);
    n.kind = NodeKind::String;
    n.SetText(u"'"_s + StoredDateTimeText(*value, mBackend) + u"'"_s);
}

void Rewriter::ApplyDateLiterals(Nodes& nodes) const
{
    // A text literal compared with a date takes the date's stored form, as SQL Server
    // converts the literal to the date's type.
    const auto isDate = [&](size_t b, size_t e) {
        return b < e && e <= nodes.size() && Describe(nodes, b, e).type == SqlValueType::Date;
    };
    for (size_t k = 0; k < nodes.size(); ++k) {
        Node& n = nodes[k];
        if (n.kind == NodeKind::String) {
            if (k >= 2 && IsComparison(nodes[k - 1]) && isDate(PrimaryStart(nodes, k - 1), k - 1))
                DateLiteral(n);
            else if (k + 2 < nodes.size() && IsComparison(nodes[k + 1]) && isDate(k + 2, PrimaryEnd(nodes, k + 2)))
                DateLiteral(n);
            continue;
        }
        if (n.kw != Kw::kBETWEEN && n.kw != Kw::kIN)
            continue;
        const size_t left = k > 0 && nodes[k - 1].kw == Kw::kNOT ? k - 1 : k;
        if (left == 0 || !isDate(PrimaryStart(nodes, left), left))
            continue;
        if (n.kw == Kw::kIN) {
            if (!IsGroupAt(nodes, k + 1))
                continue;
            Nodes& items = nodes[k + 1].children;
            for (size_t j = 0; j < items.size(); ++j) {
                const bool alone = (j == 0 || items[j - 1].kind == NodeKind::Comma) &&
                                   (j + 1 == items.size() || items[j + 1].kind == NodeKind::Comma);
                if (items[j].kind == NodeKind::String && alone)
                    DateLiteral(items[j]);
            }
            continue;
        }
        if (k + 1 < nodes.size() && nodes[k + 1].kind == NodeKind::String)
            DateLiteral(nodes[k + 1]);
        if (k + 3 < nodes.size() && nodes[k + 2].kw == Kw::kAND && nodes[k + 3].kind == NodeKind::String)
            DateLiteral(nodes[k + 3]);
    }
}

void Rewriter::InsertDateLiterals(Nodes& nodes, size_t insert)
{
    // INSERT [INTO] t [(columns)] VALUES (...), (...): a text literal for a date column is
    // stored in the date's form.
    const size_t name = At(nodes, insert + 1, Kw::kINTO) ? insert + 2 : insert + 1;
    if (!mTypes || name >= nodes.size() || !IsNamePart(nodes[name]))
        return;
    const ObjectName target = ParseObjectName(nodes, name);
    const QStringList& parts = target.parts;
    const bool own = parts.size() == 1 ||
                     (parts.size() == 2 && (EqualsCi(parts[0], u"dbo") || IsCurrentDatabase(parts[0]))) ||
                     (parts.size() == 3 && IsCurrentDatabase(parts[0]));
    if (!own || parts.last().isEmpty())
        return;
    const QList<SqlColumnType>& columns = TableTypes(parts.last().toUpper());
    if (columns.isEmpty())
        return;
    std::vector<SqlValueType> types;
    size_t k = target.end;
    if (IsGroupAt(nodes, k)) {
        for (const Node& c : nodes[k].children) {
            if (!IsNamePart(c))
                continue;
            const QString name = RawName(c);
            SqlValueType t = SqlValueType::Unknown;
            for (const SqlColumnType& column : columns) {
                if (EqualsCi(column.name, name))
                    t = column.type;
            }
            types.push_back(t);
        }
        ++k;
    } else {
        for (const SqlColumnType& column : columns)
            types.push_back(column.type);
    }
    if (!At(nodes, k, Kw::kVALUES))
        return;
    for (++k; k < nodes.size(); ++k) {
        if (!IsGroupAt(nodes, k))
            continue;
        Nodes& row = nodes[k].children;
        size_t column = 0;
        for (size_t j = 0; j < row.size(); ++j) {
            if (row[j].kind == NodeKind::Comma) {
                ++column;
                continue;
            }
            const bool alone = (j == 0 || row[j - 1].kind == NodeKind::Comma) &&
                               (j + 1 == row.size() || row[j + 1].kind == NodeKind::Comma);
            if (alone && column < types.size() && types[column] == SqlValueType::Date &&
                (row[j].kind == NodeKind::String || row[j].kind == NodeKind::NString)) {
                if (row[j].kind == NodeKind::NString) {
                    row[j].view = row[j].view.mid(1);
                    row[j].kind = NodeKind::String;
                }
                DateLiteral(row[j]);
            }
        }
    }
}

// ---------------------------------------------------------------------------------------
// Text written into columns, LIKE on non-Unicode text, column lengths

// Drops the trailing blanks inside a '...' literal; false when it has none.
bool TrimLiteralBlanks(Node& literal)
{
    const QStringView t = literal.Text();
    qsizetype last = t.size() - 1;
    while (last > 1 && t[last - 1] == u' ')
        --last;
    if (last == t.size() - 1)
        return false;
    literal.SetText(t.left(last).toString() + u'\'');
    return true;
}

QList<SqlColumnType> Rewriter::TargetColumns(const Nodes& nodes, size_t name, size_t& end) const
{
    end = name;
    if (!mTypes || name >= nodes.size() || !IsNamePart(nodes[name]))
        return {};
    const ObjectName target = ParseObjectName(nodes, name);
    end = target.end;
    const QStringList& parts = target.parts;
    const bool own = parts.size() == 1 ||
                     (parts.size() == 2 && (EqualsCi(parts[0], u"dbo") || IsCurrentDatabase(parts[0]))) ||
                     (parts.size() == 3 && IsCurrentDatabase(parts[0]));
    if (!own || parts.last().isEmpty())
        return {};
    return TableTypes(parts.last().toUpper());
}

size_t Rewriter::StoredTextValue(Nodes& nodes, size_t begin, size_t end) const
{
    if (begin >= end)
        return end;
    Node& first = nodes[begin];
    if (end == begin + 1) {
        switch (first.kind) {
        case NodeKind::NString:
            first.view = first.view.mid(1);
            first.kind = NodeKind::String;
            [[fallthrough]];
        case NodeKind::String:
            TrimLiteralBlanks(first);
            return end;
        case NodeKind::Parameter:
            // The connection trims the bound text, as it does a compared one.
            first.compared = true;
            return end;
        case NodeKind::Number:
            return end;
        default:
            if (first.kw == Kw::kNULL || first.kw == Kw::kDEFAULT)
                return end;
            break;
        }
    }
    // A column's value was stored without trailing blanks already.
    bool column = (end - begin) % 2 == 1;
    for (size_t k = begin; column && k < end; ++k)
        column = (k - begin) % 2 == 0 ? IsNamePart(nodes[k]) : nodes[k].kind == NodeKind::Dot;
    if (column)
        return end;
    Nodes inner(std::make_move_iterator(nodes.begin() + qsizetype(begin)),
                std::make_move_iterator(nodes.begin() + qsizetype(end)));
    const bool space = inner.front().space;
    inner.front().space = false;
    nodes.erase(nodes.begin() + qsizetype(begin + 1), nodes.begin() + qsizetype(end));
    nodes[begin] = MakeNode(NodeKind::Identifier, u"RTRIM"_s, space, Kw::kRTRIM);
    nodes.insert(nodes.begin() + qsizetype(begin + 1), MakeGroup(std::move(inner), false));
    return begin + 2;
}

void Rewriter::TrimStoredText(Nodes& nodes)
{
    // PostgreSQL's collation counts trailing blanks in comparisons, grouping and unique keys,
    // where SQL Server ignores them; so text goes into its columns without them, and the
    // columns' indexes serve SQL Server's answers.
    if (!mPg)
        return;
    const auto isText = [](const QList<SqlColumnType>& columns, const QString& name) {
        for (const SqlColumnType& c : columns) {
            if (EqualsCi(c.name, name))
                return c.type == SqlValueType::Text;
        }
        return false;
    };
    size_t k = 0;
    if (nodes[0].kw == Kw::kUPDATE) {
        const QList<SqlColumnType> columns = TargetColumns(nodes, 1, k);
        if (columns.isEmpty())
            return;
        while (k < nodes.size() && nodes[k].kw != Kw::kSET)
            ++k;
        // SET [qualifier.]column = value, ...
        for (size_t item = k + 1; item < nodes.size();) {
            size_t eq = item;
            while (eq < nodes.size() && nodes[eq].kind != NodeKind::Comma && !IsOp(nodes[eq], u"="))
                ++eq;
            if (eq >= nodes.size() || !IsOp(nodes[eq], u"="))
                return;
            size_t end = eq + 1;
            while (end < nodes.size() && nodes[end].kind != NodeKind::Comma && nodes[end].kw != Kw::kWHERE &&
                   nodes[end].kw != Kw::kOPTION)
                ++end;
            if (eq > item && IsNamePart(nodes[eq - 1]) && isText(columns, RawName(nodes[eq - 1])))
                end = StoredTextValue(nodes, eq + 1, end);
            if (end >= nodes.size() || nodes[end].kind != NodeKind::Comma)
                return;
            item = end + 1;
        }
        return;
    }
    const QList<SqlColumnType> columns = TargetColumns(nodes, At(nodes, 1, Kw::kINTO) ? 2 : 1, k);
    if (columns.isEmpty())
        return;
    std::vector<bool> text;
    if (IsGroupAt(nodes, k)) {
        for (const Node& c : nodes[k].children) {
            if (IsNamePart(c))
                text.push_back(isText(columns, RawName(c)));
        }
        ++k;
    } else {
        for (const SqlColumnType& c : columns)
            text.push_back(c.type == SqlValueType::Text);
    }
    const auto items = [&](Nodes& list, size_t start, bool aliases, const auto& stops) {
        size_t column = 0;
        for (size_t j = start; j <= list.size(); ++j) {
            if (j < list.size() && list[j].kind != NodeKind::Comma && !stops(list, j))
                continue;
            size_t end = j;
            // An alias names the item; the value stands before it.
            if (end >= start + 2 && list[end - 2].kw == Kw::kAS)
                end -= 2;
            else if (aliases && end >= start + 2 && IsNamePart(list[end - 1]) && list[end - 1].kw != Kw::kEND &&
                     list[end - 2].kind != NodeKind::Dot && list[end - 2].kind != NodeKind::Operator)
                end -= 1;
            const bool star = end > start && IsOp(list[end - 1], u"*") &&
                              (end == start + 1 || list[end - 2].kind == NodeKind::Dot);
            if (column < text.size() && text[column] && !star)
                j = StoredTextValue(list, start, end) + (j - end);
            if (j >= list.size() || list[j].kind != NodeKind::Comma)
                return j;
            ++column;
            start = j + 1;
        }
        return list.size();
    };
    if (At(nodes, k, Kw::kVALUES)) {
        for (++k; k < nodes.size(); ++k) {
            if (IsGroupAt(nodes, k))
                items(nodes[k].children, 0, false, [](const Nodes&, size_t) { return false; });
        }
        return;
    }
    // INSERT ... SELECT, each SELECT of a UNION in turn.
    const auto selectEnd = [](const Nodes& list, size_t j) {
        const Kw kw = list[j].kw;
        return kw == Kw::kFROM || kw == Kw::kWHERE || kw == Kw::kGROUP || kw == Kw::kHAVING || kw == Kw::kORDER ||
               kw == Kw::kUNION || kw == Kw::kEXCEPT || kw == Kw::kINTERSECT || kw == Kw::kOPTION;
    };
    for (; k < nodes.size(); ++k) {
        if (nodes[k].kw != Kw::kSELECT)
            continue;
        size_t j = k + 1;
        if (At(nodes, j, Kw::kDISTINCT) || At(nodes, j, Kw::kALL))
            ++j;
        if (At(nodes, j, Kw::kTOP)) {
            j += 2;
            if (At(nodes, j, Kw::kPERCENT))
                ++j;
        }
        k = items(nodes, j, true, selectEnd);
    }
}

// Whether nodes [begin, end) are text of a non-Unicode type: a plain '...' literal, or a
// CAST or CONVERT to VARCHAR, CHAR or TEXT. Every column of the system is Unicode.
bool NonUnicodeText(const Nodes& nodes, size_t begin, size_t end)
{
    if (end == begin + 1)
        return nodes[begin].kind == NodeKind::String;
    if (end != begin + 2 || !IsGroupAt(nodes, begin + 1))
        return false;
    const Nodes& args = nodes[begin + 1].children;
    QStringView type;
    if (nodes[begin].kw == Kw::kCAST) {
        for (size_t k = 0; k + 1 < args.size(); ++k) {
            if (args[k].kw == Kw::kAS)
                type = args[k + 1].Text();
        }
    } else if (nodes[begin].kw == Kw::kCONVERT && !args.empty()) {
        type = args.front().Text();
    }
    return EqualsCi(type, u"VARCHAR") || EqualsCi(type, u"CHAR") || EqualsCi(type, u"TEXT");
}

void Rewriter::ApplyNonUnicodeLike(Nodes& nodes) const
{
    // SQL Server's LIKE on non-Unicode text ignores the trailing blanks of the text
    // matched; on Unicode text (any column, N'...', a parameter) they count. The text then
    // matches when it does with or without its trailing blanks.
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i].kw != Kw::kLIKE || nodes[i].padded)
            continue;
        nodes[i].padded = true;
        const size_t leftEnd = i > 0 && nodes[i - 1].kw == Kw::kNOT ? i - 1 : i;
        const size_t leftStart = PrimaryStart(nodes, leftEnd);
        const size_t rightEnd = PrimaryEnd(nodes, i + 1);
        size_t escapeEnd = rightEnd;
        if (At(nodes, rightEnd, Kw::kESCAPE)) {
            escapeEnd = PrimaryEnd(nodes, rightEnd + 1);
            if (escapeEnd != rightEnd + 2 || nodes[rightEnd + 1].kind != NodeKind::String)
                continue;
        }
        if (leftStart >= leftEnd || rightEnd <= i + 1 || !NonUnicodeText(nodes, leftStart, leftEnd) ||
            !NonUnicodeText(nodes, i + 1, rightEnd) || (leftStart > 0 && IsArithmetic(nodes[leftStart - 1])) ||
            (escapeEnd < nodes.size() && IsArithmetic(nodes[escapeEnd])))
            continue;
        Nodes text(nodes.begin() + qsizetype(leftStart), nodes.begin() + qsizetype(leftEnd));
        Nodes trimmed = text;
        if (trimmed.size() == 1) {
            if (!TrimLiteralBlanks(trimmed.front()))
                continue;
        } else {
            const bool space = trimmed.front().space;
            trimmed.front().space = false;
            Nodes call;
            call.push_back(MakeNode(NodeKind::Identifier, u"RTRIM"_s, space, Kw::kRTRIM));
            call.push_back(MakeGroup(std::move(trimmed), false));
            trimmed = std::move(call);
        }
        const Nodes rest(nodes.begin() + qsizetype(i), nodes.begin() + qsizetype(escapeEnd));
        Nodes either = std::move(text);
        either.front().space = false;
        either.insert(either.end(), rest.begin(), rest.end());
        either.push_back(MakeKw(Kw::kOR, true));
        trimmed.front().space = true;
        either.insert(either.end(), trimmed.begin(), trimmed.end());
        either.insert(either.end(), rest.begin(), rest.end());
        const bool negated = leftEnd != i;
        const bool space = nodes[leftStart].space;
        nodes.erase(nodes.begin() + qsizetype(leftStart), nodes.begin() + qsizetype(escapeEnd));
        Nodes replacement;
        if (negated)
            replacement.push_back(MakeKw(Kw::kNOT, space));
        replacement.push_back(MakeGroup(std::move(either), space || negated));
        nodes.insert(nodes.begin() + qsizetype(leftStart), replacement.begin(), replacement.end());
        i = leftStart + replacement.size() - 1;
    }
}

int Rewriter::TextColumnSize(const Nodes& nodes, size_t begin, size_t end) const
{
    // [qualifier.]column, as ColumnType finds it; 0 when unknown or unbounded.
    if (!mTypes || !(end == begin + 1 || (end == begin + 3 && nodes[begin + 1].kind == NodeKind::Dot)) ||
        !IsNamePart(nodes[begin]) || !IsNamePart(nodes[end - 1]))
        return 0;
    const QString qualifier = end == begin + 3 ? RawName(nodes[begin]) : QString();
    const QString column = RawName(nodes[end - 1]);
    std::optional<int> found;
    for (const ScopeTable& t : mScope) {
        if (!qualifier.isEmpty() && !EqualsCi(qualifier, t.alias) && !EqualsCi(qualifier, t.table))
            continue;
        for (const SqlColumnType& c : TableTypes(t.table)) {
            if (EqualsCi(c.name, column)) {
                if (c.type != SqlValueType::Text || (found && *found != c.size))
                    return 0;
                found = c.size;
                break;
            }
        }
    }
    return qMax(0, found.value_or(0));
}


void Rewriter::CutToColumnLength(Nodes& args) const
{
    // ISNULL gives its first argument's type: with a text column of n characters, the
    // fallback is cut to n.
    size_t comma = 0;
    while (comma < args.size() && args[comma].kind != NodeKind::Comma)
        ++comma;
    const int size = TextColumnSize(args, 0, comma);
    if (size <= 0 || comma + 1 >= args.size())
        return;
    const size_t begin = comma + 1;
    const size_t end = args.size();
    if (end == begin + 1 && (args[begin].kw == Kw::kNULL ||
                             (args[begin].kind == NodeKind::String &&
                              args[begin].Text().mid(1, args[begin].Text().size() - 2).toString().replace(
                                  u"''"_s, u"'"_s).size() <= size)))
        return;
    const int fallbackSize = TextColumnSize(args, begin, end);
    if (fallbackSize > 0 && fallbackSize <= size)
        return;
    Nodes inner(std::make_move_iterator(args.begin() + qsizetype(begin)), std::make_move_iterator(args.end()));
    const bool space = inner.front().space;
    inner.front().space = false;
    args.erase(args.begin() + qsizetype(begin), args.end());
    inner.push_back(MakeRaw(u", 1, %1"_s.arg(size), false));
    args.push_back(MakeNode(NodeKind::Identifier, u"substr"_s, space));
    args.back().textValued = true;
    args.back().valueType = SqlValueType::Text;
    args.push_back(MakeGroup(std::move(inner), false));
}

void Rewriter::TrimComparedExpressions(Nodes& nodes) const
{
    // A text expression may end in blanks (a concatenation, LEFT of a text with inner
    // blanks), which PostgreSQL's collation would count; SQL Server ignores them. Columns,
    // literals and placeholders hold none by then.
    const auto trim = [&](size_t begin, size_t end) {
        if (end == begin + 1 && nodes[begin].kind != NodeKind::Group)
            return false;
        bool column = (end - begin) % 2 == 1;
        for (size_t k = begin; column && k < end; ++k)
            column = (k - begin) % 2 == 0 ? IsNamePart(nodes[k]) : nodes[k].kind == NodeKind::Dot;
        if (column || Describe(nodes, begin, end).type != SqlValueType::Text)
            return false;
        // ISNULL(column, 'x'): stored text and a literal without blanks end in none.
        if (end == begin + 2 && nodes[begin].kind == NodeKind::Identifier &&
            EqualsCi(nodes[begin].Text(), u"COALESCE") && nodes[begin + 1].kind == NodeKind::Group) {
            const Nodes& args = nodes[begin + 1].children;
            bool plain = true;
            for (size_t k = 0; plain && k < args.size(); ++k) {
                const Node& a = args[k];
                plain = a.kind == NodeKind::Comma || a.kind == NodeKind::Dot || IsNamePart(a) ||
                        a.kind == NodeKind::Number ||
                        (a.kind == NodeKind::String && !a.Text().endsWith(u" '"));
            }
            if (plain)
                return false;
        }
        Nodes inner(std::make_move_iterator(nodes.begin() + qsizetype(begin)),
                    std::make_move_iterator(nodes.begin() + qsizetype(end)));
        const bool space = inner.front().space;
        inner.front().space = false;
        nodes.erase(nodes.begin() + qsizetype(begin + 1), nodes.begin() + qsizetype(end));
        nodes[begin] = MakeNode(NodeKind::Identifier, u"rtrim"_s, space);
        nodes[begin].textValued = true;
        nodes[begin].valueType = SqlValueType::Text;
        nodes.insert(nodes.begin() + qsizetype(begin + 1), MakeGroup(std::move(inner), false));
        return true;
    };
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (!IsComparison(nodes[i]))
            continue;
        size_t rightEnd = PrimaryEnd(nodes, i + 1);
        while (rightEnd > i + 1 && rightEnd < nodes.size() && IsChainOperator(nodes[rightEnd])) {
            const size_t e = PrimaryEnd(nodes, rightEnd + 1);
            if (e == rightEnd + 1)
                break;
            rightEnd = e;
        }
        size_t leftStart = PrimaryStart(nodes, i);
        while (leftStart < i && leftStart >= 2 && IsChainOperator(nodes[leftStart - 1])) {
            const size_t s = PrimaryStart(nodes, leftStart - 1);
            if (s == leftStart - 1)
                break;
            leftStart = s;
        }
        if (rightEnd > i + 1 && (rightEnd >= nodes.size() || !IsArithmetic(nodes[rightEnd])))
            trim(i + 1, rightEnd);
        if (leftStart < i && (leftStart == 0 || !IsArithmetic(nodes[leftStart - 1])) && trim(leftStart, i))
            i = leftStart + 2;
    }
}

} // namespace

SqlValueType SqlValueTypeOf(const QString& typeName)
{
    static const QHash<QString, SqlValueType> kTypes = {
        {u"CHAR"_s, SqlValueType::Text},         {u"NCHAR"_s, SqlValueType::Text},
        {u"VARCHAR"_s, SqlValueType::Text},      {u"NVARCHAR"_s, SqlValueType::Text},
        {u"TEXT"_s, SqlValueType::Text},         {u"NTEXT"_s, SqlValueType::Text},
        {u"UNIQUEIDENTIFIER"_s, SqlValueType::Text},
        {u"INT"_s, SqlValueType::Integer},       {u"INTEGER"_s, SqlValueType::Integer},
        {u"SMALLINT"_s, SqlValueType::Integer},  {u"TINYINT"_s, SqlValueType::Integer},
        {u"BIGINT"_s, SqlValueType::BigInt},     {u"BIT"_s, SqlValueType::Bit},
        {u"FLOAT"_s, SqlValueType::Float},       {u"REAL"_s, SqlValueType::Float},
        {u"DECIMAL"_s, SqlValueType::Decimal},   {u"NUMERIC"_s, SqlValueType::Decimal},
        {u"MONEY"_s, SqlValueType::Decimal},     {u"SMALLMONEY"_s, SqlValueType::Decimal},
        {u"DATETIME"_s, SqlValueType::Date},     {u"SMALLDATETIME"_s, SqlValueType::Date},
        {u"DATETIME2"_s, SqlValueType::Date},    {u"DATE"_s, SqlValueType::Date},
        {u"IMAGE"_s, SqlValueType::Binary},      {u"VARBINARY"_s, SqlValueType::Binary},
        {u"BINARY"_s, SqlValueType::Binary},
    };
    return kTypes.value(typeName.toUpper(), SqlValueType::Unknown);
}

RewrittenSql SqlRewriter::Rewrite(const QString& sql, SqlBackend backend, const QString& currentDatabase,
                                  SqlColumnTypes* types)
{
    Rewriter rewriter(sql, backend, currentDatabase, types);
    return rewriter.Run();
}

namespace {

QString SqliteAffinity(const QString& declared)
{
    const QString t = declared.toUpper();
    if (t.contains(u"INT"))
        return u"INTEGER"_s;
    if (t.contains(u"CHAR") || t.contains(u"CLOB") || t.contains(u"TEXT"))
        return u"TEXT"_s;
    if (t.isEmpty() || t.contains(u"BLOB"))
        return u"BLOB"_s;
    if (t.contains(u"REAL") || t.contains(u"FLOA") || t.contains(u"DOUB"))
        return u"REAL"_s;
    return u"NUMERIC"_s;
}

bool IsColumnConstraintWord(QStringView word)
{
    static const char16_t* const words[] = {u"CONSTRAINT", u"PRIMARY",   u"NOT",     u"NULL",
                                            u"UNIQUE",     u"CHECK",     u"DEFAULT", u"COLLATE",
                                            u"REFERENCES", u"GENERATED", u"AS",      u"ON"};
    for (const char16_t* w : words) {
        if (EqualsCi(word, QStringView(w)))
            return true;
    }
    return false;
}

QString TokenName(QStringView sql, const SqlToken& t)
{
    const QStringView text = sql.mid(t.start, t.length);
    if (t.kind == SqlTokenKind::Bracketed || t.kind == SqlTokenKind::Quoted) {
        const QChar close = t.kind == SqlTokenKind::Bracketed ? QChar(u']') : text.front();
        QString inner = text.mid(1, text.size() - 2).toString();
        inner.replace(QString(2, close), QString(close));
        return inner;
    }
    return text.toString();
}

// The parts of one column definition inside a stored CREATE TABLE text.
struct StoredColumn
{
    qsizetype typeStart = -1, typeEnd = -1; // declared type, as character offsets
    QString type;
    QString collation;
    std::vector<std::pair<qsizetype, qsizetype>> collate;     // COLLATE x ranges
    std::vector<std::pair<qsizetype, qsizetype>> nullability; // NULL / NOT NULL ranges
    qsizetype afterName = -1;
    bool integerPrimaryKey = false;
};

std::optional<StoredColumn> FindStoredColumn(const QString& sql, const QString& column)
{
    std::vector<SqlToken> tokens;
    QString error;
    if (!SqlTokenizer::Tokenize(sql, tokens, error))
        return std::nullopt;
    size_t i = 0;
    while (i < tokens.size() && tokens[i].kind != SqlTokenKind::OpenParen)
        ++i;
    if (i == tokens.size())
        return std::nullopt;
    ++i;
    // Items of the column list: [begin, end) token ranges at depth one.
    while (i < tokens.size()) {
        const size_t begin = i;
        int depth = 0;
        while (i < tokens.size()) {
            const SqlTokenKind k = tokens[i].kind;
            if (k == SqlTokenKind::OpenParen)
                ++depth;
            else if (k == SqlTokenKind::CloseParen && depth-- == 0)
                break;
            else if (k == SqlTokenKind::Comma && depth == 0)
                break;
            ++i;
        }
        const size_t end = i;
        const bool last = i >= tokens.size() || tokens[i].kind == SqlTokenKind::CloseParen;
        ++i;
        if (begin < end && tokens[begin].kind != SqlTokenKind::OpenParen &&
            column.compare(TokenName(sql, tokens[begin]), Qt::CaseInsensitive) == 0) {
            StoredColumn c;
            c.afterName = tokens[begin].start + tokens[begin].length;
            size_t k = begin + 1;
            while (k < end && tokens[k].kind == SqlTokenKind::Identifier &&
                   !IsColumnConstraintWord(QStringView(sql).mid(tokens[k].start, tokens[k].length)))
                ++k;
            if (k < end && k > begin + 1 && tokens[k].kind == SqlTokenKind::OpenParen) {
                while (k < end && tokens[k].kind != SqlTokenKind::CloseParen)
                    ++k;
                ++k;
            }
            if (k > begin + 1) {
                c.typeStart = tokens[begin + 1].start;
                c.typeEnd = tokens[k - 1].start + tokens[k - 1].length;
                c.type = sql.mid(c.typeStart, c.typeEnd - c.typeStart);
            }
            bool primary = false;
            for (size_t j = k; j < end; ++j) {
                const QStringView word = QStringView(sql).mid(tokens[j].start, tokens[j].length);
                if (tokens[j].kind != SqlTokenKind::Identifier)
                    continue;
                if (EqualsCi(word, u"COLLATE") && j + 1 < end) {
                    c.collation = TokenName(sql, tokens[j + 1]);
                    c.collate.emplace_back(tokens[j].start, tokens[j + 1].start + tokens[j + 1].length);
                    ++j;
                } else if (EqualsCi(word, u"NOT") && j + 1 < end &&
                           EqualsCi(QStringView(sql).mid(tokens[j + 1].start, tokens[j + 1].length),
                                    u"NULL")) {
                    c.nullability.emplace_back(tokens[j].start, tokens[j + 1].start + tokens[j + 1].length);
                    ++j;
                } else if (EqualsCi(word, u"NULL")) {
                    c.nullability.emplace_back(tokens[j].start, tokens[j].start + tokens[j].length);
                } else if (EqualsCi(word, u"PRIMARY")) {
                    primary = true;
                }
            }
            c.integerPrimaryKey = primary && EqualsCi(c.type, u"INTEGER");
            return c;
        }
        if (last)
            break;
    }
    return std::nullopt;
}

// Collation named in a declared type text ("nvarchar(10) COLLATE TR_CI").
QString CollationIn(const QString& typeSql)
{
    std::vector<SqlToken> tokens;
    QString error;
    if (!SqlTokenizer::Tokenize(typeSql, tokens, error))
        return {};
    for (size_t i = 0; i + 1 < tokens.size(); ++i) {
        if (EqualsCi(QStringView(typeSql).mid(tokens[i].start, tokens[i].length), u"COLLATE"))
            return TokenName(typeSql, tokens[i + 1]);
    }
    return {};
}

bool NamesNullability(const QString& typeSql)
{
    return typeSql.endsWith(u" NULL", Qt::CaseInsensitive);
}

} // namespace

void ApplySqliteColumnChange(QSqlDatabase& db, const SqliteColumnChange& change)
{
    const qsizetype dot = change.table.indexOf(u'.');
    const QString schema = dot > 0 ? change.table.left(dot) : u"main"_s;
    const QString table = dot > 0 ? change.table.mid(dot + 1) : change.table;
    const QString quotedTable = u"\"%1\""_s.arg(QString(table).replace(u"\""_s, u"\"\""_s));
    const QString quotedSchema = u"\"%1\""_s.arg(QString(schema).replace(u"\""_s, u"\"\""_s));
    const QString quotedColumn = u"\"%1\""_s.arg(QString(change.column).replace(u"\""_s, u"\"\""_s));
    const QString qualified = quotedSchema + u'.' + quotedTable;

    QSqlQuery q(db);
    auto fail = [&](const QString& what) {
        const QSqlError e = q.lastError();
        throw EDatabaseError(EDatabaseError::Classify(e, SqlBackend::Sqlite), u"%1: %2"_s.arg(what, e.text()),
                             e.nativeErrorCode(), q.lastQuery());
    };
    auto run = [&](const QString& sql) {
        if (!q.exec(sql))
            fail(u"Sütun türü değiştirilemedi (%1.%2)"_s.arg(table, change.column));
    };

    q.prepare(u"SELECT sql FROM %1.sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"_s.arg(
        quotedSchema));
    q.addBindValue(table);
    if (!q.exec())
        fail(u"Tablo tanımı okunamadı (%1)"_s.arg(table));
    if (!q.next())
        throw EDatabaseError(EDatabaseError::Kind::Statement, u"Tablo bulunamadı: %1"_s.arg(change.table));
    const QString createSql = q.value(0).toString();
    q.finish();

    const std::optional<StoredColumn> column = FindStoredColumn(createSql, change.column);
    if (!column)
        throw EDatabaseError(EDatabaseError::Kind::Statement,
                             u"Sütun bulunamadı: %1.%2"_s.arg(change.table, change.column));

    // The new text: the type replaced; the old collation and nullability dropped when
    // the change names its own.
    const QString newCollation = CollationIn(change.typeSql);
    const bool namesNullability = NamesNullability(change.typeSql);
    std::vector<std::pair<qsizetype, qsizetype>> cuts;
    if (!newCollation.isEmpty())
        cuts.insert(cuts.end(), column->collate.begin(), column->collate.end());
    if (namesNullability)
        cuts.insert(cuts.end(), column->nullability.begin(), column->nullability.end());
    std::sort(cuts.begin(), cuts.end());
    QString newSql;
    qsizetype from = 0;
    const qsizetype typeStart = column->typeStart >= 0 ? column->typeStart : column->afterName;
    const qsizetype typeEnd = column->typeStart >= 0 ? column->typeEnd : column->afterName;
    newSql += QStringView(createSql).mid(0, typeStart);
    newSql += column->typeStart >= 0 ? change.typeSql : u' ' + change.typeSql;
    from = typeEnd;
    for (const auto& [start, end] : cuts) {
        if (start < from)
            continue;
        newSql += QStringView(createSql).mid(from, start - from);
        // Drop the space before the cut text too.
        while (newSql.endsWith(u' '))
            newSql.chop(1);
        from = end;
    }
    newSql += QStringView(createSql).mid(from);

    if (column->integerPrimaryKey && !change.typeSql.startsWith(u"INTEGER", Qt::CaseInsensitive))
        throw EDatabaseError(
            EDatabaseError::Kind::Statement,
            u"INTEGER PRIMARY KEY sütununun türü değiştirilemez: %1.%2"_s.arg(table, change.column));

    if (change.typeSql.endsWith(u"NOT NULL", Qt::CaseInsensitive)) {
        run(u"SELECT COUNT(*) FROM %1 WHERE %2 IS NULL"_s.arg(qualified, quotedColumn));
        if (q.next() && q.value(0).toLongLong() > 0)
            throw EDatabaseError(
                EDatabaseError::Kind::Statement,
                u"%1.%2 sütununda boş değerler var; NOT NULL yapılamaz"_s.arg(table, change.column));
        q.finish();
    }

    const bool affinityChanged =
        SqliteAffinity(column->type) != SqliteAffinity(change.typeSql.section(u' ', 0, 0));
    const bool collationChanged =
        !newCollation.isEmpty() && newCollation.compare(column->collation, Qt::CaseInsensitive) != 0;

    run(u"SAVEPOINT kx_column_change"_s);
    try {
        run(u"PRAGMA %1.schema_version"_s.arg(quotedSchema));
        const qlonglong version = q.next() ? q.value(0).toLongLong() : 0;
        q.finish();
        run(u"PRAGMA writable_schema = ON"_s);
        q.prepare(
            u"UPDATE %1.sqlite_master SET sql = ? WHERE type = 'table' AND name = ? COLLATE NOCASE"_s.arg(
                quotedSchema));
        q.addBindValue(newSql);
        q.addBindValue(table);
        if (!q.exec())
            fail(u"Sütun türü değiştirilemedi (%1.%2)"_s.arg(table, change.column));
        run(u"PRAGMA %1.schema_version = %2"_s.arg(quotedSchema).arg(version + 1));
        run(u"PRAGMA writable_schema = OFF"_s);
        // Stored values follow the new type's affinity; indexes the new collation.
        if (affinityChanged)
            run(u"UPDATE %1 SET %2 = %2"_s.arg(qualified, quotedColumn));
        if (collationChanged)
            run(u"REINDEX %1"_s.arg(qualified));
        run(u"RELEASE kx_column_change"_s);
    } catch (...) {
        QSqlQuery undo(db);
        undo.exec(u"PRAGMA writable_schema = OFF"_s);
        undo.exec(u"ROLLBACK TO kx_column_change"_s);
        undo.exec(u"RELEASE kx_column_change"_s);
        throw;
    }
}

namespace {

void ApplyPostgresTextCollation(QSqlDatabase& db, const QString& table)
{
    QString name = table;
    name.replace(u'\'', u"''"_s);
    const QString sql = uR"(DO $kx$
DECLARE
    c record;
BEGIN
    FOR c IN SELECT a.attname, format_type(a.atttypid, a.atttypmod) AS type,
                    a.attcollation = '%2'::regcollation AS turkish FROM pg_attribute a
             WHERE a.attrelid = '%1'::regclass AND a.attnum > 0 AND NOT a.attisdropped
               AND a.atttypid IN ('text'::regtype, 'varchar'::regtype, 'bpchar'::regtype)
    LOOP
        -- Text is stored without its trailing blanks, as every write into a table does.
        IF c.turkish THEN
            EXECUTE format('UPDATE %s SET %I = rtrim(%I) WHERE octet_length(%I) <> octet_length(rtrim(%I))',
                           '%1', c.attname, c.attname, c.attname, c.attname);
        ELSE
            EXECUTE format('ALTER TABLE %s ALTER COLUMN %I TYPE %s COLLATE %3 USING rtrim(%I)', '%1',
                           c.attname, c.type, c.attname);
        END IF;
    END LOOP;
END
$kx$)"_s.arg(name, QString::fromLatin1(kTurkishCollationPostgres),
             QString::fromLatin1(kTurkishCollationPostgres));
    QSqlQuery q(db);
    if (!q.exec(sql)) {
        const QSqlError e = q.lastError();
        throw EDatabaseError(EDatabaseError::Classify(e, SqlBackend::Postgres),
                             u"Tablo sıralama kuralı verilemedi (%1): %2"_s.arg(table, e.text()),
                             e.nativeErrorCode(), sql);
    }
}

} // namespace

void ApplyTextCollation(QSqlDatabase& db, SqlBackend backend, const QString& table)
{
    if (backend == SqlBackend::Postgres)
        ApplyPostgresTextCollation(db, table);
    else
        ApplySqliteTextCollation(db, table);
}

void ApplySqliteTextCollation(QSqlDatabase& db, const QString& table)
{
    const qsizetype dot = table.indexOf(u'.');
    const QString schema = dot > 0 ? table.left(dot) : u"main"_s;
    const QString name = dot > 0 ? table.mid(dot + 1) : table;
    const auto quote = [](const QString& text) {
        return u"\"%1\""_s.arg(QString(text).replace(u"\""_s, u"\"\""_s));
    };
    const QString quotedSchema = quote(schema);

    QSqlQuery q(db);
    auto fail = [&](const QString& what) {
        const QSqlError e = q.lastError();
        throw EDatabaseError(EDatabaseError::Classify(e, SqlBackend::Sqlite), u"%1: %2"_s.arg(what, e.text()),
                             e.nativeErrorCode(), q.lastQuery());
    };
    auto run = [&](const QString& sql) {
        if (!q.exec(sql))
            fail(u"Tablo sıralama kuralı verilemedi (%1)"_s.arg(name));
    };

    // CREATE TABLE ... AS declares each column with its expression's affinity only.
    q.prepare(u"SELECT name, type FROM pragma_table_info(?, ?)"_s);
    q.addBindValue(name);
    q.addBindValue(schema);
    if (!q.exec())
        fail(u"Tablo tanımı okunamadı (%1)"_s.arg(name));
    QStringList columns;
    while (q.next()) {
        const QString type = q.value(1).toString();
        QString column = quote(q.value(0).toString());
        if (!type.isEmpty())
            column += u' ' + type;
        // Whole numbers and reals never compare as text; everything else may hold text.
        if (type != u"INT" && type != u"REAL")
            column += u" COLLATE "_s + QString::fromLatin1(kTurkishCollationSqlite);
        columns.append(column);
    }
    q.finish();
    if (columns.isEmpty())
        throw EDatabaseError(EDatabaseError::Kind::Statement, u"Tablo bulunamadı: %1"_s.arg(table));
    const QString createSql = u"CREATE TABLE %1(%2)"_s.arg(quote(name), columns.join(u", "_s));

    run(u"SAVEPOINT kx_text_collation"_s);
    try {
        run(u"PRAGMA %1.schema_version"_s.arg(quotedSchema));
        const qlonglong version = q.next() ? q.value(0).toLongLong() : 0;
        q.finish();
        run(u"PRAGMA writable_schema = ON"_s);
        q.prepare(
            u"UPDATE %1.sqlite_master SET sql = ? WHERE type = 'table' AND name = ? COLLATE NOCASE"_s.arg(
                quotedSchema));
        q.addBindValue(createSql);
        q.addBindValue(name);
        if (!q.exec())
            fail(u"Tablo sıralama kuralı verilemedi (%1)"_s.arg(name));
        run(u"PRAGMA %1.schema_version = %2"_s.arg(quotedSchema).arg(version + 1));
        run(u"PRAGMA writable_schema = OFF"_s);
        run(u"RELEASE kx_text_collation"_s);
    } catch (...) {
        QSqlQuery undo(db);
        undo.exec(u"PRAGMA writable_schema = OFF"_s);
        undo.exec(u"ROLLBACK TO kx_text_collation"_s);
        undo.exec(u"RELEASE kx_text_collation"_s);
        throw;
    }
}
