#include "reportlayout.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <utility>

namespace report {

namespace {

bool SameName(const QString& a, const QString& b)
{
    return a.size() == b.size() && LayoutNameKey(a) == LayoutNameKey(b);
}

constexpr std::array<std::pair<BandKind, const char16_t*>, 10> kBandKinds{{
    {BandKind::ReportTitle, u"ReportTitle"},
    {BandKind::ReportSummary, u"ReportSummary"},
    {BandKind::PageHeader, u"PageHeader"},
    {BandKind::PageFooter, u"PageFooter"},
    {BandKind::Header, u"Header"},
    {BandKind::Footer, u"Footer"},
    {BandKind::MasterData, u"MasterData"},
    {BandKind::DetailData, u"DetailData"},
    {BandKind::GroupHeader, u"GroupHeader"},
    {BandKind::GroupFooter, u"GroupFooter"},
}};

constexpr std::array<std::pair<ObjectKind, const char16_t*>, 3> kObjectKinds{{
    {ObjectKind::Memo, u"Memo"},
    {ObjectKind::Line, u"Line"},
    {ObjectKind::Picture, u"Picture"},
}};

constexpr std::array<std::pair<unsigned, const char16_t*>, 4> kFrameSides{{
    {FrameLeft, u"left"},
    {FrameTop, u"top"},
    {FrameRight, u"right"},
    {FrameBottom, u"bottom"},
}};

template <typename Layout, typename Visit>
auto* FindObjectIn(Layout& layout, const QString& name, bool firstPageOnly, Visit&& accept)
{
    using Object = std::remove_reference_t<decltype(layout.Pages().front().bands.front().objects.front())>;
    for (auto& page : layout.Pages()) {
        for (auto& band : page.bands) {
            for (auto& object : band.objects) {
                if (SameName(object.name, name) && accept(object))
                    return &object;
            }
        }
        if (firstPageOnly)
            break;
    }
    return static_cast<Object*>(nullptr);
}

} // namespace

QSizeF ReportPage::SizeUnits() const
{
    const QSizeF size(paperWidth * kUnitsPerMm, paperHeight * kUnitsPerMm);
    return landscape ? size.transposed() : size;
}

double ReportPage::PrintableWidth() const
{
    return SizeUnits().width() - (marginLeft + marginRight) * kUnitsPerMm;
}

bool ReportLayout::VariableExists(const QString& name) const
{
    return std::any_of(mVariables.begin(), mVariables.end(),
                       [&](const ReportVariable& v) { return SameName(v.name, name); });
}

QString ReportLayout::Variable(const QString& name) const
{
    for (const ReportVariable& v : mVariables) {
        if (SameName(v.name, name))
            return v.expression;
    }
    return {};
}

void ReportLayout::SetVariable(const QString& name, const QString& expression)
{
    for (ReportVariable& v : mVariables) {
        if (SameName(v.name, name)) {
            v.expression = expression;
            return;
        }
    }
    mVariables.push_back({name, expression});
}

bool ReportLayout::RemoveVariable(const QString& name)
{
    return std::erase_if(mVariables, [&](const ReportVariable& v) { return SameName(v.name, name); }) > 0;
}

const DataSetDecl* ReportLayout::FindDataSet(const QString& name) const
{
    for (const DataSetDecl& d : mDataSets) {
        if (SameName(d.name, name))
            return &d;
    }
    return nullptr;
}

void ReportLayout::DeclareDataSet(const QString& name, const QString& sql)
{
    for (DataSetDecl& d : mDataSets) {
        if (SameName(d.name, name)) {
            d.sql = sql;
            return;
        }
    }
    mDataSets.push_back({name, sql});
}

const ReportStyle* ReportLayout::FindStyle(const QString& name) const
{
    for (const ReportStyle& s : mStyles) {
        if (SameName(s.name, name))
            return &s;
    }
    return nullptr;
}

void ReportLayout::SetStyle(const ReportStyle& style)
{
    for (ReportStyle& s : mStyles) {
        if (SameName(s.name, style.name)) {
            s = style;
            return;
        }
    }
    mStyles.push_back(style);
}

ReportPage& ReportLayout::AddPage()
{
    ReportPage& page = mPages.emplace_back();
    page.name = QStringLiteral("Page%1").arg(mPages.size());
    return page;
}

ReportBand& ReportLayout::AddBand(ReportPage& page, BandKind kind, double height, const QString& name)
{
    ReportBand band;
    band.kind = kind;
    band.height = height;
    band.name = name.isEmpty() ? UniqueName(BandKindName(kind)) : name;
    return page.bands.emplace_back(std::move(band));
}

ReportObject& ReportLayout::AddMemo(ReportBand& band, const QRectF& rect, const QString& text, const QString& name)
{
    ReportObject memo;
    memo.kind = ObjectKind::Memo;
    memo.rect = rect;
    memo.text = text;
    memo.name = name.isEmpty() ? UniqueName(QStringLiteral("Memo")) : name;
    return band.objects.emplace_back(std::move(memo));
}

ReportObject& ReportLayout::AddLine(ReportBand& band, const QPointF& from, const QPointF& to, const QString& name)
{
    ReportObject line;
    line.kind = ObjectKind::Line;
    line.rect = QRectF(from, to);
    line.name = name.isEmpty() ? UniqueName(QStringLiteral("Line")) : name;
    return band.objects.emplace_back(std::move(line));
}

ReportObject& ReportLayout::AddPicture(ReportBand& band, const QRectF& rect, const QString& name)
{
    ReportObject picture;
    picture.kind = ObjectKind::Picture;
    picture.rect = rect;
    picture.name = name.isEmpty() ? UniqueName(QStringLiteral("Picture")) : name;
    return band.objects.emplace_back(std::move(picture));
}

bool ReportLayout::RemoveBand(const QString& name)
{
    for (ReportPage& page : mPages) {
        if (std::erase_if(page.bands, [&](const ReportBand& b) { return SameName(b.name, name); }) > 0)
            return true;
    }
    return false;
}

bool ReportLayout::SetGroupCondition(const QString& bandName, const QString& condition)
{
    ReportBand* band = FindBand(bandName);
    if (!band)
        return false;
    band->condition = condition;
    return true;
}

QString ReportLayout::UniqueName(const QString& base) const
{
    for (int n = 1;; ++n) {
        const QString candidate = base + QString::number(n);
        if (!FindBand(candidate) && !FindObject(candidate))
            return candidate;
    }
}

ReportBand* ReportLayout::FindBand(const QString& name)
{
    return const_cast<ReportBand*>(std::as_const(*this).FindBand(name));
}

const ReportBand* ReportLayout::FindBand(const QString& name) const
{
    for (const ReportPage& page : mPages) {
        for (const ReportBand& band : page.bands) {
            if (SameName(band.name, name))
                return &band;
        }
    }
    return nullptr;
}

ReportObject* ReportLayout::FindObject(const QString& name, bool firstPageOnly)
{
    return FindObjectIn(*this, name, firstPageOnly, [](const ReportObject&) { return true; });
}

const ReportObject* ReportLayout::FindObject(const QString& name, bool firstPageOnly) const
{
    return FindObjectIn(*this, name, firstPageOnly, [](const ReportObject&) { return true; });
}

bool ReportLayout::SetMemoText(const QString& name, const QString& text, bool firstPageOnly)
{
    ReportObject* memo = FindObjectIn(*this, name, firstPageOnly,
                                      [](const ReportObject& o) { return o.kind == ObjectKind::Memo; });
    if (!memo)
        return false;
    memo->text = text;
    return true;
}

bool ReportLayout::SetPicture(const QString& name, const QByteArray& imageBytes, bool firstPageOnly)
{
    ReportObject* picture = FindObjectIn(*this, name, firstPageOnly,
                                         [](const ReportObject& o) { return o.kind == ObjectKind::Picture; });
    if (!picture)
        return false;
    picture->pictureData = imageBytes;
    picture->pictureFile.clear();
    return true;
}

bool ReportLayout::SetPictureFile(const QString& name, const QString& file, bool firstPageOnly)
{
    ReportObject* picture = FindObjectIn(*this, name, firstPageOnly,
                                         [](const ReportObject& o) { return o.kind == ObjectKind::Picture; });
    if (!picture)
        return false;
    picture->pictureFile = file;
    picture->pictureData.clear();
    return true;
}

bool ReportLayout::SetVisible(const QString& name, bool visible, bool firstPageOnly)
{
    if (ReportObject* object = FindObject(name, firstPageOnly)) {
        object->visible = visible;
        return true;
    }
    int pageIndex = 0;
    for (ReportPage& page : mPages) {
        if (firstPageOnly && pageIndex++ > 0)
            break;
        for (ReportBand& band : page.bands) {
            if (SameName(band.name, name)) {
                band.visible = visible;
                return true;
            }
        }
    }
    return false;
}

QString LayoutNameKey(const QString& name)
{
    QString key = name;
    for (QChar& c : key) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
    }
    return key;
}

