#include "reportengine.h"

#include "displayformat.h"
#include "eabort.h"
#include "reportexpression.h"
#include "reportlayout.h"
#include "reportrender.h"
#include "tdataset.h"
#include "textutils.h"
#include "turkishtext.h"

#include <QFile>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <list>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace report {

namespace {

using namespace Qt::StringLiterals;

// Why a prepare stopped: a fault of the layout or its data, or the user's cancel.
struct PrepareFailure
{
    QString message;
    bool cancelled = false;
};

QString Folded(const QString& name)
{
    return LayoutNameKey(name);
}

// Names the engine itself answers ("FirmaUnvanı", "Page#") are matched the same way: a–z
// upper-cased only, so the dotless ı stays as it is.
QString UpperAscii(const QString& text)
{
    return LayoutNameKey(text);
}

bool IsNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

bool IsInteger(const QVariant& value)
{
    return IsNumber(value) && value.typeId() != QMetaType::Double && value.typeId() != QMetaType::Float;
}

// Dataset values in the types expressions know: integers as qint64, other numbers as double.
QVariant Normalised(const QVariant& value)
{
    if (value.isNull())
        return {};
    if (IsInteger(value))
        return QVariant(value.toLongLong());
    if (value.typeId() == QMetaType::Float)
        return QVariant(value.toDouble());
    return value;
}

bool Truth(const QVariant& value)
{
    if (value.isNull())
        return false;
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (IsNumber(value))
        return value.toDouble() != 0;
    if (value.typeId() == QMetaType::QString)
        return !value.toString().isEmpty();
    return value.isValid();
}

// A value as a key of the master–detail link and of group breaks: numbers of any type
// compare by value, text by the Turkish case rules.
QString KeyText(const QVariant& value)
{
    if (value.isNull())
        return u"\x01"_s;
    if (IsNumber(value))
        return QString::number(value.toDouble(), 'g', 17);
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().toString(Qt::ISODateWithMs);
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().toString(Qt::ISODate);
    return TurkishFold(value.toString());
}

// A dataset the engine reads: bound by the host or run from the layout's own query. The
// engine moves its own row number, never the dataset's cursor.
struct DataBinding
{
    QString name;
    TDataSet* dataSet = nullptr;          // null: bound to nothing, no rows
    std::unique_ptr<TDataSet> owned;      // a layout query
    bool openedHere = false;
    int row = -1;                          // -1: the dataset's own cursor row
    QHash<QString, TField*> fields;        // by folded name

    int RowCount() const { return dataSet && dataSet->Active() ? dataSet->RecordCount() : 0; }
    int CurrentRow() const { return row >= 0 ? row : (dataSet && dataSet->Active() ? dataSet->RecNo() - 1 : -1); }

    TField* Field(const QString& fieldName)
    {
        const QString key = Folded(fieldName);
        auto it = fields.constFind(key);
        if (it != fields.constEnd())
            return it.value();
        TField* field = dataSet ? dataSet->FindField(fieldName) : nullptr;
        fields.insert(key, field);
        return field;
    }
};

struct Accumulator
{
    const AggregateCall* call = nullptr;
    QString objectName;                    // for messages
    bool pageScope = false;                // shown on a page header or footer: the page's rows
    double sum = 0;
    qint64 count = 0;
    QVariant min;
    QVariant max;
    bool integral = true;

    void Reset()
    {
        sum = 0;
        count = 0;
        min = QVariant();
        max = QVariant();
        integral = true;
    }

    void Add(const QVariant& value)
    {
        if (call->kind == AggregateKind::Count) {
            ++count;
            return;
        }
        if (value.isNull())
            return;
        ++count;
        if (IsNumber(value)) {
            sum += value.toDouble();
            integral = integral && IsInteger(value);
        }
        if (min.isNull() || Compare(value, min) < 0)
            min = value;
        if (max.isNull() || Compare(value, max) > 0)
            max = value;
    }

    // Texts in the Turkish alphabet's order, numbers by value, dates by time.
    static int Compare(const QVariant& a, const QVariant& b)
    {
        if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString)
            return TurkishCompare(a.toString(), b.toString());
        if (IsNumber(a) && IsNumber(b))
            return a.toDouble() < b.toDouble() ? -1 : (a.toDouble() > b.toDouble() ? 1 : 0);
        const QPartialOrdering order = QVariant::compare(a, b);
        return order == QPartialOrdering::Less ? -1 : (order == QPartialOrdering::Greater ? 1 : 0);
    }

    QVariant Value() const
    {
        switch (call->kind) {
        case AggregateKind::Sum:
            return integral ? QVariant(qint64(std::llround(sum))) : QVariant(sum);
        case AggregateKind::Count:
            return QVariant(count);
        case AggregateKind::Avg:
            return count == 0 ? QVariant(0.0) : QVariant(sum / double(count));
        case AggregateKind::Min:
            return min;
        case AggregateKind::Max:
            return max;
        }
        return {};
    }
};

struct CompiledObject
{
    const ReportObject* object = nullptr;
    std::vector<MemoPart> parts;
    std::shared_ptr<const Expression> highlight;
    ItemFont font;
    QColor color;
    QColor fill;
    unsigned frame = FrameNone;
    double frameWidth = 1;
    QColor frameColor;
    QImage picture;
};

struct CompiledBand
{
    const ReportBand* band = nullptr;
    std::vector<CompiledObject> objects;
    std::shared_ptr<const Expression> condition;  // group headers
    DataBinding* data = nullptr;                  // data bands
    bool hasData = false;                          // data bands: a dataset is named
    int line = 0;                                  // Line# of the current run
    int runRows = 0;                               // rows of the current run
    std::vector<Accumulator*> feeds;               // data bands: fed with each row
    std::vector<Accumulator*> owned;               // aggregates shown on this band

