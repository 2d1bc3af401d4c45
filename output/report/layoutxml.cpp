/*
 * Turns a report layout into XML text and back. Reading walks the document once with a pull
 * parser: each element's attributes are taken through Attributes, its children are stepped through
 * with NextChild, and a failure is thrown as ReadFailure, which LayoutFromXml turns into a result
 * carrying an error and a line. Writing leaves out many values that equal their default, so the
 * fallback used when reading and the one used when writing have to agree, or a saved layout comes
 * back changed. Styles have to stand before the pages that use them, which is the order the writer
 * follows.
 */
#include "layoutxml.h"

#include "ownerfiles.h"

#include <QFile>
#include <QLocale>
#include <QSaveFile>
#include <QSet>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cmath>

namespace report {

namespace {

using namespace Qt::StringLiterals;

// A failure while reading, with the line it was found on.
struct ReadFailure
{
    // For a failure raised through Attributes this is the line noted when the element was opened;
    // for one raised by LayoutReader it is where the parser stands at that moment.
    int line;
    QString message;
};

// Gives the shortest text that reads back as the same double, with a decimal point in any locale:
// 210 gives "210" and 0.1 gives "0.1". ParseNumber relies on that point when it reads the text
// again.
QString NumberText(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// Opaque red becomes "#ff0000"; red with alpha 128 becomes "#80ff0000", alpha first.
// QColor::fromString in Attributes::Color reads both forms, so transparency survives a save.
QString ColorText(const QColor& color)
{
    return color.name(color.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb);
}

// These words are the file format in both directions: the writer puts them out and
// Attributes::HAlignment compares against them. Changing one makes layouts saved with the old word
// unreadable.
QString HAlignText(HAlign align)
{
    switch (align) {
    case HAlign::Left: return u"left"_s;
    case HAlign::Center: return u"center"_s;
    case HAlign::Right: return u"right"_s;
    case HAlign::Justify: return u"justify"_s;
    }
    return {};
}

QString VAlignText(VAlign align)
{
    switch (align) {
    case VAlign::Top: return u"top"_s;
    case VAlign::Center: return u"center"_s;
    case VAlign::Bottom: return u"bottom"_s;
    }
    return {};
}

// The element name follows from the kind's name, and ObjectKindFromElement matches through this
// same function. Renaming a kind therefore renames its element in the file too.
QString ObjectElement(ObjectKind kind)
{
    return ObjectKindName(kind).toLower();
}

// Reads one element's attributes: each is taken once and any left over is an error, so a
// misspelt attribute never passes unnoticed.
class Attributes
{
public:
    // Attributes and line are taken here, so the object has to be made while the reader still
    // stands on the start element. It can report that line later, after the children have been
    // read.
    Attributes(const QXmlStreamReader& xml, const QString& element)
        : mAttributes(xml.attributes()), mElement(element), mLine(int(xml.lineNumber()))
    {
    }

    // Does not count as taking the attribute: one that is only asked about here is still reported
    // by CheckAllUsed.
    bool Has(const QString& name) const { return mAttributes.hasAttribute(name); }

    // The fallback stands in for an absent attribute, not for an empty one: align="" gives an
    // empty text here, which HAlignment then refuses, while no align at all gives "left".
    QString Text(const QString& name, const QString& fallback = QString())
    {
        mUsed.insert(name);
        return Has(name) ? mAttributes.value(name).toString() : fallback;
    }

    // Fails on absence only; an empty value passes. For bands and objects CheckUniqueName refuses
    // the empty name afterwards.
    QString RequiredText(const QString& name)
    {
        if (!Has(name))
            Fail(u"<%1> için \"%2\" özniteliği eksik"_s.arg(mElement, name));
        return Text(name);
    }

    // An attribute that is present but does not read as a number is an error and never falls back
    // silently.
    double Number(const QString& name, double fallback)
    {
        if (!Has(name)) {
            mUsed.insert(name);
            return fallback;
        }
        return ParseNumber(name);
    }

    double RequiredNumber(const QString& name)
    {
        if (!Has(name))
            Fail(u"<%1> için \"%2\" özniteliği eksik"_s.arg(mElement, name));
        return ParseNumber(name);
    }

    // Text is called before the presence test so that the attribute counts as taken. The match is
    // exact: "1", "true", "0" and "false" are accepted, "True" is not.
    bool Bool(const QString& name, bool fallback)
    {
        const QString text = Text(name);
        if (!Has(name))
            return fallback;
        if (text == u"1"_s || text == u"true"_s)
            return true;
        if (text == u"0"_s || text == u"false"_s)
            return false;
        Fail(u"\"%1\" özniteliği 1 ya da 0 olmalı: \"%2\""_s.arg(name, text));
        return false;
    }

    // Three cases are kept apart: an absent attribute gives the fallback, an empty one gives the
    // invalid colour, and a text must parse. WriteColor depends on the empty case to save an
    // invalid colour where the default is a valid one.
    QColor Color(const QString& name, const QColor& fallback)
    {
        const QString text = Text(name);
        if (!Has(name))
            return fallback;
        if (text.isEmpty())
            return QColor();
        const QColor color = QColor::fromString(text);
        if (!color.isValid())
            Fail(u"\"%1\" özniteliği renk değil: \"%2\""_s.arg(name, text));
        return color;
    }

    // Joins the sides of each word with a bitwise or, so the order of the words and repeats make
    // no difference. An absent or empty attribute gives FrameNone, which is why WriteFrame can
    // leave it out.
    unsigned Frame(const QString& name)
    {
        unsigned frame = FrameNone;
        for (const QString& side : Text(name).split(u' ', Qt::SkipEmptyParts)) {
            const std::optional<unsigned> sides = FrameSidesFromText(side);
            if (!sides)
                Fail(u"\"%1\" özniteliğinde bilinmeyen kenar: \"%2\""_s.arg(name, side));
            frame |= *sides;
        }
        return frame;
    }

    // Searches the alignments for the one whose text matches. A new alignment has to be added to
    // this list as well as to HAlignText, or the writer would produce a word that is refused here.
    HAlign HAlignment(const QString& name)
    {
        const QString text = Text(name, u"left"_s);
        for (HAlign a : {HAlign::Left, HAlign::Center, HAlign::Right, HAlign::Justify}) {
            if (HAlignText(a) == text)
                return a;
        }
        Fail(u"\"%1\" özniteliği geçersiz: \"%2\""_s.arg(name, text));
        return HAlign::Left;
    }

    VAlign VAlignment(const QString& name)
    {
        const QString text = Text(name, u"top"_s);
        for (VAlign a : {VAlign::Top, VAlign::Center, VAlign::Bottom}) {
            if (VAlignText(a) == text)
                return a;
        }
        Fail(u"\"%1\" özniteliği geçersiz: \"%2\""_s.arg(name, text));
        return VAlign::Top;
    }

    // Takes five attributes in one go; the caller's font fills in for those that are absent. The
    // size check also covers the fallback, and NaN cannot reach it because ParseNumber refuses
    // values that are not finite.
    ItemFont Font(const ItemFont& fallback)
    {
        ItemFont font;
        font.family = Text(u"font"_s, fallback.family);
        font.pointSize = Number(u"size"_s, fallback.pointSize);
        if (font.pointSize <= 0)
            Fail(u"\"size\" özniteliği sıfırdan büyük olmalı"_s);
        font.bold = Bool(u"bold"_s, fallback.bold);
        font.italic = Bool(u"italic"_s, fallback.italic);
        font.underline = Bool(u"underline"_s, fallback.underline);
        return font;
    }

    // Call after reading every attribute the element may carry.
    void CheckAllUsed() const
    {
        // Works on what was asked for, not on a list of allowed names, so an attribute that is
        // read only under some condition is refused whenever that condition does not hold.
        for (const QXmlStreamAttribute& a : mAttributes) {
            if (!mUsed.contains(a.name().toString()))
                Fail(u"<%1> için bilinmeyen öznitelik \"%2\""_s.arg(mElement, a.name().toString()));
        }
    }

    // Throws instead of returning, so callers need no else branch after it and may use the checked
    // value straight away.
    [[noreturn]] void Fail(const QString& message) const { throw ReadFailure{mLine, message}; }

private:
    double ParseNumber(const QString& name)
    {
        const QString text = Text(name);
        bool ok = false;
        const double value = text.trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(value))
            Fail(u"\"%1\" özniteliği sayı değil: \"%2\""_s.arg(name, text));
        return value;
    }

    QXmlStreamAttributes mAttributes;
    QString mElement;
    int mLine;
    // Names that were asked for, whether or not the element carries them.
    QSet<QString> mUsed;
};

// A recursive descent over one forward-only stream, so a reader serves for one Read. Each method
// for an element is entered with the parser on its start element and leaves it on the matching end
// element. NextChild depends on this: an end element left unread would look like the end of the
// parent.
class LayoutReader
{
public:
    LayoutReader(const QByteArray& bytes, LayoutReadMode mode) : mXml(bytes), mMode(mode) {}

