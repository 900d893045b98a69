# Writes one XLSX workbook from the JSON document on standard input:
#   {"path": ..., "sheets": [{"name": ..., "cells": [[row, col, value], ...]}, ...]}
# A text value becomes a text cell and a number a number cell: never a formula, a link or a
# number read from a text. Exit status 0 when the workbook was written; 1 on any error, and when
# a cell was refused or cut short (outside the sheet, a text too long for a cell).
# Run in isolated mode (python3 -I): nothing of the caller's directory or environment is imported.
# The workbook is assembled in memory, so no temporary file is left behind when this fails.
import json
import sys


def write_workbook(doc):
    import xlsxwriter

    workbook = xlsxwriter.Workbook(doc['path'], {
        'strings_to_numbers': False,
        'strings_to_formulas': False,
        'strings_to_urls': False,
        'in_memory': True,
    })
    for sheet in doc['sheets']:
        worksheet = workbook.add_worksheet(sheet['name'])
        for row, col, value in sheet['cells']:
            if isinstance(value, str):
                status = worksheet.write_string(row, col, value)
            else:
                status = worksheet.write_number(row, col, value)
            if status != 0:
                raise ValueError('cell (%d, %d) of sheet %r not written: %d' % (row, col, sheet['name'], status))
    workbook.close()


try:
    write_workbook(json.loads(sys.stdin.buffer.read()))
except BaseException as e:
    print('xlsx export failed: %r' % (e,), file=sys.stderr)
    sys.exit(1)
