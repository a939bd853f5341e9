#!/usr/bin/env python3
"""Runs the built programs against the faults a results file can meet and checks, for
each case, the message, the exit status and what the results file holds afterwards.

usage: fault_cases.py <bin dir> <build bits> <record checker> [case ...]
FAULT_RUNNER, when set, runs the programs (scripts/wine-run.sh for the Windows builds,
which take the cases that apply there: no memory limits or closed descriptors).
Prints one line per case ("PASS", "FAIL" or "SKIP" with what was seen) and ends with
"N passed, N failed, N skipped". Without case names every case runs.
"""
import concurrent.futures
import fcntl
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

BIN, BITS, CHECK_RECORDS = os.path.abspath(sys.argv[1]), sys.argv[2], os.path.abspath(sys.argv[3])
WANTED = sys.argv[4:]
RUNNER = [os.environ["FAULT_RUNNER"]] if os.environ.get("FAULT_RUNNER") else []
# The programs write their run log whatever the caller's environment says.
os.environ.pop("SUITE_RUN_LOG", None)
EXE = ".exe" if RUNNER else ""
SORVET, KESTRUM, QUINDLE, DUNMO = ("%s/%s%s%s" % (BIN, name, BITS, EXE) for name in ("sorvet", "kestrum", "quindle", "dunmo"))
# Under Wine a signal cannot stand in for Ctrl-C (the Windows process is not the one
# started here): the interrupted wait is covered there by the results-file unit test.
WINDOWS_CASES = ("full-device", "stdout-full", "full-disk", "two-copies", "unopenable", "clamp-negative", "clamp-below-long")
FAST_BUS = ["a", "m", "5", "p", "1"]  # a whole bus record in about two seconds
EARLIER = " an earlier record\n\n"
COLUMNS = "   Kbytes Inc32wds Inc16wds  Inc8wds  Inc4wds  Inc2wds  ReadAll 128bSSE2"
# ulimit -v values (KB) under which each program has its buffers but no worker thread.
# A sanitizer's shadow memory needs far more address space than any such limit.
# The same values serve the 32-bit and the 64-bit builds.
# "long-line" is a limit for plain mode reading its input, far below that input's size.
LIMITS = None if os.environ.get("FAULT_SANITIZED") else {"kestrum": 112000, "quindle": 279000, "dunmo": 16000,
                                                          "sorvet": 8000, "long-line": 60000}


class Skip(Exception):
    pass


class Fault(Exception):
    pass


def run(command, cwd, limit_kb=None, stdin=subprocess.DEVNULL, timeout=180, close=(), stdout_to=None):
    """Runs command in cwd; limit_kb sets ulimit -v, close names descriptors to close,
    stdout_to a file standard output goes to."""
    shell = " ".join("'%s'" % c for c in RUNNER + command)
    for fd in close:
        shell += " %d>&-" % fd
    if stdout_to:
        shell += " >'%s'" % stdout_to
    if limit_kb:
        shell = "ulimit -v %d; exec %s" % (limit_kb, shell)
    started = time.time()
    p = subprocess.run(["bash", "-c", shell], cwd=cwd, stdin=stdin, capture_output=True, timeout=timeout)
    return p.returncode, p.stdout.decode(errors="replace"), p.stderr.decode(errors="replace"), time.time() - started


def run_log_statuses(work):
    """The statuses of the run log's lines in work, in order ([] without a log)."""
    path = os.path.join(work, "suite-runs.jsonl")
    if not os.path.exists(path):
        return []
    with open(path, encoding="utf-8") as f:
        return [json.loads(line)["status"] for line in f]


def text(path):
    with open(path, "rb") as f:
        return f.read().decode(errors="replace")


def expect(condition, what):
    if not condition:
        raise Fault(what)


def expect_status(status, want_zero, err):
    if want_zero:
        expect(status == 0, "exit %d, want 0; stderr %r" % (status, err[-300:]))
    else:
        # A negative status is a process killed by a signal: no failure it reported.
        expect(status is not None and 0 < status < 128, "exit %d, want a failure status; stderr %r" % (status, err[-300:]))


