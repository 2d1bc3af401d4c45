/*
 * Loads libxlsxwriter at run time and fills one table with its functions. The first successful
 * call of Xlsx builds the table; later calls return the same object, so the reference stays valid
 * until the program ends.
 */
#include "xlsxapi.h"

#include "sharedlibrary.h"

using namespace Qt::StringLiterals;

// Initialization of a local static is serialized by the language, so simultaneous first calls load
// the library once and wait for it.
const XlsxApi& Xlsx()
{
    // A failed load leaves the value unset, so the next call tries again.
    static const XlsxApi api = [] {
        // This object ends with the initializer while the pointers live on, so the library has to
        // remain loaded after its destruction.
        SharedLibrary library(u"xlsxwriter"_s, 4, u"Excel (.xlsx) dışa aktarma"_s);
        XlsxApi functions;
        // The member gives the type and the string selects the symbol. The compiler does not
        // compare the two, so a mismatched pair would call one function with the signature of
        // another.
        library.Bind(functions.format_set_align, "format_set_align");
        library.Bind(functions.format_set_bg_color, "format_set_bg_color");
        library.Bind(functions.format_set_bold, "format_set_bold");
        library.Bind(functions.format_set_border, "format_set_border");
        library.Bind(functions.format_set_font_color, "format_set_font_color");
        library.Bind(functions.format_set_font_name, "format_set_font_name");
        library.Bind(functions.format_set_font_size, "format_set_font_size");
        library.Bind(functions.format_set_num_format, "format_set_num_format");
        library.Bind(functions.format_set_text_wrap, "format_set_text_wrap");
        library.Bind(functions.lxw_name_to_col, "lxw_name_to_col");
        library.Bind(functions.lxw_rowcol_to_range, "lxw_rowcol_to_range");
        library.Bind(functions.lxw_strerror, "lxw_strerror");
        library.Bind(functions.workbook_add_format, "workbook_add_format");
        library.Bind(functions.workbook_add_worksheet, "workbook_add_worksheet");
        library.Bind(functions.workbook_close, "workbook_close");
        library.Bind(functions.workbook_new_opt, "workbook_new_opt");
        library.Bind(functions.worksheet_merge_range, "worksheet_merge_range");
        library.Bind(functions.worksheet_set_column, "worksheet_set_column");
        library.Bind(functions.worksheet_write_blank, "worksheet_write_blank");
        library.Bind(functions.worksheet_write_datetime, "worksheet_write_datetime");
        library.Bind(functions.worksheet_write_formula_num, "worksheet_write_formula_num");
        library.Bind(functions.worksheet_write_number, "worksheet_write_number");
        library.Bind(functions.worksheet_write_string, "worksheet_write_string");
        return functions;
    }();
    return api;
}
