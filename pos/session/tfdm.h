#pragma once

#include "tdatasource.h"
#include "tddset.h"
#include "billtotals.h"
#include "kitchenorders.h"
#include "pricing.h"
#include "tddtransaction.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>
#include <string_view>
#include <utility>

class LinePricingSource;
class SqlDialect;
class TField;
class TSorvanaDB;

// The table's columns as the dataset's persistent fields, so widths, ranges and types are
// the schema's, not whatever the query reports: a value past a column's range is refused by
// the field's name when it is set.
void AddTableFields(TDataSet& ds, std::string_view table);

// The point of sale's data module: the bill being worked on (ADISYON) and its lines
// (ADSSATIR) held in one batch group until PostBill, the product, department, waiter and
// customer lists the POS screens read, the defaults of a new bill and a new line, the
// printed-line guard and the totals upkeep. Non-visual; the sales screen listens to
// BillOpenChanged. One instance, FDM, made after the main data module; none of its
// datasets opens while it is made.
class TFDM : public QObject
{
    Q_OBJECT

public:
    // The connection is not owned; without one the datasets take the main data module's.
    explicit TFDM(TSorvanaDB* db = nullptr, QObject* parent = nullptr);
    ~TFDM() override;

    // The batch group of the bill and its lines; declared first so it outlives them.
    TDDTransaction trAdisyon;

    // The bill and its lines.
    std::unique_ptr<TDDSet> tAdisyon;
    std::unique_ptr<TDDSet> tAdsSatir;
    // Products.
    std::unique_ptr<TDDSet> tUrun;
    std::unique_ptr<TDDSet> tLUrun;
    std::unique_ptr<TDDSet> tMenu;
    std::unique_ptr<TDDSet> tUrun2;
    std::unique_ptr<TDDSet> tUrunKart;
    std::unique_ptr<TDDSet> tStok;
    std::unique_ptr<TDDSet> tLuStok;
    std::unique_ptr<TDDSet> tRecete;
    std::unique_ptr<TDDSet> tRecete2;
    std::unique_ptr<TDDSet> tSGrup;
    std::unique_ptr<TDDSet> TUGrup;
    std::unique_ptr<TDDSet> tUrunIslem;
    std::unique_ptr<TDDSet> tUrunIslemArsiv;
    // Options (OZELLIK) and department prices (UFIYAT) of the product card.
    std::unique_ptr<TDDSet> tOzellik;
    std::unique_ptr<TDDSet> tUFiyat;
    // Income groups (GELIRGRUP), the product card's GGRUPADI lookup.
    std::unique_ptr<TDDSet> tGelirGrup;
    // Departments, waiters, reservations, accounts, staff, branches, discounts.
    std::unique_ptr<TDDSet> tDepart;
    std::unique_ptr<TDDSet> tDepartL;
    std::unique_ptr<TDDSet> tGarson;
    std::unique_ptr<TDDSet> tKasiyer;
    std::unique_ptr<TDDSet> tMasaRez;
    std::unique_ptr<TDDSet> tHesapIsl;
    std::unique_ptr<TDDSet> tCari;
    std::unique_ptr<TDDSet> tPersonel;
    std::unique_ptr<TDDSet> Tpersisl;
    // Live and archived lines and bills together; read-only.
    std::unique_ptr<TDDSet> TADSSATIRA;
    std::unique_ptr<TDDSet> TADISYONA;
    std::unique_ptr<TDDSet> TSUBE;
    std::unique_ptr<TDDSet> TINDTANIM;

    std::unique_ptr<TDataSource> dsAdisyon;
    std::unique_ptr<TDataSource> dsAdsSatir;
    std::unique_ptr<TDataSource> Dsmenu;
    std::unique_ptr<TDataSource> dsDepart;
    std::unique_ptr<TDataSource> dsGarson;
    // Masters of the detail lists (recipes and movements of the product card, staff movements).
    std::unique_ptr<TDataSource> dsUrunKart;
    std::unique_ptr<TDataSource> dsPersonel;
    // The product window's groups (master of tUrunKart), options and prices.
    std::unique_ptr<TDataSource> dsSGrup;
    std::unique_ptr<TDataSource> dsOzellik;
    std::unique_ptr<TDataSource> dsUFiyat;

