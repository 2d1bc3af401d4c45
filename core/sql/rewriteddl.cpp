// The table definitions pass: CREATE TABLE and INDEX, ALTER TABLE, DROP, identity columns,
// defaults and the mapping of SQL Server types.

#include "rewriter.h"

using namespace Qt::StringLiterals;

namespace SqlRewrite {

// Reads a type name at i with its optional argument group and, on success, sets end to the first
// node after it. For nvarchar(50) NOT NULL the name is NVARCHAR, args is 50, written is
// nvarchar(50) and end is i + 2. On failure end is left untouched, so callers must test the result
// before using it.
std::optional<TypeSpec> Rewriter::ParseType(const Nodes& nodes, size_t i, size_t& end) const
{
    if (i >= nodes.size() || !(nodes[i].kind == NodeKind::Identifier || nodes[i].kind == NodeKind::Bracketed))
        return std::nullopt;
    TypeSpec parsed;
    QString written = RawName(nodes[i]);
    size_t j = i + 1;
    // The two words are joined into one name because MapType compares whole names. DOUBLE without
    // PRECISION stays as it is and matches none of MapType's lists.
    if (EqualsCi(written, u"DOUBLE") && j < nodes.size() && nodes[j].kind == NodeKind::Identifier &&
        EqualsCi(nodes[j].Text(), u"PRECISION")) {
        written += u" PRECISION"_s;
        ++j;
    }
    parsed.name = written.toUpper();
    if (IsGroupAt(nodes, j)) {
        QString args;
        for (const Node& c : nodes[j].children) {
            // A type's arguments are plain words, numbers and commas, so a nested group means that
            // this is not a type.
            if (c.kind == NodeKind::Group)
                return std::nullopt;
            args += c.Text();
        }
        // Upper case lets MapType find MAX however it was typed, while written keeps the case of
        // the source for targets that take the type unchanged.
        parsed.args = args.toUpper();
        written += u'(' + args + u')';
        ++j;
    }
    parsed.written = written;
    end = j;
    return parsed;
}

// Looks for marks inside the SQL Server name: Latin1_General_BIN2 and Latin1_General_CS_AS give
// the binary collation, Turkish_CI_AS the Turkish one. The language part of the name plays no
// role.
QString Rewriter::Collation(QStringView sqlServerName) const
{
    // Binary and case-sensitive collations compare exactly; everything else is the
    // Turkish case-insensitive one.
    if (sqlServerName.contains(u"_BIN", Qt::CaseInsensitive) ||
        sqlServerName.contains(u"_CS", Qt::CaseInsensitive))
        return QString::fromLatin1(mTarget.binaryCollation);
    return TurkishCollation();
}

// Finds the target's type for a parsed SQL Server type, along with its class and whether it may
// carry a COLLATE. With ownTypeNames set the result is a PostgreSQL name; otherwise the type
// mostly stays as written. The use matters because lengths, MAX and collation are treated
// differently in a column than elsewhere.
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

    // These types have no mapping here, so the statement is refused rather than passed on with a
    // type that behaves differently.
    if (is({u"TIMESTAMP", u"ROWVERSION", u"SQL_VARIANT", u"HIERARCHYID", u"GEOGRAPHY", u"GEOMETRY",
            u"CURSOR"}))
        Fail(u"%1 türü"_s.arg(n));

