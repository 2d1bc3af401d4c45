#include "postgresdialect.h"

#include "edatabaseerror.h"
#include "sqlbasics.h"
#include "sqltokenizer.h"
#include "tsorvanadb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDriver>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <algorithm>
#include <functional>
#include <optional>
#include <tuple>

using namespace Qt::StringLiterals;
using namespace sqldialect;

namespace {

// PostgreSQL's type of a result column (pg_type oid).
TFieldType TypeFromPostgres(int oid, int length, int precision, int& size)
{
    size = 0;
    switch (oid) {
    case 16:
        return ftBoolean;
    case 17:
        return ftBlob;
    case 20:
        return ftLargeint;
    case 21:
        return ftSmallint;
    case 23:
    case 26:
        return ftInteger;
    case 25:
        return ftMemo;
    case 700:
    case 701:
        return ftFloat;
    case 790:
        return ftCurrency;
    case 1700:
        // MONEY and SMALLMONEY become numeric(19,4) and numeric(10,4).
        return precision == 4 && (length == 19 || length == 10) ? ftCurrency : ftBCD;
    case 19:
    case 1042:
    case 1043:
        if (length <= 0)
            return ftMemo;
        size = length;
        return ftString;
    case 1082:
        return ftDate;
    case 1083:
        return ftTime;
    case 1114:
    case 1184:
        return ftDateTime;
    case 2950:
        size = 38;
        return ftGuid;
    default:
        return ftUnknown;
    }
}

} // namespace

SqlBackend PostgresDialect::Backend() const
{
    return SqlBackend::Postgres;
}

QString PostgresDialect::QuoteName(const QString& name) const
{
    // Names are created unquoted, so the server keeps them folded to lower case.
    QString folded = name;
    for (QChar& c : folded) {
        if (c.unicode() >= u'A' && c.unicode() <= u'Z')
            c = QChar(c.unicode() + 32);
    }
    return u'"' + folded.replace(u"\""_s, u"\"\""_s) + u'"';
}

bool PostgresDialect::TableExists(TSorvanaDB& db, const QString& table) const
{
    const ObjectName object = ParseObjectName(db, table);
    if (object.name.isEmpty())
        return false;
    QVariantList params{Folded(object.name)};
    const QString schema = SchemaSql(object, params);
    QSqlQuery query =
        db.ExecNative(u"SELECT 1 FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON "
                      u"n.oid = c.relnamespace WHERE c.relname = ? AND n.nspname = %1 AND "
                      u"c.relkind IN ('r', 'p', 'v', 'm', 'f')"_s.arg(schema),
                      params);
    return query.next();
}

QList<TableColumn> PostgresDialect::Columns(TSorvanaDB& db, const QString& table) const
{
    const ObjectName object = ParseObjectName(db, table);
    QList<TableColumn> columns;
    if (object.name.isEmpty())
        return columns;
    QVariantList params{Folded(object.name)};
    const QString schema = SchemaSql(object, params);
    QSqlQuery query = db.ExecNative(
        u"SELECT column_name, data_type, character_maximum_length, is_nullable, column_default, "
        u"is_identity, "
        u"numeric_precision, numeric_scale FROM information_schema.columns WHERE table_name = ? AND "
        u"table_schema = %1 ORDER BY ordinal_position"_s.arg(schema),
        params);
    while (query.next()) {
        TableColumn column;
        column.name = query.value(0).toString();
        // Unquoted names come back folded to lower case; the system's are upper case.
        if (column.name == column.name.toLower())
            column.name = column.name.toUpper();
        const QString type = query.value(1).toString();
        const QVariant length = query.value(2);
        MapType(type, length.isNull() ? -1 : length.toInt(), query.value(6).toInt(),
                query.value(7).toInt(), column);
        column.nullable = query.value(3).toString() == u"YES";
        column.defaultText = query.value(4).isNull() ? QString() : query.value(4).toString();
        column.identity =
            query.value(5).toString() == u"YES" || column.defaultText.startsWith(u"nextval("_s);
        column.defaultValue = column.identity ? QString() : NormaliseDefault(column.defaultText);
        columns.append(column);
    }
    return columns;
}

