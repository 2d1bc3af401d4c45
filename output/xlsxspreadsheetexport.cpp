#include "xlsxspreadsheetexport.h"
