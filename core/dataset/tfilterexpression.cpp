/*
 * Turns a filter string into a flat vector of nodes and decides, row by row, whether the row
 * passes. The constructor splits the text into tokens and lets the parser append nodes that refer
 * to one another by index, keeping the root's index in mRoot. Bind then looks up the fields and
 * settles whether a comparison runs on numbers, dates or text, and Matches walks the nodes from
 * the root in three-valued logic. Bind has to succeed before Matches is called, because an operand
 * without a field pointer is evaluated as a literal.
 */
#include "tfilterexpression.h"

#include "eabort.h"
#include "tdataset.h"
#include "tfield.h"
#include "turkishtext.h"

#include <QDateTime>
#include <QVariant>

namespace {

enum class TokenKind { End, Name, String, Number, Operator, Open, Close };

struct Token
{
    TokenKind kind = TokenKind::End;
    QString text;
    qsizetype position = 0;
    // Set for a name written in square brackets. It keeps the name from being read as a keyword,
    // so [AND] can be a field.
    bool bracketed = false;
};

// Unscoped so that it converts to the int Evaluate returns; callers turn that back with
// Truth(...).
enum Truth { False = 0, True = 1, Unknown = 2 };

Truth Not(Truth t)
{
    return t == Unknown ? Unknown : (t == True ? False : True);
}

bool IsNameStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool IsNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Keywords of the filter language are ASCII words, compared without case.
bool IsWord(const Token& token, const char* word)
{
    return token.kind == TokenKind::Name && !token.bracketed
           && token.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

} // namespace

// One node of the parsed expression: a logical operator over child nodes, or a test
// over two operands.
struct TFilterExpression::Node
{
    enum class Kind { And, Or, Not, Compare, Like, IsNull };
    enum class OperandKind { Field, Text, Number, Boolean, Null };
    enum class Domain { Text, Number, Date };

    struct Operand
    {
        OperandKind kind = OperandKind::Null;
        QString text;     // field name or literal as written
        double number = 0; // number and Boolean literals; also text literals in a number domain
        QDateTime date;    // text literals in a date domain
        // Borrowed from the dataset by Bind, and null for literals and before binding. The field
        // must stay alive for as long as Matches is called.
        const TField* field = nullptr;
    };

