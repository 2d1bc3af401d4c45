/*
 * Turns SQL Server text into statements for SQLite or PostgreSQL, and carries out two table
 * changes on an open connection. Rewrite makes one Rewriter per text: Run splits it into tokens,
 * Build makes a tree of nodes for each statement, Statement picks a handler by the first keyword,
 * and the handlers reshape the nodes and pass them to Finish, which rewrites them and adds the
 * emitted text to mResult. A construct that cannot be carried over ends the whole rewrite with an
 * EDatabaseError. The functions after Rewrite work on the database itself: on SQLite they replace
 * a table's stored CREATE TABLE text inside a savepoint, on PostgreSQL they run a DO block.
 */
#include "sqlrewriter.h"

#include "edatabaseerror.h"
#include "rewriter.h"
#include "sqlfunctions.h"
#include "sqltokenizer.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace SqlRewrite {

// Does not return: the callers count on the throw to stop them, and several cases of Statement
// have neither break nor return after it.
void Rewriter::Fail(const QString& construct) const
{
    throw EDatabaseError(EDatabaseError::Kind::Rewrite,
                         u"SQL ifadesi dönüştürülemedi: %1 (%2)"_s.arg(construct, BackendName(mBackend)),
                         {}, mSql);
}

// ---------------------------------------------------------------------------------------
// Tree

Node Rewriter::FromToken(const SqlToken& token) const
{
    Node n;
    n.space = token.spaceBefore;
    n.lineStart = token.lineStart;
    // The node views mSql and copies nothing, so mSql has to stay unchanged while any node lives.
    n.view = QStringView(mSql).mid(token.start, token.length);
    switch (token.kind) {
    case SqlTokenKind::Identifier:
        n.kind = NodeKind::Identifier;
        // Just bare identifiers get a keyword looked up here, so a column written [FROM] or "FROM"
        // is not taken for a clause.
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
    // Parentheses and semicolons do not come this far, as Build handles them itself; whatever
    // other kinds remain count as operators.
    default:
        n.kind = NodeKind::Operator;
        break;
    }
    return n;
}

void Rewriter::TooComplex(const QString& limit) const
{
    throw EDatabaseError(EDatabaseError::Kind::Rewrite, u"SQL çok karmaşık: %1."_s.arg(limit), {}, mSql);
}

