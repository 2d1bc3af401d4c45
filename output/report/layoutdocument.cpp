#include "layoutdocument.h"

#include "reportexpression.h"

#include <QColor>
#include <QLocale>
#include <QSet>
#include <QUndoCommand>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <iterator>
#include <optional>
#include <vector>

namespace report {

using namespace Qt::StringLiterals;

namespace {

enum class Section { Objects, Bands, Header };

// An object's place: page, band and position in the band, counted from 0.
struct ObjectEntry
{
    int page = 0;
    int band = 0;
    int index = 0;
    std::optional<ReportObject> before; // none: inserted
    std::optional<ReportObject> after;  // none: deleted
};

struct BandEntry
{
    int page = 0;
    int index = 0;
    std::optional<ReportBand> before;
    std::optional<ReportBand> after;
};

// What a change does to the layout outside its bands.
struct Header
{
    std::list<ReportVariable> variables;
    std::list<DataSetDecl> dataSets;
    std::vector<PageSettings> pages;
};

template <typename List>
auto At(List& list, int index)
{
    return std::next(list.begin(), index);
}

QString NumberText(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

const QStringList kHAligns{u"left"_s, u"center"_s, u"right"_s, u"justify"_s};
const QStringList kVAligns{u"top"_s, u"center"_s, u"bottom"_s};

std::optional<double> NumberOf(const QVariant& value)
{
    bool ok = false;
    const double number = value.typeId() == QMetaType::QString ? value.toString().trimmed().toDouble(&ok)
                                                               : value.toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    return number;
}

std::optional<QColor> ColorOf(const QVariant& value)
{
    if (value.typeId() == QMetaType::QColor)
        return value.value<QColor>();
    const QString text = value.toString().trimmed();
    if (text.isEmpty())
        return QColor();
    const QColor color = QColor::fromString(text);
    if (!color.isValid())
        return std::nullopt;
    return color;
}

int KindOrder(BandKind kind)
{
    switch (kind) {
    case BandKind::ReportTitle: return 0;
    case BandKind::PageHeader: return 1;
    case BandKind::ReportSummary: return 3;
    case BandKind::PageFooter: return 4;
    default: return 2;
    }
}

} // namespace

// One change of the document: objects, bands and the header before and after, and the
// selection each leaves.
class LayoutCommand : public QUndoCommand
{
public:
    LayoutCommand(LayoutDocument& document, const QString& text) : QUndoCommand(text), mDocument(document)
    {
        mSelectionBefore = document.mSelection;
        mSelectionAfter = document.mSelection;
    }

    std::vector<ObjectEntry> objects;
    std::vector<BandEntry> bands;
    std::optional<Header> headerBefore;
    std::optional<Header> headerAfter;
    QStringList mSelectionBefore;
    QStringList mSelectionAfter;
    bool mergeable = false;

    // A change of the variables, datasets or page settings.
    static void PushHeader(LayoutDocument& document, const QString& text, const std::function<void(Header&)>& change);

    void redo() override { Apply(true); }
    void undo() override { Apply(false); }
    int id() const override { return mergeable ? 1 : -1; }