    Kind kind = Kind::Compare;
    int left = -1;             // the operand of Not
    std::vector<int> children; // the operands of And and Or, in order
    QString op; // comparison operator
    // Turns IS NULL into IS NOT NULL and LIKE into NOT LIKE. A NOT in front of a whole test
    // becomes a node of its own instead.
    bool negated = false;
    Operand a;
    Operand b;
    Domain domain = Domain::Text;
};

namespace {

using Node = TFilterExpression::Node;

// Takes a zero-based offset and reports it one-based, so offset 0 shows as 1. It never returns,
// which lets callers carry on after a check without an else.
[[noreturn]] void SyntaxError(const QString& problem, qsizetype position)
{
    throw ESystemError(QStringLiteral("Filtre ifadesi hatalı: %1 (konum %2).").arg(problem).arg(position + 1));
}

// Chooses a branch by the first character of each token. The list ends with an End token, and the
// parser relies on it: it throws on End rather than taking it, so Peek stays within the vector.
std::vector<Token> Tokenize(const QString& text)
{
    std::vector<Token> tokens;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        const QChar c = text.at(i);
        if (c.isSpace()) {
            ++i;
            continue;
        }
        Token token;
        token.position = i;
        if (c == QLatin1Char('\'')) {
            QString value;
            qsizetype j = i + 1;
            bool closed = false;
            while (j < n) {
                if (text.at(j) == QLatin1Char('\'')) {
                    // A doubled quote stands for one quote inside the text: 'A''B' yields A'B,
                    // while a lone quote closes the literal.
                    if (j + 1 < n && text.at(j + 1) == QLatin1Char('\'')) {
                        value.append(QLatin1Char('\''));
                        j += 2;
                        continue;
                    }
                    closed = true;
                    break;
                }
                value.append(text.at(j++));
            }
            if (!closed)
                SyntaxError(QStringLiteral("kapanmamış metin"), i);
            token.kind = TokenKind::String;
            token.text = value;
            i = j + 1;
        } else if (c == QLatin1Char('[')) {
            // Everything up to the next ] is the name, spaces and operators included, so [Order
            // No] is one field. Blanks at its edges are dropped.
            const qsizetype close = text.indexOf(QLatin1Char(']'), i + 1);
            if (close < 0)
                SyntaxError(QStringLiteral("kapanmamış köşeli ayraç"), i);
            token.kind = TokenKind::Name;
            token.bracketed = true;
            token.text = text.mid(i + 1, close - i - 1).trimmed();
            i = close + 1;
        } else if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && text.at(i + 1).isDigit())
                   || (c == QLatin1Char('-') && i + 1 < n && (text.at(i + 1).isDigit() || text.at(i + 1) == QLatin1Char('.')))) {
            // A minus belongs to the literal, as the language has no arithmetic: A=-5 gives the
            // tokens A, = and -5. Dots are gathered without counting, so 1.2.3 becomes one token,
            // which ParseOperand refuses as a number.
            qsizetype j = i + 1;
            while (j < n && (text.at(j).isDigit() || text.at(j) == QLatin1Char('.')))
                ++j;
            token.kind = TokenKind::Number;
            token.text = text.mid(i, j - i);
            i = j;
        } else if (IsNameStart(c)) {
            qsizetype j = i + 1;
            while (j < n && IsNameChar(text.at(j)))
                ++j;
            token.kind = TokenKind::Name;
            token.text = text.mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('(') || c == QLatin1Char(')')) {
            token.kind = c == QLatin1Char('(') ? TokenKind::Open : TokenKind::Close;
            token.text = c;
            ++i;
        } else if (c == QLatin1Char('=') || c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('!')) {
            QString op = c;
            if (i + 1 < n) {
                const QChar next = text.at(i + 1);
                if ((c == QLatin1Char('<') && (next == QLatin1Char('>') || next == QLatin1Char('=')))
                    || (c == QLatin1Char('>') && next == QLatin1Char('=')) || (c == QLatin1Char('!') && next == QLatin1Char('=')))
                    op.append(next);
            }
            if (op == QStringLiteral("!"))
                SyntaxError(QStringLiteral("beklenmeyen '!'"), i);
            token.kind = TokenKind::Operator;
            // Both spellings of not-equal become <>, so the parser and Evaluate have a single form
            // to test.
            token.text = op == QStringLiteral("!=") ? QStringLiteral("<>") : op;
            i += op.size();
        } else {
            SyntaxError(QStringLiteral("beklenmeyen '%1'").arg(c), i);
        }
        tokens.push_back(token);
    }
    Token end;
    end.position = n;
    tokens.push_back(end);
    return tokens;
}

// Recursive descent over the tokens: or := and (OR and)*, and := not (AND not)*,
// not := NOT not | primary, primary := ( or ) | test. A run of ORs or ANDs becomes one
// node with a child per term, so only parentheses and NOTs nest, and both are limited:
// a filter built by a program must not overflow the stack.
class Parser
{
public:
    // The tokens are moved in, but nodes are appended straight to the caller's vector, which must
    // outlive the parser.
    Parser(std::vector<Token> tokens, std::vector<Node>& nodes) : mTokens(std::move(tokens)), mNodes(nodes) {}

    int ParseAll()
    {
        if (Peek().kind == TokenKind::End)
            SyntaxError(QStringLiteral("boş ifade"), 0);
        const int root = ParseOr();
        // A full expression must use up the tokens: A = 1 B parses the test and then stops here at
        // B.
        if (Peek().kind != TokenKind::End)
            SyntaxError(QStringLiteral("beklenmeyen '%1'").arg(Peek().text), Peek().position);
        return root;
    }

private:
    const Token& Peek() const { return mTokens[mPos]; }
    const Token& Take() { return mTokens[mPos++]; }

    // Gives back an index rather than a pointer, because a later push_back may move the elements.
    // Children are added before their parent: A = 1 AND B = 2 puts the tests at 0 and 1 and the
    // And node at 2.
    int Add(Node node)
    {
        mNodes.push_back(std::move(node));
        return int(mNodes.size()) - 1;
    }

    int ParseOr() { return ParseList(Node::Kind::Or); }

    // A run of terms joined by OR (of AND terms) or by AND (of NOT terms).
    int ParseList(Node::Kind kind)
    {
        // The OR level reads its terms through the AND level, which makes AND bind tighter: A = 1
        // OR B = 2 AND C = 3 becomes an Or over the first test and an And of the other two. A
        // single term is returned as it is, without a node around it.
        const bool isOr = kind == Node::Kind::Or;
        const int first = isOr ? ParseList(Node::Kind::And) : ParseNot();
        if (!IsWord(Peek(), isOr ? "OR" : "AND"))
            return first;
        Node node;
        node.kind = kind;
        node.children.push_back(first);
        while (IsWord(Peek(), isOr ? "OR" : "AND")) {
            Take();
            node.children.push_back(isOr ? ParseList(Node::Kind::And) : ParseNot());
        }
        return Add(std::move(node));
    }

