#pragma once

#include <QString>
#include <QStringList>

class TDataSet;
class TSrvReportDesigner;
struct TSrvGridView;

// The design frame's work on a definition, without widgets: the grid's columns are the plain
// view the frame shows, the rows a dataset.

inline constexpr char16_t kNoServerCopy[] = u"Sunucuda kopyası bulunamadı!";
inline constexpr char16_t kReplaceFromServerQuestion[] =
    u"Raporun bu bilgisayardaki tasarımı sunucudaki kopyasıyla değiştirilecek. Emin misiniz ?";

// What a run of the design query gave.
struct DesignQueryRun
{
    bool ran = false;      // false for an empty statement: the columns are gone, the rows closed
    QStringList fields;    // the statement's columns, offered as key fields
    QString keyField;      // the key the rows are read with
};

// Opens `q` on its statement in a read-only session of its connection: whatever the statement
// tries to change is refused, whoever designs it. Errors reach the caller.
void OpenDesignDataSet(TDataSet& q);

// ExecuteQuery: the definition's SQL (with the business-date macro expanded) asked for its
// field list, the key field chosen (KeyFields when among them, else the first field), the
// current arrangement written into the definition, `q` opened read-only, and the view's
// columns made to follow the fields with the definition's layout, readable captions and
// lookup lists. An empty statement removes every column and closes `q`. Errors of the SQL
// reach the caller.
DesignQueryRun ExecuteDesignQuery(TSrvReportDesigner& definition, TSrvGridView& view, TDataSet& q);

// "Sütunları Sıfırla": columns, default values, summary items and the stored layout forgotten;
// the next run brings the columns back in field order.
void ResetDesignColumns(TSrvReportDesigner& definition, TSrvGridView& view);

// "Sunucudan Güncelle": reads the master catalogue's copy of the definition into it (the local
// connections kept), marked as not new and designed, so the next save writes it over the local
// row. Refused with kNoServerCopy when the catalogue has none; asks kReplaceFromServerQuestion
// first. False when nothing changed.
bool UpdateDesignFromServer(TSrvReportDesigner& definition);
