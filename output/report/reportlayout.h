#pragma once

// A laid-out report's design: variables, the datasets it reads, styles, pages of bands and
// the objects on them. Read from and written to our XML format (layoutxml.h); the engine
// (reportengine.h) prepares pages from it. Positions and sizes are report units (pixels at
// 96 dpi), page sizes and margins millimetres.
#include "preparedreport.h"

#include <QByteArray>
#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <QXmlStreamAttributes>

#include <list>
#include <memory>
#include <optional>
#include <vector>

namespace report {

enum class BandKind {
    ReportTitle,   // once, at the start
    ReportSummary, // once, at the end
    PageHeader,    // top of every page
    PageFooter,    // bottom of every page
    Header,        // column header: once before each run of its master band
    Footer,        // once after each run of its master band
    MasterData,    // once per row of its dataset
    DetailData,    // once per row of its dataset that belongs to the current master row
    GroupHeader,   // when its condition's value changes (nested in design order)
    GroupFooter    // closes the group header at the same nesting level
};

// Unknown: an element of a kind this version does not know, kept only by a layout read for
// design (LayoutReadMode::KeepUnknown) so that saving writes it back; it never prints.
enum class ObjectKind { Memo, Line, Picture, Unknown };

// An XML element kept as it was read: its name, attributes in order and content.
struct KeptElement
{
    QString name;
    QXmlStreamAttributes attributes;
    QString text;                // character content before the children
    std::vector<KeptElement> children;
};

// A named look memos refer to; a memo's own font and colours apply when it names no style.
struct ReportStyle
{
    QString name;
    ItemFont font;
    QColor color = Qt::black;
    QColor fill;                 // invalid: transparent
    unsigned frame = FrameNone;
    double frameWidth = 1;
    QColor frameColor = Qt::black;
};

// When `condition` evaluates true for the band being printed, the memo takes these.
struct Highlight
{
    QString condition;           // empty: no highlight
    QColor color;                // invalid: unchanged
    QColor fill;                 // invalid: unchanged
    bool bold = false;
};

// One object on a band. Which members count depends on `kind`: a Line runs from the
// rect's top-left to its bottom-right and draws with frameWidth/frameColor; a Picture shows
// `pictureData` (image file bytes) or else the file `pictureFile`.
struct ReportObject
{
    ObjectKind kind = ObjectKind::Memo;
    QString name;
    bool visible = true;
    QString tag;
    QRectF rect;                 // relative to the band's top-left

    // Memo
    QString text;                // literal text with [expression] parts
    QString style;               // name of a ReportStyle; empty: the members below
    ItemFont font;
    QColor color = Qt::black;
    QColor fill;
    unsigned frame = FrameNone;
    double frameWidth = 1;
    QColor frameColor = Qt::black;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    bool wordWrap = true;
    bool autoHeight = false;     // grows with its text when the band stretches
    bool hideZeros = false;      // a value that is numerically zero shows as nothing
    QString displayFormat;       // a number or date picture for values of its expressions
    Highlight highlight;

    // Picture
    QString pictureFile;
    QByteArray pictureData;
    bool stretch = true;         // fill the rect; false: natural size from the top-left
    bool keepAspect = true;

    // Unknown: the element as read; shared, since it never changes.
    std::shared_ptr<const KeptElement> kept;
};

struct ReportBand
{
    BandKind kind = BandKind::MasterData;
    QString name;
    double height = 20;
    bool stretch = false;        // grows to its tallest auto-height memo
    bool visible = true;
    QString dataSet;             // MasterData / DetailData: the dataset's name
    QString condition;           // GroupHeader: the expression whose change starts a group
    bool startNewPage = false;   // begins on a fresh page (not before the first band of a page)
    bool printOnFirstPage = true;// PageHeader / PageFooter
    std::list<ReportObject> objects;
};

struct ReportPage
{
    QString name;
    double paperWidth = 210;     // millimetres, portrait
    double paperHeight = 297;
    bool landscape = false;
    double marginLeft = 10;
    double marginTop = 10;
    double marginRight = 10;
    double marginBottom = 10;
    bool dotMatrix = false;
    std::list<ReportBand> bands;