    int ParseNot()
    {
        if (IsWord(Peek(), "NOT")) {
            Take();
            Enter();
            Node node;
            node.kind = Node::Kind::Not;
            // Recurses into itself and not into ParseOr, so NOT covers just the next test or
            // group: NOT A = 1 AND B = 2 negates only the first test.
            node.left = ParseNot();
            --mDepth;
            return Add(std::move(node));
        }
        if (Peek().kind == TokenKind::Open) {
            // A parenthesis opens a group; an operand never starts with one.
            Take();
            Enter();
            const int inner = ParseOr();
            if (Peek().kind != TokenKind::Close)
                SyntaxError(QStringLiteral("')' bekleniyor"), Peek().position);
            Take();
            // Leaves the level that Enter opened, so the limit applies to nesting and not to the
            // total: (A = 1) AND (B = 2) never gets past depth 1.
            --mDepth;
            return inner;
        }
        return ParseTest();
    }

    void Enter()
    {
        // Checked before the recursion goes deeper. With the limit at 200, the 200th level is
        // accepted and the 201st throws.
        if (++mDepth > TFilterExpression::kMaxDepth)
            throw ESystemError(QStringLiteral("Filtre çok karmaşık: en fazla %1 iç içe parantez ya da NOT.")
                                   .arg(TFilterExpression::kMaxDepth));
    }

    Node::Operand ParseOperand()
    {
        const Token& token = Peek();
        Node::Operand operand;
        switch (token.kind) {
        case TokenKind::String:
            operand.kind = Node::OperandKind::Text;
            break;
        case TokenKind::Number: {
            bool ok = false;
            operand.number = token.text.toDouble(&ok);
            if (!ok)
                SyntaxError(QStringLiteral("geçersiz sayı '%1'").arg(token.text), token.position);
            operand.kind = Node::OperandKind::Number;
            break;
        }
        case TokenKind::Name:
            if (IsWord(token, "NULL")) {
                operand.kind = Node::OperandKind::Null;
            } else if (IsWord(token, "TRUE") || IsWord(token, "FALSE")) {
                operand.kind = Node::OperandKind::Boolean;
                operand.number = IsWord(token, "TRUE") ? 1 : 0;
            } else if (!token.bracketed
                       && (IsWord(token, "AND") || IsWord(token, "OR") || IsWord(token, "NOT") || IsWord(token, "LIKE")
                           || IsWord(token, "IS"))) {
                SyntaxError(QStringLiteral("'%1' yerinde alan adı ya da değer bekleniyor").arg(token.text), token.position);
            } else {
                // Any other word is taken as a field name here; whether such a field exists is
                // settled only in Bind.
                operand.kind = Node::OperandKind::Field;
            }
            break;
        case TokenKind::End:
            SyntaxError(QStringLiteral("ifade eksik"), token.position);
        default:
            SyntaxError(QStringLiteral("beklenmeyen '%1'").arg(token.text), token.position);
        }
        operand.text = token.text;
        Take();
        return operand;
    }

    int ParseTest()
    {
        if (++mTests > TFilterExpression::kMaxTests)
            throw ESystemError(QStringLiteral("Filtre çok karmaşık: en fazla %1 koşul.").arg(TFilterExpression::kMaxTests));
        Node node;
        node.a = ParseOperand();
        // The reference stays on this token after Take, which only advances mPos, so the later
        // checks on next still look at the word after the first operand.
        const Token& next = Peek();
        if (IsWord(next, "IS")) {
            Take();
            node.kind = Node::Kind::IsNull;
            if (IsWord(Peek(), "NOT")) {
                Take();
                node.negated = true;
            }
            if (!IsWord(Peek(), "NULL"))
                SyntaxError(QStringLiteral("IS sonrasında NULL bekleniyor"), Peek().position);
            Take();
            return Add(std::move(node));
        }
        if (IsWord(next, "NOT") || IsWord(next, "LIKE")) {
            if (IsWord(next, "NOT")) {
                Take();
                node.negated = true;
                if (!IsWord(Peek(), "LIKE"))
                    SyntaxError(QStringLiteral("NOT sonrasında LIKE bekleniyor"), Peek().position);
            }
            Take();
            node.kind = Node::Kind::Like;
            node.b = ParseOperand();
            return Add(std::move(node));
        }
        if (next.kind != TokenKind::Operator)
            SyntaxError(next.kind == TokenKind::End ? QStringLiteral("karşılaştırma eksik")
                                                    : QStringLiteral("'%1' yerinde karşılaştırma işleci bekleniyor").arg(next.text),
                        next.position);
        node.kind = Node::Kind::Compare;
        node.op = Take().text;
        node.b = ParseOperand();
        // `X = NULL` and `X <> NULL` read as the NULL tests; other comparisons with NULL
        // stay unknown.
        const bool leftNull = node.a.kind == Node::OperandKind::Null;
        const bool rightNull = node.b.kind == Node::OperandKind::Null;
        if ((leftNull || rightNull) && !(leftNull && rightNull) && (node.op == QStringLiteral("=") || node.op == QStringLiteral("<>"))) {
            node.kind = Node::Kind::IsNull;
            node.negated = node.op == QStringLiteral("<>");
            // Evaluate reads only operand a for a NULL test, so NULL = X moves X there and runs
            // like X IS NULL. NULL = NULL is not rewritten and evaluates to Unknown.
            if (leftNull)
                node.a = node.b;
            node.b = {};
        }
        return Add(std::move(node));
    }

