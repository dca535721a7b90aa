"""Prints every cell of a workbook's first sheet as openpyxl reads it: python3 dump_cells.py IN.

One line per cell that holds a value: its reference, openpyxl's data type and the value's
repr, separated by tabs; the first line lists the sheet names.
"""
import sys

import openpyxl

book = openpyxl.load_workbook(sys.argv[1])
print("\t".join(book.sheetnames))
sheet = book.worksheets[0]
for row in sheet.iter_rows():
    for cell in row:
        if cell.value is not None:
            print("%s\t%s\t%r" % (cell.coordinate, cell.data_type, cell.value))