    // Page size in report units, orientation applied.
    QSizeF SizeUnits() const;
    // The printable area's width in report units.
    double PrintableWidth() const;
};

struct ReportVariable
{
    QString name;
    QString expression;          // the variable's value is this expression's value
};

// A dataset the layout reads. With `sql` empty the host must bind it; with `sql` set the
// engine runs it through the bindings' connection when the host binds nothing of that name.
struct DataSetDecl
{
    QString name;
    QString sql;
};

// The whole design. Pages, bands and objects are kept in lists, so a reference to one stays
// valid while others are added or removed. Names are matched by LayoutNameKey.
class ReportLayout
{
public:
    const QString& Name() const { return mName; }
    void SetName(const QString& name) { mName = name; }

    // Report variables.
    const std::list<ReportVariable>& Variables() const { return mVariables; }
    bool VariableExists(const QString& name) const;
    // The expression text; empty when there is no such variable.
    QString Variable(const QString& name) const;
    // Adds the variable or replaces its expression.
    void SetVariable(const QString& name, const QString& expression);
    bool RemoveVariable(const QString& name);
    void SetVariables(std::list<ReportVariable> variables) { mVariables = std::move(variables); }

    // Dataset declarations.
    const std::list<DataSetDecl>& DataSets() const { return mDataSets; }
    const DataSetDecl* FindDataSet(const QString& name) const;
    // Adds the name or replaces its query.
    void DeclareDataSet(const QString& name, const QString& sql = QString());
    void SetDataSets(std::list<DataSetDecl> dataSets) { mDataSets = std::move(dataSets); }

    // Styles.
    const std::list<ReportStyle>& Styles() const { return mStyles; }
    const ReportStyle* FindStyle(const QString& name) const;
    // Adds the style or replaces the one of the same name.
    void SetStyle(const ReportStyle& style);

    // Pages.
    std::list<ReportPage>& Pages() { return mPages; }
    const std::list<ReportPage>& Pages() const { return mPages; }
    // A new page named "Page<n>" (A4 portrait, 10 mm margins).
    ReportPage& AddPage();

    // Building. A band or object added without a name gets the first free "<Kind><n>"
    // ("MasterData1", "Memo1", "Line1", "Picture1") across the whole layout.
    ReportBand& AddBand(ReportPage& page, BandKind kind, double height, const QString& name = QString());
    ReportObject& AddMemo(ReportBand& band, const QRectF& rect, const QString& text,
                          const QString& name = QString());
    ReportObject& AddLine(ReportBand& band, const QPointF& from, const QPointF& to, const QString& name = QString());
    ReportObject& AddPicture(ReportBand& band, const QRectF& rect, const QString& name = QString());
    // False when no band has the name.
    bool RemoveBand(const QString& name);
    bool SetGroupCondition(const QString& bandName, const QString& condition);
    // The first free name "<base><n>", n from 1, among every band and object.
    QString UniqueName(const QString& base) const;

    // Finding. `firstPageOnly` looks only at the first page's bands.
    ReportBand* FindBand(const QString& name);
    const ReportBand* FindBand(const QString& name) const;
    ReportObject* FindObject(const QString& name, bool firstPageOnly = false);
    const ReportObject* FindObject(const QString& name, bool firstPageOnly = false) const;
    // The well-known objects the host fills; false when no such object (of the right kind).
    bool SetMemoText(const QString& name, const QString& text, bool firstPageOnly = false);
    bool SetPicture(const QString& name, const QByteArray& imageBytes, bool firstPageOnly = false);
    bool SetPictureFile(const QString& name, const QString& file, bool firstPageOnly = false);
    // A band or an object.
    bool SetVisible(const QString& name, bool visible, bool firstPageOnly = false);

private:
    QString mName;
    std::list<ReportVariable> mVariables;
    std::list<DataSetDecl> mDataSets;
    std::list<ReportStyle> mStyles;
    std::list<ReportPage> mPages;
};

// The key names of bands, objects, variables, styles and datasets compare by: a–z
// upper-cased, every other character as it is, so "masterdata1" finds "MasterData1" and a
// Turkish letter only itself.
QString LayoutNameKey(const QString& name);

// The kind's name as the XML writes it ("MasterData"), and back; nullopt for an unknown
// name (matched exactly). ObjectKindName(Unknown) is empty.
QString BandKindName(BandKind kind);
std::optional<BandKind> BandKindFromName(const QString& name);
QString ObjectKindName(ObjectKind kind);

// A frame as the XML writes it: "all", or the sides "left top right bottom" drawn; and back,
// nullopt for a word that is not a side.
QString FrameSidesText(unsigned frame);
std::optional<unsigned> FrameSidesFromText(const QString& text);
std::optional<ObjectKind> ObjectKindFromName(const QString& name);

} // namespace report