    ReportLayout Read()
    {
        if (!NextStart())
            Fail(u"rapor düzeni boş"_s);
        if (mXml.name() != u"report"_s)
            Fail(u"rapor düzeni değil: kök öğe <%1>, <report> bekleniyor"_s.arg(mXml.name().toString()));
        ReportLayout layout;
        Attributes a(mXml, u"report"_s);
        // Checked before the other attributes and the children, so that a layout of another
        // version is reported as unsupported and not for some element or attribute that version
        // may have.
        const QString version = a.RequiredText(u"version"_s);
        if (version != u"1"_s)
            a.Fail(u"desteklenmeyen rapor düzeni sürümü \"%1\""_s.arg(version));
        layout.SetName(a.Text(u"name"_s));
        a.CheckAllUsed();
        // The elements may come in any order, except that a style must come before the page whose
        // memos name it, since ReadObject looks the style up at once.
        while (NextChild()) {
            const QString element = mXml.name().toString();
            if (element == u"variable"_s)
                ReadVariable(layout);
            else if (element == u"dataset"_s)
                ReadDataSet(layout);
            else if (element == u"style"_s)
                ReadStyle(layout);
            else if (element == u"page"_s)
                ReadPage(layout);
            else
                UnknownElement();
        }
        // Anything after the root is an error too.
        while (!mXml.atEnd()) {
            mXml.readNext();
            if (mXml.isStartElement())
                UnknownElement();
        }
        // NextChild stopped at the end of the root, so malformed text after it shows up only here.
        CheckXmlError();
        return layout;
    }

private:
    void ReadVariable(ReportLayout& layout)
    {
        Attributes a(mXml, u"variable"_s);
        const QString name = a.RequiredText(u"name"_s);
        const QString expression = a.Text(u"expression"_s);
        a.CheckAllUsed();
        // Looked up before it is set, so that a second definition is reported instead of being
        // merged with the first.
        if (layout.VariableExists(name))
            a.Fail(u"\"%1\" değişkeni iki kez tanımlı"_s.arg(name));
        layout.SetVariable(name, expression);
        NoChildren();
    }