    // Opens the bill `counter`, or with counter 0 the open bill of the current department
    // at `tableNo`, and its lines. True when a bill was found; both datasets stay open
    // either way. Never throws: a failure shows its text + " : Adisyon Refresh" and gives
    // false, and so does a bill with unwritten changes (PostBill or CloseBill them first).
    bool OpenBill(const QString& tableNo, qint64 counter);
    // Opens the table's open bill, or starts a new one for it, held: the table's bill is
    // then open for entry, but nothing is written and no number drawn until its first
    // PostBill. False when it failed (the message was shown).
    bool OpenOrCreateBill(const QString& tableNo);
    // Closes the bill and its lines, dropping their unwritten changes.
    void CloseBill();
    // Writes the bill header and its lines in one transaction, the totals recomputed first.
    // On a failure nothing is written, the changes stay held and the error reaches the
    // caller. When another terminal changed the bill since it was read, the post is refused
    // ("Adisyon başka bir terminalde değiştirildi; yeniden yüklendi." and EAbort): the bill
    // is read again and this terminal's new lines are put back on it, held.
    // A new bill's first post draws its number in the same transaction, whose lock makes
    // terminals check the table one after the other: when another terminal's bill of the
    // table was written meanwhile, nothing is written, that bill is opened with this one's
    // new lines put on it, held, and the post is refused ("Bu masada açık adisyon var; o
    // adisyon açıldı." and EAbort).
    void PostBill();
    // With PrintBillKeepAtTable on: writes a comment line (product -1, quantity 0) with
    // `text` cut to the note's width, then posts the bill; it never shows among the lines.
    void AddCommentLine(const QString& text);
    // The large-text message window "Sorvana Dialog" through the dialog seam: 1 for OK, 2
    // for cancel; a font size of 0 means 10.
    int ShowPosMessage(const QString& text, bool cancelVisible, int fontSize, quint32 rgb);
    // Opens the open-account voucher `id` (-1 for a new one) after the list right of the
    // user's group on "CariIslem"; true when at least one voucher was saved while it was open.
    // Without the right the action ends with the error " Yetki Gurubunun CariIslem Formunu
    // Açmaya Yetkisi Yok".
    bool OpenAccountVoucher(int id);
    // Block check of a Häfele card reader's text: the XOR of the UTF-16 codes of characters
    // 1 to length - 2 equals character length - 1; false below 3 characters.
    static bool Haefele_BCC_Kontrol(const QString& text);
    // Recomputes the bill's totals from its lines (gross, line discounts, bill discount,
    // service, total, last total time), rounded to the local currency's decimals. Leaves the
    // header in edit state; PostBill writes it.
    void AdisyonToplamHesapla();
    // A line's product chosen: its price (department price, happy hour, cost price for
    // the non-sale bill types, currency factor), happy-hour flag, income group and course.
    // An unknown product or a currency without a usable rate refuses the product (EAbort).
    void tAdsSatirSTOKIDValidate(TField& field);
    // What a new line of product `stokId` would be priced at on the open bill, as choosing
    // the product on a line prices it; refusals as there (EAbort).
    LinePrice PriceOf(qint64 stokId);
    // Refuses a unit price above "Adisyon" / "Max Birim Fiyat" (EAbort).
    void tAdsSatirBIRIMFIYATValidate(TField& field);

    // Kitchen orders and line merging of the open bill (kitchenorders.h), after the bill is
    // posted.
    PosOrders::NothingReached SendKitchenOrders(const QString& dept);
    void MergeBillLines();
    void MarkLinesPrinted();

