/*
 * Turns a ReportView into bytes and back. EncodeReportView writes a magic, a two-byte version and
 * two length-prefixed JSON parts, first the grid layout with its filter, then the page settings.
 * DecodeReportView reads them in the same order, with one offset that ReadPart moves forward. The
 * helpers report damage by throwing DecodeError, which DecodeReportView turns into an error text,
 * so they have to be called inside its try block. The writing and reading helpers come in pairs,
 * and a key changed in one must be changed in the other.
 */
#include "reportview.h"

#include "pagesettings.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaType>
#include <QTime>

using namespace Qt::StringLiterals;

namespace {

constexpr char kMagic[] = "KXGV";
// The array also holds a terminating zero, which this size keeps out of the record. The smallest
// frame is thus 4 + 2 + 4 + 4 = 14 bytes.
constexpr int kMagicSize = 4;
// Magic, version and the two part lengths.
constexpr int kFrameSize = kMagicSize + 2 + 4 + 4;

// Thrown by the reading helpers and caught in DecodeReportView; the reason becomes the second half
// of the message shown to the user.
struct DecodeError
{
    QString reason;
};

// Wraps the value in an object whose single key names its type, since plain JSON could not tell a
// date from a text. An Int 5 becomes {"integer":"5"}; an invalid or null variant becomes JSON
// null.
QJsonValue ValueToJson(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return QJsonValue::Null;
    QJsonObject object;
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        object.insert(u"date"_s, value.toDate().toString(Qt::ISODate));
        break;
    case QMetaType::QTime:
        object.insert(u"time"_s, value.toTime().toString(u"HH:mm:ss.zzz"_s));
        break;
    case QMetaType::QDateTime:
        object.insert(u"dateTime"_s, value.toDateTime().toString(u"yyyy-MM-ddTHH:mm:ss.zzz"_s));
        break;
    case QMetaType::Bool:
        object.insert(u"bool"_s, value.toBool());
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        // As text: a JSON number loses digits above 2^53.
        object.insert(u"integer"_s, QString::number(value.toLongLong()));
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        object.insert(u"number"_s, value.toDouble());
        break;
    default:
        // Types without a case of their own are stored as text and come back as a string, not as
        // their former type.
        object.insert(u"text"_s, value.toString());
        break;
    }
    return object;
}

// Reverses ValueToJson. Null and a missing key both give an invalid variant, which is how an
// unused value or value2 comes back. Integer types all return as LongLong, whatever width they
// were saved from.
QVariant ValueFromJson(const QJsonValue& json)
{
    if (json.isNull() || json.isUndefined())
        return {};
    // Exactly one key is required, because the kind is taken from the first entry and a second one
    // would be ignored silently.
    if (!json.isObject() || json.toObject().size() != 1)
        throw DecodeError{u"süzgeç değeri hatalı"_s};
    const QJsonObject object = json.toObject();
    const QString kind = object.begin().key();
    const QJsonValue value = object.begin().value();
    QVariant result;
    if (kind == u"date"_s)
        result = QDate::fromString(value.toString(), Qt::ISODate);
    else if (kind == u"time"_s)
        result = QTime::fromString(value.toString(), u"HH:mm:ss.zzz"_s);
    else if (kind == u"dateTime"_s)
        result = QDateTime::fromString(value.toString(), u"yyyy-MM-ddTHH:mm:ss.zzz"_s);
    else if (kind == u"bool"_s && value.isBool())
        result = value.toBool();
    else if (kind == u"integer"_s) {
        bool ok = false;
        // A text that is not a whole number leaves result invalid, and the check below rejects it.
        const qlonglong number = value.toString().toLongLong(&ok);
        if (ok)
            result = number;
    } else if (kind == u"number"_s && value.isDouble())
        result = value.toDouble();
    else if (kind == u"text"_s && value.isString())
        result = value.toString();
    // A variant holding an invalid QDate, QTime or QDateTime is itself valid, so the contained
    // value needs its own test. The date "2024-02-30" fails here, not at fromString.
    const bool valid = result.isValid() && (result.metaType().id() != QMetaType::QDate || result.toDate().isValid()) &&
                       (result.metaType().id() != QMetaType::QTime || result.toTime().isValid()) &&
                       (result.metaType().id() != QMetaType::QDateTime || result.toDateTime().isValid());
    if (!valid)
        throw DecodeError{u"süzgeç değeri hatalı"_s};
    return result;
}