    void ReadDataSet(ReportLayout& layout)
    {
        Attributes a(mXml, u"dataset"_s);
        const QString name = a.RequiredText(u"name"_s);
        a.CheckAllUsed();
        if (layout.FindDataSet(name))
            a.Fail(u"\"%1\" veri kümesi iki kez tanımlı"_s.arg(name));
        // Stays empty when there is no <sql> child; the writer leaves that child out for an empty
        // text, so both sides agree.
        QString sql;
        while (NextChild()) {
            if (mXml.name() != u"sql"_s)
                UnknownElement();
            // Nothing is taken from this temporary, so an attribute on <sql> is an error.
            Attributes(mXml, u"sql"_s).CheckAllUsed();
            sql = ElementText();
        }
        layout.DeclareDataSet(name, sql);
    }

    void ReadStyle(ReportLayout& layout)
    {
        Attributes a(mXml, u"style"_s);
        ReportStyle style;
        style.name = a.RequiredText(u"name"_s);
        // The new style's own values serve as fallbacks, here and for the colours and the frame
        // width, so an attribute left out means the default.
        style.font = a.Font(style.font);
        style.color = a.Color(u"color"_s, style.color);
        style.fill = a.Color(u"fill"_s, style.fill);
        style.frame = a.Frame(u"frame"_s);
        style.frameWidth = a.Number(u"frameWidth"_s, style.frameWidth);
        style.frameColor = a.Color(u"frameColor"_s, style.frameColor);
        a.CheckAllUsed();
        if (layout.FindStyle(style.name))
            a.Fail(u"\"%1\" stili iki kez tanımlı"_s.arg(style.name));
        layout.SetStyle(style);
        NoChildren();
    }

    void ReadPage(ReportLayout& layout)
    {
        Attributes a(mXml, u"page"_s);
        // The page joins the layout before its content is read, because CheckUniqueName searches
        // the layout and has to see the bands and objects already read on this page. The reference
        // stays good since no further page is added until this method returns. If reading fails,
        // the half-filled layout is dropped with the exception.
        ReportPage& page = layout.Pages().emplace_back();
        page.name = a.Text(u"name"_s);
        page.paperWidth = a.Number(u"width"_s, page.paperWidth);
        page.paperHeight = a.Number(u"height"_s, page.paperHeight);
        if (page.paperWidth <= 0 || page.paperHeight <= 0)
            a.Fail(u"kâğıt ölçüleri sıfırdan büyük olmalı"_s);
        const QString orientation = a.Text(u"orientation"_s, u"portrait"_s);
        if (orientation != u"portrait"_s && orientation != u"landscape"_s)
            a.Fail(u"\"orientation\" özniteliği portrait ya da landscape olmalı: \"%1\""_s.arg(orientation));
        // The paper sizes are not swapped: width 210, height 297 and landscape are stored as 210,
        // 297 and the flag set.
        page.landscape = orientation == u"landscape"_s;
        page.marginLeft = a.Number(u"marginLeft"_s, page.marginLeft);
        page.marginTop = a.Number(u"marginTop"_s, page.marginTop);
        page.marginRight = a.Number(u"marginRight"_s, page.marginRight);
        page.marginBottom = a.Number(u"marginBottom"_s, page.marginBottom);
        page.dotMatrix = a.Bool(u"dotMatrix"_s, false);
        a.CheckAllUsed();
        while (NextChild()) {
            if (mXml.name() != u"band"_s)
                UnknownElement();
            ReadBand(layout, page);
        }
    }