def full_device(program, name, args, message_name):
    """The results file is a link to /dev/full: the first write fails, nothing runs on."""
    def case(work):
        os.symlink("/dev/full", os.path.join(work, name))
        status, out, err, took = run([program] + args, work, stdin=subprocess.DEVNULL)
        expect_status(status, False, err)
        want = "Cannot write results file %s: No space left on device" % message_name
        expect(want in err, "stderr %r lacks %r" % (err[-300:], want))
        return "exit %d, %r, %.0f s" % (status, want, took)
    return case


def bus_record_count(path, count):
    p = subprocess.run([sys.executable, CHECK_RECORDS, "%s/benchreport%s" % (BIN, EXE), path, "--program", "bus",
                        "--records", str(count), "--build", BITS, "--newline", "crlf" if RUNNER else "lf"],
                       capture_output=True)
    expect(p.returncode == 0, "records not as the format: %s" % p.stdout.decode()[-400:])


def full_disk(work):
    """A small tmpfs whose last page leaves room for part of a bus record: the record is
    cut by a full disk mid-line, and the file keeps only the earlier record."""
    mount = os.path.join(work, "disk")
    os.mkdir(mount)
    if subprocess.run(["mount", "-t", "tmpfs", "-o", "size=64k", "tmpfs", mount], capture_output=True).returncode:
        raise Skip("cannot mount a tmpfs here")
    try:
        earlier = EARLIER + "x" * (4096 - 600 - len(EARLIER) - 1) + "\n"  # 600 bytes free in its page
        with open(os.path.join(mount, "Quindle.txt"), "w") as f:
            f.write(earlier)
        subprocess.run(["dd", "if=/dev/zero", "of=" + os.path.join(mount, "filler"), "bs=4k"], capture_output=True)
        status, out, err, took = run([QUINDLE] + FAST_BUS, mount)
        expect_status(status, False, err)
        expect("Cannot write results file Quindle.txt: No space left on device" in err, "stderr %r" % err[-300:])
        after = text(os.path.join(mount, "Quindle.txt"))
        expect(after == earlier, "file is %d bytes, want the earlier %d: %r" % (len(after), len(earlier), after[len(earlier) - 20:][:200]))
        return "exit %d, message, file holds only the earlier record, %.0f s" % (status, took)
    finally:
        subprocess.run(["umount", mount], capture_output=True)