QString BandKindName(BandKind kind)
{
    for (const auto& [k, name] : kBandKinds) {
        if (k == kind)
            return QString::fromUtf16(name);
    }
    return {};
}

std::optional<BandKind> BandKindFromName(const QString& name)
{
    for (const auto& [k, text] : kBandKinds) {
        if (name == QStringView(text))
            return k;
    }
    return std::nullopt;
}

QString ObjectKindName(ObjectKind kind)
{
    for (const auto& [k, name] : kObjectKinds) {
        if (k == kind)
            return QString::fromUtf16(name);
    }
    return {};
}

std::optional<ObjectKind> ObjectKindFromName(const QString& name)
{
    for (const auto& [k, text] : kObjectKinds) {
        if (name == QStringView(text))
            return k;
    }
    return std::nullopt;
}

QString FrameSidesText(unsigned frame)
{
    if ((frame & FrameAll) == FrameAll)
        return QStringLiteral("all");
    QStringList sides;
    for (const auto& [side, name] : kFrameSides) {
        if (frame & side)
            sides << QString::fromUtf16(name);
    }
    return sides.join(u' ');
}

std::optional<unsigned> FrameSidesFromText(const QString& text)
{
    unsigned frame = FrameNone;
    for (const QString& word : text.split(u' ', Qt::SkipEmptyParts)) {
        if (word == QStringView(u"all")) {
            frame |= FrameAll;
            continue;
        }
        const auto side = std::find_if(kFrameSides.begin(), kFrameSides.end(),
                                       [&word](const auto& entry) { return word == QStringView(entry.second); });
        if (side == kFrameSides.end())
            return std::nullopt;
        frame |= side->first;
    }
    return frame;
}

} // namespace report