QJsonArray ValuesToJson(const QVariantList& values)
{
    QJsonArray array;
    for (const QVariant& value : values)
        array.append(ValueToJson(value));
    return array;
}

// Recurses into nested groups. A node is written either as an object with the single key "group"
// or as a condition, and GroupFromJson tells them apart by that key.
QJsonObject GroupToJson(const TCriteriaGroup& group)
{
    QJsonArray nodes;
    for (const TCriteriaNode& node : group.nodes) {
        if (node.isGroup) {
            nodes.append(QJsonObject{{u"group"_s, GroupToJson(node.group)}});
            continue;
        }
        const TCriteriaItem& item = node.item;
        QJsonObject condition;
        condition.insert(u"field"_s, item.fieldName);
        // The operator is stored as its enumerator's number, so reordering TCriteriaOperator would
        // change the meaning of views already saved.
        condition.insert(u"op"_s, int(item.op));
        condition.insert(u"value"_s, ValueToJson(item.value));
        condition.insert(u"value2"_s, ValueToJson(item.value2));
        condition.insert(u"values"_s, ValuesToJson(item.values));
        nodes.append(condition);
    }
    return QJsonObject{{u"join"_s, group.join == TCriteriaGroup::Or ? u"OR"_s : u"AND"_s},
                       {u"not"_s, group.negated},
                       {u"nodes"_s, nodes}};
}

// Rebuilds a group and, by recursion, its subgroups. A missing "nodes" gives an empty group, but a
// missing or unknown join is an error, so a "group" entry that is not an object fails in the
// nested call.
TCriteriaGroup GroupFromJson(const QJsonObject& object)
{
    TCriteriaGroup group;
    const QString join = object.value(u"join"_s).toString();
    if (join != u"AND"_s && join != u"OR"_s)
        throw DecodeError{u"süzgeç grubu hatalı"_s};
    group.join = join == u"OR"_s ? TCriteriaGroup::Or : TCriteriaGroup::And;
    group.negated = object.value(u"not"_s).toBool();
    for (const QJsonValue& node : object.value(u"nodes"_s).toArray()) {
        const QJsonObject entry = node.toObject();
        if (entry.contains(u"group"_s)) {
            group.nodes.emplace_back(GroupFromJson(entry.value(u"group"_s).toObject()));
            continue;
        }
        TCriteriaItem item;
        item.fieldName = entry.value(u"field"_s).toString();
        const int op = entry.value(u"op"_s).toInt(-1);
        // A node that is not an object reads as an empty one and fails here for its empty field
        // name. NotInList is the upper bound, so an operator added after it needs this test
        // extended.
        if (item.fieldName.isEmpty() || op < int(TCriteriaOperator::Equal) || op > int(TCriteriaOperator::NotInList))
            throw DecodeError{u"süzgeç koşulu hatalı"_s};
        item.op = TCriteriaOperator(op);
        item.value = ValueFromJson(entry.value(u"value"_s));
        item.value2 = ValueFromJson(entry.value(u"value2"_s));
        for (const QJsonValue& value : entry.value(u"values"_s).toArray())
            item.values.append(ValueFromJson(value));
        group.nodes.emplace_back(std::move(item));
    }
    return group;
}

