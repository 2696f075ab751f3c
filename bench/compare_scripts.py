#!/usr/bin/env python3
"""Runs each workload of bench/vbs on yscript and its twins on Lua 5.4 and Python 3, side by side
in one run, and prints the times and the ratios.

Every workload prints its result line, then the milliseconds its work took by its own clock.
What is compared is the processor time of the run (user and system, so that other load on the
machine does not count) less that of an empty script on the same engine, which takes start-up
out. The engines take turns on each round, all pinned to one core, and the median of the rounds
is reported. The result lines of the three must agree, so a twin that drifts from its workload is
caught. The processor time of the empty scripts is printed first, as the start-up comparison.
For the Dictionary workload the memory per entry is also reported: the peak resident
size of the run less that of an empty script, divided by the entries at the fullest point.

    bench/compare_scripts.py [--yscript [LABEL=]PATH]... [--rounds N] [--cpu N] [WORKLOAD...]

Several --yscript options measure several builds in the same run (say the base and a change);
the ratios are given for each. Lua comes from `bench/setup` (lua5.4).
"""
import argparse
import os
import shutil
import statistics
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
VBS = os.path.join(HERE, "vbs")
ROOT = os.path.dirname(HERE)

# Entries at the fullest point of dictionary.vbs and its twins.
DICTIONARY_ENTRIES = 200000
# The aims: at most this many times Lua's time and never slower than Python.
AIM_LUA = 2.0
AIM_PYTHON = 1.0
# Start-up: at most this many times Lua's.
AIM_START_LUA = 2.0


def run_measured(cmd, cpu):
    """Runs cmd and returns (stdout lines, peak resident KiB, processor seconds), read with
    wait4 so that they are this child's own."""
    def pin():
        if cpu is not None:
            os.sched_setaffinity(0, {cpu})

    with tempfile.TemporaryFile("w+") as out, tempfile.TemporaryFile("w+") as err:
        pid = os.fork()
        if pid == 0:
            try:
                pin()
                os.dup2(out.fileno(), 1)
                os.dup2(err.fileno(), 2)
                os.execvp(cmd[0], cmd)
            finally:
                os._exit(127)
        _, status, usage = os.wait4(pid, 0)
        out.seek(0)
        err.seek(0)
        text = out.read()
        if os.waitstatus_to_exitcode(status) != 0:
            sys.exit(f"{' '.join(cmd)} failed ({os.waitstatus_to_exitcode(status)}):\n"
                     f"{err.read()}{text}")
        return text.strip().split("\n"), usage.ru_maxrss, usage.ru_utime + usage.ru_stime


def normalized(line):
    """The result line as words, numbers as numbers, so that 12 and 12.0 agree."""
    words = []
    for w in line.split():
        try:
            words.append(float(w))
        except ValueError:
            words.append(w)
    return words


def engines(args):
    out = []
    for given in args.yscript or [os.path.join(ROOT, "build", "bin", "yscript")]:
        label, _, path = given.rpartition("=")
        label = label or "yscript"
        if not os.access(path, os.X_OK):
            sys.exit(f"no yscript at {path}: build it first (cmake --build build)")
        out.append((label, "vbs", [os.path.abspath(path)]))
    lua = shutil.which("lua5.4")
    python = shutil.which("python3")
    if not lua:
        sys.exit("lua5.4 is not installed: run bench/setup")
    out.append(("lua", "lua", [lua]))
    out.append(("python", "py", [python or sys.executable]))
    return out


def workload_file(name, ext):
    if ext == "vbs":
        return os.path.join(VBS, name + ".vbs")
    return os.path.join(VBS, {"lua": "lua", "py": "python"}[ext], f"{name}.{ext}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--yscript", action="append", metavar="[LABEL=]PATH")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--cpu", type=int, default=None,
                        help="the core to pin to (default: the last one this process may use)")
    parser.add_argument("--no-pin", action="store_true")
    parser.add_argument("workloads", nargs="*")
    args = parser.parse_args()

    cpu = None if args.no_pin else (args.cpu if args.cpu is not None
                                    else max(os.sched_getaffinity(0)))
    runners = engines(args)
    names = args.workloads or sorted(f[:-4] for f in os.listdir(VBS) if f.endswith(".vbs"))

    # The empty script of each engine: the baseline of memory and processor time, and the
    # start-up comparison.
    tmp = tempfile.mkdtemp()
    empty = {}
    for ext in ("vbs", "lua", "py"):
        path = os.path.join(tmp, "empty." + ext)
        open(path, "w").close()
        empty[ext] = path
    base_rss, base_cpu = {}, {}
    for label, ext, cmd in runners:
        runs = [run_measured(cmd + [empty[ext]], cpu) for _ in range(11)]
        base_rss[label] = min(r[1] for r in runs)
        base_cpu[label] = statistics.median(r[2] for r in runs)

    labels = [r[0] for r in runners]
    ys = [r[0] for r in runners if r[1] == "vbs"]
    print("start-up, processor ms of an empty script (median of 11): " +
          ", ".join(f"{l} {base_cpu[l] * 1000:.2f}" for l in labels))
    for y in ys:
        rl = base_cpu[y] / base_cpu["lua"]
        mark = "" if rl <= AIM_START_LUA else "   (aim missed)"
        print(f"  {y + ' / lua':<16}{rl:>10.2f}{mark}")
    print(f"{'workload':<18}" + "".join(f"{l:>10}" for l in labels) + "   processor ms less "
          f"start-up (median of {args.rounds}, pinned to cpu {cpu})")
    failed = False
    memory = {}
    for name in names:
        times = {l: [] for l in labels}
        peaks = {l: [] for l in labels}
        results = {}
        for _ in range(args.rounds):
            for label, ext, cmd in runners:
                path = workload_file(name, ext)
                if not os.path.exists(path):
                    sys.exit(f"{name}: no {ext} twin at {path}")
                lines, peak, seconds = run_measured(cmd + [path], cpu)
                results[label] = lines[0]
                times[label].append(max(seconds - base_cpu[label], 0) * 1000)
                peaks[label].append(peak)
        first = normalized(results[labels[0]])
        for label in labels[1:]:
            if normalized(results[label]) != first:
                print(f"{name}: {label} printed '{results[label]}', "
                      f"{labels[0]} printed '{results[labels[0]]}'", file=sys.stderr)
                failed = True
        med = {l: statistics.median(times[l]) for l in labels}
        print(f"{name:<18}" + "".join(f"{med[l]:>10.0f}" for l in labels))
        for y in ys:
            rl = med[y] / max(med["lua"], 1)
            rp = med[y] / max(med["python"], 1)
            mark = "" if rl <= AIM_LUA and rp <= AIM_PYTHON else "   (aim missed)"
            print(f"  {y + ' / lua':<16}{rl:>10.2f}   {y} / python {rp:.2f}{mark}")
        if name == "dictionary":
            memory = {l: (min(peaks[l]) - base_rss[l]) * 1024 / DICTIONARY_ENTRIES
                      for l in labels}
    if memory:
        print("dictionary bytes per entry (peak resident size less an empty script's): " +
              ", ".join(f"{l} {memory[l]:.0f}" for l in labels))
    shutil.rmtree(tmp)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
