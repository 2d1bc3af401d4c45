#include "reportxml.h"

#include "tdataset.h"
#include "tfield.h"

#include <QLocale>
#include <QSaveFile>
#include <QXmlStreamWriter>

using namespace Qt::StringLiterals;

namespace {

QString TypeName(TFieldType type)
{
    switch (type) {
    case ftInteger:
    case ftSmallint:
    case ftLargeint:
    case ftAutoInc:
        return u"integer"_s;
    case ftFloat:
    case ftBCD:
        return u"float"_s;
    case ftCurrency:
        return u"currency"_s;
    case ftBoolean:
        return u"boolean"_s;
    case ftDate:
        return u"date"_s;
    case ftTime:
        return u"time"_s;
    case ftDateTime:
        return u"datetime"_s;
    case ftBlob:
        return u"binary"_s;
    default:
        return u"text"_s;
    }
}

// The value in a form that reads the same whatever the locale of the reader.
QString InvariantText(const TField& field)
{
    switch (field.DataType()) {
    case ftInteger:
    case ftSmallint:
    case ftLargeint:
    case ftAutoInc:
        return QString::number(field.Value().toLongLong());
    case ftFloat:
    case ftBCD:
    case ftCurrency:
        return QString::number(field.Value().toDouble(), 'g', QLocale::FloatingPointShortest);
    case ftBoolean:
        return field.AsBoolean() ? u"1"_s : u"0"_s;
    case ftDate:
        return field.AsDateTime().date().toString(Qt::ISODate);
    case ftTime:
        return field.AsDateTime().time().toString(u"HH:mm:ss.zzz"_s);
    case ftDateTime:
        return field.AsDateTime().toString(u"yyyy-MM-ddTHH:mm:ss.zzz"_s);
    case ftBlob:
        return QString::fromLatin1(field.Value().toByteArray().toBase64());
    default:
        return field.Value().toString();
    }
}

} // namespace

PrintResult WriteReportXml(TDataSet& dataSet, const QString& reportName, const QString& path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return PrintResult::Failure(u"Dosya yazılamadı: %1 (%2)"_s.arg(path, file.errorString()));
    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(u"report"_s);
    xml.writeAttribute(u"name"_s, reportName);
    dataSet.DisableControls();
    try {
        for (dataSet.First(); !dataSet.Eof(); dataSet.Next()) {
            xml.writeStartElement(u"row"_s);
            for (const TField* field : dataSet.Fields()) {
                xml.writeStartElement(u"field"_s);
                xml.writeAttribute(u"name"_s, field->FieldName());
                xml.writeAttribute(u"type"_s, TypeName(field->DataType()));
                if (field->IsNull())
                    xml.writeAttribute(u"null"_s, u"1"_s);
                else
                    xml.writeCharacters(InvariantText(*field));
                xml.writeEndElement();
            }
            xml.writeEndElement();
        }
        dataSet.First();
    } catch (...) {
        dataSet.EnableControls();
        throw;
    }
    dataSet.EnableControls();
    xml.writeEndElement();
    xml.writeEndDocument();
    if (xml.hasError() || !file.commit())
        return PrintResult::Failure(u"Dosya yazılamadı: %1 (%2)"_s.arg(path, file.errorString()));
    return PrintResult::Success();
}