// Reads nodes from `pos` on and stops after the token that ends the level: the closing parenthesis
// in a group (depth above 0), the semicolon in a statement (depth 0). `pos` is left behind that
// token, so the caller goes on from there, and neither token becomes a node.
void Rewriter::Build(const RewriteList<SqlToken>& tokens, size_t& pos, Nodes& out, int depth) const
{
    const bool inGroup = depth > 0;
    // Every pass walks the groups recursively, the passes follow a CASE to its END, and
    // on SQLite each step of a run of arithmetic becomes a call around the steps before
    // it: parentheses, open CASEs and the operators of a run share one budget that bounds
    // the depth of the rewritten tree.
    int run = 0;
    int cases = 0;
    // Checked before the step is taken, so the recursion itself stays within the limit too. With
    // depth 1, one open CASE and a run of two operators, the next operator asks for 1 + 1 + 2 + 1
    // = 5 levels.
    const auto spend = [&](int cost) {
        if (depth + cases + run + cost > SqlRewriter::kMaxNesting)
            TooComplex(u"en fazla %1 iç içe parantez, CASE ya da art arda işlem"_s.arg(SqlRewriter::kMaxNesting));
    };
    while (pos < tokens.size()) {
        const SqlToken& t = tokens[pos];
        switch (t.kind) {
        case SqlTokenKind::OpenParen: {
            spend(1);
            ++pos;
            Node group = MakeGroup({}, t.spaceBefore);
            group.lineStart = t.lineStart;
            // The group starts with all that is spent around it and counts its own run and CASEs
            // from zero. In `a + b * (c)` the two operators make the run 2, so the group is built
            // at depth 3.
            Build(tokens, pos, group.children, depth + cases + run + 1);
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
            // The semicolon is dropped from the output. A second one right after it gives an empty
            // statement, which Run passes over.
            ++pos;
            return;
        default: {
            Node n = FromToken(t);
            if (n.kind == NodeKind::Operator) {
                const QStringView op = n.Text();
                if (op == u"+" || op == u"-" || op == u"*" || op == u"/" || op == u"%") {
                    spend(1);
                    ++run;
                } else {
                    run = 0; // a comparison ends the run
                }
            } else if (n.kind == NodeKind::Comma || (n.kind == NodeKind::Identifier && IsClauseKeyword(n.kw))) {
                // CASE and END get here through IsClauseKeyword, so the count of open CASEs relies
                // on its accepting both. An END with no CASE open, as in BEGIN ... END, leaves the
                // count at zero.
                if (n.kw == Kw::kCASE) {
                    spend(1);
                    ++cases;
                } else if (n.kw == Kw::kEND && cases > 0) {
                    --cases;
                }
                // The operands before a comma or clause word are not nested in those after it: `a
                // + b, c + d` costs one level, not two.
                run = 0;
            }
            out.push_back(std::move(n));
            ++pos;
            break;
        }
        }
    }
    // Running out of tokens is the normal end of the last statement, but inside a group it means
    // that the closing parenthesis is missing.
    if (inGroup)
        Fail(u"kapanmamış parantez"_s);
}

// Handles the text statement by statement, each one built, rewritten and added to mResult before
// the next is read. An error in a later statement throws away the results of the earlier ones, as
// the exception leaves nothing to return.
RewrittenSql Rewriter::Run()
{
    RewriteList<SqlToken> tokens;
    // A first guess of one token for four characters; the list grows if the text is denser.
    tokens.reserve(size_t(mSql.size() / 4 + 8));
    QString error;
    if (!SqlTokenizer::Tokenize(mSql, tokens, error))
        Fail(error);
    if (tokens.size() > SqlRewriter::kMaxTokens)
        TooComplex(u"en fazla %1 sözcük ve işaret"_s.arg(SqlRewriter::kMaxTokens));
    size_t pos = 0;
    while (pos < tokens.size()) {
        // The statement's level: a node for each token outside parentheses, a group for
        // each parenthesis opened there.
        size_t count = 0;
        // For `SELECT f(a, b)` the count is 3: SELECT, f and the group. The opening parenthesis is
        // counted before the depth rises, and what stands inside is reserved by nobody here.
        int depth = 0;
        for (size_t k = pos; k < tokens.size() && tokens[k].kind != SqlTokenKind::Semicolon; ++k) {
            const SqlTokenKind kind = tokens[k].kind;
            if (depth == 0 && kind != SqlTokenKind::CloseParen)
                ++count;
            if (kind == SqlTokenKind::OpenParen)
                ++depth;
            else if (kind == SqlTokenKind::CloseParen && depth > 0)
                --depth;
        }
        Nodes statement;
        statement.reserve(count);
        // Moves `pos` past the statement and its semicolon. The nodes view mSql and not the
        // tokens, so the token list may be freed right after.
        Build(tokens, pos, statement, 0);
        // The passes over the last statement have the tokens' memory to reuse.
        if (pos == tokens.size())
            RewriteList<SqlToken>().swap(tokens);
        if (!statement.empty())
            Statement(statement);
    }
    // A column change is kept beside the list of statements, with nothing to tell its place among
    // them, so it has to be alone in the text.
    if (mResult.columnChange && !mResult.statements.isEmpty())
        Fail(u"ALTER COLUMN başka ifadelerle birlikte"_s);
    // Moves the member out instead of copying it, which leaves mResult spent: a Rewriter is good
    // for one Run.
    return std::move(mResult);
}

// ---------------------------------------------------------------------------------------
// Output

namespace {

// No less than EmitNodes writes for the nodes: each one's text or parentheses, and a space.
qsizetype EmittedLengthBound(const Nodes& nodes)
{
    // For `a (b)` the sum is 2 for a and 1 + 2 + 2 for the group, 7 in all, where 5 characters are
    // written. The recursion goes no deeper than Build allowed.
    qsizetype length = 0;
    for (const Node& n : nodes)
        length += 1 + (n.kind == NodeKind::Group ? 2 + EmittedLengthBound(n.children) : n.Text().size());
    return length;
}

} // namespace

QString Rewriter::Emit(const Nodes& nodes) const
{
    // Written in the rewrite's memory, sized once (a rewrite often writes more than it
    // read), then copied into a string of its length. A statement the rewrite leaves as it
    // was shares the caller's text.
    RewriteList<char16_t> text;
    text.reserve(size_t(EmittedLengthBound(nodes)));
    EmitNodes(nodes, text);
    const QStringView written(text.data(), qsizetype(text.size()));
    // mSql is the whole text, so this can match just when it holds a single statement with no
    // semicolon after it.
    if (written == QStringView(mSql))
        return mSql;
    return written.toString();
}

namespace {

// Positions of the compared placeholders among all placeholders, in text order.
void ComparedParameters(const Nodes& nodes, QStringList& names, QList<int>& compared)
{
    for (const Node& n : nodes) {
        // Groups are entered where they stand, so nested placeholders keep their place in the text
        // order.
        if (n.kind == NodeKind::Group) {
            ComparedParameters(n.children, names, compared);
        } else if (n.kind == NodeKind::Parameter) {
            // Read before the name is appended, so the size of the list is this placeholder's
            // position counted from zero. In `x = ? AND f(?)` with the first one marked as
            // compared, the result is [0].
            if (n.compared)
                compared.append(int(names.size()));
            names.append(n.Text().toString());
        }
    }
}

} // namespace

// The last step of the handlers that produce a rewritten statement. The placeholders are collected
// after RewriteLevel, so that their positions fit the text that is emitted and not the one that
// was read.
void Rewriter::Finish(Nodes& nodes)
{
    RewriteLevel(nodes);
    QStringList names;
    QList<int> compared;
    ComparedParameters(nodes, names, compared);
    // A repeated name makes positions ambiguous.
    for (const QString& name : std::as_const(names)) {
        // Each `?` is a value of its own, so repeating it is fine. With `a = :x OR b = :x` one
        // name stands at two positions, and the whole list is given up.
        if (name != u"?" && names.count(name) > 1)
            compared.clear();
    }
    mResult.comparedParameters = compared;
    Add(Emit(nodes));
}

// ---------------------------------------------------------------------------------------
// Statements

void Rewriter::Statement(Nodes& nodes)
{
    // GO counts as a batch separator at the start of a line or of the statement; elsewhere in a
    // line it may be an ordinary name and is let through.
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i].kw == Kw::kGO && (nodes[i].lineStart || i == 0))
            Fail(u"GO"_s);
    }
    // Tables gathered for the previous statement must not decide the column types of this one. The
    // scope is collected now because the handlers below move nodes out of the list.
    mScope.clear();
    if (mTypes)
        CollectScope(nodes);
    // front() needs at least one node; Run skips empty statements.
    const Node& first = nodes.front();
    // Goes by the first word alone, so SELECT ... INTO, which also makes a table, sets the flag in
    // SelectStatement.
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
        // The throw keeps these cases from running on into BEGIN.
        Fail(first.Text().toString().toUpper());
    case Kw::kBEGIN:
        // Up to three nodes leave room for a transaction name, which is dropped: `BEGIN TRAN t1`
        // becomes BEGIN. A bare BEGIN opens a block and is refused below.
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
        // Statements with no handler of their own, such as one that starts with WITH, keep their
        // shape and go through the general rewrite.
        Finish(nodes);
        return;
    }
}

