#pragma once

class TSorvanaDB;

// The sales screen's steps on the database at its first show: the columns older sites
// lack, added once; the six default waiters of an empty site; the count of products
// without an income group. Headless.
namespace StartupSteps {

// The bill's table status and the product lists' extra columns, each added only while
// missing.
void AddBillColumns(TSorvanaDB& db);
// "MASALAR a MASAGRUP Eklendi": MASALAR.MASAGRUP, once; the flag is set when done.
void EnsureTableGroupColumn(TSorvanaDB& db);
// "SERVIS ve MARS Alanlari Eklendi": the course and march columns, once; the flag is set
// when done.
void EnsureServiceAndMarchColumns(TSorvanaDB& db);
// Waiters "01" … "06" ("Garson 1" … "Garson 6", no PIN) when GARSON has no row; terminals
// starting together add them once. True when they were added.
bool AddDefaultWaiters(TSorvanaDB& db);
// "RECETE ve OZELLIK Id Alanlari Dolduruldu": recipe rows and options written before they
// carried ids get the ids of the products their codes name, once; the flag is set when done.
void LinkProductDetailsById(TSorvanaDB& db);
// The views of the day's and archived bills (schema::Views): built with the bill tables
// they read, so an older database gets the columns first and a table standing in a view's
// place keeps its rows under another name. Behind the flags "Guncelleme"/"<view> 1
// Olusturuldu", set only when the build refused nothing; what it found is reported.
void CreateBillViews(TSorvanaDB& db);
// Products (TURU 'MAMUL') without an income group.
int ProductsWithoutIncomeGroup(TSorvanaDB& db);

} // namespace StartupSteps