    void ReadBand(ReportLayout& layout, ReportPage& page)
    {
        Attributes a(mXml, u"band"_s);
        ReportBand band;
        const QString kind = a.RequiredText(u"kind"_s);
        const std::optional<BandKind> bandKind = BandKindFromName(kind);
        if (!bandKind)
            a.Fail(u"bilinmeyen bant türü \"%1\""_s.arg(kind));
        band.kind = *bandKind;
        band.name = a.RequiredText(u"name"_s);
        band.height = a.RequiredNumber(u"height"_s);
        if (band.height < 0)
            a.Fail(u"bant yüksekliği eksi olamaz"_s);
        band.stretch = a.Bool(u"stretch"_s, false);
        band.visible = a.Bool(u"visible"_s, true);
        band.dataSet = a.Text(u"dataset"_s);
        band.condition = a.Text(u"condition"_s);
        band.startNewPage = a.Bool(u"startNewPage"_s, false);
        band.printOnFirstPage = a.Bool(u"printOnFirstPage"_s, true);
        a.CheckAllUsed();
        // Has to run before the band joins the page; afterwards the search would find the band
        // itself and refuse its name.
        CheckUniqueName(layout, a, band.name);
        // Added before its objects are read, so that their names are checked against this band and
        // against each other. No band is added to the page while the reference is in use.
        ReportBand& added = page.bands.emplace_back(std::move(band));
        while (NextChild()) {
            // The read mode matters for children of a band alone: elsewhere an unknown element is
            // an error in either mode.
            const std::optional<ObjectKind> objectKind = ObjectKindFromElement(mXml.name().toString());
            if (objectKind)
                ReadObject(layout, added, *objectKind);
            else if (mMode == LayoutReadMode::KeepUnknown)
                ReadUnknownObject(added);
            else
                UnknownElement();
        }
    }

    void ReadObject(ReportLayout& layout, ReportBand& band, ObjectKind kind)
    {
        const QString element = ObjectElement(kind);
        Attributes a(mXml, element);
        ReportObject object;
        object.kind = kind;
        object.name = a.RequiredText(u"name"_s);
        object.visible = a.Bool(u"visible"_s, true);
        object.tag = a.Text(u"tag"_s);
        if (kind == ObjectKind::Line) {
            // Built from two points, so width and height may be negative: a line from (50, 20) to
            // (10, 20) has width -40. That keeps its direction, and it is why the test for
            // negative sizes below is left to the other kinds.
            object.rect = QRectF(QPointF(a.RequiredNumber(u"x1"_s), a.RequiredNumber(u"y1"_s)),
                                 QPointF(a.RequiredNumber(u"x2"_s), a.RequiredNumber(u"y2"_s)));
            // For a line, "width" and "color" mean the pen and go to the frame fields; for the
            // other kinds "width" is the width of the rectangle.
            object.frameWidth = a.Number(u"width"_s, object.frameWidth);
            object.frameColor = a.Color(u"color"_s, object.frameColor);
        } else {
            // C++ does not fix the order in which these arguments are evaluated. That does no
            // harm, as attributes are found by name; it only decides which missing one is reported
            // first.
            object.rect = QRectF(a.RequiredNumber(u"x"_s), a.RequiredNumber(u"y"_s), a.RequiredNumber(u"width"_s),
                                 a.RequiredNumber(u"height"_s));
            if (object.rect.width() < 0 || object.rect.height() < 0)
                a.Fail(u"nesne ölçüleri eksi olamaz"_s);
        }
        // These attributes are asked for on memos alone, so a font on a picture, for example,
        // stays unused and CheckAllUsed refuses it.
        if (kind == ObjectKind::Memo) {
            object.style = a.Text(u"style"_s);
            if (!object.style.isEmpty() && !layout.FindStyle(object.style))
                a.Fail(u"bilinmeyen stil \"%1\""_s.arg(object.style));
            // Falls back to the default font, not to the font of the named style: the style is
            // kept by name and its values are not copied into the object here.
            object.font = a.Font(object.font);
            object.color = a.Color(u"color"_s, object.color);
            object.fill = a.Color(u"fill"_s, object.fill);
            object.frame = a.Frame(u"frame"_s);
            object.frameWidth = a.Number(u"frameWidth"_s, object.frameWidth);
            object.frameColor = a.Color(u"frameColor"_s, object.frameColor);
            object.hAlign = a.HAlignment(u"align"_s);
            object.vAlign = a.VAlignment(u"valign"_s);
            object.wordWrap = a.Bool(u"wordWrap"_s, true);
            object.autoHeight = a.Bool(u"autoHeight"_s, false);
            object.hideZeros = a.Bool(u"hideZeros"_s, false);
            object.displayFormat = a.Text(u"format"_s);
        }
        if (kind == ObjectKind::Picture) {
            object.pictureFile = a.Text(u"file"_s);
            object.stretch = a.Bool(u"stretch"_s, true);
            object.keepAspect = a.Bool(u"keepAspect"_s, true);
        }
        a.CheckAllUsed();
        // Runs before the object joins the band, for the same reason as with bands: it must not
        // find itself.
        CheckUniqueName(layout, a, object.name);
        while (NextChild()) {
            const QString child = mXml.name().toString();
            if (kind == ObjectKind::Memo && child == u"text"_s) {
                Attributes(mXml, child).CheckAllUsed();
                // Taken untrimmed, so leading blanks and line breaks in the memo's text are kept.
                object.text = ElementText();
            } else if (kind == ObjectKind::Memo && child == u"highlight"_s) {
                Attributes h(mXml, child);
                // Required to be present but may be empty; the writer puts it out for each
                // highlight it writes.
                object.highlight.condition = h.RequiredText(u"condition"_s);
                object.highlight.color = h.Color(u"color"_s, QColor());
                object.highlight.fill = h.Color(u"fill"_s, QColor());
                object.highlight.bold = h.Bool(u"bold"_s, false);
                h.CheckAllUsed();
                NoChildren();
            } else if (kind == ObjectKind::Picture && child == u"data"_s) {
                // Made before the content is read, so that bad picture data is reported at the
                // start of <data> and not at the end of a long text.
                Attributes d(mXml, child);
                d.CheckAllUsed();
                // Line breaks around the data are trimmed, but one inside it is an error, since
                // decoding stops at the first character outside the alphabet. A character that
                // Latin-1 lacks turns into a question mark and fails the same way.
                const auto decoded = QByteArray::fromBase64Encoding(ElementText().trimmed().toLatin1(),
                                                                    QByteArray::AbortOnBase64DecodingErrors);
                if (!decoded)
                    d.Fail(u"resim verisi base64 değil"_s);
                object.pictureData = *decoded;
            } else {
                UnknownElement();
            }
        }
        band.objects.push_back(std::move(object));
    }