    const QString& Name() const { return band->name; }
    bool Visible() const { return band->visible; }
};

// A data band with the bands that print around it.
struct DataRun
{
    CompiledBand* header = nullptr;
    std::vector<CompiledBand*> groupHeaders;
    std::vector<CompiledBand*> groupFooters;       // aligned with groupHeaders; null: none
    CompiledBand* data = nullptr;
    std::list<DataRun> details;
    CompiledBand* footer = nullptr;
    DataRun* master = nullptr;
};

struct CompiledPage
{
    const ReportPage* page = nullptr;
    std::vector<CompiledBand*> titles;
    std::vector<CompiledBand*> summaries;
    std::vector<CompiledBand*> pageHeaders;
    std::vector<CompiledBand*> pageFooters;
    std::list<DataRun> runs;
};

class Engine;

class EngineContext : public ExpressionContext
{
public:
    explicit EngineContext(Engine& engine) : mEngine(engine) {}
    QVariant FieldValue(const QString& dataSet, const QString& field) override;
    std::optional<QVariant> NameValue(const QString& name) override;
    std::optional<QVariant> PathValue(const QStringList& path) override;
    QVariant Aggregate(const AggregateCall& call) override;
    std::optional<QVariant> CallFunction(const QString& name, const QVariantList& arguments) override;

private:
    Engine& mEngine;
};

class Engine
{
public:
    Engine(const ReportLayout& layout, ReportBindings& bindings, PrepareResult& result)
        : mLayout(layout), mBindings(bindings), mResult(result), mContext(*this)
    {
        mNow = bindings.now.isValid() ? bindings.now : QDateTime::currentDateTime();
    }

    ~Engine()
    {
        for (auto& [key, binding] : mData) {
            if (binding->openedHere && binding->dataSet)
                binding->dataSet->Close();
        }
    }

    void Run()
    {
        Progress(ReportProgress::Stage::Start);
        Compile();
        mTwoPasses = UsesTotalPages();
        if (mTwoPasses) {
            Pass();
            mTotalPages = int(mResult.report.pages.size());
            mResult.report.pages.clear();
        }
        Pass();
        mTotalPages = int(mResult.report.pages.size());
        Progress(ReportProgress::Stage::Stop);
    }

    // Expression context answers.
    QVariant FieldValue(const QString& dataSet, const QString& field)
    {
        DataBinding* binding = FindData(dataSet);
        if (!binding)
            throw ExpressionError(u"Veri kümesi bulunamadı: %1"_s.arg(dataSet));
        if (!binding->dataSet)
            return {};
        TField* f = binding->Field(field);
        if (!f)
            throw ExpressionError(u"Alan bulunamadı: %1.\"%2\""_s.arg(dataSet, field));
        if (!binding->dataSet->Active())
            return {};
        return Normalised(binding->dataSet->ValueAt(binding->CurrentRow(), *f));
    }

    std::optional<QVariant> NameValue(const QString& name)
    {
        const QString upper = UpperAscii(name);
        if (upper == u"PAGE#"_s)
            return QVariant(qint64(mResult.report.pages.size()));
        if (upper == u"TOTALPAGES#"_s)
            return QVariant(qint64(mTotalPages));
        if (upper == u"LINE#"_s || upper == u"LINE"_s)
            return QVariant(qint64(mCurrentData ? mCurrentData->line : 0));
        if (upper == u"DATE"_s)
            return QVariant(mNow.date());
        if (upper == u"TIME"_s)
            return QVariant(mNow.time());
        if (upper == u"NOW"_s)
            return QVariant(mNow);
        if (mBindings.hostValue) {
            if (std::optional<QVariant> value = mBindings.hostValue(name))
                return Normalised(*value);
        }
        if (upper == u"USER"_s)
            return QVariant(mBindings.host.userCode);
        if (upper == u"REPORTFILTERTEXT"_s || upper == UpperAscii(u"FirmaUnvanı"_s))
            return QVariant(QString());
        if (std::optional<QVariant> value = VariableValue(name))
            return Normalised(*value);
        return std::nullopt;
    }

    std::optional<QVariant> PathValue(const QStringList& path)
    {
        if (path.size() == 3 && UpperAscii(path[1]) == u"DATASET"_s && UpperAscii(path[2]) == u"RECORDCOUNT"_s) {
            if (CompiledBand* band = FindBand(path[0]))
                return QVariant(qint64(band->hasData ? band->runRows : 1));
        }
        if (path.size() == 2 && UpperAscii(path[1]) == u"RECORDCOUNT"_s) {
            if (DataBinding* binding = FindData(path[0]))
                return QVariant(qint64(binding->RowCount()));
        }
        return std::nullopt;
    }

    QVariant Aggregate(const AggregateCall& call)
    {
        auto it = mAccumulators.find(&call);
        if (it == mAccumulators.end())
            throw ExpressionError(u"Toplam burada hesaplanamaz: %1"_s.arg(call.band));
        return it->second->Value();
    }