// `IF NOT EXISTS (SELECT 1 FROM t WHERE id = 5) INSERT INTO t (id) VALUES (5)` is handed to Finish
// as `INSERT INTO t (id) SELECT 5 WHERE NOT EXISTS (SELECT 1 FROM t WHERE id = 5)`. If the
// condition is false the SELECT gives no row and nothing is inserted.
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
    // An INSERT right after IF means that there is no condition; none at all means that the IF
    // guards some other kind of statement.
    if (insert == 1 || insert >= nodes.size())
        Fail(u"IF"_s);
    // Has to come before the moves below, while the column list and the values still stand in
    // `nodes`.
    InsertDateLiterals(nodes, insert);
    for (size_t k = insert; k < nodes.size(); ++k) {
        if (nodes[k].kw == Kw::kELSE)
            Fail(u"IF ... ELSE"_s);
    }
    // Moving the nodes out leaves their emptied places in the list, so the indexes from `insert`
    // on stay valid.
    Nodes condition(std::make_move_iterator(nodes.begin() + 1),
                    std::make_move_iterator(nodes.begin() + qsizetype(insert)));
    // In `IF(a = 1)` the condition has no space before it, but here it follows WHERE.
    condition.front().space = true;

    size_t k = insert + 1;
    if (At(nodes, k, Kw::kINTO))
        ++k;
    const ObjectName target = ParseObjectName(nodes, k);
    // `end` is the index after the last node of the name. A group there is the column list and
    // goes along with the target.
    size_t body = target.end;
    if (IsGroupAt(nodes, body))
        ++body;

    Nodes out;
    out.push_back(MakeKw(Kw::kINSERT, false));
    out.push_back(MakeKw(Kw::kINTO, true));
    for (size_t j = k; j < body; ++j)
        out.push_back(std::move(nodes[j]));
    // Index 2 is the first node of the table name, behind INSERT and INTO; `INTO[t]` would have
    // brought it without a space.
    out[2].space = true;

    if (At(nodes, body, Kw::kVALUES)) {
        // One SELECT without FROM gives one row, so VALUES must be followed by a single group and
        // nothing else.
        if (body + 2 != nodes.size() || !IsGroupAt(nodes, body + 1))
            Fail(u"IF ... INSERT ... VALUES (...), (...)"_s);
        out.push_back(MakeKw(Kw::kSELECT, true));
        // The commas are children of the group as well, so taking off the parentheses turns `(5,
        // 'a')` into the select list `5, 'a'`.
        Nodes& row = nodes[body + 1].children;
        if (!row.empty())
            row.front().space = true;
        for (Node& value : row)
            out.push_back(std::move(value));
    } else if (At(nodes, body, Kw::kSELECT)) {
        // This SELECT may have a WHERE, GROUP BY or UNION of its own, to which the condition could
        // not simply be appended. As a subquery it stays whole, and the outer WHERE decides
        // whether its rows are taken.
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
    // INTO is looked for in the column list, before FROM or UNION. Index 0 is SELECT itself, so
    // `into` at 0 can stand for not found.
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
    // Statement saw a SELECT and left the flag alone.
    mResult.changesSchema = true;
    const ObjectName target = ParseObjectName(nodes, into + 1);
    // SQL Server marks temporary tables with a leading #.
    if (target.parts.last().startsWith(u'#'))
        Fail(u"geçici tablo (%1)"_s.arg(target.parts.last()));
    {
        // CREATE TABLE ... AS gives SQLite's columns the binary collation and PostgreSQL's
        // that of their expression, which for a literal is not the Turkish one.
        const TableRef ref = ResolveTable(target);
        // The two forms suit the two collation functions below: the PostgreSQL one puts the name
        // into its SQL as it stands, so it must already be quoted, while the SQLite one takes the
        // plain name, splits it at the first dot and quotes the parts itself.
        mResult.collateTable = mTarget.collateTableAsSql ? TableSql(ref) : ref.db.isEmpty() ? ref.table : ref.db + u'.' + ref.table;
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
    // The SELECT stands behind CREATE, TABLE, the nodes of the name and AS. For `SELECT a INTO t
    // FROM x`, `into` is 2 and `target.end` 4, so the name has one node and SELECT is at 3 + 1 =
    // 4.
    out[3 + (target.end - into - 1)].space = true;
    for (size_t j = target.end; j < nodes.size(); ++j)
        out.push_back(std::move(nodes[j]));
    Finish(out);
}

void Rewriter::DmlStatement(Nodes& nodes)
{
    // Taken by value, since inserting INTO or FROM below may move the list's storage.
    const Kw verb = nodes[0].kw;
    if (At(nodes, 1, Kw::kTOP))
        Fail(u"%1 TOP"_s.arg(nodes[0].Text().toString().toUpper()));
    // This and the checks below look at the statement's own level; words inside parentheses, such
    // as the FROM of a subquery, are nodes of a group and do not count.
    for (size_t i = 1; i < nodes.size(); ++i) {
        if (nodes[i].kw == Kw::kOUTPUT)
            Fail(u"OUTPUT"_s);
    }
    switch (verb) {
    case Kw::kINSERT:
        // SQL Server lets INTO be left out. It is put in first, so the steps below find it at
        // index 1 in every INSERT.
        if (!At(nodes, 1, Kw::kINTO))
            nodes.insert(nodes.begin() + 1, MakeKw(Kw::kINTO, true));
        for (size_t i = 2; i < nodes.size(); ++i) {
            if (nodes[i].kw == Kw::kEXEC || nodes[i].kw == Kw::kEXECUTE)
                Fail(u"INSERT ... EXEC"_s);
        }
        // The 0 is the index of INSERT; IfStatement passes the place where its INSERT stands.
        InsertDateLiterals(nodes, 0);
        StoredTextValues(nodes);
        break;
    case Kw::kUPDATE:
        for (size_t i = 1; i < nodes.size(); ++i) {
            if (nodes[i].kw == Kw::kFROM)
                Fail(u"UPDATE ... FROM"_s);
        }
        UpdateDateValues(nodes);
        StoredTextValues(nodes);
        break;
    case Kw::kDELETE: {
        // With the optional FROM filled in at index 1, any FROM or JOIN from index 2 on belongs to
        // a joined delete. `DELETE t FROM t JOIN u` becomes `DELETE FROM t FROM t JOIN u` and
        // fails at the second FROM.
        if (!At(nodes, 1, Kw::kFROM))
            nodes.insert(nodes.begin() + 1, MakeKw(Kw::kFROM, true));
        for (size_t i = 2; i < nodes.size(); ++i) {
            if (nodes[i].kw == Kw::kFROM || nodes[i].kw == Kw::kJOIN)
                Fail(u"DELETE ... FROM ... JOIN"_s);
        }
        break;
    }
    case Kw::kTRUNCATE:
        // Where the backend has no TRUNCATE, `TRUNCATE TABLE t` becomes `DELETE FROM t`, one
        // keyword put in for another so that the table name keeps its index.
        if (!mTarget.truncateTable) {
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

} // namespace SqlRewrite

using namespace SqlRewrite;

SqlValueType SqlValueTypeOf(const QString& typeName)
{
    // Keyed by the bare name: `nvarchar` is found, `nvarchar(50)` gives Unknown. QString::toUpper
    // ignores the system's locale, so `int` becomes INT under a Turkish one too.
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
    // Declared first, so that the rewriter's nodes are freed within it.
    RewriteMemory::Scope memory;
    // `types` may be null; Statement then gathers no scope.
    Rewriter rewriter(sql, backend, currentDatabase, types);
    return rewriter.Run();
}

namespace {

QString SqliteAffinity(const QString& declared)
{
    // SQLite's own rules for a declared type, where the order of the tests decides: INT is looked
    // for first, so a type named POINT gets INTEGER. `nvarchar(10)` gives TEXT.
    const QString t = declared.toUpper();
    if (t.contains(u"INT"))
        return u"INTEGER"_s;
    if (t.contains(u"CHAR") || t.contains(u"CLOB") || t.contains(u"TEXT"))
        return u"TEXT"_s;
    if (t.isEmpty() || t.contains(u"BLOB"))
        return u"BLOB"_s;
    if (t.contains(u"REAL") || t.contains(u"FLOA") || t.contains(u"DOUB"))
        return u"REAL"_s;
    // `datetime`, `decimal(10,2)` and `bit` match none of the tests and end up here.
    return u"NUMERIC"_s;
}

// Tells where a column's declared type ends: the words after the name belong to the type until one
// of these comes.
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
        // The closing character is written doubled inside a delimited name: `[a]]b]` gives `a]b`.
        inner.replace(QString(2, close), QString(close));
        return inner;
    }
    return text.toString();
}

// The parts of one column definition inside a stored CREATE TABLE text.
struct StoredColumn
{
    // Both stay -1 for a column declared without a type; a new type is then put in at `afterName`.
    qsizetype typeStart = -1, typeEnd = -1; // declared type, as character offsets
    QString type;
    QString collation;
    std::vector<std::pair<qsizetype, qsizetype>> collate;     // COLLATE x ranges
    std::vector<std::pair<qsizetype, qsizetype>> nullability; // NULL / NOT NULL ranges
    qsizetype afterName = -1;
    bool integerPrimaryKey = false;
};

// Gives no value when the text cannot be split into tokens, has no parenthesis or has no such
// column. All offsets in the result count characters of `sql`, so they fit that text alone.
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
        // Commas inside parentheses do not end an item, so `numeric(10, 2)` stays in one piece. A
        // closing parenthesis met at depth 0 is the one that ends the column list; the others just
        // lower the depth.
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
        // Has to be read before `i` steps over the separator.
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
            // A length or precision belongs to the type, but just after a type word. In `"a"
            // nvarchar(10) NOT NULL` the type runs from offset 4 to 16 and `k` ends up at NOT.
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
                    // Skips the NULL just taken, which would otherwise be listed a second time as
                    // a NULL of its own.
                    ++j;
                } else if (EqualsCi(word, u"NULL")) {
                    c.nullability.emplace_back(tokens[j].start, tokens[j].start + tokens[j].length);
                } else if (EqualsCi(word, u"PRIMARY")) {
                    primary = true;
                }
            }
            // SQLite makes a column the rowid just for the exact type INTEGER; `INT PRIMARY KEY`
            // is an ordinary column with an index.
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
    // Written as `i + 1 < size` because `size - 1` would wrap around for an empty list; it also
    // leaves a token to read after COLLATE.
    for (size_t i = 0; i + 1 < tokens.size(); ++i) {
        if (EqualsCi(QStringView(typeSql).mid(tokens[i].start, tokens[i].length), u"COLLATE"))
            return TokenName(typeSql, tokens[i + 1]);
    }
    return {};
}