    // An object of a kind not in the format: its place from x, y, width and height where
    // they read as numbers, so it can be shown.
    void ReadUnknownObject(ReportBand& band)
    {
        // Goes round Attributes, so nothing is required and nothing is refused: the aim is to show
        // and keep an element whose rules are unknown.
        ReportObject object;
        object.kind = ObjectKind::Unknown;
        const QXmlStreamAttributes attributes = mXml.attributes();
        object.name = attributes.value(u"name"_s).toString();
        // An absent or unreadable value gives the fallback. With width="abc" the object is 40
        // wide; with width="-5" it is 0 wide, because of the clamp below.
        const auto number = [&](const QString& name, double fallback) {
            bool ok = false;
            const double value = attributes.value(name).toString().toDouble(&ok);
            return ok && std::isfinite(value) ? value : fallback;
        };
        object.rect = QRectF(number(u"x"_s, 0), number(u"y"_s, 0), std::max(0.0, number(u"width"_s, 40)),
                             std::max(0.0, number(u"height"_s, 20)));
        // Comes last because ReadKept moves the parser to the end of the element, after which its
        // attributes can no longer be asked for.
        object.kept = std::make_shared<const KeptElement>(ReadKept());
        band.objects.push_back(std::move(object));
    }

    // The current element and everything inside it, as it is.
    KeptElement ReadKept()
    {
        KeptElement element;
        element.name = mXml.qualifiedName().toString();
        element.attributes = mXml.attributes();
        // A child takes its own end element in the recursive call, so the end element seen in this
        // loop belongs to the current element. Blank runs are dropped; otherwise the file's
        // indentation would be stored as text and grow with each save.
        while (!mXml.atEnd()) {
            switch (mXml.readNext()) {
            case QXmlStreamReader::StartElement:
                element.children.push_back(ReadKept());
                break;
            case QXmlStreamReader::EndElement:
                return element;
            case QXmlStreamReader::Characters:
                if (!mXml.isWhitespace())
                    element.text += mXml.text();
                break;
            default:
                break;
            }
        }
        // The loop ends here only when the input broke off or is malformed. The parser's own
        // message is preferred, and the general one serves when it has none.
        CheckXmlError();
        Fail(u"rapor düzeni yarıda bitiyor"_s);
    }

    // A new kind must be listed here to be read. Unknown is not listed, since it has no element of
    // its own.
    static std::optional<ObjectKind> ObjectKindFromElement(const QString& element)
    {
        for (ObjectKind kind : {ObjectKind::Memo, ObjectKind::Line, ObjectKind::Picture}) {
            if (ObjectElement(kind) == element)
                return kind;
        }
        return std::nullopt;
    }

    // Bands and objects share one set of names over the whole layout, so a memo may not be named
    // like a band, even one on another page.
    void CheckUniqueName(const ReportLayout& layout, const Attributes& a, const QString& name)
    {
        if (name.isEmpty())
            a.Fail(u"ad boş olamaz"_s);
        if (layout.FindBand(name) || layout.FindObject(name))
            a.Fail(u"\"%1\" adı iki kez kullanılmış"_s.arg(name));
    }

    // Moves to the next start element; false at the end of the document.
    bool NextStart()
    {
        if (mXml.readNextStartElement())
            return true;
        // The parser also returns false for malformed XML, so its error is looked at before the
        // document counts as having no element.
        CheckXmlError();
        return false;
    }