    if (is({u"CHAR", u"NCHAR", u"VARCHAR", u"NVARCHAR", u"TEXT", u"NTEXT", u"SYSNAME", u"XML"})) {
        m.cls = TypeClass::Char;
        // The flag is what makes ColumnDefinition and AlterTable append a COLLATE, so it is set
        // for columns and not for other uses of the type.
        m.collatable = column;
        const bool fixed = is({u"CHAR", u"NCHAR"});
        // SQL Server pads a fixed-width column's values to its width; PostgreSQL drops
        // trailing blanks from stored text and SQLite keeps text as written, so neither could
        // give the padded value back. Such a column is refused rather than left to differ.
        if (fixed && column)
            Fail(u"%1 sütun türü"_s.arg(n));
        const bool varying = is({u"VARCHAR", u"NVARCHAR"});
        if (mTarget.ownTypeNames) {
            // SQL Server reads a missing length as 1 in a column definition and as 30 in a CAST.
            // Spelling it out is necessary because a bare varchar in PostgreSQL has no limit.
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
            // In a column nvarchar(max) becomes nvarchar(-1), cut at the parenthesis so that the
            // written name survives; outside a column it becomes TEXT. A type such as nvarchar(50)
            // goes through as written.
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
    // GUIDs are kept as text, so as columns they are collatable and get the same COLLATE treatment
    // as strings.
    if (n == u"UNIQUEIDENTIFIER") {
        m.cls = TypeClass::Guid;
        m.collatable = column;
        m.sql = mTarget.ownTypeNames ? u"varchar(38)"_s : (column ? type.written : u"VARCHAR(38)"_s);
        return m;
    }
    // On PostgreSQL DATETIME, SMALLDATETIME and DATETIME2 all become timestamp, and a precision
    // such as the 3 in datetime2(3) is dropped. The other target keeps the type as written.
    if (is({u"DATETIME", u"SMALLDATETIME", u"DATETIME2", u"DATE", u"TIME", u"DATETIMEOFFSET"})) {
        m.cls = TypeClass::Date;
        if (!mTarget.ownTypeNames)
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
        // PostgreSQL has no one-byte integer, and its own bit type is a bit string rather than a
        // number, so both types become smallint there.
        if (is({u"BIT", u"TINYINT"}))
            m.sql = mTarget.ownTypeNames ? u"smallint"_s : (n == u"BIT" ? u"SMALLINT"_s : type.written);
        else
            m.sql = mTarget.ownTypeNames ? n.toLower() : type.written;
        return m;
    }
    if (is({u"FLOAT", u"REAL", u"DOUBLE PRECISION", u"MONEY", u"SMALLMONEY", u"DECIMAL", u"NUMERIC",
            u"DEC"})) {
        m.cls = TypeClass::Numeric;
        if (!mTarget.ownTypeNames) {
            m.sql = type.written;
        } else if (n == u"FLOAT") {
            // SQL Server stores FLOAT(1) to FLOAT(24) in four bytes and anything above in eight.
            // FLOAT(24) therefore gives real, while FLOAT(53) and a bare FLOAT give double
            // precision.
            m.sql = !a.isEmpty() && a.toInt() <= 24 ? u"real"_s : u"double precision"_s;
        } else if (n == u"REAL") {
            m.sql = u"real"_s;
        } else if (n == u"DOUBLE PRECISION") {
            m.sql = u"double precision"_s;
        } else if (n == u"MONEY") {
            // SQL Server's money types are exact with four decimals, which numeric keeps; a
            // floating type would round amounts.
            m.sql = u"numeric(19,4)"_s;
        } else if (n == u"SMALLMONEY") {
            m.sql = u"numeric(10,4)"_s;
        } else {
            // A bare DECIMAL on SQL Server means 18 digits and no decimals. A bare numeric in
            // PostgreSQL would keep fractions, so the default is written out; DECIMAL(10,2) gives
            // numeric(10,2).
            m.sql = a.isEmpty() ? u"numeric(18,0)"_s : u"numeric(%1)"_s.arg(a);
        }
        return m;
    }
    if (is({u"IMAGE", u"VARBINARY", u"BINARY"})) {
        m.cls = TypeClass::Binary;
        // The bytea type takes no length, so VARBINARY(16) loses its 16 on PostgreSQL. The other
        // target keeps the written length for columns, except with IMAGE and MAX.
        if (mTarget.ownTypeNames)
            m.sql = u"bytea"_s;
        else if (n == u"IMAGE" || max || !column)
            m.sql = u"BLOB"_s;
        else
            m.sql = type.written;
        return m;
    }
    // A name found in none of the lists goes through as written, with the class MappedType starts
    // with, and the database decides whether it knows the type.
    m.sql = type.written;
    return m;
}

// Picks the handler by the word that follows CREATE. UNIQUE and the clustering words are stepped
// over first, since they may stand before INDEX. Any kind other than INDEX, TABLE or VIEW is
// refused by name.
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

// Builds the SQLite trigger that numbers an identity column which is not the primary key. It runs
// after the insert and fills the column when it was left NULL, so a value given explicitly is
// kept. The next number follows the highest one in the table.
QString Rewriter::IdentityTrigger(const TableRef& ref, const ColumnInfo& info) const
{
    const QString table = MapName(ref.table);
    const QString column = MapName(info.name);
    // The schema goes on the trigger's name alone. SQLite looks for the table in the trigger's own
    // schema and accepts no qualified table name in the UPDATE inside a trigger body.
    const QString trigger = QualifiedSql(ref, ref.table + u'_' + info.name + u"_identity"_s);
    bool seedOk = false, incrementOk = false;
    const qlonglong seed = info.seed.toLongLong(&seedOk);
    const qlonglong increment = info.increment.toLongLong(&incrementOk);
    // Both values take part in arithmetic below, so anything that is not a whole number within 64
    // bits is refused.
    if (!seedOk || !incrementOk)
        Fail(u"IDENTITY(%1,%2)"_s.arg(info.seed, info.increment));
    // MAX skips the new row's NULL, so on an empty table it yields NULL and COALESCE supplies seed
    // minus increment. IDENTITY(100,10) starts from 90 and gives 100, then 110. All values go into
    // a single arg() call, so a percent sign in a name is not taken for a placeholder.
    return u"CREATE TRIGGER %1 AFTER INSERT ON %2 FOR EACH ROW WHEN NEW.%3 IS NULL BEGIN UPDATE %2 SET %3 = "
           u"(SELECT COALESCE(MAX(%3), %4) + %5 FROM %2) WHERE rowid = NEW.rowid; END"_s.arg(
               trigger, table, column, QString::number(seed - increment), QString::number(increment));
}

namespace {

// Moves the nodes from begin onwards into one list per comma-separated item. Commas inside
// parentheses are children of a group node and do not split, so a DECIMAL(10,2), b INT gives two
// items. The source nodes are left moved-from; callers that still need them pass a copy.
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
    // No nodes at all means no items, not one empty item. A stray comma still produces an empty
    // item, which callers have to check for.
    if (items.size() == 1 && items.front().empty())
        items.clear();
    return items;
}

// Tells a table constraint from a column definition by its first word, as both share one list in
// CREATE TABLE and in ALTER TABLE ADD.
bool IsConstraintStart(const Nodes& item)
{
    return !item.empty() &&
           (item[0].kw == Kw::kCONSTRAINT || item[0].kw == Kw::kPRIMARY || item[0].kw == Kw::kUNIQUE ||
            item[0].kw == Kw::kFOREIGN || item[0].kw == Kw::kCHECK);
}

// The key columns of a PRIMARY KEY or UNIQUE table constraint, or null.
const Node* KeyGroup(const Nodes& item)
{
    // The first group found is the key list, so PRIMARY KEY CLUSTERED (Id) gives (Id). Stopping at
    // FOREIGN, CHECK or DEFAULT keeps their groups from being taken for one. The pointer refers
    // into item and is valid only while item is unchanged.
    for (size_t i = 0; i < item.size(); ++i) {
        if (item[i].kw == Kw::kFOREIGN || item[i].kw == Kw::kCHECK || item[i].kw == Kw::kDEFAULT)
            return nullptr;
        if (item[i].kind == NodeKind::Group)
            return &item[i];
    }
    return nullptr;
}

} // namespace

// Rewrites the default value at i in place, so that a call ends up as one parenthesised node at
// the same position. A call to the current time becomes the target's own expression, any other
// call is wrapped, and an existing group is searched inside. A missing value is refused.
void Rewriter::DefaultExpression(Nodes& item, size_t i)
{
    // i is just past DEFAULT. SQLite needs parentheses around calls and has no
    // getdate() of its own for a default.
    if (i >= item.size())
        Fail(u"DEFAULT"_s);
    const QString now = QString::fromLatin1(mTarget.nowDefault);
    Node& n = item[i];
    if (n.kw == Kw::kCURRENT_TIMESTAMP || (n.kw == Kw::kGETDATE && IsGroupAt(item, i + 1))) {
        // A target without a nowDefault has no substitute for the current time, so the default
        // stays as it was written.
        if (!mTarget.nowDefault)
            return;
        const bool call = n.kw == Kw::kGETDATE;
        // The group is built before the erase because n refers to an element of item and is no
        // longer valid afterwards. GETDATE takes up two nodes, its name and its parentheses, while
        // CURRENT_TIMESTAMP is a single one.
        Node group = MakeGroup({MakeRaw(now, false)}, n.space);
        item.erase(item.begin() + qsizetype(i), item.begin() + qsizetype(i + (call ? 2 : 1)));
        item.insert(item.begin() + qsizetype(i), std::move(group));
        return;
    }
    // Another call, such as newid(), becomes (newid()). The space before the name moves to the new
    // parenthesis. The repeated call then finds a group at i instead of a name, so the recursion
    // ends.
    if (n.kind == NodeKind::Identifier && n.kw != Kw::kNULL && IsGroupAt(item, i + 1)) {
        if (!mTarget.nowDefault)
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
    if (n.kind == NodeKind::Group && mTarget.nowDefault) {
        // (getdate()) and ((getdate())) alike.
        Nodes& c = n.children;
        for (size_t k = 0; k < c.size(); ++k) {
            if (c[k].kind == NodeKind::Group) {
                // The nested group is handled as a list of one node, which the group branch
                // changes from within, so front() is still that group. This reaches any depth:
                // ((getdate())) keeps both pairs of parentheses around the replaced call.
                Nodes inner{c[k]};
                DefaultExpression(inner, 0);
                c[k] = std::move(inner.front());
            } else if ((c[k].kw == Kw::kGETDATE && IsGroupAt(c, k + 1) && c[k + 1].children.empty()) ||
                       c[k].kw == Kw::kCURRENT_TIMESTAMP) {
                const bool call = c[k].kw == Kw::kGETDATE;
                const bool space = c[k].space;
                c.erase(c.begin() + qsizetype(k), c.begin() + qsizetype(k + (call ? 2 : 1)));
                // The surrounding parentheses already satisfy SQLite, so the expression goes in
                // bare, without a further group.
                c.insert(c.begin() + qsizetype(k), MakeRaw(now, space));
            }
        }
    }
}

// Turns one column definition into the target's form and records name, identity and key in info
// for the caller. Attributes that survive are gathered in rest, because identity may still change
// the type and nullability after they have all been read. The result is the name, the type with
// its collation, then rest.
Nodes Rewriter::ColumnDefinition(const Nodes& source, ColumnInfo& info, bool sqliteAutoIncrement)
{
    Nodes item = source;
    if (item.empty() || !IsNamePart(item[0]))
        Fail(u"sütun tanımı"_s);
    info.name = RawName(item[0]);
    // A computed column has AS where the type would stand, so it must be caught before ParseType
    // reads that word as a type.
    if (At(item, 1, Kw::kAS))
        Fail(u"hesaplanan sütun (%1)"_s.arg(info.name));
    size_t typeEnd = 0;
    const std::optional<TypeSpec> type = ParseType(item, 1, typeEnd);
    // The code below dereferences type without another test, so it relies on Fail not returning.
    if (!type)
        Fail(u"sütun türü (%1)"_s.arg(info.name));
    MappedType mapped = MapType(*type, TypeUse::Column);
    // A string or GUID column gets the Turkish collation even when the source names none; a
    // COLLATE found in the loop replaces it.
    QString collation = mapped.collatable ? TurkishCollation() : QString();

    Nodes rest;
    for (size_t k = typeEnd; k < item.size();) {
        Node& c = item[k];
        switch (c.kw) {
        case Kw::kIDENTITY:
            info.identity = true;
            if (IsGroupAt(item, k + 1)) {
                const std::vector<Nodes> args = SplitTopLevel(Nodes(item[k + 1].children), 0);
                // IDENTITY(100,10) gives seed 100 and increment 10. Without such a pair info keeps
                // the values it was created with.
                if (args.size() == 2 && args[0].size() == 1 && args[1].size() == 1) {
                    info.seed = args[0][0].Text().toString();
                    info.increment = args[1][0].Text().toString();
                }
                k += 2;
            } else {
                ++k;
            }
            // BY DEFAULT lets an insert supply its own number, which ALWAYS would reject. The
            // start and step are written when they differ from 1 and 1. A target without identity
            // columns gets nothing here; its identity is settled after the loop.
            if (mTarget.identityColumns) {
                QString text = u"GENERATED BY DEFAULT AS IDENTITY"_s;
                if (info.seed != u"1" || info.increment != u"1")
                    text += u" (START WITH %1 INCREMENT BY %2)"_s.arg(info.seed, info.increment);
                rest.push_back(MakeRaw(text, true));
            }
            continue;
        case Kw::kCOLLATE:
            if (k + 1 >= item.size())
                Fail(u"COLLATE"_s);
            // For a type that takes no collation the clause is dropped together with its name.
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
            // NOT FOR REPLICATION is dropped as three words. Any other NOT, as in NOT NULL, is
            // copied like an ordinary node after the switch.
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
            // The sort order goes too. PostgreSQL accepts none in a column's key, and on SQLite
            // AUTOINCREMENT is placed straight after KEY, where a DESC behind it would be a syntax
            // error.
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
            // Everything after DEFAULT is taken out so that DefaultExpression can change the
            // number of nodes, then put back. The loop goes on at the rewritten value, so
            // attributes after it, such as NOT NULL, still pass through the switch.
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
    // PostgreSQL allows identity on smallint, integer and bigint only, so a DECIMAL(18,0) identity
    // column becomes bigint.
    if (info.identity && mTarget.identityColumns && (type->name == u"DECIMAL" || type->name == u"NUMERIC"))
        mapped.sql = u"bigint"_s;

    if (info.identity && !mTarget.identityColumns) {
        // SQLite counts only through an INTEGER PRIMARY KEY (a rowid alias); any other
        // identity column is filled by a trigger, so it must accept NULL on insert.
        mapped.sql = u"INTEGER"_s;
        Nodes kept;
        // Removes NOT NULL and NULL and puts AUTOINCREMENT right after a PRIMARY KEY written on
        // the column itself. Id INT IDENTITY(1,1) NOT NULL PRIMARY KEY becomes Id INTEGER PRIMARY
        // KEY AUTOINCREMENT.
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
        // Here the key stood in a table constraint that CreateTable has removed. Setting
        // primaryKey tells CreateTable that SQLite numbers the column, so it adds no trigger.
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

// Copies a constraint without those parts. For PostgreSQL, CONSTRAINT PK_A PRIMARY KEY CLUSTERED
// (Id ASC) WITH (PAD_INDEX = OFF) ON [PRIMARY] becomes CONSTRAINT PK_A PRIMARY KEY (Id).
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
            // Stops just before ON, so the next turn of the loop sees it and drops the file group.
            while (k + 1 < source.size() && source[k + 1].kw != Kw::kON)
                ++k;
            continue;
        }
        // ON DELETE and ON UPDATE belong to a foreign key and must stay. Any other ON names a file
        // group and is skipped with the name after it.
        if (c.kw == Kw::kON && k + 1 < source.size() && source[k + 1].kw != Kw::kDELETE &&
            source[k + 1].kw != Kw::kUPDATE) {
            ++k;
            continue;
        }
        if (c.kw == Kw::kPRIMARY || c.kw == Kw::kUNIQUE)
            keyList = true;
        // The flag is cleared at the first group, so just the key list itself loses its ASC and
        // DESC. The lists of a foreign key never set it and are copied unchanged.
        if (c.kind == NodeKind::Group && keyList) {
            keyList = false;
            Node group = c;
            if (!mTarget.keyColumnOrder) {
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

// Splits the column list, rewrites each item and joins them again with commas. Statements that
// complete an identity column are collected on the way and added after the table, since they refer
// to it.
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
    // The identity column must be known before any item is rewritten, because the constraint that
    // makes it the key may stand anywhere in the list. SQL Server allows one identity column per
    // table, so one name is enough.
    for (const Nodes& item : items) {
        if (!IsConstraintStart(item)) {
            for (const Node& n : item) {
                if (n.kw == Kw::kIDENTITY)
                    identityName = RawName(item[0]);
            }
        }
    }
    bool autoIncrementFromConstraint = false;
    if (!mTarget.identityColumns && !identityName.isEmpty()) {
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
            // Just a key made of the identity column alone can become a rowid alias. With PRIMARY
            // KEY (Id, Year) the constraint stays and the identity column is numbered by a
            // trigger.
            if (keyColumns.size() == 1 && !keyColumns[0].empty() && IsNamePart(keyColumns[0][0]) &&
                EqualsCi(RawName(keyColumns[0][0]), identityName)) {
                // The erase invalidates both the iterator and keys, so the loop has to end here.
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
            if (info.identity && !mTarget.identityColumns && !info.primaryKey)
                triggers.append(IdentityTrigger(ref, info));
            // AUTOINCREMENT always starts at 1, so another seed is set through sqlite_sequence.
            // SQLite hands out one more than the value stored there: for IDENTITY(1000,1) the row
            // holds 999 and the first insert gets 1000.
            if (info.identity && !mTarget.identityColumns && info.primaryKey) {
                // AUTOINCREMENT counts in ones from the last value in sqlite_sequence.
                if (info.increment != u"1")
                    Fail(u"IDENTITY(%1,%2) PRIMARY KEY"_s.arg(info.seed, info.increment));
                if (info.seed != u"1") {
                    bool ok = false;
                    const qlonglong seed = info.seed.toLongLong(&ok);
                    if (!ok)
                        Fail(u"IDENTITY(%1,%2)"_s.arg(info.seed, info.increment));
                    QString name = ref.table;
                    // The table name is a string literal in this statement, not an identifier, so
                    // its single quotes are doubled.
                    name.replace(u"'"_s, u"''"_s);
                    triggers.append(u"INSERT INTO %1 (name, seq) VALUES ('%2', %3)"_s.arg(
                        QualifiedSql(ref, u"sqlite_sequence"_s), name, QString::number(seed - 1)));
                }
            }
        }
        // SplitTopLevel discarded the commas, so they are put back between the items.
        if (k > 0)
            rebuilt.push_back(MakeNode(NodeKind::Comma, u","_s, false));
        for (Node& n : item)
            rebuilt.push_back(std::move(n));
    }
    nodes[name.end].children = std::move(rebuilt);

    // ON [PRIMARY], TEXTIMAGE_ON [PRIMARY], WITH (...) after the column list.
    Nodes tail;
    // Storage clauses are skipped together with their argument. Anything else is refused, so that
    // no clause with a meaning disappears unnoticed.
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
    // The table has to come first. The triggers need it, and SQLite creates sqlite_sequence along
    // with the first AUTOINCREMENT table.
    Finish(nodes);
    for (const QString& trigger : std::as_const(triggers))
        Add(trigger);
}

// Builds the statement anew in out, moving over the nodes that both targets understand and
// dropping storage words. CreateStatement has already found INDEX, so the first loop always stops
// on it.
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
    if (mTarget.schemaOnIndexName && !ref.db.isEmpty()) {
        // SQLite names the schema on the index, not on the table.
        out.push_back(MakeRaw(QualifiedSql(ref, indexName), indexSpace));
        out.push_back(MakeKw(Kw::kON, onSpace));
        out.push_back(MakeRaw(MapName(ref.table), true));
    } else {
        // PostgreSQL takes no schema on the index name and puts the index in the schema of its
        // table, so here the table carries it.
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
        // INCLUDE and its column group are consumed together whether or not they are kept;
        // otherwise the group would reach the refusal below.
        if (kw == Kw::kINCLUDE && IsGroupAt(nodes, k + 1)) {
            // Covering columns only speed reads; SQLite has no such clause.
            if (mTarget.includeColumns) {
                out.push_back(std::move(nodes[k]));
                out.push_back(std::move(nodes[k + 1]));
            }
            k += 2;
        } else if (kw == Kw::kWHERE) {
            // The filter is copied up to the first WITH or ON, where the storage clauses begin.
            while (k < nodes.size() && nodes[k].kw != Kw::kWITH && !(nodes[k].kw == Kw::kON))
                out.push_back(std::move(nodes[k++]));
        } else if (kw == Kw::kWITH) {
            ++k;
            while (k < nodes.size() && nodes[k].kw != Kw::kON)
                ++k;
        } else if (kw == Kw::kON && k + 1 < nodes.size()) {
            k += 2;
        } else {
            // An unknown clause is refused rather than left out, since the index could then differ
            // from the one asked for.
            Fail(u"CREATE INDEX ... %1"_s.arg(nodes[k].Text().toString()));
        }
    }
    Finish(out);
}

// Handles the ADD, ALTER COLUMN and DROP forms. With fullAlterTable the items of one statement
// stay together, joined by commas; without it each item becomes a statement of its own, or is
// refused where SQLite has no equivalent.
void Rewriter::AlterTable(Nodes& nodes)
{
    const ObjectName name = ParseObjectName(nodes, 2);
    const TableRef ref = ResolveTable(name);
    const QString table = TableSql(ref);
    size_t k = name.end;
    bool noCheck = false;
    if (At(nodes, k, Kw::kWITH) && (At(nodes, k + 1, Kw::kNOCHECK) || At(nodes, k + 1, Kw::kCHECK))) {
        // WITH NOCHECK is remembered for the foreign keys and checks added below. WITH CHECK asks
        // for what happens anyway, so it is just skipped.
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
        // The nodes are moved out here, which is why the table name and the action were read
        // beforehand.
        std::vector<Nodes> items = SplitTopLevel(std::move(nodes), k + 1);
        if (items.empty())
            Fail(u"ALTER TABLE ... ADD"_s);
        Nodes pg = prefix();
        bool firstItem = true;
        for (Nodes& item : items) {
            if (item.empty())
                Fail(u"ALTER TABLE ... ADD"_s);
            // COLUMN is optional in the input, so it is removed here and written again with the
            // finished column.
            if (item[0].kw == Kw::kCOLUMN)
                item.erase(item.begin());
            Nodes part;
            if (IsConstraintStart(item)) {
                const bool named = item[0].kw == Kw::kCONSTRAINT;
                // The word that names the kind of constraint stands after CONSTRAINT and its name,
                // or first when there is no name.
                const size_t body = named ? 2 : 0;
                if (body >= item.size())
                    Fail(u"ADD CONSTRAINT"_s);
                const Kw kind = item[body].kw;
                if (At(item, body, Kw::kDEFAULT)) {
                    // CONSTRAINT DF_x DEFAULT (value) FOR column
                    size_t f = body + 1;
                    // CONSTRAINT DF_x DEFAULT (0) FOR Qty becomes ALTER COLUMN Qty SET DEFAULT
                    // (0). The name DF_x is lost, as PostgreSQL gives defaults none. A missing FOR
                    // leaves f at the end of the item, which the next test refuses.
                    while (f < item.size() && item[f].kw != Kw::kFOR)
                        ++f;
                    if (!mTarget.fullAlterTable || f + 1 >= item.size())
                        Fail(u"ADD CONSTRAINT ... DEFAULT ... FOR"_s);
                    part.push_back(MakeKw(Kw::kALTER, true));
                    part.push_back(MakeKw(Kw::kCOLUMN, true));
                    part.push_back(item[f + 1]);
                    part.back().space = true;
                    part.push_back(MakeKw(Kw::kSET, true));
                    part.push_back(MakeKw(Kw::kDEFAULT, true));
                    for (size_t j = body + 1; j < f; ++j)
                        part.push_back(std::move(item[j]));
                } else if (mTarget.fullAlterTable) {
                    part.push_back(MakeKw(Kw::kADD, true));
                    Nodes constraint = TableConstraint(item);
                    constraint.front().space = true;
                    for (Node& n : constraint)
                        part.push_back(std::move(n));
                    // NOT VALID makes PostgreSQL skip the rows already there and check new ones,
                    // like WITH NOCHECK. It is accepted for foreign keys and checks, so keys do
                    // not get it.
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
                        // Keeping the constraint's name matters because DROP CONSTRAINT later
                        // removes the index by that name. Without one it is built from the table
                        // and first column: UNIQUE (Code, Year) on Item gives Item_Code_key.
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
                    // The index is a complete statement of its own, so the shared ending of the
                    // loop, which would put ALTER TABLE before it, is skipped.
                    Finish(index);
                    continue;
                }
            } else {
                ColumnInfo info;
                Nodes column = ColumnDefinition(item, info, false);
                // SQLite's ADD COLUMN accepts neither PRIMARY KEY nor UNIQUE, and without a key
                // there is no AUTOINCREMENT. These are refused here with a clear message instead
                // of failing in the database.
                if (!mTarget.fullAlterTable && info.identity)
                    Fail(u"ALTER TABLE ... ADD ... IDENTITY"_s);
                if (!mTarget.fullAlterTable && info.primaryKey)
                    Fail(u"ALTER TABLE ... ADD ... PRIMARY KEY"_s);
                if (!mTarget.fullAlterTable) {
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
            // Every part begins with its own ADD or ALTER, so a comma is all that joins them:
            // ALTER TABLE t ADD COLUMN a integer, ADD COLUMN b date. SQLite takes one column per
            // statement, so there each part gets a fresh prefix.
            if (mTarget.fullAlterTable) {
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
        if (mTarget.fullAlterTable)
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
        // As in CREATE TABLE, a string column whose new type names no collation gets the Turkish
        // one.
        QString collation = mapped.collatable ? TurkishCollation() : QString();
        // 0 means that the statement says nothing about NULL, and then nothing about it is written
        // out.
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
        if (!mTarget.fullAlterTable) {
            // SQLite has no ALTER COLUMN, so the change is handed over in the result instead of as
            // a statement. There is room for one change, and a second is refused rather than
            // overwriting the first.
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
        // PostgreSQL sets the type and nullability in separate actions. For NOT NULL the result
        // reads ALTER COLUMN c TYPE varchar(50), followed by ALTER COLUMN c SET NOT NULL in the
        // same statement.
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
            // The kind carries over to the items after it, so in DROP COLUMN a, b the b is a
            // column too, and DROP CONSTRAINT x, COLUMN c switches in between.
            if (!item.empty() && (item[0].kw == Kw::kCOLUMN || item[0].kw == Kw::kCONSTRAINT)) {
                kind = item[0].kw;
                item.erase(item.begin());
            }
            bool ifExists = false;
            if (At(item, 0, Kw::kIF) && At(item, 1, Kw::kEXISTS)) {
                ifExists = true;
                item.erase(item.begin(), item.begin() + 2);
            }
            // With the keywords removed exactly one name must be left; an empty item or trailing
            // options are refused.
            if (item.size() != 1 || !IsNamePart(item[0]))
                Fail(u"ALTER TABLE ... DROP"_s);
            const QString object = RawName(item[0]);
            if (mTarget.fullAlterTable) {
                if (!firstItem)
                    pg.push_back(MakeNode(NodeKind::Comma, u","_s, false));
                // PostgreSQL wants the word DROP repeated for each item, so DROP COLUMN a, b
                // becomes DROP COLUMN a, DROP COLUMN b.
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
        if (mTarget.fullAlterTable)
            Add(Emit(pg));
        return;
    }
    Fail(u"ALTER TABLE ... %1"_s.arg(nodes[k].Text().toString().toUpper()));
}

// Tables, views and triggers go straight to Finish. An index is rebuilt, because SQL Server names
// it together with its table, while the targets want the index name with at most a schema.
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
    // In DROP INDEX IX_Date ON Sales the index is a single name and the table follows ON. Anything
    // after the table, such as options or a second index, is refused.
    if (At(nodes, first.end, Kw::kON)) {
        if (first.parts.size() != 1)
            Fail(u"DROP INDEX"_s);
        index = first.parts[0];
        const ObjectName table = ParseObjectName(nodes, first.end + 1);
        ref = ResolveTable(table);
        if (table.end != nodes.size())
            Fail(u"DROP INDEX"_s);
    } else {
        // In DROP INDEX Sales.IX_Date the last part is the index and the parts before it name the
        // table, so at least two are needed.
        if (first.parts.size() < 2 || first.end != nodes.size())
            Fail(u"DROP INDEX"_s);
        index = first.parts.last();
        ObjectName table = first;
        table.parts.removeLast();
        ref = ResolveTable(table);
    }
    // The table was resolved to find the schema, so both forms above end as DROP INDEX IX_Date,
    // qualified when ref calls for it.
    Add(u"DROP INDEX%1 %2"_s.arg(ifExists, QualifiedSql(ref, index)));
}

} // namespace SqlRewrite