    std::optional<QVariant> CallFunction(const QString& name, const QVariantList& arguments)
    {
        if (mBindings.hostFunction) {
            if (std::optional<QVariant> value = mBindings.hostFunction(name, arguments))
                return Normalised(*value);
        }
        const QString upper = UpperAscii(name);
        const ReportHostValues& host = mBindings.host;
        auto noArguments = [&]() {
            if (!arguments.isEmpty())
                throw ExpressionError(u"%1 bağımsız değişken almaz"_s.arg(name));
        };
        if (upper == u"SETMAILEXPORTINFO"_s) {
            if (arguments.size() != 4)
                throw ExpressionError(u"SetMailExportInfo dört bağımsız değişken alır"_s);
            mResult.mail = {ValueText(arguments[0]), ValueText(arguments[1]), ValueText(arguments[2])};
            return QVariant(QString());
        }
        if (upper == u"YAZIYLA"_s) {
            if (arguments.size() != 1)
                throw ExpressionError(u"Yaziyla bir bağımsız değişken alır"_s);
            if (!arguments[0].isNull() && !IsNumber(arguments[0]))
                throw ExpressionError(u"Yaziyla bir sayı bekler"_s);
            return QVariant(AmountInWords(arguments[0].toDouble()));
        }
        if (upper == u"GETRECORDID"_s) {
            noArguments();
            return QVariant(host.recordId);
        }
        if (upper == u"AKTIFDONEMYIL"_s) {
            noArguments();
            return QVariant(qint64(host.periodYear));
        }
        if (upper == u"AKTIFDONEMAY"_s) {
            noArguments();
            return QVariant(qint64(host.periodMonth));
        }
        if (upper == u"AKTIFDONEMFIRMAID"_s) {
            noArguments();
            return QVariant(qint64(host.periodCompanyId));
        }
        if (upper == u"AKTIFUSERID"_s) {
            noArguments();
            return QVariant(host.userId);
        }
        if (upper == u"AKTIFSUBEID"_s) {
            noArguments();
            return QVariant(host.branchId);
        }
        return std::nullopt;
    }

private:
    // ---- compiling ---------------------------------------------------------------------

    void Compile()
    {
        BindData();
        mMasterFields = SplitFields(TextVariable(u"MFIELD"_s));
        mDetailFields = SplitFields(TextVariable(u"DFIELD"_s));
        for (const ReportPage& page : mLayout.Pages()) {
            CompiledPage& compiled = mPages.emplace_back();
            compiled.page = &page;
            for (const ReportBand& band : page.bands)
                mBands.push_back(CompileBand(band));
        }
        auto next = mBands.begin();
        for (CompiledPage& page : mPages) {
            std::vector<CompiledBand*> bands;
            for (size_t i = 0; i < page.page->bands.size(); ++i)
                bands.push_back((next++)->get());
            Structure(page, bands);
        }
        for (auto& band : mBands)
            RegisterAggregates(*band);
    }

    void BindData()
    {
        for (auto it = mBindings.dataSets.constBegin(); it != mBindings.dataSets.constEnd(); ++it) {
            auto binding = std::make_unique<DataBinding>();
            binding->name = it.key();
            binding->dataSet = it.value();
            mData[Folded(it.key())] = std::move(binding);
        }
        for (const DataSetDecl& decl : mLayout.DataSets()) {
            if (mData.count(Folded(decl.name)))
                continue;
            if (decl.sql.trimmed().isEmpty()) {
                // Declared for the program to fill and left unfilled (a bill printed without
                // its VAT breakdown): the layout's bands over it print nothing.
                auto binding = std::make_unique<DataBinding>();
                binding->name = decl.name;
                mData[Folded(decl.name)] = std::move(binding);
                continue;
            }
            if (!mBindings.connection)
                throw PrepareFailure{u"%1 veri kümesinin sorgusu çalıştırılamadı: bağlantı yok"_s.arg(decl.name)};
            auto binding = std::make_unique<DataBinding>();
            binding->name = decl.name;
            binding->owned = std::make_unique<TDataSet>(mBindings.connection);
            binding->owned->SetCommandText(decl.sql);
            binding->owned->SetReadOnly(true);
            try {
                binding->owned->Open();
            } catch (const ESystemError& e) {
                throw PrepareFailure{u"%1 veri kümesinin sorgusu çalıştırılamadı: %2"_s.arg(decl.name, e.Message())};
            }
            binding->dataSet = binding->owned.get();
            mData[Folded(decl.name)] = std::move(binding);
        }
    }

    std::unique_ptr<CompiledBand> CompileBand(const ReportBand& band)
    {
        auto compiled = std::make_unique<CompiledBand>();
        compiled->band = &band;
        if (band.kind == BandKind::GroupHeader) {
            if (band.condition.trimmed().isEmpty())
                throw PrepareFailure{u"%1: grup koşulu boş"_s.arg(band.name)};
            compiled->condition = ParseOrFail(band.name, band.condition);
        }
        // The host hides bands whose data it does not bind (SubeHeader, SubeMaster, …): a
        // hidden band needs neither its dataset nor sound objects.
        if (!band.visible)
            return compiled;
        const bool dataBand = band.kind == BandKind::MasterData || band.kind == BandKind::DetailData;
        if (dataBand && !band.dataSet.isEmpty()) {
            compiled->hasData = true;
            compiled->data = FindData(band.dataSet);
            if (!compiled->data)
                throw PrepareFailure{u"%1: %2 veri kümesi bağlanmamış"_s.arg(band.name, band.dataSet)};
            OpenIfClosed(*compiled->data);
        }
        for (const ReportObject& object : band.objects) {
            if (!object.visible)
                continue;
            compiled->objects.push_back(CompileObject(object));
        }
        return compiled;
    }