bool PostgresDialect::InsertOrIgnore(TSorvanaDB& db, const QString& table, const QStringList& columns,
                                     const QVariantList& values) const
{
    QString marks;
    const QString names = InsertColumns(*this, columns, marks);
    QSqlQuery query = db.ExecNative(u"INSERT INTO %1 (%2) VALUES (%3) ON CONFLICT DO NOTHING"_s.arg(
                                        TableSql(db, table), names, marks),
                                    values);
    return query.numRowsAffected() > 0;
}

qint64 PostgresDialect::DrawCounter(TSorvanaDB& db, const QString& name, const QString& keyTable,
                                    const QString& keyColumn) const
{
    // Each statement is atomic on its own: the UPDATE locks the counter's row, and the
    // insert of a first row yields to one another terminal made meanwhile.
    return DrawWithSeed(*this, db, name, keyTable, keyColumn,
                        keyTable.isEmpty() ? QString() : TableSql(db, keyTable));
}

void PostgresDialect::RefreshSchema(TSorvanaDB&) const
{
    // Every statement sees the current catalogue.
}

void PostgresDialect::BeforeStatement(QSqlDatabase&) const
{
}

QString PostgresDialect::BeginTransactionStatement() const
{
    return u"BEGIN"_s;
}

std::vector<ResultColumn> PostgresDialect::DescribeResult(const QSqlQuery& query) const
{
    const QSqlRecord record = query.record();
    std::vector<ResultColumn> columns(size_t(record.count()));
    for (int i = 0; i < record.count(); ++i) {
        const QSqlField field = record.field(i);
        ResultColumn& column = columns[size_t(i)];
        column.name = field.name();
        column.type = TypeFromPostgres(field.typeID(), field.length(), field.precision(), column.size);
        // Unquoted names come back folded to lower case; the system's are upper case.
        if (column.name == column.name.toLower())
            column.name = column.name.toUpper();
        if (column.type == ftUnknown)
            column.type = TypeFromMeta(field.metaType().id());
    }
    return columns;
}

Catalogue PostgresDialect::ReadCatalogue(TSorvanaDB& db, const QString& table) const
{
    return ReadTables(db, u"current_schema()"_s, {}, StripDelimiters(table));
}

QList<TableIndex> PostgresDialect::Indexes(TSorvanaDB& db, const QString& table) const
{
    const ObjectName object = ParseObjectName(db, table);
    if (object.name.isEmpty())
        return {};
    QVariantList params;
    const QString schema = SchemaSql(object, params);
    const Catalogue tables = ReadTables(db, schema, params, object.name);
    return tables.isEmpty() ? QList<TableIndex>() : tables.cbegin()->indexes;
}

void PostgresDialect::CreateDatabase(const ConnectionDescriptor& target, const QString& password) const
{
    if (target.catalog.isEmpty())
        throw EDatabaseError(EDatabaseError::Kind::NotConnected, u"Veritabanı adı tanımlı değil."_s);
    // A database is a schema of the cluster database; the connection reaches the
    // cluster without entering any schema.
    ConnectionDescriptor server = target;
    server.catalog.clear();
    TSorvanaDB admin(u"CreateDatabase"_s);
    admin.SetConnectionString(server.ToString());
    admin.SetPassword(password);
    admin.ExecNative(u"CREATE SCHEMA %1"_s.arg(QuoteName(target.catalog)));
    admin.Close();
}

void PostgresDialect::CreateOrReplaceView(TSorvanaDB& db, const QString& name, const QString& selectSql) const
{
    const QString view = QuoteName(name);
    InOneStep(db, [&] {
        try {
            RunInSavepoint(db, [&] { db.ExecNative(u"CREATE OR REPLACE VIEW %1 AS %2"_s.arg(view, selectSql)); });
        } catch (const EDatabaseError&) {
            // PostgreSQL replaces a view only when its columns stay as they were; a view
            // whose columns changed is dropped and made anew in the same step.
            db.ExecNative(u"DROP VIEW IF EXISTS %1"_s.arg(view));
            db.ExecNative(u"CREATE VIEW %1 AS %2"_s.arg(view, selectSql));
        }
    });
}

