// The names pass: brackets, three-part names, reserved words, and catalogue names refused.

#include "rewriter.h"

#include <QVarLengthArray>

using namespace Qt::StringLiterals;

namespace SqlRewrite {

// Returns the name in the target's spelling. A plain identifier that the target does not reserve
// comes back unchanged; anything else is wrapped in double quotes, so a caller can tell the two
// results apart by the first character. With foldsNames set, Order Details becomes "order
// details".
QString Rewriter::MapName(QStringView raw) const
{
    if (IsPlainIdentifier(raw)) {
        const bool reserved = mTarget.isReserved(raw);
        if (!reserved)
            return raw.toString();
    }
    QString quoted;
    // Room for the two quotes; a quote inside the name takes one more character and may make the
    // string grow.
    quoted.reserve(raw.size() + 2);
    quoted += u'"';
    for (QChar c : raw) {
        // PostgreSQL folds unquoted names to lower case (ASCII letters only); quoted
        // names must match the folded spelling.
        if (mTarget.foldsNames && c.unicode() >= u'A' && c.unicode() <= u'Z')
            c = QChar(c.unicode() + 32);
        // A quote inside a quoted name is written twice, so a"b becomes "a""b".
        if (c == u'"')
            quoted += u'"';
        quoted += c;
    }
    quoted += u'"';
    return quoted;
}

// Turns a bracketed node into an identifier or a quoted name in place, leaving its spacing alone.
// The node must still have both brackets, since the first and last characters are cut off unseen.
void Rewriter::MapBracketed(Node& n) const
{
    // A bracketed word is a name whatever it spells, so [from] must not be taken for the keyword
    // by later tests of kw.
    n.kw = Kw::None;
    const QStringView inner = n.Text().mid(1, n.Text().size() - 2);
    // The common case copies nothing: the view is narrowed to the text between the brackets. It
    // applies only while the node has no text of its own in own.
    if (n.own.isNull() && IsPlainIdentifier(inner) && !mTarget.isReserved(inner)) {
        n.kind = NodeKind::Identifier;
        n.view = inner;
        return;
    }
    const QString mapped = MapName(RawName(n));
    n.kind = mapped.front() == u'"' ? NodeKind::Quoted : NodeKind::Identifier;
    n.SetText(mapped);
}

// Reads a dotted name from node i without changing the nodes. An omitted middle part is kept as an
// empty string: a..b gives three parts, a, empty and b. A dot with neither a name nor another dot
// after it is not consumed, and end is the index of the first node not read.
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
            // Steps over one dot only; the second is then read as the separator in front of the
            // next part.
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
        // sys is refused only as a qualifier, so sys.x fails while a name whose last part is sys
        // passes.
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

// Records each database once, in order of first use. Upper case makes sales and Sales one entry.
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
        // dbo or an empty qualifier is dropped. Any other keeps its spelling and is not noted,
        // unlike the database of a three-part name.
        if (!EqualsCi(p[0], u"dbo") && !p[0].isEmpty())
            ref.db = p[0];
        break;
    case 3:
        if (!p[1].isEmpty() && !EqualsCi(p[1], u"dbo"))
            Fail(p.join(u'.'));
        ref.table = p[2];
        // The current database needs no qualifier, so its name is dropped; another is kept in
        // upper case and noted for the result.
        if (!IsCurrentDatabase(p[0])) {
            ref.db = p[0].toUpper();
            NoteDatabase(ref.db);
        }
        break;
    default:
        Fail(p.join(u'.'));
    }
    // Reached by a name that ends in dots: a.. parses as a and an empty part, which leaves no
    // table.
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
    // Each part is mapped alone, so that the dot stays outside the quotes.
    return MapName(ref.db) + u'.' + MapName(object);
}

namespace {

// A name part as written, without its delimiters (escapes left in: only used to compare).
QStringView PartView(const Node& n)
{
    const QStringView t = n.Text();
    return n.kind == NodeKind::Identifier ? t : t.mid(1, t.size() - 2);
}

} // namespace