bool NamesNullability(const QString& typeSql)
{
    // Covers both `int NULL` and `int NOT NULL`; the space keeps a word that merely ends in NULL
    // from matching.
    return typeSql.endsWith(u" NULL", Qt::CaseInsensitive);
}

} // namespace

// Changes the column in place by editing the table's stored CREATE TABLE text, without copying the
// table. The text is read, the new one put together and the refusals checked first; what is
// written after that lies in one savepoint, so a failure there leaves the table as it was.
void ApplySqliteColumnChange(QSqlDatabase& db, const SqliteColumnChange& change)
{
    const qsizetype dot = change.table.indexOf(u'.');
    const QString schema = dot > 0 ? change.table.left(dot) : u"main"_s;
    const QString table = dot > 0 ? change.table.mid(dot + 1) : change.table;
    // replace() works in place, hence the copy. A name `a"b` becomes `"a""b"`.
    const QString quotedTable = u"\"%1\""_s.arg(QString(table).replace(u"\""_s, u"\"\""_s));
    const QString quotedSchema = u"\"%1\""_s.arg(QString(schema).replace(u"\""_s, u"\"\""_s));
    const QString quotedColumn = u"\"%1\""_s.arg(QString(change.column).replace(u"\""_s, u"\"\""_s));
    const QString qualified = quotedSchema + u'.' + quotedTable;

    QSqlQuery q(db);
    // Reads the error from `q`, so it must be called before `q` runs anything else.
    auto fail = [&](const QString& what) {
        const QSqlError e = q.lastError();
        const auto kind = EDatabaseError::Classify(e, SqlBackend::Sqlite);
        throw EDatabaseError::FromDriver(kind, u"%1: %2"_s.arg(what, EDatabaseError::UserText(kind)), e,
                                         q.lastQuery());
    };
    auto run = [&](const QString& sql) {
        if (!q.exec(sql))
            fail(u"Sütun türü değiştirilemedi (%1.%2)"_s.arg(table, change.column));
    };

    // A schema name cannot be bound as a value and goes in quoted; the table name is compared as
    // text and is bound, without regard to case as SQLite itself treats it.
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
    // The two kinds of ranges were appended one after the other, while the loop below goes through
    // the text once from left to right.
    std::sort(cuts.begin(), cuts.end());
    QString newSql;
    qsizetype from = 0;
    // Without a declared type the range is empty and lies right behind the column name, so the new
    // type is inserted instead of replacing anything.
    const qsizetype typeStart = column->typeStart >= 0 ? column->typeStart : column->afterName;
    const qsizetype typeEnd = column->typeStart >= 0 ? column->typeEnd : column->afterName;
    // With `CREATE TABLE t(a int NOT NULL, b int)` and the new type `nvarchar(10) NULL`, the text
    // up to `int` is kept, the type put in, NOT NULL cut together with the space before it, and
    // the rest added: `CREATE TABLE t(a nvarchar(10) NULL, b int)`.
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

    // An INTEGER PRIMARY KEY is the rowid itself and its values are not stored in the row, so
    // another type in the text would no longer fit the file.
    if (column->integerPrimaryKey && !change.typeSql.startsWith(u"INTEGER", Qt::CaseInsensitive))
        throw EDatabaseError(
            EDatabaseError::Kind::Statement,
            u"INTEGER PRIMARY KEY sütununun türü değiştirilemez: %1.%2"_s.arg(table, change.column));

    // Editing the text makes SQLite check no rows, so NULLs already stored have to be looked for
    // here.
    if (change.typeSql.endsWith(u"NOT NULL", Qt::CaseInsensitive)) {
        run(u"SELECT COUNT(*) FROM %1 WHERE %2 IS NULL"_s.arg(qualified, quotedColumn));
        if (q.next() && q.value(0).toLongLong() > 0)
            throw EDatabaseError(
                EDatabaseError::Kind::Statement,
                u"%1.%2 sütununda boş değerler var; NOT NULL yapılamaz"_s.arg(table, change.column));
        q.finish();
    }

    // Just the first word of the new type is tested, so that letters in a collation name cannot
    // pass for a type. From `int` to `nvarchar(10)` the affinity changes from INTEGER to TEXT;
    // from `varchar` to `nvarchar` it stays TEXT and no row is rewritten.
    const bool affinityChanged =
        SqliteAffinity(column->type) != SqliteAffinity(change.typeSql.section(u' ', 0, 0));
    const bool collationChanged =
        !newCollation.isEmpty() && newCollation.compare(column->collation, Qt::CaseInsensitive) != 0;

    // A savepoint works inside a transaction of the caller as well as without one.
    run(u"SAVEPOINT kx_column_change"_s);
    try {
        run(u"PRAGMA %1.schema_version"_s.arg(quotedSchema));
        const qlonglong version = q.next() ? q.value(0).toLongLong() : 0;
        q.finish();
        // SQLite refuses writes to sqlite_master while this is off.
        run(u"PRAGMA writable_schema = ON"_s);
        q.prepare(
            u"UPDATE %1.sqlite_master SET sql = ? WHERE type = 'table' AND name = ? COLLATE NOCASE"_s.arg(
                quotedSchema));
        q.addBindValue(newSql);
        q.addBindValue(table);
        if (!q.exec())
            fail(u"Sütun türü değiştirilemedi (%1.%2)"_s.arg(table, change.column));
        // A new version number makes connections read the schema again, this one included; the
        // UPDATE and REINDEX below would otherwise still work with the old type and collation.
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
    // The name stands inside string literals of the block, so its single quotes are doubled;
    // `table` stays as it was for the error message.
    QString name = table;
    name.replace(u'\'', u"''"_s);
    // The three values go in by one arg() call, so a `%2` within the name is not replaced in turn,
    // and `%s` and `%I` are left for PostgreSQL's format(). Columns that already have the
    // collation are just trimmed, and just in rows where that changes the length; the others get
    // it with their type kept. The block is one statement, so a failure undoes all its columns.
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
        const auto kind = EDatabaseError::Classify(e, SqlBackend::Postgres);
        throw EDatabaseError::FromDriver(
            kind, u"Tablo sıralama kuralı verilemedi (%1): %2"_s.arg(table, EDatabaseError::UserText(kind)), e, sql);
    }
}

} // namespace