void PostgresDialect::CreateOrReplaceRoutine(TSorvanaDB& db, RoutineKind kind, const QString& name,
                                             const QString& postgresDefinition, bool dropFirst) const
{
    const QString keyword = kind == RoutineKind::Function ? u"FUNCTION"_s : u"PROCEDURE"_s;
    InOneStep(db, [&] {
        if (dropFirst) {
            QStringList signatures;
            QSqlQuery query = db.ExecNative(
                u"SELECT p.oid::regprocedure::text FROM pg_catalog.pg_proc p JOIN pg_catalog.pg_namespace n ON "
                u"n.oid = p.pronamespace WHERE n.nspname = current_schema() AND p.proname = ?"_s,
                {Folded(name)});
            while (query.next())
                signatures.append(query.value(0).toString());
            query = QSqlQuery();
            for (const QString& signature : std::as_const(signatures))
                db.ExecNative(u"DROP ROUTINE %1"_s.arg(signature));
        }
        db.ExecNative(u"CREATE OR REPLACE %1 %2%3"_s.arg(keyword, QuoteName(name), postgresDefinition));
    });
}

void PostgresDialect::CreateCounterIdentity(TSorvanaDB& db, const QString& table, const QString& column,
                                            const QString& counter) const
{
    const QString routine = QuoteName(CounterIdentityName(table, column));
    const QString t = QuoteName(table);
    const QString c = QuoteName(column);
    const QString name = SqlQuote(counter);
    // The function keeps the search path it was made under, so the counter it draws is
    // the one of the table's own database whichever connection inserts.
    const QString function =
        u"CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql SET search_path FROM CURRENT AS "
        u"$kx$ DECLARE n bigint; BEGIN IF NEW.%3 IS NULL THEN "
        u"UPDATE sayaclar SET sirano = sirano + 1 WHERE tablename = %4 AND sirano IS NOT NULL "
        u"RETURNING sirano - 1 INTO n; "
        u"IF n IS NULL THEN "
        u"INSERT INTO sayaclar (tablename, sirano) SELECT %4, COALESCE(MAX(%3), 0) + 1 FROM %2 "
        u"ON CONFLICT (tablename) DO UPDATE SET sirano = excluded.sirano WHERE sayaclar.sirano IS NULL; "
        u"UPDATE sayaclar SET sirano = sirano + 1 WHERE tablename = %4 RETURNING sirano - 1 INTO n; "
        u"END IF; NEW.%3 := n; END IF; RETURN NEW; END $kx$"_s.arg(routine, t, c, name);
    InOneStep(db, [&] {
        db.ExecNative(function);
        db.ExecNative(u"DROP TRIGGER IF EXISTS %1 ON %2"_s.arg(routine, t));
        db.ExecNative(u"CREATE TRIGGER %1 BEFORE INSERT ON %2 FOR EACH ROW EXECUTE FUNCTION %1()"_s.arg(routine, t));
    });
}

bool PostgresDialect::PermissionDenied(const EDatabaseError& error) const
{
    // insufficient_privilege
    return error.NativeCode() == u"42501";
}

int PostgresDialect::ConvertStoredDates(TSorvanaDB&) const
{
    return 0;
}

