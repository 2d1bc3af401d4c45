#pragma once

#include "tfsimple.h"

#include <QList>
#include <QString>

#include <memory>

class QPushButton;
class QVBoxLayout;
class TDataSource;
class TDBGrid;
class TDDSet;
struct TDBGridColumn;

// The body the department and happy-hour price lists share: one price table keyed by
// department and product, the department and product lists behind its looked-up columns
// (opened while the window is shown), "Yeni" and "Sil" above its grid, Kaydet posts the
// row being edited and Vazgeç drops it.
class TFPriceList : public TFSimple
{
    Q_OBJECT

public:
    ~TFPriceList() override;

    std::unique_ptr<TDDSet> tDepart;
    std::unique_ptr<TDDSet> tStok;

    TDBGrid* dbgrdList = nullptr;
    QPushButton* btnYeni = nullptr;
    QPushButton* btnSil = nullptr;

protected:
    // A list of `table` ordered by department and `idField`, with its id, DEPART and STOKID
    // fields added; the caller adds the rest and then builds the body.
    TFPriceList(const QString& table, const QString& idField, QWidget* parent);

    // The price table and its data source, owned here; the source exists once the body is built.
    TDDSet* PriceTable() const { return mPrices.get(); }
    TDataSource* PriceSource() const { return mPriceSource.get(); }

    // Lays out the buttons and the grid of `columns` on Panel3; returns the body for more rows.
    QVBoxLayout* BuildBody(const QList<TDBGridColumn>& columns);

    void FormShow() override;
    void FormClose(CloseAction& action) override;
    bool PostCheck() override;
    void BtnVazgecClick() override;

    // Drops the row being edited or added, if any.
    void CancelEditing();

private:
    std::unique_ptr<TDDSet> mPrices;
    std::unique_ptr<TDataSource> mPriceSource;
};