// `table` has a different form for each backend: SQL text ready to use for PostgreSQL, a plain
// name or `schema.name` for SQLite.
void ApplyTextCollation(QSqlDatabase& db, SqlBackend backend, const QString& table)
{
    if (backend == SqlBackend::Postgres)
        ApplyPostgresTextCollation(db, table);
    else
        ApplySqliteTextCollation(db, table);
}

// Writes a new CREATE TABLE text from the column names and types alone, so it suits a table fresh
// from CREATE TABLE ... AS: keys, defaults and constraints would be lost from the text. The types
// stay the same, so no row is rewritten, and no index is rebuilt for the new collation.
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
        const auto kind = EDatabaseError::Classify(e, SqlBackend::Sqlite);
        throw EDatabaseError::FromDriver(kind, u"%1: %2"_s.arg(what, EDatabaseError::UserText(kind)), e,
                                         q.lastQuery());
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
        // A column `ad` of type TEXT becomes `"ad" TEXT COLLATE` with the Turkish collation's
        // name; an INT column `id` becomes just `"id" INT`. A column without a type gets the
        // collation right after its name.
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

    // The same order of steps as in ApplySqliteColumnChange: the version is read, the text written
    // while the schema is writable, and the version raised so that the new text is read.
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
        // A query of its own undoes the change, in the order that ApplySqliteColumnChange uses,
        // before the first error is passed on.
        QSqlQuery undo(db);
        undo.exec(u"PRAGMA writable_schema = OFF"_s);
        undo.exec(u"ROLLBACK TO kx_text_collation"_s);
        undo.exec(u"RELEASE kx_text_collation"_s);
        throw;
    }
}
