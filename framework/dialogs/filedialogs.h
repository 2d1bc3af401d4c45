#pragma once

#include <QString>

// The platform's file dialogs. Filters are written as the system has always written
// them: pairs of a description and its patterns separated by "|"
// ("Metin Dosyaları (*.txt)|*.txt|Tüm Dosyalar|*.*").

// The path chosen in the save dialog; empty when cancelled. `start` is the folder the dialog
// opens in, or a file path whose name it proposes; empty: the platform's choice.
QString SaveFileName(const QString& filter, const QString& title, const QString& start = {});
// The path chosen in the open dialog; empty when cancelled. `start` as for SaveFileName.
QString OpenFileName(const QString& filter, const QString& title, const QString& start = {});

// The filter in the form of Qt's file dialogs ("Metin Dosyaları (*.txt);;Tüm Dosyalar (*)"):
// the patterns of each pair are put in brackets after its description unless it shows
// them already; "*.*" becomes "*" and ";" between patterns a blank. An odd last part is a
// pattern without description.
QString QtFileFilter(const QString& filter);