    // Moves to the next child of the current element; false when it ends. Text between
    // elements may only be blank.
    bool NextChild()
    {
        // The previous child must have been read to its end. After a complete band the next token
        // of interest is either another start element, which gives true, or the end of the page,
        // which gives false.
        while (!mXml.atEnd()) {
            switch (mXml.readNext()) {
            case QXmlStreamReader::StartElement:
                return true;
            case QXmlStreamReader::EndElement:
                return false;
            case QXmlStreamReader::Characters:
                // The message quotes at most 40 characters, so that a long stray text does not
                // fill it.
                if (!mXml.isWhitespace())
                    Fail(u"beklenmeyen metin \"%1\""_s.arg(mXml.text().toString().trimmed().left(40)));
                break;
            // Comments and processing instructions are passed over.
            default:
                break;
            }
        }
        CheckXmlError();
        Fail(u"rapor düzeni yarıda bitiyor"_s);
    }

    // Needed for elements without content too: the parser reports an end element even for
    // <variable/>, and this call moves onto it.
    void NoChildren()
    {
        if (NextChild())
            UnknownElement();
    }

    // Leaves the parser on the end element, as NextChild expects. A child element inside the text
    // is an error and is not skipped.
    QString ElementText()
    {
        const QString text = mXml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        CheckXmlError();
        return text;
    }

    void CheckXmlError()
    {
        if (mXml.hasError()) {
            // The XML is well formed in this case: readElementText met a child where only text may
            // stand, so it gets a message of its own.
            if (mXml.error() == QXmlStreamReader::UnexpectedElementError)
                Fail(u"metin içinde beklenmeyen öğe"_s);
            Fail(u"XML hatası: %1"_s.arg(mXml.errorString()));
        }
    }

    [[noreturn]] void UnknownElement()
    {
        Fail(u"bilinmeyen öğe <%1>"_s.arg(mXml.name().toString()));
    }

    [[noreturn]] void Fail(const QString& message) { throw ReadFailure{int(mXml.lineNumber()), message}; }

