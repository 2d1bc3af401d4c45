#pragma once

#include "posfixture.h"
#include "shownformfixture.h"
#include "tdbgrid.h"

#include <QAbstractItemModel>
#include <QPushButton>
#include <QString>
#include <QTest>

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

    // The text the grid shows for `field` in its first row.
    QString FirstRowCell(const QString& field)
    {
        auto* grid = this->template Control<TDBGrid>(QStringLiteral("dbgrdList"));
        return grid->model()->index(0, grid->ColumnOfField(field)).data().toString();
    }
};
