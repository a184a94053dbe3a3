#!/usr/bin/env python3
"""Prints the tables of bench/run from its JSON results, with the ratios."""
import json
import pathlib
import re
import sys

results = pathlib.Path(sys.argv[1])
TEXTS = ["mail", "plain", "worst"]
TEXT_NAMES = {"mail": "mail-like", "plain": "no '>'", "worst": "'>' every other byte"}


def cpu_model():
    for line in pathlib.Path("/proc/cpuinfo").read_text().splitlines():
        if line.startswith("model name"):
            return line.split(":", 1)[1].strip()
    return "unknown"


def gbs(bytes_per_second):
    return f"{bytes_per_second / 1e9:.2f}"


kernels = json.loads((results / "kernels.json").read_text())
speed = {}  # (name, text, size) -> bytes per second
for b in kernels["benchmarks"]:
    # The median when there were repetitions, else the single run.
    if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
        continue
    m = re.match(r"([^/]+)/([^/]+)/([^/]+)", b.get("run_name", b["name"]))
    if m:
        speed[m.groups()] = b["bytes_per_second"]
names = []
for name, _, _ in speed:
    if name not in names and name != "memcpy":
        names.append(name)

print(f"Processor: {cpu_model()}, {kernels['context']['num_cpus']} cores")
print()
print("Kernels, GB/s and (ratio to memcpy of the same bytes); 64MiB: far beyond the caches,")
print("256KiB: inside them. StripQuoteMarks and _utf16 include allocating the result.")
sizes = ["cold_64MiB", "cached_256KiB"]
header = ["", *[f"{TEXT_NAMES[t]}, {s.split('_')[1]}" for t in TEXTS for s in sizes]]
rows = [["memcpy", *[gbs(speed[("memcpy", t, s)]) for t in TEXTS for s in sizes]]]
for name in names:
    row = [name.replace("kernel_", "")]
    for t in TEXTS:
        for s in sizes:
            v = speed.get((name, t, s))
            row.append("-" if v is None else f"{gbs(v)} ({v / speed[('memcpy', t, s)]:.2f}x)")
    rows.append(row)


def table(header, rows):
    widths = [max(len(str(r[i])) for r in [header, *rows]) for i in range(len(header))]
    line = lambda r: "| " + " | ".join(str(c).ljust(w) for c, w in zip(r, widths)) + " |"
    print(line(header))
    print("|" + "|".join("-" * (w + 2) for w in widths) + "|")
    for r in rows:
        print(line(r))


table(header, rows)

print()
print("Tools on 64 MiB files, mean wall time and GB/s")
header = ["", *[TEXT_NAMES[t] for t in TEXTS]]
tools = {}
size = 64 << 20
for t in TEXTS:
    for r in json.loads((results / f"tools-{t}.json").read_text())["results"]:
        tools[(r["command"], t)] = r["mean"]
rows = []
for tool in ["cat", "perl", "sed", "pryzmol-wertal-cli"]:
    rows.append([tool, *[f"{tools[(tool, t)] * 1e3:.1f} ms, {gbs(size / tools[(tool, t)])}"
                         for t in TEXTS]])
rows.append(["filter vs perl", *[f"{tools[('perl', t)] / tools[('pryzmol-wertal-cli', t)]:.1f}x"
                                 for t in TEXTS]])
rows.append(["filter vs sed", *[f"{tools[('sed', t)] / tools[('pryzmol-wertal-cli', t)]:.1f}x"
                                for t in TEXTS]])
rows.append(["filter vs cat", *[f"{tools[('cat', t)] / tools[('pryzmol-wertal-cli', t)]:.2f}x"
                                for t in TEXTS]])
table(header, rows)

print()
print("The filter's options on 64 MiB files, mean wall time and (ratio to no option)")
options = {}
for t in ["mail", "plain"]:
    for r in json.loads((results / f"options-{t}.json").read_text())["results"]:
        options[(r["command"], t)] = r["mean"]
rows = [[name, *[f"{options[(name, t)] * 1e3:.1f} ms ({options[(name, t)] / options[('plain', t)]:.2f}x)"
                 for t in ["mail", "plain"]]]
        for name in ["plain", "-a", "-p", "-ap"]]
table(["", TEXT_NAMES["mail"], TEXT_NAMES["plain"]], rows)

print()
print("One 20 KB e-mail, start to finish")
email = {r["command"]: r for r in json.loads((results / "email.json").read_text())["results"]}
rows = [[name, f"{r['mean'] * 1e3:.2f} ms ± {r['stddev'] * 1e3:.2f}"] for name, r in email.items()]
rows.append(["filter vs cat",
             f"{email['cat']['mean'] / email['pryzmol-wertal-cli']['mean']:.2f}x"])
table(["", "mean"], rows)
