/*
 * Derives the path of a form's .tnm file: TnmFile takes the base name from TnmName and places it
 * in the "Tnm" application subfolder.
 */
#include "tfstdado.h"

#include "sitefolder.h"

#include <QDir>

using namespace Qt::StringLiterals;

void TFStdAdo::WireDesign()
{
}

void TFStdAdo::AlanlariOku()
{
}

void TFStdAdo::ListeAlanlar1Click()
{
}

void TFStdAdo::ListeAlanlarnKaydet1Click()
{
}

void TFStdAdo::AlanlarListedenSe1Click()
{
}

QString TFStdAdo::TnmName() const
{
    // A form named "FGeneric" goes by its window title instead. Only 8 characters are kept, so
    // "FCustomerList" gives "FCustome", and forms alike in their first 8 characters share one
    // file.
    const QString name = objectName() == u"FGeneric"_s ? windowTitle() : objectName();
    return name.left(8);
}

QString TFStdAdo::TnmFile() const
{
    return QDir(AppSubFolder(u"Tnm"_s)).filePath(TnmName() + u".tnm"_s);
}