    bool mergeWith(const QUndoCommand* other) override
    {
        const auto* next = static_cast<const LayoutCommand*>(other);
        if (!next->mergeable || next->objects.size() != objects.size())
            return false;
        for (size_t i = 0; i < objects.size(); ++i) {
            const ObjectEntry& a = objects[i];
            const ObjectEntry& b = next->objects[i];
            if (a.page != b.page || a.band != b.band || a.index != b.index)
                return false;
        }
        for (size_t i = 0; i < objects.size(); ++i)
            objects[i].after = next->objects[i].after;
        mSelectionAfter = next->mSelectionAfter;
        return true;
    }

private:
    void Apply(bool forward)
    {
        ReportLayout& layout = mDocument.mLayout;
        const auto step = [forward](const auto& entry) {
            return std::make_pair(forward ? entry.before.has_value() : entry.after.has_value(),
                                  forward ? entry.after : entry.before);
        };
        // Deletions are recorded from the back, so replaying in order and undoing in reverse
        // keeps every index right.
        const auto applyBands = [&](const BandEntry& entry) {
            auto& pageBands = At(layout.Pages(), entry.page)->bands;
            const auto [had, target] = step(entry);
            if (had && target) {
                ReportBand& band = *At(pageBands, entry.index);
                std::list<ReportObject> kept = std::move(band.objects);
                band = *target;
                band.objects = std::move(kept);
            } else if (target) {
                pageBands.insert(At(pageBands, entry.index), *target);
            } else if (had) {
                pageBands.erase(At(pageBands, entry.index));
            }
        };
        const auto applyObjects = [&](const ObjectEntry& entry) {
            auto& list = At(At(layout.Pages(), entry.page)->bands, entry.band)->objects;
            const auto [had, target] = step(entry);
            if (had && target)
                *At(list, entry.index) = *target;
            else if (target)
                list.insert(At(list, entry.index), *target);
            else if (had)
                list.erase(At(list, entry.index));
        };
        if (forward) {
            for (const BandEntry& entry : bands)
                applyBands(entry);
            for (const ObjectEntry& entry : objects)
                applyObjects(entry);
        } else {
            for (auto it = objects.rbegin(); it != objects.rend(); ++it)
                applyObjects(*it);
            for (auto it = bands.rbegin(); it != bands.rend(); ++it)
                applyBands(*it);
        }
        if (const std::optional<Header>& header = forward ? headerAfter : headerBefore) {
            layout.SetVariables(header->variables);
            layout.SetDataSets(header->dataSets);
            auto page = layout.Pages().begin();
            for (const PageSettings& settings : header->pages) {
                page->name = settings.name;
                page->paperWidth = settings.paperWidth;
                page->paperHeight = settings.paperHeight;
                page->landscape = settings.landscape;
                page->marginLeft = settings.marginLeft;
                page->marginTop = settings.marginTop;
                page->marginRight = settings.marginRight;
                page->marginBottom = settings.marginBottom;
                page->dotMatrix = settings.dotMatrix;
                ++page;
            }
        }
        mDocument.Applied(forward ? mSelectionAfter : mSelectionBefore);
    }

