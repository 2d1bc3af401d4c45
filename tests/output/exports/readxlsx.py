"""Reads an .xlsx file with openpyxl, as a spreadsheet program would, and prints what the
export tests check as JSON: the sheet names and, for the first sheet, every cell's value
(formulas as written and as cached), type, font, fill, alignment, border and number format,
the merged ranges and the column widths."""
import json
import sys

import openpyxl


def colour(c):
    if c is None or c.type != "rgb" or c.rgb is None:
        return None
    return c.rgb[-6:].upper()


def main(path):
    book = openpyxl.load_workbook(path)
    cached = openpyxl.load_workbook(path, data_only=True)
    sheet = book.worksheets[0]
    values = cached.worksheets[0]
    cells = {}
    for row in sheet.iter_rows():
        for cell in row:
            if cell.value is None and not cell.has_style:
                continue
            font = cell.font
            fill = cell.fill
            value = cell.value
            cells[cell.coordinate] = {
                "value": value if isinstance(value, (str, int, float, bool)) or value is None else str(value),
                "cached": values[cell.coordinate].value
                if not hasattr(values[cell.coordinate].value, "isoformat")
                else values[cell.coordinate].value.isoformat(),
                "type": cell.data_type,
                "font": {
                    "name": font.name,
                    "size": font.sz,
                    "bold": bool(font.b),
                    "colour": colour(font.color),
                },
                "fill": colour(fill.fgColor) if fill is not None and fill.fill_type == "solid" else None,
                "align": cell.alignment.horizontal,
                "wrap": bool(cell.alignment.wrap_text),
                "border": cell.border.top.style if cell.border is not None else None,
                "format": cell.number_format,
            }
    widths = {}
    for letter, dimension in sheet.column_dimensions.items():
        if dimension.width:
            widths[letter] = dimension.width
    print(json.dumps({
        "sheets": book.sheetnames,
        "cells": cells,
        "merged": sorted(str(r) for r in sheet.merged_cells.ranges),
        "widths": widths,
        "maxRow": sheet.max_row,
    }, ensure_ascii=False))


if __name__ == "__main__":
    main(sys.argv[1])
