/*
 * Builds the caption and amount row of a payment window and fills in its figure; the label
 * AddAmountDue returns is the one to hand to ShowAmountDue, and it stays blank until then.
 */
#include "amountdue.h"

#include "formstyle.h"
#include "posodeme.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLabel>

using namespace Qt::StringLiterals;

QLabel* AddAmountDue(QWidget* parent, QBoxLayout* layout)
{
    auto* row = new QHBoxLayout;
    auto* caption = new QLabel(u"Ödenecek Tutar"_s, parent);
    caption->setObjectName(u"lblOdenecek"_s);
    caption->setFont(FormFont(1.2, true));
    auto* amount = new QLabel(parent);
    amount->setObjectName(u"lblOdenecekTutar"_s);
    // The figure a waiter reads across the bar: larger than the shares below it.
    amount->setFont(FormFont(1.8, true));
    amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(caption);
    // Stretch 1 gives the amount the row's spare width, so its right alignment reaches the edge.
    row->addWidget(amount, 1);
    layout->addLayout(row);
    return amount;
}

void ShowAmountDue(QLabel* amount, qint64 kurus)
{
    amount->setText(ShareText(kurus));
}
