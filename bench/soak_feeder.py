#!/usr/bin/env python3
# The feeder of bench/soak.sh: runs PROGRAM with its input from a pipe, types the typical
# study (the answers file) and RERUNS reruns a few ahead of the program, counts the result
# screens in its output, and prints the resident memory at rerun 100 and at the last one,
# the exit status and the wall and CPU time per rerun. Exits 1 unless the program showed
# every result and ended with status 0.
#   soak_feeder.py PROGRAM ANSWERS-FILE RERUNS
import os, resource, subprocess, sys, threading, time

program, answers, reruns = sys.argv[1], sys.argv[2], int(sys.argv[3])
sample_at = min(100, reruns)
ahead = 20  # reruns typed ahead at most

# The typical study: Enter gate, band 2, no name, the twelve numbers.
with open(answers, "rb") as typical:
    initial = typical.read()
# No hard copy, rerun, and a change: power 50, nothing, power 100, nothing.
changes = [b"2\n50\n", b"14\n", b"2\n100\n", b"14\n"]
def rerun(k):
    return b"n\ny\n" + changes[k % len(changes)]
ending = b"n\nn\n"
marker = b"Computed range for 90% probability"

shown = 0
shown_changed = threading.Condition()

def count_results(stream):
    global shown
    tail = b""
    while chunk := stream.read1(65536):
        data = tail + chunk
        found = data.count(marker)
        tail = data[-(len(marker) - 1):]
        if found:
            with shown_changed:
                shown += found
                shown_changed.notify_all()
    with shown_changed:
        shown_changed.notify_all()

def wait_shown(k):
    with shown_changed:
        shown_changed.wait_for(lambda: shown >= k or process.poll() is not None)
    if shown < k:
        sys.exit(f"the program stopped after {shown} of {k} reruns")

def memory():
    fields = {}
    with open(f"/proc/{process.pid}/status") as status:
        for line in status:
            key, _, value = line.partition(":")
            fields[key] = value.strip()
    return fields["VmRSS"], fields["VmHWM"]

start = time.monotonic()
process = subprocess.Popen([program], stdin=subprocess.PIPE, stdout=subprocess.PIPE)
reader = threading.Thread(target=count_results, args=(process.stdout,), daemon=True)
reader.start()
process.stdin.write(initial)
written = 0
samples = {}
while written < reruns:
    # At most `ahead` reruns wait, and no batch runs past the sampling point.
    wait_shown(max(0, written - ahead // 2))
    stop = min(reruns, written + ahead)
    if written < sample_at:
        stop = min(stop, sample_at)
    batch = stop - written
    process.stdin.write(b"".join(rerun(written + i) for i in range(batch)))
    process.stdin.flush()
    written += batch
    if written >= sample_at and sample_at not in samples:
        wait_shown(sample_at)
        samples[sample_at] = memory() + (time.monotonic(),)
wait_shown(reruns)
samples[reruns] = memory() + (time.monotonic(),)
process.stdin.write(ending)
process.stdin.close()
_, status, usage = os.wait4(process.pid, 0)
end = time.monotonic()
process.returncode = os.waitstatus_to_exitcode(status)
reader.join()

wall = end - start
cpu = usage.ru_utime + usage.ru_stime
print(f"reruns {reruns}: exit status {process.returncode}")
if reruns > sample_at:
    print(f"  VmRSS at rerun {sample_at}: {samples[sample_at][0]}")
print(f"  VmRSS at rerun {reruns}: {samples[reruns][0]}, VmHWM {samples[reruns][1]}")
print(f"  wall {wall:.2f} s, {wall / reruns * 1000:.2f} ms per rerun;"
      f" CPU {cpu:.2f} s, {cpu / reruns * 1000:.3f} ms per rerun")
if reruns > sample_at:
    steady = samples[reruns][2] - samples[sample_at][2]
    print(f"  wall from rerun {sample_at} to {reruns}:"
          f" {steady / (reruns - sample_at) * 1000:.2f} ms per rerun")
sys.exit(0 if process.returncode == 0 and shown == reruns else 1)