Catalogue PostgresDialect::ReadTables(TSorvanaDB& db, const QString& schema, const QVariantList& params,
                                      const QString& only) const
{
    QVariantList filtered = params;
    QString filter;
    if (!only.isEmpty()) {
        filter = u" AND c.relname = ?"_s;
        filtered.append(Folded(only));
    }
    Catalogue catalogue;
    QHash<QString, QStringList> triggers; // by relation
    {
        QSqlQuery query = db.ExecNative(
            u"SELECT c.relname, t.tgname FROM pg_catalog.pg_trigger t JOIN pg_catalog.pg_class c ON c.oid = "
            u"t.tgrelid JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname = %1 AND "
            u"NOT t.tgisinternal%2"_s.arg(schema, filter),
            filtered);
        while (query.next())
            triggers[query.value(0).toString()].append(query.value(1).toString());
    }
    // Column names by relation and attribute number, for the index keys.
    QHash<QString, QHash<int, QString>> attributes;
    {
        // Grouped by relation as they come; the columns of each in their order.
        QSqlQuery query = db.ExecNative(
            u"SELECT c.relname, c.relkind, a.attnum, a.attname, t.typname, a.atttypmod, a.attnotnull, "
            u"pg_catalog.pg_get_expr(d.adbin, d.adrelid), a.attidentity FROM pg_catalog.pg_class c "
            u"JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
            u"JOIN pg_catalog.pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped "
            u"JOIN pg_catalog.pg_type t ON t.oid = a.atttypid "
            u"LEFT JOIN pg_catalog.pg_attrdef d ON d.adrelid = c.oid AND d.adnum = a.attnum "
            u"WHERE n.nspname = %1 AND c.relkind IN ('r', 'p', 'v', 'm', 'f')%2 "
            u"ORDER BY c.relname, a.attnum"_s.arg(schema, filter),
            filtered);
        QString relation;
        CatalogueTable* table = nullptr;
        QHash<int, QString>* numbers = nullptr;
        QStringList tableTriggers;
        while (query.next()) {
            const QString name = query.value(0).toString();
            if (!table || name != relation) {
                relation = name;
                table = &catalogue[relation.toUpper()];
                table->name = SystemSpelling(relation);
                const QString kind = query.value(1).toString();
                table->view = kind == u"v" || kind == u"m";
                numbers = &attributes[relation];
                tableTriggers = triggers.value(relation);
            }
            TableColumn column;
            const QString attribute = query.value(3).toString();
            column.name = SystemSpelling(attribute);
            numbers->insert(query.value(2).toInt(), column.name);
            const int modifier = query.value(5).toInt();
            int length = -1, precision = 0, scale = 0;
            const QString type = InformationSchemaType(query.value(4).toString());
            if (type == u"character varying" || type == u"character") {
                length = modifier > 4 ? modifier - 4 : -1;
            } else if (type == u"numeric" && modifier > 4) {
                precision = ((modifier - 4) >> 16) & 0xffff;
                scale = (modifier - 4) & 0xffff;
            }
            MapType(type, length, precision, scale, column);
            column.nullable = !query.value(6).toBool();
            column.defaultText = query.value(7).isNull() ? QString() : query.value(7).toString();
            column.identity = !query.value(8).toString().isEmpty() || column.defaultText.startsWith(u"nextval("_s);
            for (const QString& trigger : std::as_const(tableTriggers))
                column.identity = column.identity ||
                                  trigger == Folded(CounterIdentityName(relation, attribute));
            if (!column.identity && !column.defaultText.isEmpty())
                column.defaultValue = NormaliseDefault(column.defaultText);
            table->columns.append(column);
        }
    }
    {
        // The key's columns as attribute numbers ("2 1"), named from the columns above.
        QSqlQuery query = db.ExecNative(
            u"SELECT c.relname, i.relname, x.indisunique, x.indisprimary, x.indkey::text FROM pg_catalog.pg_index x "
            u"JOIN pg_catalog.pg_class c ON c.oid = x.indrelid "
            u"JOIN pg_catalog.pg_class i ON i.oid = x.indexrelid "
            u"JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
            u"WHERE n.nspname = %1%2"_s.arg(schema, filter),
            filtered);
        while (query.next()) {
            const QString relation = query.value(0).toString();
            auto table = catalogue.find(relation.toUpper());
            if (table == catalogue.end())
                continue;
            const QHash<int, QString> numbers = attributes.value(relation);
            TableIndex index;
            index.name = SystemSpelling(query.value(1).toString());
            index.unique = query.value(2).toBool();
            index.primaryKey = query.value(3).toBool();
            // An expression (number 0) is no column.
            for (const QString& number : query.value(4).toString().split(u' ', Qt::SkipEmptyParts)) {
                const QString column = numbers.value(number.toInt());
                if (!column.isEmpty())
                    index.columns.append(column);
            }
            table->indexes.append(index);
        }
        // In name order, as one reading of SQLite gives them.
        for (CatalogueTable& table : catalogue)
            std::sort(table.indexes.begin(), table.indexes.end(),
                      [](const TableIndex& a, const TableIndex& b) { return a.name < b.name; });
    }
    return catalogue;
}