// Writes the name, the grid state and the filter into the first part. The page settings are left
// out because they form the second part.
QJsonObject LayoutToJson(const ReportView& view)
{
    const GridViewState& state = view.layout;
    QJsonArray columns;
    for (const GridColumnState& column : state.columns) {
        columns.append(QJsonObject{{u"field"_s, column.fieldName},
                                   {u"position"_s, column.position},
                                   {u"width"_s, column.width},
                                   {u"visible"_s, column.visible},
                                   {u"sortIndex"_s, column.sortIndex},
                                   {u"sortOrder"_s, column.sortOrder == Qt::DescendingOrder ? u"D"_s : u"A"_s},
                                   {u"groupIndex"_s, column.groupIndex},
                                   {u"summary"_s, column.summaryKind},
                                   {u"groupSummary"_s, column.groupSummaryKind}});
    }
    QJsonArray bands;
    for (const GridBandState& band : state.bands) {
        bands.append(QJsonObject{{u"caption"_s, band.caption},
                                 {u"fields"_s, QJsonArray::fromStringList(band.fields)},
                                 {u"width"_s, band.width}});
    }
    return QJsonObject{{u"name"_s, view.name},
                       {u"gridVersion"_s, state.version},
                       {u"filterRow"_s, state.filterRowVisible},
                       {u"groupBox"_s, state.groupBoxVisible},
                       {u"footer"_s, state.footerVisible},
                       {u"groupFooters"_s, state.groupFootersVisible},
                       {u"columns"_s, columns},
                       {u"bands"_s, bands},
                       {u"filter"_s, GroupToJson(view.filter)}};
}

// Appends columns and bands to those already in view, so it needs a fresh ReportView. Missing keys
// take defaults instead of failing: -1 for position, sortIndex and groupIndex, true for a column's
// visibility and the filter row.
void LayoutFromJson(const QJsonObject& object, ReportView& view)
{
    view.name = object.value(u"name"_s).toString();
    GridViewState& state = view.layout;
    state.version = object.value(u"gridVersion"_s).toInt(1);
    state.filterRowVisible = object.value(u"filterRow"_s).toBool(true);
    state.groupBoxVisible = object.value(u"groupBox"_s).toBool();
    state.footerVisible = object.value(u"footer"_s).toBool();
    state.groupFootersVisible = object.value(u"groupFooters"_s).toBool();
    for (const QJsonValue& value : object.value(u"columns"_s).toArray()) {
        const QJsonObject entry = value.toObject();
        GridColumnState column;
        column.fieldName = entry.value(u"field"_s).toString();
        // A column is matched by its field name, so one without a name makes the whole view
        // unreadable instead of being skipped.
        if (column.fieldName.isEmpty())
            throw DecodeError{u"alan adı olmayan kolon"_s};
        column.position = entry.value(u"position"_s).toInt(-1);
        column.width = entry.value(u"width"_s).toInt();
        column.visible = entry.value(u"visible"_s).toBool(true);
        column.sortIndex = entry.value(u"sortIndex"_s).toInt(-1);
        column.sortOrder = entry.value(u"sortOrder"_s).toString() == u"D"_s ? Qt::DescendingOrder : Qt::AscendingOrder;
        column.groupIndex = entry.value(u"groupIndex"_s).toInt(-1);
        column.summaryKind = entry.value(u"summary"_s).toInt();
        column.groupSummaryKind = entry.value(u"groupSummary"_s).toInt();
        state.columns.append(column);
    }
    for (const QJsonValue& value : object.value(u"bands"_s).toArray()) {
        const QJsonObject entry = value.toObject();
        GridBandState band;
        band.caption = entry.value(u"caption"_s).toString();
        for (const QJsonValue& field : entry.value(u"fields"_s).toArray())
            band.fields.append(field.toString());
        band.width = entry.value(u"width"_s).toInt();
        state.bands.append(band);
    }
    // The default object carries a join because GroupFromJson refuses a group without one; a
    // layout with no filter therefore gets an empty AND group.
    view.filter = GroupFromJson(object.value(u"filter"_s).toObject(QJsonObject{{u"join"_s, u"AND"_s}}));
}

// Writes the length as four bytes, highest first, then the compact JSON. A part of 300 bytes
// starts with 00 00 01 2C, since 300 = 1 * 256 + 44.
void AppendPart(QByteArray& bytes, const QJsonObject& part)
{
    const QByteArray json = QJsonDocument(part).toJson(QJsonDocument::Compact);
    const auto length = quint32(json.size());
    for (int shift : {24, 16, 8, 0})
        bytes.append(char((length >> shift) & 0xFF));
    bytes.append(json);
}