    CompiledObject CompileObject(const ReportObject& object)
    {
        CompiledObject compiled;
        compiled.object = &object;
        compiled.font = object.font;
        compiled.color = object.color;
        compiled.fill = object.fill;
        compiled.frame = object.frame;
        compiled.frameWidth = object.frameWidth;
        compiled.frameColor = object.frameColor;
        if (!object.style.isEmpty()) {
            const ReportStyle* style = mLayout.FindStyle(object.style);
            if (!style)
                throw PrepareFailure{u"%1: bilinmeyen stil %2"_s.arg(object.name, object.style)};
            compiled.font = style->font;
            compiled.color = style->color;
            compiled.fill = style->fill;
            compiled.frame = style->frame;
            compiled.frameWidth = style->frameWidth;
            compiled.frameColor = style->frameColor;
        }
        if (object.kind == ObjectKind::Memo) {
            try {
                compiled.parts = ParseMemoText(object.text);
            } catch (const ExpressionError& e) {
                throw PrepareFailure{u"%1: %2"_s.arg(object.name, e.Message())};
            }
            if (!object.highlight.condition.trimmed().isEmpty())
                compiled.highlight = ParseOrFail(object.name, object.highlight.condition);
        }
        if (object.kind == ObjectKind::Picture) {
            if (!object.pictureData.isEmpty()) {
                compiled.picture = QImage::fromData(object.pictureData);
                if (compiled.picture.isNull())
                    mResult.messages << u"%1: resim okunamadı"_s.arg(object.name);
            } else if (!object.pictureFile.isEmpty()) {
                compiled.picture = QImage(object.pictureFile);
                if (compiled.picture.isNull())
                    mResult.messages << u"%1: resim dosyası okunamadı: %2"_s.arg(object.name, object.pictureFile);
            }
        }
        return compiled;
    }

    std::shared_ptr<const Expression> ParseOrFail(const QString& owner, const QString& text)
    {
        try {
            return std::shared_ptr<const Expression>(Expression::Parse(text));
        } catch (const ExpressionError& e) {
            throw PrepareFailure{u"%1: %2"_s.arg(owner, e.Message())};
        }
    }

    // Bands print by kind; the design order ties the bands around data bands to them: a
    // column header and group headers to the next data band, group footers (innermost
    // first) to the master band before them, a footer to the data band before it (or that
    // band's master when the data band already has one), a detail band to the master
    // band before it.
    void Structure(CompiledPage& page, const std::vector<CompiledBand*>& bands)
    {
        CompiledBand* pendingHeader = nullptr;
        std::vector<CompiledBand*> pendingGroups;
        DataRun* master = nullptr;
        DataRun* lastData = nullptr;
        size_t footersTaken = 0;
        for (CompiledBand* band : bands) {
            switch (band->band->kind) {
            case BandKind::ReportTitle:
                page.titles.push_back(band);
                break;
            case BandKind::ReportSummary:
                page.summaries.push_back(band);
                break;
            case BandKind::PageHeader:
                page.pageHeaders.push_back(band);
                break;
            case BandKind::PageFooter:
                page.pageFooters.push_back(band);
                break;
            case BandKind::Header:
                if (pendingHeader)
                    throw PrepareFailure{u"%1: ardından veri bandı yok"_s.arg(pendingHeader->Name())};
                pendingHeader = band;
                break;
            case BandKind::GroupHeader:
                pendingGroups.push_back(band);
                break;
            case BandKind::MasterData: {
                DataRun& run = page.runs.emplace_back();
                run.header = std::exchange(pendingHeader, nullptr);
                run.groupHeaders = std::exchange(pendingGroups, {});
                run.groupFooters.assign(run.groupHeaders.size(), nullptr);
                run.data = band;
                master = &run;
                lastData = &run;
                footersTaken = 0;
                break;
            }
            case BandKind::DetailData: {
                if (!master)
                    throw PrepareFailure{u"%1: üstünde MasterData bandı yok"_s.arg(band->Name())};
                if (!pendingGroups.empty())
                    throw PrepareFailure{u"%1: grup yalnız MasterData bandında olur"_s.arg(pendingGroups.front()->Name())};
                DataRun& run = master->details.emplace_back();
                run.header = std::exchange(pendingHeader, nullptr);
                run.data = band;
                lastData = &run;
                break;
            }
            case BandKind::GroupFooter: {
                if (!master || footersTaken >= master->groupHeaders.size())
                    throw PrepareFailure{u"%1: eşleşen GroupHeader bandı yok"_s.arg(band->Name())};
                master->groupFooters[master->groupHeaders.size() - 1 - footersTaken++] = band;
                break;
            }
            case BandKind::Footer: {
                DataRun* owner = lastData;
                if (owner && owner->footer && owner != master)
                    owner = master;
                if (!owner || owner->footer)
                    throw PrepareFailure{u"%1: bağlı olduğu veri bandı yok"_s.arg(band->Name())};
                owner->footer = band;
                break;
            }
            }
        }
        if (pendingHeader)
            throw PrepareFailure{u"%1: ardından veri bandı yok"_s.arg(pendingHeader->Name())};
        if (!pendingGroups.empty())
            throw PrepareFailure{u"%1: ardından MasterData bandı yok"_s.arg(pendingGroups.front()->Name())};
        for (DataRun& run : page.runs) {
            for (DataRun& detail : run.details)
                detail.master = &run;
        }
    }

    void RegisterAggregates(CompiledBand& band)
    {
        for (CompiledObject& object : band.objects) {
            std::vector<const Expression*> expressions;
            for (const MemoPart& part : object.parts) {
                if (part.expression)
                    expressions.push_back(part.expression.get());
            }
            if (object.highlight)
                expressions.push_back(object.highlight.get());
            for (const Expression* expression : expressions) {
                for (const AggregateCall& call : expression->Aggregates())
                    AddAccumulator(band, object.object->name, call);
            }
        }
        if (band.condition) {
            for (const AggregateCall& call : band.condition->Aggregates())
                AddAccumulator(band, band.Name(), call);
        }
    }

