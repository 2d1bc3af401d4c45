/*
 * Declares a typed table of library functions that is filled at run time instead of by the linker.
 * Each type is taken from the declaration in xlsxwriter.h through decltype, which does not
 * evaluate its operand and so creates no link dependency on the library. Callers reach the
 * functions through Xlsx().
 */
#pragma once

#include <xlsxwriter.h>

// The libxlsxwriter functions the spreadsheet export calls.
struct XlsxApi
{
    // A new function needs a member here and a matching Bind call in Xlsx(); without the second it
    // stays null and calling it is undefined behaviour. Signatures follow the library's header by
    // themselves.
    decltype(&::format_set_align) format_set_align = nullptr;
    decltype(&::format_set_bg_color) format_set_bg_color = nullptr;
    decltype(&::format_set_bold) format_set_bold = nullptr;
    decltype(&::format_set_border) format_set_border = nullptr;
    decltype(&::format_set_font_color) format_set_font_color = nullptr;
    decltype(&::format_set_font_name) format_set_font_name = nullptr;
    decltype(&::format_set_font_size) format_set_font_size = nullptr;
    decltype(&::format_set_num_format) format_set_num_format = nullptr;
    decltype(&::format_set_text_wrap) format_set_text_wrap = nullptr;
    decltype(&::lxw_name_to_col) lxw_name_to_col = nullptr;
    decltype(&::lxw_rowcol_to_range) lxw_rowcol_to_range = nullptr;
    decltype(&::lxw_strerror) lxw_strerror = nullptr;
    decltype(&::workbook_add_format) workbook_add_format = nullptr;
    decltype(&::workbook_add_worksheet) workbook_add_worksheet = nullptr;
    decltype(&::workbook_close) workbook_close = nullptr;
    decltype(&::workbook_new_opt) workbook_new_opt = nullptr;
    decltype(&::worksheet_merge_range) worksheet_merge_range = nullptr;
    decltype(&::worksheet_set_column) worksheet_set_column = nullptr;
    decltype(&::worksheet_write_blank) worksheet_write_blank = nullptr;
    decltype(&::worksheet_write_datetime) worksheet_write_datetime = nullptr;
    decltype(&::worksheet_write_formula_num) worksheet_write_formula_num = nullptr;
    decltype(&::worksheet_write_number) worksheet_write_number = nullptr;
    decltype(&::worksheet_write_string) worksheet_write_string = nullptr;
};

// The functions, the library loaded on the first call; throws ESystemError with a text for the
// user when it is not installed.
const XlsxApi& Xlsx();