// Rewrites the dotted name at node i in place and returns the index of its last node afterwards.
// The node list may shrink, so references and later indexes held by the caller no longer hold.
// Every refusal comes before the first node is changed, because the messages are built from the
// original nodes.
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
    // The dot is followed by neither a name nor another dot, so only the name before it is handled
    // here.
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
            // The one part that may be left out is the second of three or more, as in Sales..T.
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
    // Index of the first part kept. dbo.T gives T, dbo.T.c gives T.c, and Sales.dbo.T gives
    // SALES.T, or just T when Sales is the current database. A name that fits no case keeps all
    // its parts.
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

    // Catches dbo..T, where dropping dbo would leave the empty part in front. Past this loop
    // partNode can be used as an index without a test for kEmpty.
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
    // Two nodes for each kept part and its dot, and two for the database and its dot.
    out.reserve(size_t(2 * (count - keepFrom) + 2));
    // Read before the nodes are moved and erased: the part that carries the spacing may be one
    // that is dropped.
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
    // The old nodes, dots included, give way to the new ones: Sales.dbo.T shrinks from five nodes
    // to three, and i + 2 is returned.
    nodes.erase(nodes.begin() + qsizetype(i), nodes.begin() + qsizetype(end));
    nodes.insert(nodes.begin() + qsizetype(i), std::make_move_iterator(out.begin()),
                 std::make_move_iterator(out.end()));
    return i + outCount - 1;
}

namespace {

// A name followed by parentheses that is a table, view or procedure (INSERT INTO LOG (...)),
// not a call.
bool NamesObject(const Nodes& nodes, size_t i)
{
    // Only the word directly before the name decides, so a name that opens the list has nothing to
    // make it an object.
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

} // namespace

// Handles the name or keyword at node i and returns the index of the last node dealt with, so that
// a caller can go on from the next one. Dotted names go first, before any keyword test.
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
    // Words without a keyword: a temporary table is refused, a call is handed on, and other names
    // stay as they are.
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
            // The argument group at i + 1 is dealt with as well, so it is passed over.
            return i + 1;
        }
        return i;
    }
    // The name after COLLATE is a collation, not a column, so it is replaced here and skipped
    // before it could be mapped as a name.
    if (n.kw == Kw::kCOLLATE && i + 1 < nodes.size() && IsNamePart(nodes[i + 1])) {
        nodes[i + 1] = MakeRaw(Collation(RawName(nodes[i + 1])), true);
        return i + 1;
    }
    const bool call = IsGroupAt(nodes, i + 1);
    if (IsCatalogueName(n.kw))
        Fail(n.Text().toString().toUpper());
    // Only these three words after FOR are refused; other uses of FOR go on.
    if (n.kw == Kw::kFOR && i + 1 < nodes.size() && nodes[i + 1].kind == NodeKind::Identifier &&
        (EqualsCi(nodes[i + 1].Text(), u"XML") || EqualsCi(nodes[i + 1].Text(), u"JSON") ||
         EqualsCi(nodes[i + 1].Text(), u"BROWSE")))
        Fail(u"FOR %1"_s.arg(nodes[i + 1].Text().toString().toUpper()));
    // Refuses the clause that returns changed rows. OUTPUT after a procedure argument is not
    // followed by INSERTED or DELETED and passes.
    if (n.kw == Kw::kOUTPUT && i + 1 < nodes.size() &&
        (nodes[i + 1].kw == Kw::kINSERTED || nodes[i + 1].kw == Kw::kDELETED))
        Fail(u"OUTPUT"_s);
    // SELECT (...), IN (...), VALUES (...) are no calls.
    if (call && !IsClauseWord(nodes, i))
        return RewriteCall(nodes, i);
    return i;
}

} // namespace SqlRewrite