    std::vector<Token> mTokens;
    std::vector<Node>& mNodes;
    size_t mPos = 0;
    int mDepth = 0;
    int mTests = 0;
};

// Boolean fields count as numbers so that they can be compared with TRUE and FALSE, which are held
// as 1 and 0.
bool IsNumberField(const TField* field)
{
    return field && (field->IsNumeric() || field->DataType() == ftBoolean);
}

bool IsDateField(const TField* field)
{
    return field && field->IsDateTime();
}

void PrepareLiteral(Node::Operand& operand, Node::Domain domain)
{
    if (operand.kind != Node::OperandKind::Text)
        return;
    if (domain == Node::Domain::Number) {
        bool ok = false;
        operand.number = operand.text.trimmed().toDouble(&ok);
        if (!ok) {
            QString commaText = operand.text.trimmed();
            commaText.replace(QLatin1Char(','), QLatin1Char('.'));
            operand.number = commaText.toDouble(&ok);
        }
        if (!ok)
            throw ESystemError(QStringLiteral("Filtre ifadesi hatalı: '%1' geçerli bir sayı değil.").arg(operand.text));
    } else if (domain == Node::Domain::Date) {
        operand.date = TField::ParseDateTime(operand.text.trimmed());
        if (!operand.date.isValid())
            throw ESystemError(QStringLiteral("Filtre ifadesi hatalı: '%1' geçerli bir tarih değil.").arg(operand.text));
    }
}

QString OperandText(const Node::Operand& operand)
{
    // Formatting from the value drops the way the number was typed: 5.50 becomes 5.5 and 007
    // becomes 7.
    if (operand.kind == Node::OperandKind::Number)
        return QString::number(operand.number, 'g', 15);
    return operand.text;
}

} // namespace

TFilterExpression::TFilterExpression(const QString& text) : mText(text)
{
    Parser parser(Tokenize(text), mNodes);
    mRoot = parser.ParseAll();
}

// Defined here because destroying the vector needs the complete Node, which the header only
// declares.
TFilterExpression::~TFilterExpression() = default;

void TFilterExpression::Bind(const TDataSet& dataSet)
{
    for (Node& node : mNodes) {
        if (node.kind != Node::Kind::Compare && node.kind != Node::Kind::Like && node.kind != Node::Kind::IsNull)
            continue;
        for (Node::Operand* operand : {&node.a, &node.b}) {
            // Cleared first so that binding again to another dataset leaves no pointer to a field
            // of the earlier one in this operand.
            operand->field = nullptr;
            if (operand->kind == Node::OperandKind::Field)
                operand->field = &dataSet.FieldByName(operand->text);
        }
        // LIKE works on text whatever the field's type, and a NULL test asks only for the value,
        // so neither needs a domain.
        if (node.kind != Node::Kind::Compare)
            continue;
        // One numeric or Boolean side is enough to make the comparison numeric, and that outranks
        // a date on the other side. A number literal alone is not enough: 5 = '5' compares as
        // text.
        const bool numbers = IsNumberField(node.a.field) || IsNumberField(node.b.field)
                             || (node.a.kind == Node::OperandKind::Number && node.b.kind == Node::OperandKind::Number)
                             || node.a.kind == Node::OperandKind::Boolean || node.b.kind == Node::OperandKind::Boolean;
        const bool dates = IsDateField(node.a.field) || IsDateField(node.b.field);
        node.domain = numbers ? Node::Domain::Number : dates ? Node::Domain::Date : Node::Domain::Text;
        // A number compared with a text field is compared as its text.
        if (node.domain == Node::Domain::Text) {
            for (Node::Operand* operand : {&node.a, &node.b}) {
                if (operand->kind == Node::OperandKind::Number) {
                    // The operand stays a text literal from now on. A later Bind against a numeric
                    // field still works, because PrepareLiteral converts the text back to a
                    // number.
                    operand->text = OperandText(*operand);
                    operand->kind = Node::OperandKind::Text;
                }
            }
        }
        PrepareLiteral(node.a, node.domain);
        PrepareLiteral(node.b, node.domain);
    }
}