// Reads one part at offset and leaves offset just after it, so consecutive calls walk through the
// record. The bytes 00 00 01 2C give (1 << 8) | 44 = 300 again.
QJsonObject ReadPart(const QByteArray& bytes, qsizetype& offset, const QString& what)
{
    if (bytes.size() - offset < 4)
        throw DecodeError{u"kayıt yarıda kesilmiş"_s};
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData() + offset);
    const quint32 length = (quint32(data[0]) << 24) | (quint32(data[1]) << 16) | (quint32(data[2]) << 8) | data[3];
    offset += 4;
    // The length comes from the record and is compared with what is left before any of it is used;
    // a part that claims more than remains is reported as cut short.
    if (qsizetype(length) > bytes.size() - offset)
        throw DecodeError{u"kayıt yarıda kesilmiş"_s};
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes.mid(offset, length), &parseError);
    // A part of length 0 also ends here, since empty input is not a JSON document.
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        throw DecodeError{what + u" bozuk"_s};
    offset += length;
    return document.object();
}

} // namespace

// The name is also stored in the record and compared on reading, so changing this text would make
// saved views fail to open.
QString ReportViewName(int slot)
{
    return u"Görünüm %1"_s.arg(slot);
}

// The version goes high byte first, so version 1 is written as 00 01. The layout must come before
// the page settings, as DecodeReportView reads them in that order.
QByteArray EncodeReportView(const ReportView& view)
{
    QByteArray bytes(kMagic, kMagicSize);
    bytes.append(char(kReportViewVersion >> 8));
    bytes.append(char(kReportViewVersion & 0xFF));
    AppendPart(bytes, LayoutToJson(view));
    AppendPart(bytes, PageSettingsToJson(view.page));
    return bytes;
}

ReportViewRead DecodeReportView(const QByteArray& bytes, int slot)
{
    ReportViewRead read;
    const QString name = ReportViewName(slot);
    // Fills in the error and returns a copy of read. The view is assigned as the last step of
    // decoding, so a failure never carries one.
    const auto fail = [&](const QString& reason) {
        // Passing both texts to one arg call keeps a "%1" inside the reason from being replaced.
        read.error = u"%1 açılamadı: %2."_s.arg(name, reason);
        return read;
    };
    // Tested first so that a short record with our magic is called cut short, not foreign. It also
    // guarantees that the two version bytes read below exist. Empty bytes lack the magic and get
    // the other message.
    if (bytes.size() < kFrameSize && bytes.startsWith(kMagic))
        return fail(u"kayıt yarıda kesilmiş"_s);
    if (!bytes.startsWith(kMagic))
        return fail(u"görünüm bu sürümün biçiminde değil, yeniden kaydedilmeli"_s);
    const int version = (uchar(bytes.at(kMagicSize)) << 8) | uchar(bytes.at(kMagicSize + 1));
    if (version != kReportViewVersion)
        return fail(u"görünümün sürümü %1, bu sürüm %2 okur; yeniden kaydedilmeli"_s.arg(version).arg(kReportViewVersion));
    try {
        qsizetype offset = kMagicSize + 2;
        ReportView view;
        // The two ReadPart calls must run in this order, because each starts where the one before
        // left offset.
        LayoutFromJson(ReadPart(bytes, offset, u"kolon düzeni"_s), view);
        QString pageError;
        const std::optional<GridPrintLink> page =
            PageSettingsFromJson(ReadPart(bytes, offset, u"sayfa ayarları"_s), GridPrintLink{}, &pageError);
        if (!page)
            throw DecodeError{pageError};
        view.page = *page;
        // Both parts have been read, so bytes left over mean that the lengths and the record
        // disagree.
        if (offset != bytes.size())
            throw DecodeError{u"kaydın sonunda fazladan veri var"_s};
        // Ties the record to its slot: bytes named "Görünüm 1" that lie in slot 2 are refused.
        if (view.name != name)
            throw DecodeError{u"kayıt \"%1\" adını taşıyor"_s.arg(view.name)};
        read.view = std::move(view);
    } catch (const DecodeError& error) {
        return fail(error.reason);
    }
    return read;
}
