/*
 * Shapes a back-office list around its dataset: declares the columns, hides the key columns after
 * each open and places the edits of the record page. The names returned by DeclareListFields fit
 * PlaceRecordEdits, which takes its captions from the labels set there.
 */
#include "listfields.h"

#include "tdataset.h"
#include "tdbedit.h"
#include "tfield.h"

#include <QLabel>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

constexpr int kLabelWidth = 110;
constexpr int kEditWidth = 250;
constexpr int kRowHeight = 30;
// 110 + 250 + 30 = 390 pixels from one column's left edge to the next.
constexpr int kColumnWidth = kLabelWidth + kEditWidth + 30;

} // namespace

QStringList DeclareListFields(TDataSet& dataSet, std::span<const ListField> fields)
{
    QStringList names;
    for (const ListField& field : fields) {
        const QString name = QString::fromUtf16(field.name);
        dataSet.AddField(name, field.type, field.size)->SetDisplayLabel(QString::fromUtf16(field.label));
        names.append(name);
    }
    return names;
}

void HideKeyColumnsOnOpen(TDataSet& dataSet, const QList<std::pair<QString, QString>>& labels)
{
    // The earlier handler and the labels are captured by value, so they outlive this call. After a
    // second call on the same dataset both handlers run, and the later one hides key columns that
    // just the earlier one had labelled.
    dataSet.AfterOpen = [previous = dataSet.AfterOpen, labels](TDataSet& opened) {
        if (previous)
            previous(opened);
        // The grids were laid out at the open: they read the columns again once shaped.
        opened.DisableControls();
        for (TField* field : opened.Fields()) {
            // The test looks at the last two letters alone, so a column ending in "id" for another
            // reason needs an entry in `labels` to stay visible.
            if (field->IsData() && field->FieldName().endsWith(u"ID"_s, Qt::CaseInsensitive))
                field->SetVisible(false);
        }
        for (const auto& [name, label] : labels) {
            // Runs after the hiding, so a labelled key column ends up visible. A name the dataset
            // lacks is skipped.
            if (TField* field = opened.FindField(name)) {
                field->SetVisible(true);
                field->SetDisplayLabel(label);
            }
        }
        opened.EnableControls();
    };
}

void PlaceRecordEdits(QWidget* panel, TDataSource* source, const TDataSet& dataSet, const QStringList& fields)
{
    int row = 0;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const TField* field = dataSet.FindField(fields[i]);
        // Even positions go left, odd ones right. The fourth field (i = 3) gets left 15 + 390 =
        // 405 and, in row 1, top 15 + 30 = 45.
        const int left = 15 + int(i % 2) * kColumnWidth;
        const int top = 15 + row * kRowHeight;
        // A name without a field in the dataset serves as its own caption.
        auto* label = new QLabel((field ? field->DisplayLabel() : fields[i]) + u' ', panel);
        label->setObjectName(u"L"_s + fields[i]);
        label->setGeometry(left, top + 3, kLabelWidth, 21);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* edit = new TDBEdit(panel);
        edit->setObjectName(u"ed"_s + fields[i]);
        edit->SetDataSource(source);
        edit->SetDataField(fields[i]);
        edit->setGeometry(left + kLabelWidth, top, kEditWidth, 24);
        label->setBuddy(edit);
        if (i % 2 == 1)
            ++row;
    }
    // Rounds up for an odd count: five fields need three rows, a height of 30 + 90 = 120.
    const int rows = int((fields.size() + 1) / 2);
    panel->setMinimumSize(2 * kColumnWidth + 15, 30 + rows * kRowHeight);
}