    LayoutDocument& mDocument;
};

namespace {

// Where each object of the layout sits, by name.
struct Place
{
    int page = 0;
    int band = 0;
    int index = 0;
    const ReportObject* object = nullptr;
};

std::vector<Place> PlacesOf(const ReportLayout& layout, const QStringList& list)
{
    const QSet<QString> names(list.begin(), list.end());
    std::vector<Place> places;
    int p = 0;
    for (const ReportPage& page : layout.Pages()) {
        int b = 0;
        for (const ReportBand& band : page.bands) {
            int i = 0;
            for (const ReportObject& object : band.objects) {
                if (!object.name.isEmpty() && names.contains(object.name))
                    places.push_back({p, b, i, &object});
                ++i;
            }
            ++b;
        }
        ++p;
    }
    return places;
}

Header HeaderOf(const ReportLayout& layout)
{
    Header header{layout.Variables(), layout.DataSets(), {}};
    for (const ReportPage& page : layout.Pages())
        header.pages.push_back(PageSettingsOf(page));
    return header;
}

} // namespace

void LayoutCommand::PushHeader(LayoutDocument& document, const QString& text,
                               const std::function<void(Header&)>& change)
{
    auto command = std::make_unique<LayoutCommand>(document, text);
    command->headerBefore = HeaderOf(document.mLayout);
    command->headerAfter = command->headerBefore;
    change(*command->headerAfter);
    document.mUndo.push(command.release());
}

bool LayoutDocument::Push(std::unique_ptr<LayoutCommand> command)
{
    if (command->objects.empty() && command->bands.empty())
        return false;
    mUndo.push(command.release());
    return true;
}

LayoutDocument::LayoutDocument(ReportLayout layout, QObject* parent) : QObject(parent), mLayout(std::move(layout))
{
    if (mLayout.Pages().empty())
        mLayout.AddPage();
    connect(&mUndo, &QUndoStack::cleanChanged, this, [this] { Q_EMIT Changed(); });
}

LayoutDocument::~LayoutDocument()
{
    // The commands refer to the document; they go before it does, telling no one.
    blockSignals(true);
    mUndo.blockSignals(true);
    mUndo.clear();
}

void LayoutDocument::SetGridSize(double size)
{
    if (size > 0)
        mGridSize = size;
}

double LayoutDocument::Snap(double value) const
{
    return mSnap ? std::round(value / mGridSize) * mGridSize : value;
}

void LayoutDocument::Select(const QStringList& names)
{
    // Large layouts select thousands at once: one pass over the layout, not one per name.
    QSet<QString> present;
    for (const ReportPage& page : mLayout.Pages()) {
        for (const ReportBand& band : page.bands) {
            present.insert(band.name);
            for (const ReportObject& object : band.objects)
                present.insert(object.name);
        }
    }
    QStringList known;
    QSet<QString> taken;
    for (const QString& name : names) {
        if (!name.isEmpty() && present.contains(name) && !taken.contains(name)) {
            known.append(name);
            taken.insert(name);
        }
    }
    if (known == mSelection)
        return;
    mSelection = known;
    Q_EMIT SelectionChanged();
}

void LayoutDocument::ToggleSelected(const QString& name)
{
    QStringList names = mSelection;
    // A band is selected alone.
    if (Band(name) || std::any_of(names.begin(), names.end(), [this](const QString& n) { return Band(n); }))
        names.clear();
    if (!names.removeOne(name))
        names.append(name);
    Select(names);
}

bool LayoutDocument::IsSelected(const QString& name) const
{
    return mSelection.contains(name);
}

const ReportBand* LayoutDocument::CurrentBand() const
{
    if (mSelection.isEmpty())
        return nullptr;
    if (const ReportBand* band = Band(mSelection.first()))
        return band;
    return BandOf(mSelection.first());
}

const ReportObject* LayoutDocument::Object(const QString& name) const
{
    return name.isEmpty() ? nullptr : mLayout.FindObject(name);
}

const ReportBand* LayoutDocument::Band(const QString& name) const
{
    return name.isEmpty() ? nullptr : mLayout.FindBand(name);
}

const ReportBand* LayoutDocument::BandOf(const QString& objectName) const
{
    for (const ReportPage& page : mLayout.Pages()) {
        for (const ReportBand& band : page.bands) {
            for (const ReportObject& object : band.objects) {
                if (object.name == objectName)
                    return &band;
            }
        }
    }
    return nullptr;
}

void LayoutDocument::Applied(const QStringList& selection)
{
    mSelection.clear();
    Select(selection);
    Q_EMIT Changed();
    Q_EMIT SelectionChanged();
}

QString LayoutDocument::InsertObject(ObjectKind kind, const QString& bandName, const QRectF& rect,
                                     const QString& text)
{
    if (kind == ObjectKind::Unknown)
        return {};
    int p = 0;
    for (const ReportPage& page : mLayout.Pages()) {
        int b = 0;
        for (const ReportBand& band : page.bands) {
            if (LayoutNameKey(band.name) == LayoutNameKey(bandName)) {
                ReportObject object;
                object.kind = kind;
                object.name = mLayout.UniqueName(ObjectKindName(kind));
                object.rect = kind == ObjectKind::Line
                                  ? QRectF(QPointF(Snap(rect.left()), Snap(rect.top())),
                                           QPointF(Snap(rect.right()), Snap(rect.bottom())))
                                  : QRectF(Snap(rect.x()), Snap(rect.y()), std::max(mGridSize, Snap(rect.width())),
                                           std::max(mGridSize, Snap(rect.height())));
                object.text = text;
                auto command = std::make_unique<LayoutCommand>(*this, tr("Ekle %1").arg(object.name));
                command->objects.push_back(ObjectEntry{p, b, int(band.objects.size()), std::nullopt, object});
                command->mSelectionAfter = {object.name};
                mUndo.push(command.release());
                return object.name;
            }
            ++b;
        }
        ++p;
    }
    return {};
}

QString LayoutDocument::InsertBand(BandKind kind, double height)
{
    int p = 0;
    int index = -1;
    const ReportBand* current = CurrentBand();
    auto page = mLayout.Pages().begin();
    for (auto it = mLayout.Pages().begin(); it != mLayout.Pages().end() && current; ++it) {
        int b = 0;
        for (const ReportBand& band : it->bands) {
            if (&band == current) {
                page = it;
                p = int(std::distance(mLayout.Pages().begin(), it));
                index = b + 1;
            }
            ++b;
        }
    }
    if (index < 0) {
        // After the last band that prints before this kind.
        index = 0;
        int b = 0;
        for (const ReportBand& band : page->bands) {
            ++b;
            if (KindOrder(band.kind) <= KindOrder(kind))
                index = b;
        }
    }
    ReportBand band;
    band.kind = kind;
    band.height = std::max(0.0, height);
    band.name = mLayout.UniqueName(BandKindName(kind));
    auto command = std::make_unique<LayoutCommand>(*this, tr("Ekle %1").arg(band.name));
    command->bands.push_back(BandEntry{p, index, std::nullopt, band});
    command->mSelectionAfter = {band.name};
    mUndo.push(command.release());
    return band.name;
}

void LayoutDocument::ChangeSelectedRects(const QString& title, const std::function<void(QRectF&)>& change, bool merge)
{
    auto command = std::make_unique<LayoutCommand>(*this, title);
    command->mergeable = merge;
    for (const Place& place : PlacesOf(mLayout, mSelection)) {
        ReportObject changed = *place.object;
        change(changed.rect);
        if (changed.rect != place.object->rect)
            command->objects.push_back(ObjectEntry{place.page, place.band, place.index, *place.object, changed});
    }
    Push(std::move(command));
}

void LayoutDocument::MoveSelection(const QPointF& delta, bool merge)
{
    ChangeSelectedRects(tr("Taşı"), [this, delta](QRectF& r) {
        const QPointF from = r.topLeft() + delta;
        r.moveTopLeft(QPointF(Snap(from.x()), Snap(from.y())));
    }, merge);
}

void LayoutDocument::ResizeObject(const QString& name, const QRectF& rect)
{
    const std::vector<Place> places = PlacesOf(mLayout, {name});
    if (places.empty())
        return;
    const Place& place = places.front();
    ReportObject resized = *place.object;
    if (resized.kind == ObjectKind::Line) {
        resized.rect = QRectF(QPointF(Snap(rect.left()), Snap(rect.top())), QPointF(Snap(rect.right()), Snap(rect.bottom())));
    } else {
        const QRectF r = rect.normalized();
        resized.rect = QRectF(Snap(r.x()), Snap(r.y()), std::max(1.0, Snap(r.width())), std::max(1.0, Snap(r.height())));
    }
    if (resized.rect == place.object->rect)
        return;
    auto command = std::make_unique<LayoutCommand>(*this, tr("Boyutlandır %1").arg(name));
    command->objects.push_back(ObjectEntry{place.page, place.band, place.index, *place.object, resized});
    command->mSelectionAfter = mSelection.contains(name) ? mSelection : QStringList{name};
    mUndo.push(command.release());
}

void LayoutDocument::AlignSelection(AlignMode mode)
{
    const ReportObject* anchor = mSelection.isEmpty() ? nullptr : Object(mSelection.first());
    if (!anchor)
        return;
    const QRectF a = anchor->rect;
    ChangeSelectedRects(tr("Hizala"), [mode, a](QRectF& r) {
        switch (mode) {
        case AlignMode::Left: r.moveLeft(a.left()); break;
        case AlignMode::Right: r.moveRight(a.right()); break;
        case AlignMode::Top: r.moveTop(a.top()); break;
        case AlignMode::Bottom: r.moveBottom(a.bottom()); break;
        case AlignMode::HorizontalCenter: r.moveLeft(a.center().x() - r.width() / 2); break;
        case AlignMode::VerticalCenter: r.moveTop(a.center().y() - r.height() / 2); break;
        case AlignMode::SameWidth: r.setWidth(a.width()); break;
        case AlignMode::SameHeight: r.setHeight(a.height()); break;
        }
    });
}

void LayoutDocument::SnapSelection()
{
    // Snaps even while snapping is switched off for dragging.
    const auto snap = [this](double value) { return std::round(value / mGridSize) * mGridSize; };
    ChangeSelectedRects(tr("Izgaraya Hizala"), [snap](QRectF& r) {
        r = QRectF(QPointF(snap(r.left()), snap(r.top())), QPointF(snap(r.right()), snap(r.bottom())));
    });
}

void LayoutDocument::DeleteSelection()
{
    auto command = std::make_unique<LayoutCommand>(*this, tr("Sil"));
    command->mSelectionAfter.clear();
    std::vector<Place> places = PlacesOf(mLayout, mSelection);
    std::reverse(places.begin(), places.end());
    for (const Place& place : places)
        command->objects.push_back(ObjectEntry{place.page, place.band, place.index, *place.object, std::nullopt});
    int p = 0;
    for (const ReportPage& page : mLayout.Pages()) {
        std::vector<BandEntry> removed;
        int b = 0;
        for (const ReportBand& band : page.bands) {
            if (mSelection.contains(band.name))
                removed.insert(removed.begin(), BandEntry{p, b, band, std::nullopt});
            ++b;
        }
        command->bands.insert(command->bands.end(), removed.begin(), removed.end());
        ++p;
    }
    Push(std::move(command));
}

bool LayoutDocument::SetObjectProperty(const QStringList& names, const QString& key, const QVariant& value)
{
    auto command = std::make_unique<LayoutCommand>(*this, tr("Özellik %1").arg(key));
    for (const Place& place : PlacesOf(mLayout, names)) {
        ReportObject changed = *place.object;
        if (!ObjectPropertyKeys(changed.kind).contains(key))
            continue;
        if (!ApplyObjectProperty(changed, key, value)) {
            return false;
        }
        if (key == u"name"_s) {
            if (names.size() != 1 || changed.name.isEmpty()
                || (changed.name != place.object->name && (Object(changed.name) || Band(changed.name)))) {
                return false;
            }
            command->mSelectionAfter.replaceInStrings(place.object->name, changed.name);
        }
        if (key == u"style"_s && !changed.style.isEmpty() && !mLayout.FindStyle(changed.style)) {
            return false;
        }
        command->objects.push_back(ObjectEntry{place.page, place.band, place.index, *place.object, changed});
    }
    return Push(std::move(command));
}

bool LayoutDocument::SetBandProperty(const QString& bandName, const QString& key, const QVariant& value)
{
    int p = 0;
    for (const ReportPage& page : mLayout.Pages()) {
        int b = 0;
        for (const ReportBand& band : page.bands) {
            if (band.name == bandName) {
                ReportBand changed = band;
                changed.objects.clear();
                if (!ApplyBandProperty(changed, key, value))
                    return false;
                if (key == u"name"_s && changed.name != band.name
                    && (changed.name.isEmpty() || Object(changed.name) || Band(changed.name)))
                    return false;
                ReportBand before = band;
                before.objects.clear();
                auto command = std::make_unique<LayoutCommand>(*this, tr("Özellik %1").arg(key));
                command->bands.push_back(BandEntry{p, b, before, changed});
                command->mSelectionAfter = {changed.name};
                mUndo.push(command.release());
                return true;
            }
            ++b;
        }
        ++p;
    }
    return false;
}

void LayoutDocument::SetPageSettings(int pageIndex, const PageSettings& settings)
{
    if (pageIndex < 0 || pageIndex >= int(mLayout.Pages().size()) || settings.paperWidth <= 0
        || settings.paperHeight <= 0)
        return;
    if (PageSettingsOf(*std::next(mLayout.Pages().begin(), pageIndex)) == settings)
        return;
    LayoutCommand::PushHeader(*this, tr("Sayfa Ayarları"),
                              [&](Header& header) { header.pages[size_t(pageIndex)] = settings; });
}

void LayoutDocument::SetVariables(const std::list<ReportVariable>& variables)
{
    LayoutCommand::PushHeader(*this, tr("Değişkenler"), [&](Header& header) { header.variables = variables; });
}

void LayoutDocument::SetDataSets(const std::list<DataSetDecl>& dataSets)
{
    LayoutCommand::PushHeader(*this, tr("Veri Kümeleri"), [&](Header& header) { header.dataSets = dataSets; });
}

QStringList ObjectPropertyKeys(ObjectKind kind)
{
    const QStringList common{u"name"_s, u"x"_s, u"y"_s, u"width"_s, u"height"_s, u"visible"_s, u"tag"_s};
    switch (kind) {
    case ObjectKind::Memo:
        return common + QStringList{u"text"_s,        u"style"_s,      u"font"_s,       u"size"_s,
                                    u"bold"_s,        u"italic"_s,     u"underline"_s,  u"color"_s,
                                    u"fill"_s,        u"frame"_s,      u"frameWidth"_s, u"frameColor"_s,
                                    u"align"_s,       u"valign"_s,     u"wordWrap"_s,   u"autoHeight"_s,
                                    u"hideZeros"_s,   u"format"_s,     u"highlight"_s,  u"highlightColor"_s,
                                    u"highlightFill"_s, u"highlightBold"_s};
    case ObjectKind::Line: return common + QStringList{u"lineWidth"_s, u"lineColor"_s};
    case ObjectKind::Picture: return common + QStringList{u"file"_s, u"stretch"_s, u"keepAspect"_s};
    case ObjectKind::Unknown: return {};
    }
    return {};
}

QVariant ObjectProperty(const ReportObject& o, const QString& key)
{
    if (key == u"name"_s) return o.name;
    if (key == u"x"_s) return o.rect.x();
    if (key == u"y"_s) return o.rect.y();
    if (key == u"width"_s) return o.rect.width();
    if (key == u"height"_s) return o.rect.height();
    if (key == u"visible"_s) return o.visible;
    if (key == u"tag"_s) return o.tag;
    if (key == u"text"_s) return o.text;
    if (key == u"style"_s) return o.style;
    if (key == u"font"_s) return o.font.family;
    if (key == u"size"_s) return o.font.pointSize;
    if (key == u"bold"_s) return o.font.bold;
    if (key == u"italic"_s) return o.font.italic;
    if (key == u"underline"_s) return o.font.underline;
    if (key == u"color"_s) return o.color;
    if (key == u"fill"_s) return o.fill;
    if (key == u"frame"_s) return FrameSidesText(o.frame);
    if (key == u"frameWidth"_s) return o.frameWidth;
    if (key == u"frameColor"_s) return o.frameColor;
    if (key == u"align"_s) return kHAligns.value(int(o.hAlign));
    if (key == u"valign"_s) return kVAligns.value(int(o.vAlign));
    if (key == u"wordWrap"_s) return o.wordWrap;
    if (key == u"autoHeight"_s) return o.autoHeight;
    if (key == u"hideZeros"_s) return o.hideZeros;
    if (key == u"format"_s) return o.displayFormat;
    if (key == u"highlight"_s) return o.highlight.condition;
    if (key == u"highlightColor"_s) return o.highlight.color;
    if (key == u"highlightFill"_s) return o.highlight.fill;
    if (key == u"highlightBold"_s) return o.highlight.bold;
    if (key == u"lineWidth"_s) return o.frameWidth;
    if (key == u"lineColor"_s) return o.frameColor;
    if (key == u"file"_s) return o.pictureFile;
    if (key == u"stretch"_s) return o.stretch;
    if (key == u"keepAspect"_s) return o.keepAspect;
    return {};
}

bool ApplyObjectProperty(ReportObject& o, const QString& key, const QVariant& value)
{
    const auto number = [&](auto apply) {
        const std::optional<double> n = NumberOf(value);
        if (!n)
            return false;
        return apply(*n);
    };
    const auto color = [&](QColor& target) {
        const std::optional<QColor> c = ColorOf(value);
        if (!c)
            return false;
        target = *c;
        return true;
    };
    const auto text = [&](QString& target) {
        target = value.toString();
        return true;
    };
    const auto flag = [&](bool& target) {
        target = value.toBool();
        return true;
    };
    if (key == u"name"_s) {
        o.name = value.toString().trimmed();
        return !o.name.isEmpty();
    }
    if (key == u"x"_s) return number([&](double n) { o.rect.moveLeft(n); return true; });
    if (key == u"y"_s) return number([&](double n) { o.rect.moveTop(n); return true; });
    if (key == u"width"_s)
        return number([&](double n) { o.rect.setWidth(n); return o.kind == ObjectKind::Line || n >= 0; });
    if (key == u"height"_s)
        return number([&](double n) { o.rect.setHeight(n); return o.kind == ObjectKind::Line || n >= 0; });
    if (key == u"visible"_s) return flag(o.visible);
    if (key == u"tag"_s) return text(o.tag);
    if (key == u"text"_s) return text(o.text);
    if (key == u"style"_s) return text(o.style);
    if (key == u"font"_s) return text(o.font.family);
    if (key == u"size"_s) return number([&](double n) { o.font.pointSize = n; return n > 0; });
    if (key == u"bold"_s) return flag(o.font.bold);
    if (key == u"italic"_s) return flag(o.font.italic);
    if (key == u"underline"_s) return flag(o.font.underline);
    if (key == u"color"_s) return color(o.color);
    if (key == u"fill"_s) return color(o.fill);
    if (key == u"frame"_s) {
        const std::optional<unsigned> frame = FrameSidesFromText(value.toString());
        if (frame)
            o.frame = *frame;
        return frame.has_value();
    }
    if (key == u"frameWidth"_s || key == u"lineWidth"_s)
        return number([&](double n) { o.frameWidth = n; return n >= 0; });
    if (key == u"frameColor"_s || key == u"lineColor"_s) return color(o.frameColor);
    if (key == u"align"_s) {
        const qsizetype i = kHAligns.indexOf(value.toString());
        if (i >= 0)
            o.hAlign = HAlign(i);
        return i >= 0;
    }
    if (key == u"valign"_s) {
        const qsizetype i = kVAligns.indexOf(value.toString());
        if (i >= 0)
            o.vAlign = VAlign(i);
        return i >= 0;
    }
    if (key == u"wordWrap"_s) return flag(o.wordWrap);
    if (key == u"autoHeight"_s) return flag(o.autoHeight);
    if (key == u"hideZeros"_s) return flag(o.hideZeros);
    if (key == u"format"_s) return text(o.displayFormat);
    if (key == u"highlight"_s) return text(o.highlight.condition);
    if (key == u"highlightColor"_s) return color(o.highlight.color);
    if (key == u"highlightFill"_s) return color(o.highlight.fill);
    if (key == u"highlightBold"_s) return flag(o.highlight.bold);
    if (key == u"file"_s) return text(o.pictureFile);
    if (key == u"stretch"_s) return flag(o.stretch);
    if (key == u"keepAspect"_s) return flag(o.keepAspect);
    return false;
}

QStringList BandPropertyKeys()
{
    return {u"name"_s,    u"kind"_s,    u"height"_s,       u"dataset"_s,         u"condition"_s,
            u"stretch"_s, u"visible"_s, u"startNewPage"_s, u"printOnFirstPage"_s};
}

QVariant BandProperty(const ReportBand& band, const QString& key)
{
    if (key == u"name"_s) return band.name;
    if (key == u"kind"_s) return BandKindName(band.kind);
    if (key == u"height"_s) return band.height;
    if (key == u"dataset"_s) return band.dataSet;
    if (key == u"condition"_s) return band.condition;
    if (key == u"stretch"_s) return band.stretch;
    if (key == u"visible"_s) return band.visible;
    if (key == u"startNewPage"_s) return band.startNewPage;
    if (key == u"printOnFirstPage"_s) return band.printOnFirstPage;
    return {};
}

bool ApplyBandProperty(ReportBand& band, const QString& key, const QVariant& value)
{
    if (key == u"name"_s) {
        band.name = value.toString().trimmed();
        return !band.name.isEmpty();
    }
    if (key == u"kind"_s) {
        const std::optional<BandKind> kind = BandKindFromName(value.toString());
        if (kind)
            band.kind = *kind;
        return kind.has_value();
    }
    if (key == u"height"_s) {
        const std::optional<double> n = NumberOf(value);
        if (!n || *n < 0)
            return false;
        band.height = *n;
        return true;
    }
    if (key == u"dataset"_s) {
        band.dataSet = value.toString().trimmed();
        return true;
    }
    if (key == u"condition"_s) {
        band.condition = value.toString();
        return true;
    }
    bool* flag = key == u"stretch"_s            ? &band.stretch
                 : key == u"visible"_s          ? &band.visible
                 : key == u"startNewPage"_s     ? &band.startNewPage
                 : key == u"printOnFirstPage"_s ? &band.printOnFirstPage
                                                : nullptr;
    if (!flag)
        return false;
    *flag = value.toBool();
    return true;
}

PageSettings PageSettingsOf(const ReportPage& page)
{
    return {page.name,       page.paperWidth, page.paperHeight,  page.landscape, page.marginLeft,
            page.marginTop, page.marginRight, page.marginBottom, page.dotMatrix};
}

QString ExpressionProblem(const ReportObject& object)
{
    if (object.kind != ObjectKind::Memo)
        return {};
    try {
        ParseMemoText(object.text);
        if (!object.highlight.condition.trimmed().isEmpty())
            Expression::Parse(object.highlight.condition);
    } catch (const ExpressionError& error) {
        return error.Message();
    }
    return {};
}

QString DumpLayout(const ReportLayout& layout)
{
    QStringList lines;
    for (const ReportVariable& v : layout.Variables())
        lines << u"variable %1 = %2"_s.arg(v.name, v.expression);
    for (const DataSetDecl& d : layout.DataSets())
        lines << (d.sql.isEmpty() ? u"dataset %1"_s.arg(d.name) : u"dataset %1: %2"_s.arg(d.name, d.sql));
    for (const ReportPage& page : layout.Pages()) {
        lines << u"page %1 %2x%3%4 margins %5 %6 %7 %8"_s.arg(page.name, NumberText(page.paperWidth),
                                                              NumberText(page.paperHeight),
                                                              page.landscape ? u" landscape"_s : QString(),
                                                              NumberText(page.marginLeft), NumberText(page.marginTop),
                                                              NumberText(page.marginRight),
                                                              NumberText(page.marginBottom));
        for (const ReportBand& band : page.bands) {
            QString line = u"band %1 %2 h=%3"_s.arg(BandKindName(band.kind), band.name, NumberText(band.height));
            if (!band.dataSet.isEmpty())
                line += u" dataset="_s + band.dataSet;
            if (!band.condition.isEmpty())
                line += u" condition="_s + band.condition;
            lines << line;
            for (const ReportObject& o : band.objects) {
                const QString kind =
                    o.kind == ObjectKind::Unknown ? u"unknown:"_s + (o.kept ? o.kept->name : QString())
                                                  : ObjectKindName(o.kind).toLower();
                QString object = u"  %1 %2 %3 %4 %5 %6"_s.arg(kind, o.name, NumberText(o.rect.x()),
                                                                NumberText(o.rect.y()), NumberText(o.rect.width()),
                                                                NumberText(o.rect.height()));
                if (!o.visible)
                    object += u" hidden"_s;
                if (!o.text.isEmpty())
                    object += u" \""_s + QString(o.text).replace(u'\n', u"\\n"_s) + u'"';
                lines << object;
            }
        }
    }
    return lines.join(u'\n');
}

} // namespace report
