/*
 * Fills a combo box with the constants of one section and keeps it in step with the constants
 * editor. The combos share one model over the constants cache, and each filters it through its own
 * proxy. Showing a combo only lists its section; focus, an opening list and F3 also set the global
 * ConstantsSection. These paths meet in ApplySection, which attaches the shared model on first
 * use, sets the filter and shows the bound value again.
 */
#include "tconstantcombo.h"

#include "appglobals.h"
#include "constants.h"
#include "formopener.h"
#include "guard.h"
#include "tdatasetmodel.h"
#include "tddset.h"
#include "tfield.h"
#include "tfsabitler.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QSortFilterProxyModel>

using namespace Qt::StringLiterals;

namespace {

// One section's rows of the shared model; the constant's NAME is its key.
class ConstantSectionProxy : public QSortFilterProxyModel
{
public:
    explicit ConstantSectionProxy(QObject* parent) : QSortFilterProxyModel(parent) {}

    void SetSection(const QString& section)
    {
        mSection = section;
        invalidateFilter();
    }

    // findData searches Qt::UserRole by default, so answering it with NAME from any column lets a
    // row be found by its key.
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::UserRole)
            return Cell(mapToSource(index).row(), u"NAME"_s);
        return QSortFilterProxyModel::data(index, role);
    }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex&) const override
    {
        return ConstantShownIn(mSection, Cell(sourceRow, u"SECTION"_s).toString(),
                               Cell(sourceRow, u"ACTIVE"_s).toBool(), Cell(sourceRow, u"DELETED"_s).toBool());
    }

private:
    QVariant Cell(int row, const QString& fieldName) const
    {
        const auto* model = static_cast<const TDataSetModel*>(sourceModel());
        const TDataSet* dataSet = model ? model->DataSet() : nullptr;
        const TField* field = dataSet ? dataSet->FindField(fieldName) : nullptr;
        return field ? dataSet->ValueAt(row, *field) : QVariant();
    }

    QString mSection;
};

// The application object owns the model; the QPointer turns null when the model is deleted, so no
// dangling pointer stays behind.
QPointer<TDataSetModel> gSharedModel;

} // namespace

TDataSetModel& SharedConstantsModel()
{
    ConstantsCache& cache = SharedConstants();
    cache.Ensure();
    if (!gSharedModel)
        gSharedModel = new TDataSetModel(QCoreApplication::instance());
    // The cache is made anew for another main data module.
    if (gSharedModel->DataSource() != cache.DataSource())
        gSharedModel->SetDataSource(cache.DataSource());
    return *gSharedModel;
}

TConstantCombo::TConstantCombo(QWidget* parent)
    : TDBLookupComboBox(parent), mProxy(new ConstantSectionProxy(this))
{
    setToolTip(u"Kayıt seçimi için F3 e basınız"_s);
    // The proxy has no source yet, so building the combo does not open the constants cache.
    setModel(mProxy);
}

QString TConstantCombo::Section() const
{
    if (!mSection.isEmpty())
        return mSection;
    const TDataSource* source = DataSource();
    const auto* dataSet = source ? dynamic_cast<const TDDSet*>(source->DataSet()) : nullptr;
    if (!dataSet || DataField().isEmpty())
        return {};
    const QString name = dataSet->Name.isEmpty() ? dataSet->TableNameFind() : dataSet->Name;
    return ConstantsSectionOf(name, DataField());
}

void TConstantCombo::SetSection(const QString& section)
{
    mSection = section;
    if (mProxy->sourceModel())
        ApplySection();
}

void TConstantCombo::ApplySection()
{
    if (mProxy->sourceModel() != &SharedConstantsModel()) {
        mProxy->setSourceModel(&SharedConstantsModel());
        // The proxy filters rows only, so a column number of the source model holds for it too.
        setModelColumn(SharedConstantsModel().ColumnOf(SharedConstants().DataSet().FindField(u"NAME"_s)));
    }
    static_cast<ConstantSectionProxy*>(mProxy)->SetSection(Section());
    // The box shows the bound value again among the rows now listed.
    SetKeyValue(KeyValue());
}

void TConstantCombo::EnterSection()
{
    ConstantsSection = Section();
    ApplySection();
}

void TConstantCombo::PickConstant()
{
    EnterSection();
    QPointer<TFSabitler> form;
    const int result = ShowFormNonModal(form, QString());
    SharedConstants().Reload();
    ApplySection();
    if (result != kFormPicked || SelectedKey.isEmpty())
        return;
    // Searches the filtered rows: a picked constant that this section's filter hides gives -1 and
    // leaves the combo's value alone.
    const int row = findData(SelectedKey);
    if (row < 0)
        return;
    // Qt emits activated only for user actions, not for setCurrentIndex, so it is emitted by hand
    // below.
    setCurrentIndex(row);
    // Taken as the user's choice: the bound field gets the name.
    Q_EMIT activated(row);
}

void TConstantCombo::focusInEvent(QFocusEvent* event)
{
    TDBLookupComboBox::focusInEvent(event);
    // Reading the constants can throw, and exceptions must not leave a Qt event handler.
    RunGuarded([this] { EnterSection(); });
}

// Unlike focusInEvent, this leaves ConstantsSection as it is, so a combo that merely appears does
// not change where new constants are filed.
void TConstantCombo::showEvent(QShowEvent* event)
{
    TDBLookupComboBox::showEvent(event);
    // The bound value shows among its section's constants from the start.
    RunGuarded([this] { ApplySection(); });
}

void TConstantCombo::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F3 && event->modifiers() == Qt::NoModifier) {
        event->accept();
        RunGuarded([this] { PickConstant(); });
        return;
    }
    TDBLookupComboBox::keyPressEvent(event);
}

void TConstantCombo::showPopup()
{
    RunGuarded([this] { EnterSection(); });
    TDBLookupComboBox::showPopup();
}