def two_copies(work):
    """Two bus runs in one folder: the second waits for the first and says so once; the
    file holds two whole records one after the other. The second runs with standard
    error closed as well: its waiting message must not land in the results file."""
    first = subprocess.Popen(RUNNER + [QUINDLE] + FAST_BUS, cwd=work, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                             stderr=subprocess.PIPE)
    # The second starts once the first has written its header (the file is locked from
    # its opening until the record is whole), however long the first takes to start on
    # a busy machine.
    results = os.path.join(work, "Quindle.txt")
    deadline = time.time() + 120
    while first.poll() is None and time.time() < deadline and not (os.path.exists(results) and os.path.getsize(results) > 0):
        time.sleep(0.05)
    second = subprocess.Popen(RUNNER + [QUINDLE] + FAST_BUS, cwd=work, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                              stderr=subprocess.PIPE)
    third = subprocess.Popen(["bash", "-c", "%s %s 2>&-" % (" ".join("'%s'" % c for c in RUNNER + [QUINDLE]), " ".join(FAST_BUS))], cwd=work,
                             stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
    err1, err2 = first.communicate(timeout=120)[1].decode(), second.communicate(timeout=120)[1].decode()
    third.wait(timeout=120)
    for p in (first, second, third):
        expect(p.returncode == 0, "a copy exited %d" % p.returncode)
    expect("Waiting" not in err1, "the first copy waited: %r" % err1)
    waits = err2.count("Waiting for another run to finish writing Quindle.txt")
    expect(waits == 1, "the second copy said %d times that it waits: %r" % (waits, err2))
    bus_record_count(os.path.join(work, "Quindle.txt"), 3)
    return "all exit 0, the second said once that it waits, three whole records"


def memory_limit(program, limit_kb, args, name, record_end):
    """Under a memory limit the buffers can be had but the worker threads cannot."""
    def case(work):
        if not LIMITS:
            raise Skip("no memory limits for this build")
        status, out, err, took = run([program] + args, work, limit_kb=LIMITS[limit_kb])
        expect_status(status, False, err)
        want = "Cannot start the second thread" if program == SORVET else "Cannot start a thread"
        expect(want in err, "stderr %r lacks %r" % (err[-300:], want))
        if record_end:
            after = text(os.path.join(work, name))
            expect(after.endswith(record_end), "record ends %r" % after[-120:])
        return "ulimit -v %d: exit %d, %r, %.0f s" % (LIMITS[limit_kb], status, err.strip().splitlines()[-1], took)
    return case


def record_checked(work, program, name):
    kind = {SORVET: "whetstone", DUNMO: "cpu"}[program]
    p = subprocess.run([sys.executable, CHECK_RECORDS, "%s/benchreport%s" % (BIN, EXE), os.path.join(work, name),
                        "--program", kind, "--records", "1", "--build", BITS, "--newline", "crlf" if RUNNER else "lf"],
                       capture_output=True)
    expect(p.returncode == 0, "%s not as the format: %s" % (name, p.stdout.decode()[-400:]))


def lost_output(program, args, name, closed):
    """Standard output closed or on a full device: the report on it is lost, so the
    program says so on standard error and exits 1; its results file holds its one
    record whole, without a line of the console text."""
    def case(work):
        if RUNNER and program == DUNMO:
            raise Skip("a windowed program on Windows: it has no standard output")
        status, out, err, took = run([program] + args, work, timeout=240, close=(1,) if closed else (),
                                     stdout_to=None if closed else "/dev/full")
        expect(status == 1, "exit %d, want 1; stderr %r" % (status, err[-300:]))
        # Under Wine the C runtime keeps no reason for a failed write to a device.
        reason = "it is closed" if closed else "write failed" if RUNNER else "No space left on device"
        want = "%s: cannot write to standard output: %s" % (os.path.basename(program), reason)
        expect(err.rstrip("\r\n").endswith(want), "stderr %r does not end with %r" % (err[-300:], want))
        after = text(os.path.join(work, name))
        expect("Calibrate" not in after and "Loop content" not in after, "console text in %s: %r" % (name, after[:300]))
        record_checked(work, program, name)
        return "exit 1, %r, %s holds its record, %.0f s" % (want, name, took)
    return case


def closed_error(work):
    """With standard error closed, the failure message of a run must not land in its
    results file (here a bus run whose reader threads cannot start)."""
    if not LIMITS:
        raise Skip("no memory limits for this build")
    status, out, err, took = run([QUINDLE] + FAST_BUS, work, limit_kb=LIMITS["quindle"], close=(2,))
    expect_status(status, False, err)
    after = text(os.path.join(work, "Quindle.txt"))
    expect(after.endswith(COLUMNS + "\n\n\n Cannot start a thread\n\n"), "record ends %r" % after[-160:])
    return "exit %d, the record ends with its own failure line only" % status


def clamped(value, want):
    """A P value far outside the range: the run takes the nearest allowed value."""
    def case(work):
        status, out, err, took = run([QUINDLE, "a", "m", "5", "p", value], work, timeout=120)
        expect_status(status, True, err)
        bus_record_count(os.path.join(work, "Quindle.txt"), 1)
        return "p %s runs as p %s: exit 0 in %.0f s" % (value, want, took)
    return case


def unopenable(work):
    """A results file that cannot be opened: the program's own text, and the path and the
    reason beside it on standard error."""
    status, out, err, took = run([QUINDLE] + FAST_BUS + ["L", "missing/Q.txt"], work)
    expect_status(status, False, err)
    # The name arrives upper-cased or as typed, whichever the command line gives.
    want = "Cannot open results file MISSING/Q.TXT: No such file or directory"
    expect(want.lower() in err.lower() and "Cannot open log file" in err, "stderr %r" % err)
    return "exit %d, %r" % (status, want)


def hold_lock(path):
    """Takes the lock a run takes on its results file (flock)."""
    held = open(path, "a")
    fcntl.flock(held, fcntl.LOCK_EX)
    return held


def interrupt_waiting(program, args, name):
    """Ctrl-C while another run holds the results file: the wait ends at once, exit 130,
    and the file is as it was (no header of a record that never ran)."""
    def case(work):
        path = os.path.join(work, name)
        with open(path, "w") as f:
            f.write(EARLIER)
        held = hold_lock(path)
        try:
            with open(os.path.join(work, "err.txt"), "w+") as err_file:
                p = subprocess.Popen(RUNNER + [program] + args, cwd=work, stdin=subprocess.DEVNULL,
                                     stdout=subprocess.DEVNULL, stderr=err_file)
                try:
                    waiting = "Waiting for another run to finish writing %s" % name
                    deadline = time.time() + 150
                    while waiting not in text(err_file.name) and p.poll() is None and time.time() < deadline:
                        time.sleep(0.1)
                    expect(waiting in text(err_file.name), "never waited: exit %s, stderr %r" % (p.poll(), text(err_file.name)[-300:]))
                    time.sleep(0.3)
                    p.send_signal(signal.SIGINT)
                    started = time.time()
                    status = p.wait(timeout=10)
                    took = time.time() - started
                finally:
                    if p.poll() is None:
                        p.kill()
                        p.wait()
            err = text(os.path.join(work, "err.txt"))
        finally:
            held.close()
        expect(status == 130, "exit %d after the interrupt, want 130; stderr %r" % (status, err[-300:]))
        said = "Interrupted while waiting for %s: nothing written" % name
        expect(said in err, "stderr %r lacks %r" % (err[-300:], said))
        after = text(path)
        expect(after == EARLIER, "file changed: %r" % after[:300])
        expect(run_log_statuses(work) == ["interrupted"], "run log %r" % run_log_statuses(work))
        expect("Run interrupted" not in err, "a record said incomplete that was never begun: %r" % err[-300:])
        return "exit 130 %.1f s after the interrupt, file unchanged, run log: interrupted" % took
    return case


def interrupt_running(program, args, name, after_line):
    """Ctrl-C once the run has measured after_line's figure: exit 130, the record keeps
    the figures measured whole, standard error says how many, the reader reads them as
    figures of an incomplete record, and the run log's line says interrupted."""
    def case(work):
        with open(os.path.join(work, "err.txt"), "w+") as err_file:
            p = subprocess.Popen(RUNNER + [program] + args, cwd=work, stdin=subprocess.DEVNULL,
                                 stdout=subprocess.DEVNULL, stderr=err_file)
            try:
                deadline = time.time() + 150
                while after_line not in text(err_file.name) and p.poll() is None and time.time() < deadline:
                    time.sleep(0.05)
                expect(after_line in text(err_file.name), "never measured %r: exit %s" % (after_line, p.poll()))
                p.send_signal(signal.SIGINT)
                status = p.wait(timeout=120)
            finally:
                if p.poll() is None:
                    p.kill()
                    p.wait()
        err = text(os.path.join(work, "err.txt"))
        expect(status == 130, "exit %d after the interrupt, want 130; stderr %r" % (status, err[-300:]))
        said = re.search(r"^Run interrupted: the record in (.*) is incomplete \((\d+) of (\d+) figures\)$", err, re.M)
        expect(said, "stderr %r lacks the incomplete record's line" % err[-300:])
        expect(os.path.samefile(said.group(1), os.path.join(work, name)), "the line names %r" % said.group(1))
        expect("Results appended" not in err, "stderr %r claims a whole record" % err[-300:])
        held, total = int(said.group(2)), int(said.group(3))
        expect(0 < held < total, "%d of %d figures" % (held, total))
        model = json.loads(subprocess.run(RUNNER + ["%s/benchreport%s" % (BIN, EXE), "--json", "-", name], cwd=work,
                                          capture_output=True).stdout.decode(errors="replace"))
        records = [r for run in model["runs"] for r in run["records"]]
        expect(len(records) == 1 and not records[0]["complete"], "records %r" % [(r["complete"], r["endNote"]) for r in records])
        problems = [p["message"] for run in model["runs"] for p in run["problems"]]
        expect(not problems, "the reader's problems %r" % problems[:3])
        figures = [f for f in records[0]["figures"] if not f.get("detail")]
        expect(figures, "no figures read from the incomplete record")
        expect(run_log_statuses(work) == ["interrupted"], "run log %r" % run_log_statuses(work))
        return "exit 130, %d of %d figures kept, %d read back, end note %r, run log: interrupted" % (
            held, total, len(figures), records[0]["endNote"])
    return case


def interrupt_unsaved(work):
    """Ctrl-C while dunmo measures, before it saves: exit 130, and the log it opened at
    start to check it is gone again (an empty file would be a damaged results file to
    the reader)."""
    with open(os.path.join(work, "err.txt"), "w+") as err_file:
        p = subprocess.Popen([DUNMO, "a"], cwd=work, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=err_file)
        try:
            deadline = time.time() + 150
            while "[1/" not in text(err_file.name) and p.poll() is None and time.time() < deadline:
                time.sleep(0.05)
            expect("[1/" in text(err_file.name), "never measured: exit %s" % p.poll())
            p.send_signal(signal.SIGINT)
            status = p.wait(timeout=120)
        finally:
            if p.poll() is None:
                p.kill()
                p.wait()
    expect(status == 130, "exit %d after the interrupt, want 130" % status)
    log = os.path.join(work, "CPUInfo.txt")
    expect(not os.path.exists(log), "CPUInfo.txt left behind (%d bytes)" % (os.path.getsize(log) if os.path.exists(log) else 0))
    return "exit 130, no CPUInfo.txt"


def size_limit(program, args, name):
    """Under ulimit -f the write that reaches the limit fails: the program says so, ends
    with a failure status (not killed by SIGXFSZ) and the earlier record stays whole."""
    def case(work):
        path = os.path.join(work, name)
        with open(path, "w") as f:
            f.write(EARLIER)
        shell = "ulimit -f 1; exec %s" % " ".join("'%s'" % c for c in [program] + args)
        p = subprocess.run(["bash", "-c", shell], cwd=work, stdin=subprocess.DEVNULL, capture_output=True, timeout=180)
        err = p.stderr.decode(errors="replace")
        expect_status(p.returncode, False, err)
        want = "Cannot write results file %s: File too large" % name
        expect(want in err, "stderr %r lacks %r" % (err[-300:], want))
        after = text(path)
        expect(after == EARLIER, "file is %d bytes, want the earlier %d: %r" % (len(after), len(EARLIER), after[:200]))
        return "ulimit -f 1: exit %d, %r, earlier record whole" % (p.returncode, want)
    return case


def long_input_line(work):
    """Plain mode given 100 MB without a line end: read in bounded memory (under a
    memory limit far below the input's size), the cut said once, then end of input."""
    size = 100 << 20
    with open(os.path.join(work, "input.txt"), "wb") as f:
        f.write(b"7" * size)
    with open(os.path.join(work, "input.txt"), "rb") as given:
        status, out, err, took = run([QUINDLE], work, limit_kb=LIMITS["long-line"] if LIMITS else None, stdin=given, timeout=60)
    # The input holds no command that runs anything: plain mode says so and exits 2.
    nothing = "nothing was measured: give option a, or commands on standard input\n"
    expect(status == 2 and err.endswith(nothing), "exit %d, want 2 with %r; stderr %r" % (status, nothing, err[-300:]))
    want = "Input line of %d bytes cut to its first 1024\n" % size
    expect(err.startswith(want), "stderr %r, want it to start %r" % (err[:200], want))
    expect(err.count("Input line") == 1 and "Unknown command \"" + "7" * 1024 + "\"" in err, "stderr %r" % err[:300])
    return "exit 2 (nothing measured) in %.1f s%s, the cut said once" % (took, " under ulimit -v %d" % LIMITS["long-line"] if LIMITS else "")


CASES = [
    ("full-device sorvet", full_device(SORVET, "Whets.txt", [], "Whets.txt")),
    ("full-device kestrum", full_device(KESTRUM, "Vimbrel.txt", ["a"], "Vimbrel.txt")),
    ("full-device quindle", full_device(QUINDLE, "Quindle.txt", FAST_BUS, "Quindle.txt")),
    ("full-device dunmo", full_device(DUNMO, "CPUInfo.txt", ["a"], "CPUInfo.txt")),
    ("full-disk quindle", full_disk),
    ("two-copies quindle", two_copies),
    ("threads kestrum", memory_limit(KESTRUM, "kestrum", ["a"], "Vimbrel.txt", "\n\n Cannot start a thread\n\n")),
    ("threads quindle", memory_limit(QUINDLE, "quindle", FAST_BUS, "Quindle.txt", "\n\n Cannot start a thread\n\n")),
    ("threads dunmo", memory_limit(DUNMO, "dunmo", ["a"], "CPUInfo.txt", None)),
    ("threads sorvet", memory_limit(SORVET, "sorvet", [], "Whets.txt", None)),
    ("closed-stdout sorvet", lost_output(SORVET, [], "Whets.txt", True)),
    ("closed-stdout dunmo", lost_output(DUNMO, ["a"], "CPUInfo.txt", True)),
    ("stdout-full sorvet", lost_output(SORVET, [], "Whets.txt", False)),
    ("stdout-full dunmo", lost_output(DUNMO, ["a"], "CPUInfo.txt", False)),
    ("closed-stderr quindle", closed_error),
    ("unopenable quindle", unopenable),
    ("clamp-negative quindle", clamped("-99999999999999999999", "1")),
    ("clamp-below-long quindle", clamped("-2147483649", "1")),
    ("interrupt-waiting sorvet", interrupt_waiting(SORVET, [], "Whets.txt")),
    ("interrupt-waiting kestrum", interrupt_waiting(KESTRUM, ["a"], "Vimbrel.txt")),
    ("interrupt-waiting quindle", interrupt_waiting(QUINDLE, FAST_BUS, "Quindle.txt")),
    ("interrupt-waiting dunmo", interrupt_waiting(DUNMO, ["a"], "CPUInfo.txt")),
    ("interrupt-running quindle", interrupt_running(QUINDLE, FAST_BUS, "Quindle.txt", "2 threads")),
    ("interrupt-running kestrum", interrupt_running(KESTRUM, ["a"], "Vimbrel.txt", "[9/")),
    ("interrupt-unsaved dunmo", interrupt_unsaved),
    ("size-limit sorvet", size_limit(SORVET, [], "Whets.txt")),
    ("size-limit kestrum", size_limit(KESTRUM, ["a"], "Vimbrel.txt")),
    ("size-limit quindle", size_limit(QUINDLE, FAST_BUS, "Quindle.txt")),
    ("size-limit dunmo", size_limit(DUNMO, ["a"], "CPUInfo.txt")),
    ("long-line quindle", long_input_line),
]


# ThreadSanitizer cannot deliver the suspend signal to a thread that never calls the C
# library, so under it the runs that suspend busy worker threads never end; nor does it
# see the suspension as the ordering it is, so a whole Whetstone run reports races on
# the loop counts that thread 2 reads between its suspensions.
SUSPENDS_BUSY_THREADS = ("full-device dunmo", "closed-stdout sorvet", "closed-stdout dunmo", "stdout-full sorvet",
                         "stdout-full dunmo", "size-limit sorvet", "size-limit dunmo")


def attempt(name, case):
    work = tempfile.mkdtemp(prefix="fault_")
    try:
        if os.environ.get("FAULT_SANITIZED") == "thread" and name in SUSPENDS_BUSY_THREADS:
            raise Skip("suspends busy threads, which ThreadSanitizer cannot")
        return name, "PASS", case(work)
    except Skip as e:
        return name, "SKIP", str(e)
    except Fault as e:
        return name, "FAIL", str(e)
    except subprocess.TimeoutExpired as e:
        return name, "FAIL", "did not end within %d s" % e.timeout
    except OSError as e:  # a file the case reads is missing, say
        return name, "FAIL", str(e)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    cases = [(n, c) for n, c in CASES if not WANTED or n in WANTED or n.split()[0] in WANTED]
    if RUNNER:
        cases = [(n, c) for n, c in cases if n.split()[0] in WINDOWS_CASES]
    counts = {"PASS": 0, "FAIL": 0, "SKIP": 0}
    # The lock case runs on its own; the others can share the machine.
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        results = list(pool.map(lambda nc: attempt(*nc), [c for c in cases if not c[0].startswith("two-copies")]))
    results += [attempt(*c) for c in cases if c[0].startswith("two-copies")]
    for name, verdict, detail in results:
        counts[verdict] += 1
        print("%-26s %s  %s" % (name, verdict, detail))
    print("%d passed, %d failed, %d skipped" % (counts["PASS"], counts["FAIL"], counts["SKIP"]))
    return 1 if counts["FAIL"] else 0


if __name__ == "__main__":
    sys.exit(main())