    void AddAccumulator(CompiledBand& owner, const QString& objectName, const AggregateCall& call)
    {
        CompiledBand* source = FindBand(call.band);
        if (!source || (source->band->kind != BandKind::MasterData && source->band->kind != BandKind::DetailData))
            throw PrepareFailure{u"%1: toplamdaki %2 bir veri bandı değil"_s.arg(objectName, call.band)};
        auto accumulator = std::make_unique<Accumulator>();
        accumulator->call = &call;
        accumulator->objectName = objectName;
        accumulator->pageScope = owner.band->kind == BandKind::PageHeader || owner.band->kind == BandKind::PageFooter;
        source->feeds.push_back(accumulator.get());
        owner.owned.push_back(accumulator.get());
        mAccumulators[&call] = std::move(accumulator);
    }

    // ---- preparing ---------------------------------------------------------------------

    void Pass()
    {
        for (auto& [call, accumulator] : mAccumulators)
            accumulator->Reset();
        mRows = 0;
        for (CompiledPage& page : mPages) {
            mPage = &page;
            mPageIndexInDesign = 0;
            NewPage();
            for (CompiledBand* title : page.titles)
                PlaceBand(*title);
            PlacePageHeaders();
            for (DataRun& run : page.runs)
                PrintRun(run, nullptr);
            for (CompiledBand* summary : page.summaries)
                PlaceBand(*summary);
            FinishPage();
        }
    }

    void NewPage()
    {
        const ReportPage& design = *mPage->page;
        ++mPageIndexInDesign;
        PreparedPage& page = mResult.report.pages.emplace_back();
        page.size = design.SizeUnits();
        page.marginLeft = design.marginLeft;
        page.marginTop = design.marginTop;
        page.marginRight = design.marginRight;
        page.marginBottom = design.marginBottom;
        page.landscape = design.landscape;
        page.dotMatrix = design.dotMatrix;
        mLeft = design.marginLeft * kUnitsPerMm;
        mTop = design.marginTop * kUnitsPerMm;
        mY = mTop;
        mBottom = page.size.height() - design.marginBottom * kUnitsPerMm;
        mFooterRoom = 0;
        for (CompiledBand* footer : mPage->pageFooters) {
            if (PrintsOnThisPage(*footer))
                mFooterRoom += footer->band->height;
        }
        mContentStart = mY;
        for (auto& band : mBands) {
            if (band->band->kind == BandKind::PageHeader || band->band->kind == BandKind::PageFooter) {
                for (Accumulator* a : band->owned)
                    a->Reset();
            }
        }
        Progress(ReportProgress::Stage::Progress);
    }

    bool PrintsOnThisPage(const CompiledBand& band) const
    {
        return band.Visible() && (mPageIndexInDesign > 1 || band.band->printOnFirstPage);
    }

    void PlacePageHeaders()
    {
        for (CompiledBand* header : mPage->pageHeaders) {
            if (PrintsOnThisPage(*header))
                Emit(*header, Measure(*header));
        }
        mContentStart = mY;
    }

    void FinishPage()
    {
        double y = mBottom - mFooterRoom;
        for (CompiledBand* footer : mPage->pageFooters) {
            if (!PrintsOnThisPage(*footer))
                continue;
            mY = y;
            BandOutput output = Measure(*footer);
            // The room was kept for the design height.
            output.height = footer->band->height;
            Emit(*footer, output);
            y += footer->band->height;
        }
    }

    void BreakPage()
    {
        FinishPage();
        NewPage();
        PlacePageHeaders();
    }

    // Places a band at the cursor, on a new page when it does not fit on this one.
    void PlaceBand(CompiledBand& band)
    {
        if (!band.Visible())
            return;
        BandOutput output = Measure(band);
        const bool pageHasContent = mY > mContentStart;
        if (pageHasContent && (band.band->startNewPage || mY + output.height > mBottom - mFooterRoom)) {
            BreakPage();
            // Page# is the new page's now.
            output = Measure(band);
        }
        Emit(band, output);
    }

    void PrintRun(DataRun& run, DataRun* master)
    {
        CompiledBand& data = *run.data;
        if (!data.Visible())
            return;
        const std::vector<int> rows = RunRows(run, master);
        data.runRows = int(rows.size());
        data.line = 0;
        ResetOwned(run.header);
        ResetOwned(run.footer);
        ResetOwned(&data);
        CompiledBand* previousData = std::exchange(mCurrentData, &data);
        // A run without rows prints neither its column header nor its footer.
        if (run.header && !rows.empty())
            PlaceBand(*run.header);
        std::vector<QString> groupKeys(run.groupHeaders.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            CheckCancel();
            SetRow(data, rows[i]);
            if (!run.groupHeaders.empty()) {
                std::vector<QString> keys;
                for (CompiledBand* group : run.groupHeaders)
                    keys.push_back(KeyText(Evaluate(*group->condition, group->Name())));
                size_t changed = keys.size();
                if (i == 0) {
                    changed = 0;
                } else {
                    for (size_t level = 0; level < keys.size(); ++level) {
                        if (keys[level] != groupKeys[level]) {
                            changed = level;
                            break;
                        }
                    }
                }
                if (i > 0 && changed < keys.size()) {
                    SetRow(data, rows[i - 1]);
                    CloseGroups(run, changed);
                    SetRow(data, rows[i]);
                }
                for (size_t level = changed; level < keys.size(); ++level) {
                    ResetOwned(run.groupFooters[level]);
                    ResetOwned(run.groupHeaders[level]);
                    PlaceBand(*run.groupHeaders[level]);
                }
                groupKeys = keys;
            }
            data.line = int(i) + 1;
            Feed(data, false);
            PlaceBand(data);
            // A page's totals take the row once it is on its page.
            Feed(data, true);
            ++mRows;
            if (mRows % 200 == 0)
                Progress(ReportProgress::Stage::Progress);
            for (DataRun& detail : run.details)
                PrintRun(detail, &run);
            mCurrentData = &data;
        }
        if (!rows.empty()) {
            CloseGroups(run, 0);
            if (run.footer)
                PlaceBand(*run.footer);
        }
        mCurrentData = previousData;
        if (data.data)
            data.data->row = -1;
    }

