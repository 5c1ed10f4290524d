#!/usr/bin/env python3
"""End-to-end tests of rangestudy --batch with the files users have: spreadsheet and
pandas exports read back with pandas, and the output's ending under a closed or full
standard output and an ending signal.

Usage: batch_files_test.py PROGRAM [unittest arguments]
"""
import io
import signal
import subprocess
import sys
import tempfile
import threading
import time
import unittest

import pandas as pd

PROGRAM = ""

COLUMNS = ["band", "name", "tx_power_watts", "tx_antenna_gain_db", "rx_antenna_gain_db",
           "tx_line_loss_db", "rx_line_loss_db", "noise_degradation_db",
           "sinad_sensitivity_uv", "tx_antenna_height_ft", "rx_antenna_height_ft",
           "frequency_mhz", "tx_site_elevation_ft", "terrain_elevation_ft"]
RESULTS = ["tx_power_dbw", "sensitivity_dbw", "effective_tx_height_ft", "log_range_miles",
           "range_miles", "error", "error_place", "input_error", "warnings"]
TYPICAL = [2, "Hilltop, north", 100, 6, 3, 2, 1, 3, 0.35, 200, 6, 155, 1000, 900]
TYPICAL_RANGE = 30.60000038146973


def run(arguments, data=b"", **kwargs):
    return subprocess.run([PROGRAM] + arguments, input=data, capture_output=True,
                          timeout=60, **kwargs)


def studies_frame(decimal="."):
    """Four studies as a user keeps them: a good one, a power with a thousands
    separator (1,000 or, where the decimal mark is a comma, 1.000), a failing one
    (power 0) and a good one with another name."""
    rows = [list(TYPICAL), list(TYPICAL), list(TYPICAL), list(TYPICAL)]
    rows[1][2] = "1,000" if decimal == "." else "1.000"
    rows[2][2] = 0
    rows[3][1] = "Valley; south"
    frame = pd.DataFrame(rows, columns=COLUMNS)
    frame.insert(0, "site_id", ["A-1", "A-2", "A-3", "A-4"])
    return frame


class SpreadsheetExports(unittest.TestCase):
    """Each export goes in and comes back with one row per row, the user's columns in
    place, the range or a named refusal, and error columns pandas reads as numbers."""

    def check_output(self, output, sep, decimal, index_column):
        result = pd.read_csv(io.BytesIO(output), sep=sep, decimal=decimal,
                             keep_default_na=False, na_values=[""])
        self.assertEqual(len(result), 4)
        expected_columns = (["Unnamed: 0"] if index_column else []) + ["site_id"] + COLUMNS
        self.assertEqual(list(result.columns), expected_columns + RESULTS)
        self.assertEqual(list(result["site_id"]), ["A-1", "A-2", "A-3", "A-4"])
        self.assertEqual(list(result["name"])[3], "Valley; south")
        ranges = list(result["range_miles"])
        self.assertEqual(ranges[0], TYPICAL_RANGE)
        self.assertTrue(pd.isna(ranges[1]) and pd.isna(ranges[2]))
        self.assertEqual(ranges[3], TYPICAL_RANGE)
        self.assertEqual(list(result["input_error"].fillna("")),
                         ["", "not-a-number:tx_power_watts", "", ""])
        self.assertEqual(result["error"].dtype.kind, "f")  # numbers, NaN where empty
        self.assertEqual(list(result["error"].fillna(0)), [0, 0, 5, 0])
        self.assertEqual(list(result["error_place"].fillna(0)), [0, 0, 210, 0])

    def test_pandas_to_csv_with_its_index(self):
        data = studies_frame().to_csv().encode()
        done = run(["--batch"], data)
        self.assertEqual(done.returncode, 65, done.stderr)
        self.assertEqual(done.stderr, b"")
        self.check_output(done.stdout, ",", ".", index_column=True)

    def test_pandas_semicolons_and_decimal_commas(self):
        data = studies_frame(",").to_csv(sep=";", decimal=",", index=False).encode()
        done = run(["--batch", "--decimal-comma"], data)
        self.assertEqual(done.returncode, 65, done.stderr)
        self.check_output(done.stdout, ";", ",", index_column=False)
        self.assertIn(b";0,35;", done.stdout)
        self.assertIn(b";30,60000038146973;", done.stdout)

    def test_a_spreadsheets_export_with_mark_crlf_quotes_and_trailing_empty_rows(self):
        for sep, decimal, options in ((",", ".", []), (";", ",", ["--decimal-comma"])):
            text = studies_frame(decimal).to_csv(sep=sep, decimal=decimal, index=False,
                                          quoting=1, lineterminator="\r\n")
            text = "\ufeff" + text + sep * 15 + "\r\n" + sep * 15 + "\r\n"
            with tempfile.NamedTemporaryFile(suffix=".csv") as file:
                file.write(text.encode())
                file.flush()
                done = run(["--batch", file.name] + options)
            self.assertEqual(done.returncode, 65, done.stderr)
            self.assertEqual(done.stderr, b"")
            self.check_output(done.stdout, sep, decimal, index_column=False)

    def test_a_malformed_row_keeps_the_rows_aligned(self):
        lines = studies_frame().to_csv(index=False).splitlines()
        lines.insert(2, 'B-9,2,"open quote,100')  # a stray quote: to the end of the input
        lines.insert(2, "B-8,2,,100")  # too few cells
        done = run(["--batch"], ("\n".join(lines[:4]) + "\n").encode())
        result = pd.read_csv(io.BytesIO(done.stdout), keep_default_na=False, na_values=[""])
        self.assertEqual(list(result["site_id"].fillna("")), ["A-1", "", ""])
        self.assertEqual(list(result["input_error"].fillna("")),
                         ["", "malformed:cells", "malformed:quote"])
        self.assertEqual(done.stderr.decode().count("\n"), 2)


