"""Times openpyxl's read-only mode on a workbook inside the interpreter: load and every value.

python3 openpyxl_read.py FILE prints the seconds of one round (start-up and imports excluded)
and the number of values read.
"""
import sys
import time

import openpyxl

start = time.perf_counter()
book = openpyxl.load_workbook(sys.argv[1], read_only=True)
values = 0
for row in book.worksheets[0].iter_rows(values_only=True):
    for value in row:
        if value is not None:
            values += 1
book.close()
print("%.9f %d" % (time.perf_counter() - start, values))