    void CloseGroups(DataRun& run, size_t fromLevel)
    {
        for (size_t level = run.groupHeaders.size(); level-- > fromLevel;) {
            if (run.groupFooters[level])
                PlaceBand(*run.groupFooters[level]);
        }
    }

    void ResetOwned(CompiledBand* band)
    {
        if (!band)
            return;
        for (Accumulator* a : band->owned)
            a->Reset();
    }

    void SetRow(CompiledBand& band, int row)
    {
        if (band.data)
            band.data->row = row;
    }

    void Feed(CompiledBand& data, bool pageScope)
    {
        for (Accumulator* a : data.feeds) {
            if (a->pageScope != pageScope)
                continue;
            QVariant value;
            if (a->call->argument) {
                try {
                    value = a->call->argument->Evaluate(mContext);
                } catch (const ExpressionError& e) {
                    throw PrepareFailure{u"%1: %2"_s.arg(a->objectName, e.Message())};
                }
            }
            a->Add(Normalised(value));
        }
    }

    // The rows a data band prints in this run: every row of its dataset, or for a detail
    // band the rows whose DFIELD values equal the master row's MFIELD values.
    std::vector<int> RunRows(DataRun& run, DataRun* master)
    {
        CompiledBand& data = *run.data;
        std::vector<int> rows;
        if (!data.hasData) {
            rows.push_back(-1);
            return rows;
        }
        const int count = data.data->RowCount();
        if (!master || !master->data->data || !LinkDefined(data)) {
            rows.resize(size_t(count));
            for (int i = 0; i < count; ++i)
                rows[size_t(i)] = i;
            return rows;
        }
        const DetailIndex& index = IndexOf(data);
        DataBinding& masterData = *master->data->data;
        QStringList key;
        for (const QString& field : mMasterFields)
            key << KeyText(FieldOf(masterData, field, master->data->Name()));
        auto it = index.find(key.join(u'\x1f'));
        if (it != index.end())
            rows = it->second;
        return rows;
    }

    using DetailIndex = std::unordered_map<QString, std::vector<int>>;

    bool LinkDefined(CompiledBand& detail)
    {
        if (!mMasterFields.isEmpty() && !mDetailFields.isEmpty()) {
            if (mMasterFields.size() != mDetailFields.size())
                throw PrepareFailure{u"%1: MFIELD ile DFIELD alan sayıları farklı"_s.arg(detail.Name())};
            return true;
        }
        if (!mLinkMessageGiven) {
            mLinkMessageGiven = true;
            mResult.messages << u"Detay SQL İçin Master Field Tanımlayınız : MFIELD ?"_s;
        }
        return false;
    }

    // The detail band's rows by their DFIELD values, built once, so each master row finds
    // its rows without a scan.
    const DetailIndex& IndexOf(CompiledBand& detail)
    {
        auto found = mDetailIndexes.find(&detail);
        if (found != mDetailIndexes.end())
            return found->second;
        DetailIndex& index = mDetailIndexes[&detail];
        DataBinding& binding = *detail.data;
        std::vector<TField*> fields;
        for (const QString& name : mDetailFields) {
            TField* field = binding.Field(name);
            if (!field)
                throw PrepareFailure{u"%1: DFIELD alanı bulunamadı: %2"_s.arg(detail.Name(), name)};
            fields.push_back(field);
        }
        const int count = binding.RowCount();
        for (int row = 0; row < count; ++row) {
            QStringList key;
            for (TField* field : fields)
                key << KeyText(Normalised(binding.dataSet->ValueAt(row, *field)));
            index[key.join(u'\x1f')].push_back(row);
        }
        return index;
    }

    QVariant FieldOf(DataBinding& binding, const QString& name, const QString& bandName)
    {
        TField* field = binding.Field(name);
        if (!field)
            throw PrepareFailure{u"%1: MFIELD alanı bulunamadı: %2"_s.arg(bandName, name)};
        return Normalised(binding.dataSet->ValueAt(binding.CurrentRow(), *field));
    }

    // ---- bands and objects -------------------------------------------------------------

    struct MemoOutput
    {
        QString text;
        bool highlighted = false;
        double height = 0;       // auto-height memos of stretching bands: the grown height
    };

    // A band's texts and height for one placement.
    struct BandOutput
    {
        double height = 0;
        std::vector<MemoOutput> memos;   // by object
    };

    BandOutput Measure(CompiledBand& band)
    {
        BandOutput output;
        output.height = band.band->height;
        output.memos.resize(band.objects.size());
        for (size_t i = 0; i < band.objects.size(); ++i) {
            const CompiledObject& object = band.objects[i];
            if (object.object->kind != ObjectKind::Memo)
                continue;
            MemoOutput& memo = output.memos[i];
            memo = MemoText(object);
            const QRectF& rect = object.object->rect;
            memo.height = rect.height();
            if (band.band->stretch && object.object->autoHeight) {
                memo.height = std::max(rect.height(), TextHeight(object, memo.highlighted, rect.width(), memo.text));
                output.height = std::max(output.height, rect.y() + memo.height);
            }
        }
        return output;
    }