def typical_row():
    return ",".join(str(v) for v in TYPICAL[:1] + [""] + TYPICAL[2:]) + "\n"


HEADER = ",".join(COLUMNS) + "\n"


class OutputEnding(unittest.TestCase):
    """A batch never reports success for output that went nowhere, and never leaves a
    half row."""

    def test_a_closed_standard_output_is_a_write_failure(self):
        done = subprocess.run(["sh", "-c", 'exec "$0" --batch >&-', PROGRAM],
                              input=(HEADER + typical_row()).encode(),
                              stderr=subprocess.PIPE, timeout=60)
        self.assertEqual(done.returncode, 74)
        self.assertEqual(done.stderr,
                         b"rangestudy: cannot write the output: standard output is closed\n")

    def test_a_full_device_is_a_write_failure(self):
        with open("/dev/full", "wb") as full:
            done = subprocess.run([PROGRAM, "--batch"], input=(HEADER + typical_row()).encode(),
                                  stdout=full, stderr=subprocess.PIPE, timeout=60)
        self.assertEqual(done.returncode, 74)
        self.assertEqual(done.stderr, b"rangestudy: cannot write the output\n")

    def test_an_ending_signal_ends_the_output_at_a_row_boundary(self):
        expected = run(["--batch"], (HEADER + typical_row()).encode()).stdout.splitlines()[1]
        for number, jobs in ((signal.SIGTERM, "1"), (signal.SIGINT, "1"), (signal.SIGHUP, "1"),
                             (signal.SIGTERM, "4"), (signal.SIGINT, "4")):
            with self.subTest(signal=number.name, jobs=jobs):
                child = subprocess.Popen([PROGRAM, "--batch", "--jobs", jobs], stdin=subprocess.PIPE,
                                         stdout=subprocess.PIPE, stderr=subprocess.PIPE)
                stop = threading.Event()

                def feed():
                    try:
                        child.stdin.write(HEADER.encode())
                        block = (typical_row() * 997).encode()
                        while not stop.is_set():
                            child.stdin.write(block)
                    except (BrokenPipeError, ValueError):
                        pass

                feeder = threading.Thread(target=feed)
                feeder.start()
                output = []
                reader = threading.Thread(target=lambda: output.append(child.stdout.read()))
                reader.start()
                time.sleep(0.3)  # rows are being read, computed and written meanwhile
                child.send_signal(number)
                child.wait(timeout=60)
                stop.set()
                reader.join()
                feeder.join(timeout=5)
                self.assertEqual(child.returncode, -number)
                text = output[0]
                self.assertTrue(text.endswith(b"\n"))
                rows = text.splitlines()
                self.assertGreater(len(rows), 1000)
                self.assertEqual(set(rows[1:]), {expected})
                self.assertEqual(child.stderr.read(), b"")
                for stream in (child.stdin, child.stdout, child.stderr):
                    try:
                        stream.close()
                    except BrokenPipeError:  # what the feeder left buffered
                        pass

    def test_an_ending_signal_while_it_waits_for_input_writes_the_rows_before(self):
        child = subprocess.Popen([PROGRAM, "--batch"], stdin=subprocess.PIPE,
                                 stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        child.stdin.write((HEADER + typical_row() * 3).encode())
        child.stdin.flush()  # the input stays open: the batch waits for more
        time.sleep(0.3)
        child.send_signal(signal.SIGTERM)
        output, errors = child.communicate(timeout=60)
        self.assertEqual(child.returncode, -signal.SIGTERM)
        self.assertEqual(len(output.splitlines()), 4)
        self.assertTrue(output.endswith(b"\n"))
        self.assertEqual(errors, b"")

    def test_a_pipe_closed_by_its_reader_ends_it_quietly(self):
        data = (HEADER + typical_row() * 200000).encode()
        done = subprocess.run(["sh", "-c", '"$0" --batch | head -1', PROGRAM], input=data,
                              capture_output=True, timeout=60)
        self.assertEqual(done.stdout, HEADER.rstrip("\n").encode() + b"," +
                         ",".join(RESULTS).encode() + b"\n")
        self.assertEqual(done.stderr, b"")


class Jobs(unittest.TestCase):
    """The rows computed on threads come out as on one: the same bytes, the same messages
    and the same status, from a file or from a pipe written slowly."""

    ROWS = [typical_row(), "2,,0,6,3,2,1,3,.35,200,6,155,1000,900\n",
            '2,"North, ""hill""",1E38,6,3,2,1,3,.35,200,6,155,1000,1E38\n',
            "2,,12 dB,6,3,2,1,3,.35,200,6,155,1000,900\n", "2,,100,6\r\n",
            '2,a"b,100,6,3,2,1,3,.35,200,6,155,1000,900\n', ",,,,,,,,,,,,,\n",
            '4,"two\nlines",35,10,3,2,1,3,0.5,300,6,851,800,750\n']

    def mixed_file(self, rows):
        return (HEADER + "".join(self.ROWS[(i * 5) % len(self.ROWS)] for i in range(rows))
                ).encode()

    def test_threads_give_the_bytes_of_one(self):
        for rows in (0, 1, 100, 20000):
            data = self.mixed_file(rows)
            one = run(["--batch", "--jobs", "1"], data)
            for jobs in ("2", "7", "64"):
                with self.subTest(rows=rows, jobs=jobs):
                    many = run(["--batch", "--jobs", jobs], data)
                    self.assertEqual(many.returncode, one.returncode)
                    self.assertEqual(many.stderr, one.stderr)
                    self.assertEqual(many.stdout, one.stdout)

    def test_a_slow_writer_of_the_input_changes_nothing(self):
        data = self.mixed_file(3000)
        one = run(["--batch", "--jobs", "1"], data)
        child = subprocess.Popen([PROGRAM, "--batch", "--jobs", "4"], stdin=subprocess.PIPE,
                                 stdout=subprocess.PIPE, stderr=subprocess.PIPE)

        streams = {}
        readers = [threading.Thread(target=lambda s=stream: streams.update({s: s.read()}))
                   for stream in (child.stdout, child.stderr)]
        for reader in readers:
            reader.start()
        for start in range(0, len(data), 4093):
            child.stdin.write(data[start:start + 4093])
            child.stdin.flush()
            time.sleep(0.001)
        child.stdin.close()
        child.wait(timeout=60)
        for reader in readers:
            reader.join()
        output, errors = streams[child.stdout], streams[child.stderr]
        child.stdout.close()
        child.stderr.close()
        self.assertEqual(child.returncode, one.returncode)
        self.assertEqual(errors, one.stderr)
        self.assertEqual(output, one.stdout)


if __name__ == "__main__":
    PROGRAM = sys.argv.pop(1)
    unittest.main()
