#!/usr/bin/env python3
"""Peer of `rangestudy --batch`: the csv module, one row at a time, standard input to
standard output, with the range columns added. Run by scripts/bench.sh when Python is
installed."""
import csv
import sys

from range_formula import VALUE_COLUMNS, range_miles


def main():
    reader = csv.DictReader(sys.stdin)
    names = list(reader.fieldnames) + ["log_range_miles", "range_miles"]
    writer = csv.writer(sys.stdout, lineterminator="\n")
    writer.writerow(names)
    for row in reader:
        values = [float(row[column]) for column in VALUE_COLUMNS]
        rounded, log_range = range_miles(int(row["band"]), *values)
        writer.writerow(list(row.values()) + [repr(log_range), repr(rounded)])


if __name__ == "__main__":
    main()
