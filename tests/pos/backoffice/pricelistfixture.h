#pragma once

#include "gridtyping.h"
#include "posfixture.h"
#include "shownformfixture.h"
#include "tdbgrid.h"

#include <QAbstractItemModel>
#include <QList>
#include <QPushButton>
#include <QString>
#include <QTest>

#include <utility>

// A price list window `Form` shown offscreen with department 01 a restaurant and two products
// on the card: 1 "Köfte" at 120 and 2 "Ayran" at 30.
template <class Form> class PriceListTest : public ShownFormTest<Form, PosTest>
{
protected:
    void SetUp() override
    {
        ShownFormTest<Form, PosTest>::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure())
            return;
        this->Main().Exec(QStringLiteral("UPDATE DEPART SET TUR = 'B' WHERE KODU = '01'"));
        this->AddProduct(1, QStringLiteral("Köfte"), 120);
        this->AddProduct(2, QStringLiteral("Ayran"), 30);
    }

    void Press(const QString& name)
    {
        QTest::mouseClick(this->template Control<QPushButton>(name), Qt::LeftButton);
    }

    // A new row typed as a person does: "Yeni", a tap on each cell and its keys at once, then
    // "Kaydet" while the last cell's editor is still open.
    void TypeNewRowAndSave(const QList<std::pair<QString, QString>>& cells)
    {
        auto* grid = this->template Control<TDBGrid>(QStringLiteral("dbgrdList"));
        Press(QStringLiteral("btnYeni"));
        const int row = grid->DataSet()->RecNo() - 1;
        for (const auto& [field, text] : cells) {
            TapCell(grid, row, field);
            TypeKeys(text, grid);
        }
        Press(QStringLiteral("BtnPost"));
    }

    // The text the grid shows for `field` in its first row.
    QString FirstRowCell(const QString& field)
    {
        auto* grid = this->template Control<TDBGrid>(QStringLiteral("dbgrdList"));
        return grid->model()->index(0, grid->ColumnOfField(field)).data().toString();
    }
};
