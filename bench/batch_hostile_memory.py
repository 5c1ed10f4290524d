#!/usr/bin/env python3
"""Peak resident memory of rangestudy --batch under hostile inputs, as GNU time reports
the child's ru_maxrss. (Not this script's own wait4: a child's peak starts from the
resident size of the process that forked it, and Python's is larger than the program's.) Each input comes after a header and one good row, and that row
must be in the output: a hostile record never loses the rows before it.

Usage: batch_hostile_memory.py PROGRAM [--quick] [--limit-mib N] [--jobs N]
  --quick  smaller inputs (64 MiB where the full run uses 1 GiB), for the test suite
  --jobs N the batch's threads (default: one for each processor, as the program's own)
Prints one line an input; exits 1 when a peak reaches the limit (8 MiB) or a row is lost.
"""
import subprocess
import sys
import tempfile
import threading

MIB = 1024 * 1024
COLUMNS = ("band,name,tx_power_watts,tx_antenna_gain_db,rx_antenna_gain_db,tx_line_loss_db,"
           "rx_line_loss_db,noise_degradation_db,sinad_sensitivity_uv,tx_antenna_height_ft,"
           "rx_antenna_height_ft,frequency_mhz,tx_site_elevation_ft,terrain_elevation_ft")
GOOD = b"2,,100,6,3,2,1,3,.35,200,6,155,1000,900\n"
START = COLUMNS.encode() + b"\n" + GOOD


def repeated(piece, total):
    """Chunks of about 1 MiB of the piece repeated, `total` bytes in all."""
    chunk = piece * max(1, MIB // len(piece))
    sent = 0
    while sent < total:
        part = chunk[: total - sent]
        sent += len(part)
        yield part


def hostile_inputs(scale):
    big = 1024 * MIB if scale == "full" else 64 * MIB
    tail = 100 * MIB if scale == "full" else 16 * MIB
    return [
        (f"a line of {big // MIB} MiB of commas",
         lambda: [START, *repeated(b",", big), b"\n", GOOD]),
        ("a row of 10^6 cells", lambda: [START, *repeated(b"1,", 2 * 10**6), b"\n", GOOD]),
        ("a header of 10^6 columns",
         lambda: [b",".join(b"c%d" % i for i in range(10**6)) + b"\n", GOOD]),
        (f"an unclosed quote and {tail // MIB} MiB",
         lambda: [START, b'2,"', *repeated(b"x,y\n", tail)]),
        (f"{big // MIB} MiB of NUL bytes in a row",
         lambda: [START, *repeated(b"\0", big), b"\n", GOOD]),
    ]


def measure(program, arguments, pieces, jobs):
    """Runs the program on the pieces; its peak resident memory in KiB, status, output."""
    with tempfile.NamedTemporaryFile("r") as report:
        child = subprocess.Popen(["/usr/bin/time", "-f", "%M", "-o", report.name, program,
                                  "--batch", *jobs, *arguments], stdin=subprocess.PIPE,
                                 stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        output = run_fed(child, pieces)
        return int(report.read().split()[-1]), child.returncode, output


def run_fed(child, pieces):
    """Feeds the pieces to the child while its output is read; the output."""

    def feed():
        try:
            for piece in pieces:
                child.stdin.write(piece)
        except BrokenPipeError:
            pass
        finally:
            try:
                child.stdin.close()
            except BrokenPipeError:
                pass

    feeder = threading.Thread(target=feed)
    feeder.start()
    output = child.stdout.read()
    child.stdout.close()
    child.wait()
    feeder.join()
    return output


def main():
    args = sys.argv[1:]
    program = args.pop(0)
    scale = "quick" if "--quick" in args else "full"
    limit_kib = 8 * 1024
    if "--limit-mib" in args:
        limit_kib = int(args[args.index("--limit-mib") + 1]) * 1024
    jobs = ["--jobs", args[args.index("--jobs") + 1]] if "--jobs" in args else []
    failed = False
    cases = hostile_inputs(scale) + [("/dev/zero as the file", None)]
    for title, pieces in cases:
        if pieces is None:
            peak, status, output = measure(program, ["/dev/zero"], [], jobs)
            lost = False
        else:
            peak, status, output = measure(program, [], pieces(), jobs)
            lost = title != "a header of 10^6 columns" and GOOD.rstrip(b"\n") not in output
        bad = peak >= limit_kib or lost or status not in (65,)
        failed = failed or bad
        print(f"{title:40} peak {peak / 1024:5.1f} MiB  status {status}"
              f"{'  ROW LOST' if lost else ''}{'  FAILED' if bad else ''}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