QString PostgresDialect::SystemSpelling(const QString& name)
{
    for (const QChar c : name) {
        if (c.isUpper())
            return name;
    }
    return name.toUpper();
}

QString PostgresDialect::InformationSchemaType(const QString& typname)
{
    static const QHash<QString, QString> names{
        {u"varchar"_s, u"character varying"_s},
        {u"bpchar"_s, u"character"_s},
        {u"int4"_s, u"integer"_s},
        {u"int2"_s, u"smallint"_s},
        {u"int8"_s, u"bigint"_s},
        {u"float8"_s, u"double precision"_s},
        {u"float4"_s, u"real"_s},
        {u"timestamp"_s, u"timestamp without time zone"_s},
        {u"timestamptz"_s, u"timestamp with time zone"_s},
        {u"time"_s, u"time without time zone"_s},
        {u"timetz"_s, u"time with time zone"_s},
        {u"bool"_s, u"boolean"_s},
    };
    return names.value(typname, typname);
}

QString PostgresDialect::Folded(const QString& name)
{
    return name.toLower();
}

QString PostgresDialect::SchemaSql(const ObjectName& object, QVariantList& params)
{
    if (object.database.isEmpty())
        return u"current_schema()"_s;
    params.append(Folded(object.database));
    return u"?"_s;
}

QString PostgresDialect::TableSql(TSorvanaDB& db, const QString& table) const
{
    const ObjectName object = ParseObjectName(db, table);
    if (object.database.isEmpty())
        return QuoteName(object.name);
    return QuoteName(object.database) + u'.' + QuoteName(object.name);
}

void PostgresDialect::MapType(const QString& type, int length, int precision, int scale, TableColumn& column)
{
    column.size = 0;
    if (type == u"character varying" || type == u"character" || type == u"text") {
        column.typeName = type == u"character" ? u"NCHAR"_s : u"NVARCHAR"_s;
        column.size = type == u"text" || length <= 0 ? -1 : length;
        column.fieldType = column.size < 0 ? ftMemo : ftString;
    } else if (type == u"integer") {
        column.typeName = u"INT"_s;
        column.fieldType = ftInteger;
    } else if (type == u"smallint") {
        column.typeName = u"SMALLINT"_s;
        column.fieldType = ftSmallint;
    } else if (type == u"bigint") {
        column.typeName = u"BIGINT"_s;
        column.fieldType = ftLargeint;
    } else if (type == u"double precision") {
        column.typeName = u"FLOAT"_s;
        column.fieldType = ftFloat;
    } else if (type == u"real") {
        column.typeName = u"REAL"_s;
        column.fieldType = ftFloat;
    } else if (type == u"numeric") {
        const bool money = scale == 4 && (precision == 19 || precision == 10);
        column.typeName = money ? (precision == 19 ? u"MONEY"_s : u"SMALLMONEY"_s) : u"DECIMAL"_s;
        column.fieldType = money ? ftCurrency : ftBCD;
    } else if (type.startsWith(u"timestamp")) {
        column.typeName = u"DATETIME"_s;
        column.fieldType = ftDateTime;
    } else if (type == u"date") {
        column.typeName = u"DATE"_s;
        column.fieldType = ftDate;
    } else if (type.startsWith(u"time")) {
        column.typeName = u"TIME"_s;
        column.fieldType = ftTime;
    } else if (type == u"bytea") {
        column.typeName = u"IMAGE"_s;
        column.fieldType = ftBlob;
    } else if (type == u"boolean") {
        column.typeName = u"BIT"_s;
        column.fieldType = ftBoolean;
    } else if (type == u"uuid") {
        column.typeName = u"UNIQUEIDENTIFIER"_s;
        column.fieldType = ftGuid;
        column.size = 38;
    } else {
        column.typeName = type.toUpper();
        column.fieldType = ftUnknown;
    }
}
