#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

class TFDM;
class TSorvanaDB;

// The bill the point-of-sale benches post: a new bill of a free table with kBillLines lines of
// the kBillProducts products, written through the data module, and the rows the floors (the
// same bill on the engines' own interfaces) write for it.
inline constexpr int kBillLines = 20;
inline constexpr int kBillProducts = 50;

// The tables a bill's post touches, the products, the department and the waiter; the counter
// `floorCounter` of the floors' bills starts past any number the data module draws.
void CreateBillTables(TSorvanaDB& db, const QString& floorCounter);

// The terminal's session the bills are entered in: department, waiter, cashier, currency.
void SetBillSession();

// Adds kBillLines lines to the open bill as the sales screen does: product, then price;
// `seed` varies the products.
void AddBillLines(TFDM& fdm, int seed);

// Opens table `table`'s new bill, adds its lines (AddBillLines), posts the bill and closes
// it. Returns the milliseconds PostBill took.
double PostBillThroughDataModule(TFDM& fdm, const QString& table, int seed);

// The product and unit price of line `line` of bill `seed`, as both sides write them.
int BenchLineProduct(int seed, int line);
double BenchLinePrice(int line);
// The bill's total: the sum of its lines' prices.
double BillTotal();


// One column value of the rows the floors write, in the form both C interfaces bind:
// text (dates in their stored form), or a number.
struct FloorValue
{
    const char* column;
    QByteArray text;   // set for text
    double number = 0; // else
    bool isText() const { return !text.isNull(); }
};

// The values the data module writes for the new bill of `table` (its number left out), with
// `now` and `today` in the backend's stored date form, and for line `line` of it.
std::vector<FloorValue> FloorHeaderValues(const QString& table, const QByteArray& now, const QByteArray& today);
std::vector<FloorValue> FloorLineValues(int seed, int line, const QByteArray& now);
// "INSERT INTO <table> (FISCOUNTER, <columns>) " followed by `rest`, with the columns the
// values name: `valuesSql` gets one placeholder a value, numbered from `firstMark` ("$2")
// or plain ("?") when `firstMark` is 0.
QByteArray FloorInsert(const char* table, const std::vector<FloorValue>& values, int firstMark, QByteArray& marks);