bool TFilterExpression::Matches() const
{
    // Unknown at the root counts as not passing: with A null, neither A = 1 nor NOT A = 1 lets the
    // row through.
    return Evaluate(mRoot) == True;
}

int TFilterExpression::Evaluate(int index) const
{
    const Node& node = mNodes[size_t(index)];
    switch (node.kind) {
    case Node::Kind::And:
    case Node::Kind::Or: {
        // The first term that decides ends the run; otherwise one unknown term leaves the
        // whole run unknown.
        const Truth decides = node.kind == Node::Kind::And ? False : True;
        bool unknown = false;
        for (const int child : node.children) {
            const Truth t = Truth(Evaluate(child));
            if (t == decides)
                return decides;
            unknown = unknown || t == Unknown;
        }
        // With no deciding term and none unknown, an And is True and an Or is False, which is the
        // opposite of decides in both cases.
        return unknown ? Unknown : Not(decides);
    }
    case Node::Kind::Not:
        return Not(Truth(Evaluate(node.left)));
    default:
        break;
    }

    // Operand values: a field's value, or the literal.
    auto isNull = [](const Node::Operand& operand, const QVariant& value) {
        return operand.kind == Node::OperandKind::Null || (operand.field && value.isNull());
    };
    const QVariant a = node.a.field ? node.a.field->Value() : QVariant();
    if (node.kind == Node::Kind::IsNull) {
        const bool null = isNull(node.a, a);
        // The inequality flips the answer when negated is set: a null field under IS NOT NULL has
        // both flags true and gives False.
        return null != node.negated ? True : False;
    }
    const QVariant b = node.b.field ? node.b.field->Value() : QVariant();
    // Comes before negation is applied, so NOT LIKE on a null field is Unknown and not True.
    if (isNull(node.a, a) || isNull(node.b, b))
        return Unknown;

    if (node.kind == Node::Kind::Like) {
        const QString text = node.a.field ? node.a.field->AsString() : OperandText(node.a);
        QString pattern = node.b.field ? node.b.field->AsString() : OperandText(node.b);
        // Applies to a pattern read from a field as well as to a literal, so an asterisk in either
        // is a wildcard.
        pattern.replace(QLatin1Char('*'), QLatin1Char('%'));
        return TurkishLike(text, pattern) != node.negated ? True : False;
    }

    // Each domain reduces its operands to a sign, so the operators only test order against 0: 3
    // against 5 gives -1, which satisfies <, <= and <>.
    int order = 0;
    switch (node.domain) {
    case Node::Domain::Number: {
        auto number = [](const Node::Operand& operand) { return operand.field ? operand.field->AsFloat() : operand.number; };
        const double x = number(node.a);
        const double y = number(node.b);
        order = x < y ? -1 : (x > y ? 1 : 0);
        break;
    }
    case Node::Domain::Date: {
        auto date = [](const Node::Operand& operand) { return operand.field ? operand.field->AsDateTime() : operand.date; };
        const QDateTime x = date(node.a);
        const QDateTime y = date(node.b);
        order = x < y ? -1 : (x > y ? 1 : 0);
        break;
    }
    case Node::Domain::Text: {
        const QString x = node.a.field ? node.a.field->AsString() : node.a.text;
        const QString y = node.b.field ? node.b.field->AsString() : node.b.text;
        order = TurkishCompare(x, y);
        break;
    }
    }
    // The tokenizer produces just six operator texts, so the final else can only be >=.
    bool result = false;
    if (node.op == QStringLiteral("="))
        result = order == 0;
    else if (node.op == QStringLiteral("<>"))
        result = order != 0;
    else if (node.op == QStringLiteral("<"))
        result = order < 0;
    else if (node.op == QStringLiteral(">"))
        result = order > 0;
    else if (node.op == QStringLiteral("<="))
        result = order <= 0;
    else
        result = order >= 0;
    return result ? True : False;
}
