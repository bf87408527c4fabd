#!/usr/bin/env python3
"""The coverage report's figures, from gcovr's JSON reports of the parts that ran.

    coverage-figures.py OUTDIR PART=gcovr.json... [--program PART=summary.json]

Each PART (run, tests) is one gcovr --json report of the product's sources,
taken from the same build. Writes to OUTDIR:
  summary.txt    functions and lines reached per package and per folder (every
                 depth), for each part and for either, and the least reached folders;
  files.txt      the same per file;
  unreached.txt  the functions no part reached, "file:line name" a line.
Prints the packages, the totals and the least reached folders. The run's
watch (engine/RunWatch: the log lines that tell a run check what the
program did) is reported apart, on a line of its own, and left out of the
product's figures: the totals, the packages, the folders and the unreached.
--program PART=summary.json adds the figure of a gcovr --json-summary report of
the objects one program links (what that part reached of them).
"""
import json
import os
import sys
from collections import defaultdict

# The packages of the report: a folder of engine/ each, and the three other trees whole.
TREES_BY_PACKAGE = {"engine": 2, "audio": 1, "platform": 1, "tools": 1}
# Packages reported apart and left out of the product's figures: they watch
# the product, they are not part of it.
APART = {"engine/RunWatch": "the run's watch"}
# Folders smaller than this are left out of the least reached: a handful of
# functions says little about a folder.
LEAST_MIN_FUNCTIONS = 50
LEAST_COUNT = 3


class Figures:
    """Functions and lines of a file or folder, and how many of each every part reached."""

    def __init__(self, parts):
        self.functions = 0
        self.lines = 0
        self.reached_functions = {p: 0 for p in parts}
        self.reached_lines = {p: 0 for p in parts}

    def add(self, other):
        self.functions += other.functions
        self.lines += other.lines
        for p in self.reached_functions:
            self.reached_functions[p] += other.reached_functions[p]
            self.reached_lines[p] += other.reached_lines[p]


def load_part(path):
    """{file: (functions {(name, line): count}, lines {line: count})} of one gcovr JSON report."""
    with open(path) as f:
        report = json.load(f)
    files = {}
    for entry in report["files"]:
        functions = {(fn["name"], fn["lineno"]): fn["execution_count"] for fn in entry.get("functions", [])}
        lines = {ln["line_number"]: ln["count"] for ln in entry["lines"] if not ln.get("gcovr/noncode")}
        files[entry["file"]] = (functions, lines)
    return files


def file_figures(name, parts, loaded):
    """The figures of one file over every part, "either" being reached by any part."""
    functions = set()
    lines = set()
    for p in parts:
        fns, lns = loaded[p].get(name, ({}, {}))
        functions.update(fns)
        lines.update(lns)
    figures = Figures(parts + ["either"])
    figures.functions = len(functions)
    figures.lines = len(lines)
    for p in parts:
        fns, lns = loaded[p].get(name, ({}, {}))
        figures.reached_functions[p] = sum(1 for c in fns.values() if c > 0)
        figures.reached_lines[p] = sum(1 for c in lns.values() if c > 0)
    figures.reached_functions["either"] = sum(
        1 for k in functions if any(loaded[p].get(name, ({}, {}))[0].get(k, 0) > 0 for p in parts))
    figures.reached_lines["either"] = sum(
        1 for k in lines if any(loaded[p].get(name, ({}, {}))[1].get(k, 0) > 0 for p in parts))
    return figures


def unreached_functions(name, parts, loaded):
    keys = set()
    for p in parts:
        keys.update(loaded[p].get(name, ({}, {}))[0])
    return sorted(((line, fn) for fn, line in keys
                   if all(loaded[p].get(name, ({}, {}))[0].get((fn, line), 0) == 0 for p in parts)))


def package_of(name):
    parts = name.split("/")
    depth = TREES_BY_PACKAGE.get(parts[0], 1)
    return "/".join(parts[:min(depth, len(parts) - 1)])


def percent(reached, total):
    return f"{100.0 * reached / total:5.1f}%" if total else "    -"


def table(rows, columns):
    """Rows of (name, Figures): total functions, then per part the reached and share, then the same for lines."""
    width = max([len("folder")] + [len(name) for name, _ in rows]) + 2
    head = f"{'':{width}}{'functions':>9}" + "".join(f"{c:>16}" for c in columns)
    head += f"{'lines':>11}" + "".join(f"{c:>16}" for c in columns)
    out = [head]
    for name, fig in rows:
        line = f"{name:{width}}{fig.functions:9d}"
        line += "".join(f"{fig.reached_functions[c]:8d} {percent(fig.reached_functions[c], fig.functions)}" for c in columns)
        line += f"{fig.lines:11d}"
        line += "".join(f"{fig.reached_lines[c]:8d} {percent(fig.reached_lines[c], fig.lines)}" for c in columns)
        out.append(line)
    return out


