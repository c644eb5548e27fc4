#!/usr/bin/python3
"""An argument run, whole process, beside its two references: the C floor
(floor.c, the same work written straight against the C library) and the
shell script (baseline.sh); beside Haulport linked wholly statically,
which shows what the dynamic loading of the C library costs; and beside
Keyway's run of an ssh URL, the same work with another profile. Timed by
hyperfine in alternating rounds, so that the machine's ups and downs reach
all alike; with an empty script folder and with 10,000 and 100,000
scripts already there. Then 1, 100, 1,000 and 10,000 URLs in one run
beside the floor making as many scripts, whose time per URL should stay
flat; then the peak memory of each.

    argument-bench.py BUILD_FOLDER
"""
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

build = os.path.abspath(sys.argv[1])
here = os.path.dirname(os.path.abspath(__file__))
rounds = int(os.environ.get("ROUNDS", "10"))
runs = int(os.environ.get("RUNS", "30"))
work = tempfile.mkdtemp()
terminal = "/bin/true"


def folders(name):
    runtime = os.path.join(work, name, "runtime")
    config = os.path.join(work, name, "config")
    os.makedirs(runtime, 0o700)
    os.makedirs(config)
    os.chmod(runtime, 0o700)
    return runtime, config


program_runtime, program_config = folders("program")
floor_runtime, floor_config = folders("floor")
shell_runtime, shell_config = folders("shell")
scripts = {
    "program": os.path.join(program_runtime, "Mossgate_Haulport"),
    "floor": os.path.join(floor_runtime, "Mossgate_Haulport"),
    "shell": os.path.join(shell_runtime, "Mossgate_Haulport"),
    "keyway": os.path.join(program_runtime, "Mossgate_Keyway"),
}
env = dict(os.environ, XDG_CONFIG_HOME=program_config,
           XDG_RUNTIME_DIR=program_runtime, MOSSGATE_TERMINAL=terminal)
env.pop("DISPLAY", None)

# Its own copy of the program, so that the attribute and the frame file
# belong to this benchmark alone.
program = os.path.join(work, "Haulport")
shutil.copy2(os.path.join(build, "Haulport"), program)
keyway = os.path.join(work, "Keyway")
shutil.copy2(os.path.join(build, "Keyway"), keyway)
static = os.path.join(work, "Haulport-static")
shutil.copy2(os.path.join(build, "bench", "haulport-static"), static)
# The floor too, so that every command runs from a file as new as the
# others and reads an attribute of its own.
floor = os.path.join(work, "Floor")
shutil.copy2(os.path.join(build, "bench", "floor"), floor)
commands = {
    "Haulport": [program, "ftp://host:21/pub"],
    # Its scripts go to the same folder as Haulport's, one at a time.
    "static": [static, "ftp://host:21/pub"],
    "Keyway": [keyway, "ssh://guest@host:2222/x"],
    "C floor": [floor, terminal, floor_runtime],
    "shell script": ["/bin/sh", os.path.join(here, "baseline.sh"),
                     scripts["shell"], terminal],
}
# Each makes its folder once, outside the timings.
for command in commands.values():
    subprocess.run(command, env=env, check=True)


def fill(count):
    for folder in scripts.values():
        for entry in os.listdir(folder):
            os.unlink(os.path.join(folder, entry))
        for number in range(1, count + 1):
            with open(os.path.join(folder, str(number)), "w"):
                pass


def medians(named, prepare, round_runs, warmup):
    """Medians in ms over all rounds, by name, of the commands in named,
    timed by hyperfine in alternation, prepare run before each."""
    times = {name: [] for name in named}
    result = os.path.join(work, "round.json")
    names = list(named)
    for round_number in range(rounds):
        arguments = ["hyperfine", "-N", "--style", "none", "--warmup",
                     str(warmup), "--runs", str(round_runs), "--export-json",
                     result, "--prepare", prepare]
        # Each round starts with the next command: whichever comes first in
        # a round runs slower, so each takes that place as often.
        shift = round_number % len(names)
        for name in names[shift:] + names[:shift]:
            arguments += ["-n", name, " ".join(named[name])]
        subprocess.run(arguments, env=env, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for entry in json.load(open(result))["results"]:
            times[entry["command"]] += entry["times"]
    return {name: statistics.median(values) * 1000
            for name, values in times.items()}


def timed(count, round_runs):
    """One URL into a folder holding count scripts."""
    created = str(count + 1)
    prepare = "rm -f " + " ".join(os.path.join(folder, created)
                                  for folder in scripts.values())
    return medians(commands, "sh -c '%s'" % prepare, round_runs, 3)


def peak_memory():
    maxrss = os.path.join(build, "bench", "maxrss")
    peaks = {}
    for name, command in commands.items():
        output = subprocess.run([maxrss] + command, env=env, check=True,
                                capture_output=True, text=True).stdout
        peaks[name] = int(output.split()[-1])
    return peaks


print("Argument run, whole process (median ms over %d rounds)" % rounds)
print("%-8s %10s %10s %10s %10s %10s %12s %12s %10s %10s" % (
    "scripts", "Haulport", "C floor", "shell", "static", "Keyway",
    "Haulport/C", "Haulport/sh", "static/C", "Keyway/C"))
for count, count_runs in ((0, runs), (10000, runs), (100000, max(runs // 3, 5))):
    fill(count)
    found = timed(count, count_runs)
    print("%-8d %10.2f %10.2f %10.2f %10.2f %10.2f %12.2f %12.2f %10.2f %10.2f"
          % (count, found["Haulport"], found["C floor"],
             found["shell script"], found["static"], found["Keyway"],
             found["Haulport"] / found["C floor"],
             found["Haulport"] / found["shell script"],
             found["static"] / found["C floor"],
             found["Keyway"] / found["C floor"]))
    if count == 0:
        peaks = peak_memory()
fill(0)


def many_urls(count, round_runs):
    """count URLs in one run into an empty folder, for Haulport and for the
    C floor making as many scripts."""
    # Short, so that 10,000 of them stay within what the kernel takes as
    # one argument: hyperfine gets each command as one.
    named = {
        "Haulport": [program] + ["ftp://h:21"] * count,
        "C floor": commands["C floor"] + [str(count)],
    }
    prepare = "find %s %s -mindepth 1 -delete" % (scripts["program"],
                                                 scripts["floor"])
    return medians(named, prepare, round_runs, 1)


print("URLs in one run, empty folder (median ms over %d rounds)" % rounds)
print("%-8s %10s %10s %12s %12s %10s" % (
    "URLs", "Haulport", "C floor", "Haulport/URL", "C floor/URL",
    "Haulport/C"))
for count in (1, 100, 1000, 10000):
    found = many_urls(count, max(runs // max(count // 10, 1), 2))
    print("%-8d %10.2f %10.2f %12.4f %12.4f %10.2f" % (
        count, found["Haulport"], found["C floor"],
        found["Haulport"] / count, found["C floor"] / count,
        found["Haulport"] / found["C floor"]))
fill(0)
print("Peak memory of one run (max RSS, KiB; the larger of the command and"
      " the shell it waits for):")
for name, peak in peaks.items():
    print("  %-13s %6d" % (name, peak))
shutil.rmtree(work)
