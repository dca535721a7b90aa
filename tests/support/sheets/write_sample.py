"""Writes the sample workbooks of the spreadsheet tests: python3 write_sample.py (xlsx|xls) OUT.

Both formats hold the sheet "数据" with the same cells; the .xlsx adds a sheet of other
cell kinds, a hidden sheet, a chart sheet and a sheet whose cells start at C3, the .xls
a second plain sheet.
"""
import datetime
import sys

DATA = [
    ("A1", 12.5), ("B1", 500101001001), ("C1", datetime.date(2024, 1, 5)), ("D1", "文本"),
    ("A2", -3), ("B2", "  带空格 "), ("C2", 0.1), ("D2", datetime.datetime(2024, 1, 5, 12, 0, 0)),
    ("AA3", "第27列"), ("AH3", "第34列"), ("B4", "500101001001"),
]


def column_index(ref):
    letters = "".join(ch for ch in ref if ch.isalpha())
    number = 0
    for ch in letters:
        number = number * 26 + ord(ch) - 64
    return int(ref[len(letters):]) - 1, number - 1


def write_xlsx(path):
    import openpyxl
    from openpyxl.chart import BarChart, Reference

    book = openpyxl.Workbook()
    data = book.active
    data.title = "数据"
    for ref, value in DATA:
        data[ref] = value
    data["C1"].number_format = "yyyy-mm-dd"
    data["D2"].number_format = "yyyy-mm-dd hh:mm:ss"
    other = book.create_sheet("其他")
    other["A1"] = True
    other["A2"] = "=1+1"
    other["A3"] = "#N/A"
    other["A5"] = "合并"
    other.merge_cells("A5:B6")
    hidden = book.create_sheet("隐藏")
    hidden["A1"] = "看不见"
    hidden.sheet_state = "hidden"
    chart_sheet = book.create_chartsheet("图表")
    chart = BarChart()
    chart.add_data(Reference(data, min_col=1, min_row=1, max_row=2))
    chart_sheet.add_chart(chart)
    late = book.create_sheet("C3起")
    late["C3"] = "起点"
    late["E7"] = 5
    book.save(path)


def write_xls(path):
    import xlwt

    book = xlwt.Workbook(encoding="utf-8")
    data = book.add_sheet("数据")
    styles = {"C1": xlwt.easyxf(num_format_str="yyyy-mm-dd"),
              "D2": xlwt.easyxf(num_format_str="yyyy-mm-dd hh:mm:ss")}
    for ref, value in DATA:
        row, col = column_index(ref)
        if ref in styles:
            data.write(row, col, value, styles[ref])
        else:
            data.write(row, col, value)
    second = book.add_sheet("第二页")
    second.write(0, 0, "第二")
    book.save(path)


if __name__ == "__main__":
    {"xlsx": write_xlsx, "xls": write_xls}[sys.argv[1]](sys.argv[2])