    // The product window's datasets: groups, the group's product cards, the card's options
    // and the lookups they show; the prices, the recipe (with the stock list it looks up)
    // and movements open with their tabs.
    void OpenProductCards();
    // The current card's prices with the department names they show; nothing while the
    // cards are closed.
    void OpenCardPrices();
    // The current card's movements, live or archived (the other list closed), with the
    // department names they show; nothing while the cards are closed.
    void OpenCardMovements(bool archive);
    // Closes what OpenProductCards opened, with the prices, recipe and movement lists.
    void CloseProductCards();
    // Writes product `productId`'s MALIYET as the sum of its recipe rows' costs, and only
    // that: another pending change of the card stays unposted. Joins the caller's
    // transaction (a recipe row's write), the product's row locked first.
    void ReceteToplam(TSorvanaDB& db, qint64 productId);
    // Gives a card being inserted the next sub-code (EKKOD) of its group in `table`; a
    // card in another state is left alone.
    void SonEkKodYaz(TDataSet& card, const QString& table);
    // A price row of the current card for every sales department that has none, the card
    // posted first when it has pending changes; the price list is read again. Returns the
    // rows added.
    int AddAllDepartmentsToCard();
    // The current card's sales departments (SDEPART) from the F11 choice: `ticked` in the
    // choice's order, codes the choice does not show kept; the card is posted.
    void SetCardDepartments(const QStringList& ticked);

    // The open bill's key; 0 when none is open or the new bill is not written yet.
    qint64 BillCounter() const;
    // The database server's clock: read once, then advanced by this terminal's monotonic
    // timer; read again when the last read is more than ten minutes old.
    QDateTime ServerNow();

Q_SIGNALS:
    // The bill dataset opened or closed: the sales screen's "Geri Dön" and "Çek Kapat"
    // are enabled exactly while it is open.
    void BillOpenChanged(bool open);

private:
    TSorvanaDB& Db();
    void DeclareBillFields();
    void DeclareLineFields();
    void DeclareLists();
    void OpenLookups();
    QString BillCounterName();
    void CloseBillDataSets();
    // In the post's transaction, before the rows are written, in one round trip where the
    // engine allows: a new bill's table checked under the table's lock, the new lines'
    // products checked and locked (a product deleted meanwhile refuses the post). The new
    // bill's number is drawn last, in the round trip of its rows, so the counter is held
    // only while the server writes them.
    void CheckAndNumberBill(TSorvanaDB& db);
    void UnnumberNewBill();
    void CollectNewLineProducts();
    // The read of the new lines' products that keeps their rows for the transaction.
    BatchStatement ProductCheck(const SqlDialect& dialect) const;
    void ReloadWithNewLines(qint64 counter);
    PosOrders::OrderBill OrderBillOf();
    void DeclareProductFields();
    void DeclareRecipeFields(TDDSet& recipe);
    TSorvanaDB& DbOf(const TDataSet& ds);
    // The card's key when it is written (not being inserted); 0 otherwise.
    qint64 SavedCardId();
    void RequireSavedCard();
    void tStokCodeChange(TField& field);
    void tSGrupBeforeWriteRow(TSorvanaDB& db, const TRowChange& change);
    void tUrunKartNewRecord(TDataSet& ds);
    void tUrunKartCalcFields(TDataSet& ds);
    void tUrunKartBeforeWriteRow(TSorvanaDB& db, const TRowChange& change);
    void tUrunKartAfterWriteRow(TSorvanaDB& db, const TRowChange& change);
    void tReceteNewRecord(TDataSet& ds);
    void tReceteAfterWriteRow(TSorvanaDB& db, const TRowChange& change);
    // Reads the cost a recipe row's write set into the card, or after the post of a card
    // being edited.
    void ShowRecipeCost();
    void ReceteSTOKKODUValidate(TField& field);
    // Opens the stock list a recipe's rows look up before the recipe reads them; `picked` is
    // a card just picked for the row being edited.
    void ReadRecipeStock(const TDDSet& recipe, qint64 picked = 0);
    void tOzellikNewRecord(TDataSet& ds);
    void tOzellikBeforePost(TDataSet& ds);
    void tUFiyatNewRecord(TDataSet& ds);
    void tUFiyatBeforeWriteRow(TSorvanaDB& db, const TRowChange& change);