    QXmlStreamReader mXml;
    LayoutReadMode mMode;
};

// Compares with a plain ItemFont, so the fonts a new style and a new object start with must equal
// it, as those are the reader's fallbacks. The three switches are written only when set, which
// takes their default to be false.
void WriteFontAttributes(QXmlStreamWriter& xml, const ItemFont& font)
{
    const ItemFont defaults;
    if (font.family != defaults.family)
        xml.writeAttribute(u"font"_s, font.family);
    if (font.pointSize != defaults.pointSize)
        xml.writeAttribute(u"size"_s, NumberText(font.pointSize));
    if (font.bold)
        xml.writeAttribute(u"bold"_s, u"1"_s);
    if (font.italic)
        xml.writeAttribute(u"italic"_s, u"1"_s);
    if (font.underline)
        xml.writeAttribute(u"underline"_s, u"1"_s);
}

// An invalid colour is written as an empty attribute when the fallback is valid. Left out, it
// would come back as the fallback, for example black in place of no colour.
void WriteColor(QXmlStreamWriter& xml, const QString& name, const QColor& color, const QColor& fallback)
{
    if (color == fallback)
        return;
    xml.writeAttribute(name, color.isValid() ? ColorText(color) : QString());
}

// The fallback must be the one given to Attributes::Bool for the same attribute; changing one side
// alone flips the value in files that leave it out.
void WriteBool(QXmlStreamWriter& xml, const QString& name, bool value, bool fallback)
{
    if (value != fallback)
        xml.writeAttribute(name, value ? u"1"_s : u"0"_s);
}

// An exact comparison is enough: a value that differs from the default by rounding is merely
// written out.
void WriteNumber(QXmlStreamWriter& xml, const QString& name, double value, double fallback)
{
    if (value != fallback)
        xml.writeAttribute(name, NumberText(value));
}

// Width 1 and black must stay the defaults of both ReportStyle and ReportObject, as the reader
// takes its fallbacks from those.
void WriteFrame(QXmlStreamWriter& xml, unsigned frame, double width, const QColor& color)
{
    if (frame != FrameNone)
        xml.writeAttribute(u"frame"_s, FrameSidesText(frame));
    WriteNumber(xml, u"frameWidth"_s, width, 1);
    WriteColor(xml, u"frameColor"_s, color, Qt::black);
}

void WriteKept(QXmlStreamWriter& xml, const KeptElement& element)
{
    xml.writeStartElement(element.name);
    xml.writeAttributes(element.attributes);
    if (!element.text.isEmpty())
        xml.writeCharacters(element.text);
    for (const KeptElement& child : element.children)
        WriteKept(xml, child);
    xml.writeEndElement();
}

void WriteObject(QXmlStreamWriter& xml, const ReportObject& object)
{
    // Only the kept element goes out, so its place and name in the file come from its original
    // attributes and not from the object's rect or name.
    if (object.kind == ObjectKind::Unknown) {
        if (object.kept)
            WriteKept(xml, *object.kept);
        return;
    }
    const ReportObject defaults;
    xml.writeStartElement(ObjectElement(object.kind));
    xml.writeAttribute(u"name"_s, object.name);
    if (object.kind == ObjectKind::Line) {
        xml.writeAttribute(u"x1"_s, NumberText(object.rect.left()));
        xml.writeAttribute(u"y1"_s, NumberText(object.rect.top()));
        // right() is left plus width, so the line stored as x 50 and width -40 gives x2 = 10 and
        // its direction is kept.
        xml.writeAttribute(u"x2"_s, NumberText(object.rect.right()));
        xml.writeAttribute(u"y2"_s, NumberText(object.rect.bottom()));
        WriteNumber(xml, u"width"_s, object.frameWidth, defaults.frameWidth);
        WriteColor(xml, u"color"_s, object.frameColor, defaults.frameColor);
    } else {
        // Written even when zero, because the reader requires these four.
        xml.writeAttribute(u"x"_s, NumberText(object.rect.x()));
        xml.writeAttribute(u"y"_s, NumberText(object.rect.y()));
        xml.writeAttribute(u"width"_s, NumberText(object.rect.width()));
        xml.writeAttribute(u"height"_s, NumberText(object.rect.height()));
    }
    WriteBool(xml, u"visible"_s, object.visible, true);
    if (!object.tag.isEmpty())
        xml.writeAttribute(u"tag"_s, object.tag);
    if (object.kind == ObjectKind::Memo) {
        if (!object.style.isEmpty())
            xml.writeAttribute(u"style"_s, object.style);
        WriteFontAttributes(xml, object.font);
        WriteColor(xml, u"color"_s, object.color, defaults.color);
        WriteColor(xml, u"fill"_s, object.fill, defaults.fill);
        WriteFrame(xml, object.frame, object.frameWidth, object.frameColor);
        if (object.hAlign != HAlign::Left)
            xml.writeAttribute(u"align"_s, HAlignText(object.hAlign));
        if (object.vAlign != VAlign::Top)
            xml.writeAttribute(u"valign"_s, VAlignText(object.vAlign));
        WriteBool(xml, u"wordWrap"_s, object.wordWrap, true);
        WriteBool(xml, u"autoHeight"_s, object.autoHeight, false);
        WriteBool(xml, u"hideZeros"_s, object.hideZeros, false);
        if (!object.displayFormat.isEmpty())
            xml.writeAttribute(u"format"_s, object.displayFormat);
        // From here on child elements are written, and the stream writer accepts no attribute once
        // a child has begun. A new memo attribute belongs above this line.
        if (!object.text.isEmpty())
            xml.writeTextElement(u"text"_s, object.text);
        const Highlight& h = object.highlight;
        // Any part that is set is enough, so colours chosen before a condition is typed are not
        // lost; the condition is then written empty.
        if (!h.condition.isEmpty() || h.color.isValid() || h.fill.isValid() || h.bold) {
            xml.writeStartElement(u"highlight"_s);
            xml.writeAttribute(u"condition"_s, h.condition);
            WriteColor(xml, u"color"_s, h.color, QColor());
            WriteColor(xml, u"fill"_s, h.fill, QColor());
            WriteBool(xml, u"bold"_s, h.bold, false);
            xml.writeEndElement();
        }
    }
    if (object.kind == ObjectKind::Picture) {
        if (!object.pictureFile.isEmpty())
            xml.writeAttribute(u"file"_s, object.pictureFile);
        WriteBool(xml, u"stretch"_s, object.stretch, true);
        WriteBool(xml, u"keepAspect"_s, object.keepAspect, true);
        // The data comes after the picture's attributes for the same reason. toBase64 gives one
        // unbroken line, which the strict decoding on reading needs.
        if (!object.pictureData.isEmpty())
            xml.writeTextElement(u"data"_s, QString::fromLatin1(object.pictureData.toBase64()));
    }
    xml.writeEndElement();
}

void WriteBand(QXmlStreamWriter& xml, const ReportBand& band)
{
    xml.writeStartElement(u"band"_s);
    xml.writeAttribute(u"kind"_s, BandKindName(band.kind));
    xml.writeAttribute(u"name"_s, band.name);
    xml.writeAttribute(u"height"_s, NumberText(band.height));
    WriteBool(xml, u"stretch"_s, band.stretch, false);
    WriteBool(xml, u"visible"_s, band.visible, true);
    if (!band.dataSet.isEmpty())
        xml.writeAttribute(u"dataset"_s, band.dataSet);
    if (!band.condition.isEmpty())
        xml.writeAttribute(u"condition"_s, band.condition);
    WriteBool(xml, u"startNewPage"_s, band.startNewPage, false);
    WriteBool(xml, u"printOnFirstPage"_s, band.printOnFirstPage, true);
    for (const ReportObject& object : band.objects)
        WriteObject(xml, object);
    xml.writeEndElement();
}

void WritePage(QXmlStreamWriter& xml, const ReportPage& page)
{
    const ReportPage defaults;
    xml.writeStartElement(u"page"_s);
    if (!page.name.isEmpty())
        xml.writeAttribute(u"name"_s, page.name);
    // The sizes are written even when they equal the defaults, so the paper of a saved page does
    // not depend on what the defaults are later.
    xml.writeAttribute(u"width"_s, NumberText(page.paperWidth));
    xml.writeAttribute(u"height"_s, NumberText(page.paperHeight));
    if (page.landscape)
        xml.writeAttribute(u"orientation"_s, u"landscape"_s);
    WriteNumber(xml, u"marginLeft"_s, page.marginLeft, defaults.marginLeft);
    WriteNumber(xml, u"marginTop"_s, page.marginTop, defaults.marginTop);
    WriteNumber(xml, u"marginRight"_s, page.marginRight, defaults.marginRight);
    WriteNumber(xml, u"marginBottom"_s, page.marginBottom, defaults.marginBottom);
    WriteBool(xml, u"dotMatrix"_s, page.dotMatrix, false);
    for (const ReportBand& band : page.bands)
        WriteBand(xml, band);
    xml.writeEndElement();
}

} // namespace

// No ReadFailure leaves this function. The layout is assigned only once Read has returned, so
// after a failure the result holds an error and a line but no half-read layout.
LayoutResult LayoutFromXml(const QByteArray& bytes, LayoutReadMode mode)
{
    LayoutResult result;
    try {
        result.layout = LayoutReader(bytes, mode).Read();
    } catch (const ReadFailure& failure) {
        result.line = failure.line;
        // The message goes in last because it can quote text from the file: a "%1" in it would be
        // taken for a placeholder by a later arg call.
        result.error = u"Satır %1: %2"_s.arg(failure.line).arg(failure.message);
    }
    return result;
}

LayoutResult LayoutFromFile(const QString& path, LayoutReadMode mode)
{
    QFile file(path);
    // A failed open gives this one message whatever its cause, and no line number is set.
    if (!file.open(QIODevice::ReadOnly)) {
        LayoutResult result;
        result.error = u"%1 Dosyası Bulunamadı"_s.arg(path);
        return result;
    }
    LayoutResult result = LayoutFromXml(file.readAll(), mode);
    // Puts the path before the line, as in "path: Satır 12: message". Both texts go in with one
    // arg call, so a percent sign in the path is left alone.
    if (!result.Ok())
        result.error = u"%1: %2"_s.arg(path, result.error);
    return result;
}

QByteArray LayoutToXml(const ReportLayout& layout)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    // The indentation adds blank text between elements, which NextChild passes over when the
    // layout is read back.
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(2);
    xml.writeStartDocument();
    xml.writeStartElement(u"report"_s);
    xml.writeAttribute(u"version"_s, u"1"_s);
    if (!layout.Name().isEmpty())
        xml.writeAttribute(u"name"_s, layout.Name());
    for (const ReportVariable& v : layout.Variables()) {
        // An empty element takes the attributes written next and needs no matching end call,
        // unlike writeStartElement.
        xml.writeEmptyElement(u"variable"_s);
        xml.writeAttribute(u"name"_s, v.name);
        xml.writeAttribute(u"expression"_s, v.expression);
    }
    for (const DataSetDecl& d : layout.DataSets()) {
        if (d.sql.isEmpty()) {
            xml.writeEmptyElement(u"dataset"_s);
            xml.writeAttribute(u"name"_s, d.name);
        } else {
            xml.writeStartElement(u"dataset"_s);
            xml.writeAttribute(u"name"_s, d.name);
            xml.writeTextElement(u"sql"_s, d.sql);
            xml.writeEndElement();
        }
    }
    // Has to stay ahead of the pages: a memo naming a style that has not been read yet is refused.
    for (const ReportStyle& s : layout.Styles()) {
        const ReportStyle defaults;
        xml.writeEmptyElement(u"style"_s);
        xml.writeAttribute(u"name"_s, s.name);
        WriteFontAttributes(xml, s.font);
        WriteColor(xml, u"color"_s, s.color, defaults.color);
        WriteColor(xml, u"fill"_s, s.fill, defaults.fill);
        WriteFrame(xml, s.frame, s.frameWidth, s.frameColor);
    }
    for (const ReportPage& page : layout.Pages())
        WritePage(xml, page);
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

// Returns an empty text on success and the message otherwise.
QString LayoutToFile(const ReportLayout& layout, const QString& path)
{
    // QSaveFile writes to a temporary file and replaces the target on commit, so a failed save
    // leaves the previous layout in place.
    QSaveFile file(path);
    if (!OpenOwnerOnly(file, QIODevice::WriteOnly))
        return u"%1 yazılamadı: %2"_s.arg(path, file.errorString());
    file.write(LayoutToXml(layout));
    // Covers the write above as well: QSaveFile remembers a write error and then refuses to
    // commit.
    if (!file.commit())
        return u"%1 yazılamadı: %2"_s.arg(path, file.errorString());
    return {};
}

} // namespace report