def least_reached(folders, direct_files, part):
    """The folders below a package's top holding files of their own that Part reaches least, by share of functions."""
    candidates = [(fig.reached_functions[part] / fig.functions, name) for name, fig in folders.items()
                  if name.count("/") >= 1 and direct_files[name] and fig.functions >= LEAST_MIN_FUNCTIONS]
    return [name for _, name in sorted(candidates)[:LEAST_COUNT]]


def main(argv):
    if len(argv) < 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    outdir = argv[1]
    parts, paths, program = [], {}, None
    args = argv[2:]
    while args:
        arg = args.pop(0)
        if arg == "--program":
            program = args.pop(0).split("=", 1)
            continue
        part, path = arg.split("=", 1)
        parts.append(part)
        paths[part] = path
    loaded = {p: load_part(paths[p]) for p in parts}
    columns = parts + (["either"] if len(parts) > 1 else [])
    names = sorted(set().union(*(loaded[p].keys() for p in parts)))

    files = {name: file_figures(name, parts, loaded) for name in names}
    folders = defaultdict(lambda: Figures(parts + ["either"]))
    direct_files = defaultdict(int)
    packages = defaultdict(lambda: Figures(parts + ["either"]))
    apart = {package: Figures(parts + ["either"]) for package in APART}
    total = Figures(parts + ["either"])
    for name, fig in files.items():
        if package_of(name) in apart:
            apart[package_of(name)].add(fig)
            continue
        segments = name.split("/")
        for depth in range(1, len(segments)):
            folders["/".join(segments[:depth])].add(fig)
        direct_files["/".join(segments[:-1])] += 1
        packages[package_of(name)].add(fig)
        total.add(fig)

    who = " and ".join(f"the {p}" for p in parts)
    what = "product functions and lines (engine/, audio/, platform/, tools/; tests, benchmarks and fuzz targets left out)"
    summary = [f"Reached by {who}, of the {what}:", ""]
    summary += table([("all", total)], columns) + [""]
    summary += ["By package:"] + table(sorted(packages.items()), columns) + [""]
    for package, name in APART.items():
        summary += [f"Apart, {name} ({package}), left out of every figure of the product:"]
        summary += table([(package, apart[package])], columns) + [""]
    least = [f"Least reached folders (by share of functions; folders of {LEAST_MIN_FUNCTIONS} functions or more holding files of their own):"]
    for part in columns:
        shares = [f"{name} {percent(folders[name].reached_functions[part], folders[name].functions).strip()}"
                  for name in least_reached(folders, direct_files, part)]
        least.append(f"  {part}: " + ", ".join(shares))
    if program:
        part, path = program
        with open(path) as f:
            s = json.load(f)
        least += ["", f"Of the objects the program links ({what.split(' (')[0]} only), the {part} reached "
                  f"{s['function_covered']:,} of {s['function_total']:,} functions ({percent(s['function_covered'], s['function_total']).strip()}) "
                  f"and {s['line_covered']:,} of {s['line_total']:,} lines ({percent(s['line_covered'], s['line_total']).strip()})."]
    summary += least
    print("\n".join(summary))

    os.makedirs(outdir, exist_ok=True)
    with open(os.path.join(outdir, "summary.txt"), "w") as f:
        f.write("\n".join(summary + ["", "By folder (every file below it):"] + table(sorted(folders.items()), columns)) + "\n")
    with open(os.path.join(outdir, "files.txt"), "w") as f:
        f.write("\n".join([f"Reached by {who}, per file:"] + table(sorted(files.items()), columns)) + "\n")
    count = 0
    with open(os.path.join(outdir, "unreached.txt"), "w") as f:
        for name in names:
            if package_of(name) in apart:
                continue
            for line, fn in unreached_functions(name, parts, loaded):
                f.write(f"{name}:{line} {fn}\n")
                count += 1
    if len(parts) > 1:
        nobody = "neither " + " nor ".join(f"the {p}" for p in parts) + " reach"
    else:
        nobody = f"the {parts[0]} does not reach"
    print(f"\n{count:,} product functions that {nobody}: {os.path.join(outdir, 'unreached.txt')}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