    void tAdisyonNewRecord(TDataSet& ds);
    void tAdisyonCalcFields(TDataSet& ds);
    void tAdsSatirNewRecord(TDataSet& ds);
    void tAdsSatirBeforeEdit(TDataSet& ds);
    void tAdsSatirBeforePost(TDataSet& ds);
    void tAdsSatirCalcFields(TDataSet& ds);
    void dsAdisyonStateChange();
    // The totals of the open bill; `lineAppended` when the lines' post that calls it was of
    // a new line appended to the lines the sums held.
    void SetBillTotals(bool lineAppended);
    // Sets the header's totals and time, as one change of it.
    void SetBillTotalValues(const BillTotals& totals);
    LineSums SumOfLines(bool lineAppended);

    TSorvanaDB* mDb;
    // Prices of the current department, read once per bill.
    std::unique_ptr<LinePricingSource> mPricing;
    TField* mLineQuantity = nullptr;
    TField* mLinePrice = nullptr;
    TField* mLineRate = nullptr;
    TField* mLineDiscount = nullptr;
    TField* mLineRateText = nullptr;
    // The text IORAN showed last, for the rate beside it.
    QString mLineRateTextShown;
    double mLineRateTextOf = 0;
    // Fields a line's product and defaults set, found once.
    TField* mLineHappyHour = nullptr;
    TField* mLineIncomeGroup = nullptr;
    TField* mLineCourse = nullptr;
    TField* mLineWaiter = nullptr;
    TField* mLinePrinted = nullptr;
    TField* mLineAmount = nullptr;
    TField* mLineTime = nullptr;
    TField* mLineNote = nullptr;
    // The header's fields the totals and its calculation set at every change of a line.
    TField* mBillStoplam = nullptr;
    TField* mBillIndtoplam = nullptr;
    TField* mBillIndtutar = nullptr;
    TField* mBillServistutar = nullptr;
    TField* mBillToplam = nullptr;
    TField* mBillRate = nullptr;
    TField* mBillServiceRate = nullptr;
    TField* mBillTime = nullptr;
    TField* mBillAltindirim = nullptr;
    TField* mBillUsdToplam = nullptr;
    TField* mBillEuroToplam = nullptr;
    // The lines' sums the totals last read, with the lines' version, count and decimals
    // then: a line appended since is added to them, and lines unchanged are not read again.
    LineSums mLineSums;
    quint64 mLineSumsVersion = 0;
    int mLineSumsCount = 0;
    int mLineSumsDecimals = -1;
    bool mAppendOnSums = false;  // the line being inserted began on lines the sums hold
    bool mAppendPosting = false; // that line is being posted
    // Products both product lists hold, found while they had the versions kept beside.
    QSet<qint64> mListedProducts;
    std::pair<quint64, quint64> mListedVersions;
    std::optional<bool> mBillTableIsView;
    // The code proposed to the card being inserted, while the user keeps it.
    QString mAutoCode;
    // The next free code drawn when the kept proposal was taken by another terminal: set on
    // the card once its refused post is rolled back.
    QString mRetryCode;
    QString mRetrySubCode;
    // A recipe's cost was written while the card was being edited: read after its post.
    bool mCostPending = false;
    bool mRoundTargetPrice = true;
    bool mProductTablesChecked = false;
    bool mPriceTableChecked = false;
    bool mLookupsOpened = false;
    bool mReloading = false;
    bool mBillOpen = false;
    qint64 mDrawnCounter = 0;    // the new bill's number while its first post runs
    qint64 mOpenBillOfTable = 0; // the table's bill another terminal wrote meanwhile
    QMap<qint64, QString> mNewLineProducts; // products of the new lines of the post under way, with their names
    QDateTime mServerTimeAtRead;
    qint64 mServerMsecsAtRead = 0;
    qint64 mServerClockKeptMs = 0;
    QElapsedTimer mSinceRead;
    QDateTime mLastNow; // the last answer, for the millisecond mLastNowMsecs
    qint64 mLastNowMsecs = 0;
};

// The point of sale's data module; null while there is none.
extern TFDM* FDM;