    MemoOutput MemoText(const CompiledObject& object)
    {
        MemoOutput output;
        const ReportObject& memo = *object.object;
        for (const MemoPart& part : object.parts) {
            if (!part.expression) {
                output.text += part.literal;
                continue;
            }
            const QVariant value = Normalised(Evaluate(*part.expression, memo.name));
            if (memo.hideZeros && IsNumber(value) && value.toDouble() == 0)
                continue;
            const bool formattable = IsNumber(value) || value.typeId() == QMetaType::QDate ||
                                     value.typeId() == QMetaType::QDateTime;
            output.text += !memo.displayFormat.isEmpty() && formattable ? FormatDisplay(memo.displayFormat, value)
                                                                       : ValueText(value);
        }
        if (object.highlight)
            output.highlighted = Truth(Evaluate(*object.highlight, memo.name));
        return output;
    }

    double TextHeight(const CompiledObject& object, bool highlighted, double width, const QString& text)
    {
        if (text.isEmpty())
            return 0;
        ItemFont font = object.font;
        if (highlighted && object.object->highlight.bold)
            font.bold = true;
        const QFontMetricsF& metrics = Metrics(font);
        const int flags = Qt::AlignLeft | Qt::AlignTop | (object.object->wordWrap ? Qt::TextWordWrap : 0);
        return std::ceil(metrics.boundingRect(QRectF(0, 0, std::max(1.0, width), 1e9), flags, text).height());
    }

    const QFontMetricsF& Metrics(const ItemFont& font)
    {
        const QString key = u"%1|%2|%3%4%5"_s.arg(font.family)
                                .arg(font.pointSize)
                                .arg(int(font.bold))
                                .arg(int(font.italic))
                                .arg(int(font.underline));
        auto it = mMetrics.find(key);
        if (it == mMetrics.end())
            it = mMetrics.emplace(key, ItemFontMetrics(font)).first;
        return it->second;
    }

    // Puts the band's objects on the page at the cursor and moves the cursor below it.
    void Emit(CompiledBand& band, const BandOutput& output)
    {
        PreparedPage& page = mResult.report.pages.back();
        const QPointF origin(mLeft, mY);
        for (size_t i = 0; i < band.objects.size(); ++i) {
            const CompiledObject& object = band.objects[i];
            const ReportObject& design = *object.object;
            PreparedItem item;
            item.name = design.name;
            switch (design.kind) {
            case ObjectKind::Memo: {
                const MemoOutput& memo = output.memos[i];
                item.kind = PreparedItem::Kind::Text;
                item.rect = design.rect.translated(origin);
                item.rect.setHeight(memo.height);
                item.text = memo.text;
                item.font = object.font;
                item.color = object.color;
                item.fill = object.fill;
                item.frame = object.frame;
                item.frameWidth = object.frameWidth;
                item.frameColor = object.frameColor;
                item.hAlign = design.hAlign;
                item.vAlign = design.vAlign;
                item.wordWrap = design.wordWrap;
                if (memo.highlighted) {
                    const Highlight& h = design.highlight;
                    if (h.color.isValid())
                        item.color = h.color;
                    if (h.fill.isValid())
                        item.fill = h.fill;
                    if (h.bold)
                        item.font.bold = true;
                }
                break;
            }
            case ObjectKind::Line:
                item = LineItem(design, origin);
                break;
            case ObjectKind::Picture:
                item.kind = PreparedItem::Kind::Picture;
                item.picture = object.picture;
                item.keepAspect = design.keepAspect;
                item.rect = design.rect.translated(origin);
                if (!design.stretch && !object.picture.isNull())
                    item.rect.setSize(object.picture.size());
                break;
            case ObjectKind::Unknown:
                continue;
            }
            page.items.push_back(std::move(item));
        }
        mY += output.height;
    }

    QVariant Evaluate(const Expression& expression, const QString& owner)
    {
        try {
            return expression.Evaluate(mContext);
        } catch (const ExpressionError& e) {
            throw PrepareFailure{u"%1: %2"_s.arg(owner, e.Message())};
        } catch (const ESystemError& e) {
            throw PrepareFailure{u"%1: %2"_s.arg(owner, e.Message())};
        }
    }

    // ---- variables, names ----------------------------------------------------------------

    std::optional<QVariant> VariableValue(const QString& name)
    {
        for (auto it = mBindings.variables.constBegin(); it != mBindings.variables.constEnd(); ++it) {
            if (Folded(it.key()) == Folded(name))
                return it.value();
        }
        if (!mLayout.VariableExists(name))
            return std::nullopt;
        const QString key = Folded(name);
        if (mEvaluating.contains(key))
            throw ExpressionError(u"%1 değişkeni kendini kullanıyor"_s.arg(name));
        auto& parsed = mVariables[key];
        if (!parsed) {
            const QString text = mLayout.Variable(name);
            if (text.trimmed().isEmpty())
                return QVariant(QString());
            parsed = std::shared_ptr<const Expression>(Expression::Parse(text));
        }
        mEvaluating.insert(key);
        try {
            QVariant value = parsed->Evaluate(mContext);
            mEvaluating.remove(key);
            return value;
        } catch (...) {
            mEvaluating.remove(key);
            throw;
        }
    }

    QString TextVariable(const QString& name)
    {
        try {
            const std::optional<QVariant> value = VariableValue(name);
            return value ? ValueText(*value) : QString();
        } catch (const ExpressionError& e) {
            throw PrepareFailure{u"%1: %2"_s.arg(name, e.Message())};
        }
    }

    static QStringList SplitFields(const QString& list)
    {
        QStringList fields;
        for (const QString& field : list.split(u';', Qt::SkipEmptyParts)) {
            if (!field.trimmed().isEmpty())
                fields << field.trimmed();
        }
        return fields;
    }

    DataBinding* FindData(const QString& name)
    {
        auto it = mData.find(Folded(name));
        return it == mData.end() ? nullptr : it->second.get();
    }

    CompiledBand* FindBand(const QString& name)
    {
        const QString key = Folded(name);
        for (auto& band : mBands) {
            if (Folded(band->Name()) == key)
                return band.get();
        }
        return nullptr;
    }

    void OpenIfClosed(DataBinding& binding)
    {
        if (!binding.dataSet || binding.dataSet->Active())
            return;
        try {
            binding.dataSet->Open();
        } catch (const ESystemError& e) {
            throw PrepareFailure{u"%1 veri kümesi açılamadı: %2"_s.arg(binding.name, e.Message())};
        }
        binding.openedHere = true;
    }

    bool UsesTotalPages() const
    {
        for (const auto& band : mBands) {
            for (const CompiledObject& object : band->objects) {
                if (object.object->text.contains(u"TotalPages#"_s, Qt::CaseInsensitive) ||
                    object.object->highlight.condition.contains(u"TotalPages#"_s, Qt::CaseInsensitive))
                    return true;
            }
        }
        return false;
    }

    void CheckCancel()
    {
        if (mBindings.cancel && mBindings.cancel->load())
            throw PrepareFailure{u"Rapor hazırlama durduruldu."_s, true};
    }

    void Progress(ReportProgress::Stage stage)
    {
        CheckCancel();
        if (!mBindings.progress)
            return;
        ReportProgress progress;
        progress.kind = ReportProgress::Kind::Prepare;
        progress.stage = stage;
        progress.page = int(mResult.report.pages.size());
        progress.row = mRows;
        mBindings.progress(progress);
    }

    const ReportLayout& mLayout;
    ReportBindings& mBindings;
    PrepareResult& mResult;
    EngineContext mContext;
    QDateTime mNow;

    std::map<QString, std::unique_ptr<DataBinding>> mData;   // by folded name
    std::vector<std::unique_ptr<CompiledBand>> mBands;
    std::vector<CompiledPage> mPages;
    std::unordered_map<const AggregateCall*, std::unique_ptr<Accumulator>> mAccumulators;
    std::unordered_map<const CompiledBand*, DetailIndex> mDetailIndexes;
    std::unordered_map<QString, std::shared_ptr<const Expression>> mVariables;
    QSet<QString> mEvaluating;
    std::map<QString, QFontMetricsF> mMetrics;
    QStringList mMasterFields;
    QStringList mDetailFields;
    bool mLinkMessageGiven = false;
    bool mTwoPasses = false;
    int mTotalPages = 0;

    // The page being filled.
    CompiledPage* mPage = nullptr;
    int mPageIndexInDesign = 0;
    double mLeft = 0;
    double mTop = 0;
    double mY = 0;
    double mBottom = 0;
    double mFooterRoom = 0;
    double mContentStart = 0;
    int mRows = 0;
    CompiledBand* mCurrentData = nullptr;
};

QVariant EngineContext::FieldValue(const QString& dataSet, const QString& field)
{
    return mEngine.FieldValue(dataSet, field);
}

std::optional<QVariant> EngineContext::NameValue(const QString& name)
{
    return mEngine.NameValue(name);
}

std::optional<QVariant> EngineContext::PathValue(const QStringList& path)
{
    return mEngine.PathValue(path);
}

QVariant EngineContext::Aggregate(const AggregateCall& call)
{
    return mEngine.Aggregate(call);
}

std::optional<QVariant> EngineContext::CallFunction(const QString& name, const QVariantList& arguments)
{
    return mEngine.CallFunction(name, arguments);
}

QString DumpText(const QString& text)
{
    QString out = text;
    out.replace(u'\\', u"\\\\"_s);
    out.replace(u'\n', u"\\n"_s);
    return out;
}

} // namespace

QFont ReportFont(const ItemFont& font)
{
    // The font the pages are drawn with, so a measured text fits where it is drawn.
    return ItemQFont(font);
}

PrepareResult Prepare(const ReportLayout& layout, ReportBindings& bindings)
{
    PrepareResult result;
    result.report.name = layout.Name();
    try {
        Engine engine(layout, bindings, result);
        engine.Run();
        result.ok = true;
    } catch (const PrepareFailure& failure) {
        result.error = failure.message;
        result.cancelled = failure.cancelled;
    } catch (const ExpressionError& e) {
        result.error = e.Message();
    } catch (const ESystemError& e) {
        result.error = e.Message();
    }
    if (!result.ok)
        result.report.pages.clear();
    if (bindings.progress) {
        ReportProgress stop;
        stop.stage = ReportProgress::Stage::Stop;
        stop.page = int(result.report.pages.size());
        if (!result.ok)
            bindings.progress(stop);
    }
    return result;
}

PreparedItem LineItem(const ReportObject& line, const QPointF& origin)
{
    PreparedItem item;
    item.kind = PreparedItem::Kind::Line;
    item.name = line.name;
    item.rect = QRectF(line.rect.topLeft() + origin, line.rect.bottomRight() + origin);
    item.frameWidth = line.frameWidth;
    item.frameColor = line.frameColor;
    item.color = line.frameColor;
    return item;
}

QString DumpPrepared(const PreparedReport& report)
{
    QString dump;
    int pageNo = 0;
    for (const PreparedPage& page : report.pages) {
        ++pageNo;
        for (const PreparedItem& item : page.items) {
            const QRectF& r = item.rect;
            dump += u"%1 %2 %3 %4 %5 %6: %7\n"_s.arg(pageNo)
                        .arg(std::lround(r.x()))
                        .arg(std::lround(r.y()))
                        .arg(std::lround(r.width()))
                        .arg(std::lround(r.height()))
                        .arg(item.name, DumpText(item.text));
        }
    }
    return dump;
}

} // namespace report
