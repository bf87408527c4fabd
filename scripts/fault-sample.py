#!/usr/bin/env python3
"""The sampled fault trial (scripts/fault-trial.sh --sample): faults nobody
wrote, drawn at random from the product's lines the run executes.

  fault-sample.py lines <coverage build> <cache>
      which maps execute each product line, from the coverage build's
      per-group count trees (a group's tree is read once it has ended);
      writes <cache>/lines.json
  fault-sample.py draw <lines.json> <commit> <seed> <out.json> [<count> [<drawn at>]]
      the candidates in the order of the seed's draw, each a line the run
      executes with one change of an operator that applies to it; with
      <drawn at>, drawn on that commit's text (the one the counts are of)
      and each carried to its line in <commit>
  fault-sample.py trial <trial dir> <seed> <sample> <slots> <jobs> <commit>
      tries the candidates in parallel slots until <sample> of them count
  fault-sample.py one <trial dir> <mutant.json> <jobs>
      tries one mutant in the slot mounted on /trial (run by trial)
  fault-sample.py report <trial dir> <seed> <sample> <notes>

The draw: every executed line gets a rank, a hash of the seed and the
line's place; the candidates are the lines in rank order. A line's operator
is chosen at random (seeded by the seed and the place) among those that
apply to it, then the place on the line and the variant. A line no
operator applies to is passed over. One mutant is one change on one line.
"""
import concurrent.futures
import glob
import hashlib
import json
import os
import random
import re
import shutil
import subprocess
import sys
import threading
import time

PRODUCT = ("engine/", "audio/", "platform/", "tools/")
LEFT_OUT = ("engine/RunWatch/",)
TRIAL_SRC = "/trial/src"
TRIAL_BUILD = "/trial/build"


def product(path):
    if not path.startswith(PRODUCT) or path.startswith(LEFT_OUT):
        return False
    parts = path.split("/")
    return not any(p in ("test", "tests", "bench", "fuzz") for p in parts[:-1])


# --------------------------------------------------------------- lines

def group_dirs(cov_build):
    """(name, counts tree, maps, ended) per group of the coverage run."""
    out = []
    kept = os.path.join(cov_build, "coverage", "counts")
    for counts in sorted(glob.glob(os.path.join(kept, "group*/"))):
        g = os.path.basename(counts.rstrip("/"))
        maps = open(os.path.join(kept, g + ".maps")).read().split()
        out.append((g, counts.rstrip("/"), maps, True, None))
    if out:
        return out
    for d in sorted(glob.glob(os.path.join(cov_build, "group*/"))):
        g = os.path.basename(d.rstrip("/"))
        try:
            maps = open(os.path.join(d, "maps")).read().split()
            log = open(os.path.join(d, "run.log"), errors="replace").read()
        except OSError:
            continue
        ended = ("run: every map played" in log
                 or re.search(r"^run: .*(FAILED|did not end|failed)", log, re.M) is not None)
        # How long the group played (unoptimised), to play the cheaper maps first.
        seconds = os.path.getmtime(os.path.join(d, "run.log")) - os.path.getmtime(os.path.join(d, "maps"))
        out.append((g, os.path.join(d, "counts"), maps, ended, seconds if ended else None))
    return out


def read_group(counts, cov_build, src_root, cache):
    """{file: {line: executed}} of one group's count tree, by gcov."""
    abs_build = os.path.realpath(cov_build)
    tree = counts + abs_build
    mirror = os.path.join(cache, "mirror")
    shutil.rmtree(mirror, ignore_errors=True)
    datas = []
    for root, _, files in os.walk(tree):
        for f in files:
            if not f.endswith(".gcda") or "HeaderCheck" in root:
                continue
            rel = os.path.relpath(os.path.join(root, f), tree)
            note = os.path.join(abs_build, rel[:-5] + ".gcno")
            if not os.path.exists(note):
                continue
            dst = os.path.join(mirror, rel)
            os.makedirs(os.path.dirname(dst), exist_ok=True)
            os.symlink(os.path.join(root, f), dst)
            os.symlink(note, dst[:-5] + ".gcno")
            datas.append(dst)
    lines = {}
    batches = [datas[i:i + 40] for i in range(0, len(datas), 40)]

    def run(batch):
        return subprocess.run(["gcov", "-j", "-t"] + batch, cwd=mirror, capture_output=True, text=True).stdout

    with concurrent.futures.ThreadPoolExecutor(4) as pool:
        for text in pool.map(run, batches):
            for doc in text.splitlines():
                if not doc.startswith("{"):
                    continue
                for f in json.loads(doc)["files"]:
                    path = os.path.relpath(os.path.realpath(f["file"]), src_root)
                    if not product(path):
                        continue
                    seen = lines.setdefault(path, {})
                    for ln in f["lines"]:
                        n = ln["line_number"]
                        seen[n] = seen.get(n, False) or ln["count"] > 0
    shutil.rmtree(mirror, ignore_errors=True)
    return lines


def cmd_lines(cov_build, cache):
    cache = os.path.abspath(cache)
    os.makedirs(cache, exist_ok=True)
    src_root = os.path.dirname(os.path.realpath(cov_build))
    table = {"groups": {}, "files": {}}
    old = {}
    if os.path.exists(os.path.join(cache, "lines.json")):
        old = json.load(open(os.path.join(cache, "lines.json"))).get("groups", {})
    for g, counts, maps, ended, seconds in group_dirs(cov_build):
        if seconds is None and g in old:
            seconds = old[g].get("seconds")
        table["groups"][g] = {"maps": maps, "ended": ended, "seconds": seconds}
        if not ended:
            continue
        done = os.path.join(cache, g + ".json")
        if not os.path.exists(done):
            t = time.time()
            data = read_group(counts, cov_build, src_root, cache)
            json.dump(data, open(done + ".part", "w"))
            os.replace(done + ".part", done)
            print(f"fault-sample: {g} ({' '.join(maps)}): {len(data)} files in {time.time() - t:.0f} s", file=sys.stderr)
        data = json.load(open(done))
        for path, seen in data.items():
            entry = table["files"].setdefault(path, {})
            for n, executed in seen.items():
                maps_of = entry.setdefault(n, [])
                if executed:
                    maps_of.extend(maps)
    json.dump(table, open(os.path.join(cache, "lines.json"), "w"))
    ended = sum(1 for g in table["groups"].values() if g["ended"])
    print(f"fault-sample: {ended} of {len(table['groups'])} groups ended", file=sys.stderr)


# --------------------------------------------------------------- operators

KEYWORDS = {"if", "while", "for", "switch", "return", "sizeof", "alignof", "decltype", "catch",
            "static_assert", "delete", "new", "throw", "case", "goto", "else", "do", "co_return",
            "static_cast", "reinterpret_cast", "const_cast", "dynamic_cast", "noexcept", "alignas",
            "defined", "typeid", "template", "operator"}


def masked_lines(text):
    """The file's lines with comments and the insides of string and
    character literals blanked (same lengths), for matching code only."""
    out = []
    i, n = 0, len(text)
    buf = []
    state = None
    while i < n:
        c = text[i]
        if state is None:
            if text.startswith("//", i):
                j = text.find("\n", i)
                j = n if j < 0 else j
                buf.append(" " * (j - i))
                i = j
                continue
            if text.startswith("/*", i):
                j = text.find("*/", i + 2)
                j = n if j < 0 else j + 2
                buf.append(re.sub(r"[^\n]", " ", text[i:j]))
                i = j
                continue
            if c == '"' or (c == "'" and not (i > 0 and (text[i - 1].isalnum()))):
                state = c
                buf.append(c)
                i += 1
                continue
            buf.append(c)
            i += 1
        else:
            if c == "\\" and i + 1 < n:
                buf.append("  " if text[i + 1] != "\n" else " \n")
                i += 2
                continue
            if c == state:
                state = None
                buf.append(c)
            elif c == "\n":
                state = None
                buf.append(c)
            else:
                buf.append(" ")
            i += 1
    return "".join(buf).split("\n")


NUMBER = re.compile(r"(?<![\w.])(0[xX][0-9a-fA-F]+|\d+\.\d*(?:[eE][+-]?\d+)?|\.\d+(?:[eE][+-]?\d+)?|\d+(?:[eE][+-]?\d+)?)([fFuUlL]*)(?![\w.])")
CHAIN = r"[A-Za-z_]\w*(?:\s*(?:\.|->|::)\s*[A-Za-z_]\w*)*"


def match_paren(m, i):
    depth = 0
    for j in range(i, len(m)):
        if m[j] == "(":
            depth += 1
        elif m[j] == ")":
            depth -= 1
            if depth == 0:
                return j
    return -1


def fmt_number(value, text, suffix):
    if text.lower().startswith("0x"):
        return hex(value) + suffix
    if isinstance(value, int):
        return str(value) + suffix
    s = repr(value)
    if "e" in s or "inf" in s or "nan" in s:
        return None
    if "." not in s:
        s += ".0"
    return s + suffix


def sites(m):
    """{operator: [(start, end, replacement)]} on a masked line."""
    ops = {}
    add = lambda op, s, e, r: ops.setdefault(op, []).append((s, e, r))
    for x in re.finditer(r"(?<![<>=!+\-*/%&|^])(<=|>=|==|!=)(?![=>])", m):
        t = x.group(1)
        for r in {"<=": ["<", ">"], ">=": [">", "<"], "==": ["!="], "!=": ["=="]}[t]:
            add("comparison", x.start(), x.end(), r)
    for x in re.finditer(r"(?<=\s)([<>])(?=\s)", m):
        t = x.group(1)
        for r in {"<": ["<=", ">"], ">": [">=", "<"]}[t]:
            add("comparison", x.start(), x.end(), r)
    for x in re.finditer(r"(?<=\s)([+\-*/])(?=\s)", m):
        add("arithmetic", x.start(), x.end(), {"+": "-", "-": "+", "*": "/", "/": "*"}[x.group(1)])
    for x in re.finditer(r"(?<![+\-*/<>=!&|^%])([+\-*/])=(?!=)", m):
        add("arithmetic", x.start(), x.end(), {"+": "-", "-": "+", "*": "/", "/": "*"}[x.group(1)] + "=")
    for x in NUMBER.finditer(m):
        text, suffix = x.group(1), x.group(2)
        if text.lower().startswith("0x"):
            value = int(text, 16)
        elif re.fullmatch(r"\d+", text):
            value = int(text)
        else:
            value = float(text)
        for v in ([value + 1, value - 1, value * 2] if value else [value + 1]) if isinstance(value, int) else \
                 ([value + 1.0, value - 1.0, value * 2, value / 2] if value else [1.0]):
            if isinstance(v, int) and v < 0:
                continue
            r = fmt_number(v, text, suffix)
            if r is not None and r != x.group(0):
                add("constant", x.start(), x.end(), r)
    # A sign: a unary minus dropped, or a literal operand negated.
    for x in re.finditer(r"(?:^|(?<=[(,=?:\[{])|(?<=return))\s*(-)(?=[\w(.])", m):
        add("sign", x.start(1), x.end(1), "")
    for x in re.finditer(r"(?:(?<=[(,\[{])|(?<=[(,=?:]\s)|(?<=return\s))(?=[\d.])", m):
        lit = NUMBER.match(m, x.start())
        if lit and re.search(r"[1-9]", lit.group(1).lower().replace("0x", "")):
            add("sign", x.start(), x.start(), "-")
    # A call statement dropped: the whole statement a call on this line.
    s = m.strip()
    call = re.fullmatch(r"(" + CHAIN + r")\s*(?:<[^;()]*>)?\s*(\(.*\))\s*;", s)
    if call and call.group(1).split(":")[0].split(".")[0].split("-")[0].strip() not in KEYWORDS:
        p = s.find("(", len(call.group(1)))
        if match_paren(s, p) == len(s.rstrip(";").rstrip()) - 1 and not m.rstrip().endswith("\\"):
            start = m.find(s)
            add("call dropped", start, start + len(s), ";")
    # Two arguments of one kind swapped (neighbours in one call on this line).
    for x in re.finditer(r"([A-Za-z_]\w*)\s*(?:<[^;()<>]*>)?\s*\(", m):
        if x.group(1) in KEYWORDS:
            continue
        op = x.end() - 1
        close = match_paren(m, op)
        if close < 0:
            continue
        args, depth, start = [], 0, op + 1
        for j in range(op + 1, close + 1):
            c = m[j]
            if c in "([{":
                depth += 1
            elif c in ")]}":
                if depth == 0:
                    args.append((start, j))
                depth -= 1
            elif c == "," and depth == 0:
                args.append((start, j))
                start = j + 1
        for (s1, e1), (s2, e2) in zip(args, args[1:]):
            t1, t2 = m[s1:e1].strip(), m[s2:e2].strip()
            k1, k2 = kind(t1), kind(t2)
            if k1 and k1 == k2 and t1 != t2:
                a1 = s1 + m[s1:e1].find(t1)
                a2 = s2 + m[s2:e2].find(t2)
                add("arguments swapped", a1, a2 + len(t2), (t1, t2, a1 + len(t1), a2))
    # A condition negated.
    for x in re.finditer(r"\b(if|while)\s*\(", m):
        op = x.end() - 1
        close = match_paren(m, op)
        if close > op + 1:
            add("condition negated", op + 1, close, "!")
    return ops


def kind(arg):
    n = NUMBER.fullmatch(arg)
    if n:
        return "int" if re.fullmatch(r"(0[xX][0-9a-fA-F]+|\d+)", n.group(1)) else "float"
    if re.fullmatch(CHAIN, arg):
        return "name"
    return None


def mutate(line, m, rng):
    """(operator, after) for one change of a line, or None."""
    ops = sites(m)
    if not ops:
        return None
    op = rng.choice(sorted(ops))
    s, e, r = rng.choice(ops[op])
    if op == "arguments swapped":
        t1, t2, e1, s2 = r
        after = line[:s] + line[s2:e] + line[e1:s2] + line[s:e1] + line[e:]
    elif op == "condition negated":
        after = line[:s] + "!(" + line[s:e] + ")" + line[e:]
    else:
        after = line[:s] + r + line[e:]
    return op, after


def rank(seed, path, n):
    return hashlib.sha1(f"{seed}:{path}:{n}".encode()).hexdigest()


def carried(src, drawn, candidates):
    """Candidates drawn on commit Drawn's text, each moved to the line of
    commit Src's file that holds the same text, the nearest to where it was
    drawn; one whose text is no longer in the file is marked gone."""
    texts = {}
    for c in candidates:
        if c["file"] not in texts:
            got = subprocess.run(["git", "show", f"{src}:{c['file']}"], capture_output=True, text=True, errors="replace")
            texts[c["file"]] = got.stdout.split("\n") if got.returncode == 0 else None
        lines = texts[c["file"]]
        at = [i + 1 for i, l in enumerate(lines or []) if l == c["before"]]
        if not at:
            c["gone"] = f"the line is not in {c['file']} of {src}" if lines is not None else f"{c['file']} is not in {src}"
            continue
        c["drawn_line"] = c["line"]
        c["line"] = min(at, key=lambda n: (abs(n - c["line"]), n))
    return candidates


def cmd_draw(lines_json, src, seed, out, count=400, drawn=None):
    tried, src = src, drawn or src      # the text drawn on is Drawn's
    table = json.load(open(lines_json))
    pending_maps = sorted({m for g in table["groups"].values() if not g["ended"] for m in g["maps"]})
    # The maps a mutant plays go cheapest first (a map whose cost is not known last).
    cost = {m: g["seconds"] if g.get("seconds") is not None else 1e9
            for g in table["groups"].values() for m in g["maps"]}
    by_cost = lambda maps: sorted(set(maps), key=lambda m: (cost.get(m, 1e9), m))
    order = []
    for path, entry in table["files"].items():
        for n, maps in entry.items():
            order.append((rank(seed, path, n), path, int(n), maps))
    order.sort()
    texts = {}
    candidates = []
    for _, path, n, maps in order:
        if not maps and not pending_maps:
            continue            # no map executes it
        if path not in texts:
            # The commit's own text (a slot's tree may hold a mutant).
            got = subprocess.run(["git", "show", f"{src}:{path}"], capture_output=True, text=True, errors="replace")
            if got.returncode != 0:
                texts[path] = None
                continue
            text = got.stdout
            texts[path] = (text.split("\n"), masked_lines(text))
        if texts[path] is None or n > len(texts[path][0]):
            continue
        line, m = texts[path][0][n - 1], texts[path][1][n - 1]
        if m.lstrip().startswith("#") or m.rstrip().endswith("\\"):
            continue
        got = mutate(line, m, random.Random(f"{seed}:{path}:{n}"))
        if got is None:
            continue
        op, after = got
        ident = hashlib.sha1(f"{path}:{n}:{after}".encode()).hexdigest()[:10]
        file_maps = {m for ms in table["files"][path].values() for m in ms}
        candidates.append({"id": ident, "file": path, "line": n, "operator": op, "before": line,
                           "after": after, "maps": by_cost(maps),
                           "unplayed": sorted(set(cost) - file_maps - set(pending_maps)),
                           "pending": pending_maps if not maps else []})
        if len(candidates) >= count:
            break
    if src != tried:
        candidates = carried(tried, src, candidates)
    json.dump({"seed": seed, "pending_maps": pending_maps, "drawn_at": src, "candidates": candidates},
              open(out, "w"), indent=1)


# --------------------------------------------------------------- one mutant

def sh(cmd, log=None, cwd=TRIAL_SRC, env=None, timeout=None):
    with open(log, "a") if log else open(os.devnull, "w") as f:
        try:
            return subprocess.run(cmd, shell=True, cwd=cwd, stdout=f, stderr=subprocess.STDOUT,
                                  env=env, timeout=timeout, executable="/bin/bash").returncode
        except subprocess.TimeoutExpired:
            return 124


def objects_of(path):
    """The objects (outside the header checks) compiled from Path or including it."""
    build = TRIAL_BUILD
    full = os.path.join(TRIAL_SRC, path)
    if not path.endswith((".h", ".hpp", ".inl")):
        cc = json.load(open(os.path.join(build, "compile_commands.json")))
        outs = []
        for e in cc:
            if os.path.normpath(os.path.join(e["directory"], e["file"])) == full:
                o = re.search(r"-o (\S+)", e["command"])
                if o and "HeaderCheck" not in o.group(1):
                    outs.append(o.group(1))
        return outs
    deps = os.path.join(build, ".trial-deps")
    if not os.path.exists(deps):
        subprocess.run(f"ninja -C {build} -t deps > {deps}.part && mv {deps}.part {deps}", shell=True, check=True)
    outs, current = [], None
    for line in open(deps, errors="replace"):
        if line and not line[0].isspace():
            current = line.split(":")[0]
        elif line.strip() in (full, path) and current and "HeaderCheck" not in current:
            outs.append(current)
    return sorted(set(outs))


def stripped(obj, dst):
    return subprocess.run(["objcopy", "--strip-debug", os.path.join(TRIAL_BUILD, obj), dst],
                          capture_output=True).returncode == 0


def test_numbers(objs):
    """ctest's numbers of the tests whose program links one of Objs."""
    build = TRIAL_BUILD
    info = os.path.join(build, ".trial-tests.json")
    if not os.path.exists(info) or os.path.getmtime(info) < os.path.getmtime(os.path.join(build, "build.ninja")):
        subprocess.run(f"ctest --test-dir {build} --show-only=json-v1 > {info}.part && mv {info}.part {info}",
                       shell=True, check=True)
    tests = json.load(open(info))["tests"]
    inputs = {}
    wanted = {os.path.normpath(o) for o in objs}
    numbers, programs = [], set()
    for i, t in enumerate(tests, 1):
        for word in t.get("command", [])[:3]:
            if not word.startswith(build + "/") or not os.path.isfile(word) or not os.access(word, os.X_OK):
                continue
            prog = os.path.relpath(word, build)
            if prog not in inputs:
                out = subprocess.run(["ninja", "-C", build, "-t", "inputs", prog], capture_output=True, text=True).stdout
                inputs[prog] = {os.path.normpath(x) for x in out.split()}
            if inputs[prog] & wanted:
                numbers.append(i)
                programs.add(prog)
                break
    return numbers, sorted(programs)


RUN_TARGETS = "ashgrove ashgrove-second ashgrove-content ashgrove-run-check HostPeer"


def confirmed(name, log):
    """Whether a test that failed fails again alone, in a process of its own."""
    status = sh(f"ctest --test-dir {TRIAL_BUILD} -R '^{re.escape(name)}$' --timeout 300", log=log)
    return status != 0


# The program's own tests: each starts the program as the run does, and
# they take most of the suite's time.
PROGRAM_TESTS = ("DOVOredarTests",)


def run_tests(numbers, jobs, log, program_tests):
    """The first test of Numbers that fails (confirmed alone), or ''. A test
    program of GoogleTest's runs its tests in one process, up to the first
    failure, which is then tried again alone as ctest runs it; the program's
    own tests (only when Program_tests) and the other tests go through ctest
    up to the first failure, the cheaper first."""
    open(log, "w").close()
    # The tests' own limit, so that a program a test starts and that never
    # ends is stopped before ctest stops the test.
    os.environ["ASHGROVE_TEST_TIMEOUT"] = "300"
    tests = json.load(open(os.path.join(TRIAL_BUILD, ".trial-tests.json")))["tests"]
    by_program, others, slow = {}, [], []
    for i in numbers:
        t = tests[i - 1]
        cmd = t.get("command", [])
        if cmd and os.path.basename(cmd[0]) in PROGRAM_TESTS:
            if program_tests:
                slow.append(i)
        elif len(cmd) >= 2 and cmd[1].startswith("--gtest_filter="):
            by_program.setdefault(cmd[0], []).append(t)
        else:
            others.append(i)
    for program, group in sorted(by_program.items()):
        props = {p["name"]: p["value"] for p in group[0].get("properties", [])}
        env = dict(os.environ)
        for kv in props.get("ENVIRONMENT", []) if isinstance(props.get("ENVIRONMENT"), list) else []:
            k, _, v = kv.partition("=")
            env[k] = v
        filt = log + ".filter"
        with open(filt, "w") as f:
            f.write(":".join(t["command"][1].split("=", 1)[1] for t in group))
        with open(log, "a") as f:
            f.write(f"== {program} ({len(group)} tests)\n")
        status = sh(f"{program} --gtest_fail_fast --gtest_brief=1 --gtest_also_run_disabled_tests "
                    f"--gtest_filter=\"$(cat {filt})\"", log=log, cwd=props.get("WORKING_DIRECTORY", TRIAL_BUILD),
                    env=env, timeout=900)
        if status == 0:
            continue
        failed = re.findall(r"^\[  FAILED  \] ([\w/.]+)", open(log, errors="replace").read(), re.M)
        for name in list(dict.fromkeys(failed))[:3]:
            if confirmed(name, log + "2"):
                return name
        # Failing only beside the others in one process: through ctest, one by one.
        others.extend(tests.index(t) + 1 for t in group)
    for chosen in (others, slow):
        if not chosen:
            continue
        sel = "0,0,0," + ",".join(map(str, sorted(chosen)))
        part = log + ".ctest"
        if sh(f"ctest --test-dir {TRIAL_BUILD} -I {sel} -j {jobs} --timeout 300 --stop-on-failure", log=part) != 0:
            got = re.findall(r"^\s*\d+ - (\S+) \(", open(part, errors="replace").read(), re.M)
            for name in got[:3]:
                if confirmed(name, log + "2"):
                    return name
    return ""


def run_maps(trial, mutant, maps, jobs, log, name):
    """The first failing check (or run) of Maps played in order, or ''."""
    out = os.path.join(trial, "out", os.path.basename(os.path.dirname(os.path.realpath(TRIAL_BUILD))), name)
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    env = dict(os.environ, MAPS=" ".join(maps), ASHGROVE_BUILD_DIR=TRIAL_BUILD, ASHGROVE_DISC=out + "/disc",
               ASHGROVE_OUT=out, ASHGROVE_LOGS=out + "/logs", ASHGROVE_JOBS=str(jobs))
    status = sh("scripts/run.sh", log=log, env=env, timeout=1800)
    shutil.rmtree(out, ignore_errors=True)
    if status == 0:
        return ""
    text = open(log, errors="replace").read()
    failed = re.findall(r"^run: ([A-Za-z0-9_]+\.[A-Za-z0-9_]+): FAILED", text, re.M)
    if failed:
        return failed[0]
    other = [l for l in text.splitlines() if l.startswith("run: ") and ": ok" not in l and " on " not in l]
    if not other:
        # Before any map played (the content not written): its last word.
        other = [l for l in text.splitlines() if l.strip() and not l.startswith(("[", "ninja:"))][-1:]
    return (other[0] if other else f"the run ended with {status}")[:200]


def cmd_one(trial, mutant_json, jobs):
    mutant = json.load(open(mutant_json))
    results = os.path.join(trial, "results")
    if os.path.exists(os.path.join(trial, "stop")):
        return      # the trial is asked to stop once the mutants in hand are done
    name = mutant["id"]
    log = os.path.join(results, name + ".log")
    open(log, "w").close()
    applied = os.path.join(TRIAL_SRC, ".trial-applied")
    if os.path.exists(applied):
        undo(json.load(open(applied)))
        os.remove(applied)
    result = dict(mutant)
    path = os.path.join(TRIAL_SRC, mutant["file"])
    text = open(path).read().split("\n")
    if text[mutant["line"] - 1] != mutant["before"]:
        result["verdict"] = "unapplied"
        return finish(results, result)
    t0 = time.time()
    objs = objects_of(mutant["file"])
    if not objs:
        result["verdict"] = "no object"
        return finish(results, result)
    tmp = os.path.join(trial, "tmp", name)
    shutil.rmtree(tmp, ignore_errors=True)
    os.makedirs(tmp)
    # The plain objects first (the last mutant's are stale), kept stripped.
    if sh(f"ninja -C {TRIAL_BUILD} -j {jobs} " + " ".join(objs), log=log) != 0:
        result["verdict"] = "plain does not build"
        return finish(results, result)
    for i, o in enumerate(objs):
        stripped(o, f"{tmp}/{i}.plain")
    json.dump(mutant, open(applied, "w"))
    text[mutant["line"] - 1] = mutant["after"]
    open(path, "w").write("\n".join(text))
    try:
        built = sh(f"ninja -C {TRIAL_BUILD} -j {jobs} " + " ".join(objs), log=log) == 0
        if not built:
            errors = [l for l in open(log, errors="replace") if "error:" in l]
            result["verdict"] = "unbuilt"
            result["why"] = (errors[0].strip().replace(TRIAL_SRC + "/", "") if errors else "the objects do not build")[:300]
            return finish(results, result)
        changed = []
        for i, o in enumerate(objs):
            stripped(o, f"{tmp}/{i}.mutant")
            if subprocess.run(["cmp", "-s", f"{tmp}/{i}.plain", f"{tmp}/{i}.mutant"]).returncode != 0:
                changed.append(o)
        result["objects"] = len(objs)
        result["changed_objects"] = changed[:20]
        if not changed:
            result["verdict"] = "same bytes"
            return finish(results, result)
        # What the run plays and the tests' programs that link a changed object.
        numbers, programs = test_numbers(changed)
        if sh(f"ninja -C {TRIAL_BUILD} -j {jobs} {RUN_TARGETS} " + " ".join(programs), log=log) != 0:
            errors = [l for l in open(log, errors="replace") if "error:" in l or "undefined reference" in l]
            result["verdict"] = "unbuilt"
            result["why"] = (errors[0].strip().replace(TRIAL_SRC + "/", "") if errors else "the build fails")[:300]
            return finish(results, result)
        result["build_s"] = round(time.time() - t0)
        t1 = time.time()
        maps = mutant["maps"]
        # Tried before when fewer maps were known and missed by their run:
        # only the maps known since are played, its tests' verdict stands.
        earlier = earlier_miss(results, mutant)
        if earlier:
            maps = [m for m in maps if m not in earlier["maps"]]
        result["run_failed"] = run_maps(trial, mutant, maps, jobs, os.path.join(results, name + ".run"), name) if maps else ""
        result["run_s"] = round(time.time() - t1)
        if earlier:
            for k in ("test_programs", "tests_failed", "tests_s", "program_tests"):
                result[k] = earlier.get(k)
            result["verdict"] = ("both" if result["tests_failed"] else "run") if result["run_failed"] else earlier["verdict"]
            return finish(results, result)
        t2 = time.time()
        result["test_programs"] = programs
        # Once the run has caught it, the program's own tests are left out.
        result["program_tests"] = not result["run_failed"]
        result["tests_failed"] = run_tests(numbers, jobs, os.path.join(results, name + ".tests"), result["program_tests"])
        result["tests_s"] = round(time.time() - t2)
        run, tests = bool(result["run_failed"]), bool(result["tests_failed"])
        result["verdict"] = "both" if run and tests else "run" if run else "tests" if tests else "neither"
        return finish(results, result)
    finally:
        undo(mutant)
        os.remove(applied)
        shutil.rmtree(tmp, ignore_errors=True)


def earlier_miss(results, mutant):
    """The mutant's result on fewer maps, when their run missed it."""
    try:
        r = json.load(open(os.path.join(results, mutant["id"] + ".json")))
    except (OSError, ValueError):
        return None
    if (r.get("commit") == mutant.get("commit") and r.get("verdict") in ("tests", "neither")
            and set(r["maps"]) < set(mutant["maps"])):
        return r
    return None


def undo(mutant):
    path = os.path.join(TRIAL_SRC, mutant["file"])
    text = open(path).read().split("\n")
    if text[mutant["line"] - 1] == mutant["after"]:
        text[mutant["line"] - 1] = mutant["before"]
        open(path, "w").write("\n".join(text))


def finish(results, result):
    result["key"] = key_of(result)
    dst = os.path.join(results, result["id"] + ".json")
    json.dump(result, open(dst + ".part", "w"), indent=1)
    os.replace(dst + ".part", dst)
    print(f"fault-sample: {result['id']} {result['file']}:{result['line']} {result['operator']}: {result['verdict']}", flush=True)


def key_of(mutant):
    return f"{mutant.get('commit', '')} {mutant['id']} {' '.join(sorted(mutant['maps']))}"


# --------------------------------------------------------------- trial

def counts(result):
    return result.get("verdict") in ("both", "run", "tests", "neither")


def kept(results, mutant):
    """The result kept for Mutant, if it still holds for its maps."""
    try:
        r = json.load(open(os.path.join(results, mutant["id"] + ".json")))
    except (OSError, ValueError):
        return None
    if r.get("commit") != mutant.get("commit"):
        return None
    if set(r["maps"]) == set(mutant["maps"]) or r["verdict"] not in ("both", "run", "tests", "neither"):
        return r
    # More maps known now: a catch by fewer of them stands.
    if r["verdict"] in ("both", "run") and set(r["maps"]) <= set(mutant["maps"]):
        return r
    return None


def cmd_trial(trial, seed, sample, slots, jobs, commit, notes_path):
    here = os.getcwd()
    notes = read_notes(notes_path)
    cands = json.load(open(os.path.join(trial, f"draw-{seed}.json")))["candidates"]
    results = os.path.join(trial, "results")
    os.makedirs(os.path.join(trial, "queue"), exist_ok=True)
    lock = threading.Lock()
    free = list(range(1, slots + 1))
    state = {"next": 0}

    def counted_before(i):
        n = 0
        for c in cands[:i]:
            r = kept(results, c)
            if r and counts(r) and c["id"] not in notes:
                n += 1
        return n

    def take():
        """The next candidate to try, in draw order, while the sample needs it."""
        with lock:
            while state["next"] < len(cands):
                c = cands[state["next"]]
                state["next"] += 1
                c["commit"] = commit
                if c["pending"]:
                    continue        # its maps are not known yet
                if c.get("gone"):
                    # Drawn on an earlier commit, its line is not in this one.
                    if not kept(results, c):
                        finish(results, dict(c, verdict="line gone", why=c["gone"]))
                    continue
                if kept(results, c):
                    continue
                # Enough when the candidates tried before it count Sample (those
                # still running may not count, so go on while they run).
                if counted_before(state["next"] - 1) >= sample:
                    return None
                return c
            return None

    def worker(slot):
        while True:
            c = take()
            if c is None:
                return
            q = os.path.join(trial, "queue", c["id"] + ".json")
            json.dump(c, open(q, "w"))
            script = (f"mount --bind {trial}/slot{slot}/src {TRIAL_SRC} && mount --bind {trial}/slot{slot}/build {TRIAL_BUILD} && "
                      f"cd {TRIAL_SRC} && exec python3 {here}/scripts/fault-sample.py one {trial} {q} {jobs}")
            subprocess.run(["unshare", "--mount", "--propagation", "private", "bash", "-c", script])
            r = kept(results, c)
            if r is None:
                print(f"fault-sample: {c['id']}: no result (see {results}/{c['id']}.log)", flush=True)

    with concurrent.futures.ThreadPoolExecutor(slots) as pool:
        list(pool.map(worker, range(1, slots + 1)))


# --------------------------------------------------------------- report

def read_notes(path):
    notes = {}
    if path and os.path.exists(path):
        for line in open(path):
            m = re.match(r"^([0-9a-f]{10})\s+\S+:\s*(.*)$", line.strip())
            if m:
                notes[m.group(1)] = m.group(2)
    return notes


def cmd_report(trial, seed, sample, notes_path, commit):
    draw = json.load(open(os.path.join(trial, f"draw-{seed}.json")))
    results = os.path.join(trial, "results")
    notes = read_notes(notes_path)
    rows, apart, pending, counted = [], [], [], 0
    for c in draw["candidates"]:
        if counted >= sample:
            break
        c["commit"] = commit
        if c["pending"]:
            pending.append(c)
            continue
        r = kept(results, c)
        if r is None:
            rows.append(dict(c, verdict="untried"))
            continue
        if counts(r) and r["id"] in notes:
            r = dict(r, verdict="argued", why=notes[r["id"]])
        rows.append(r)
        if counts(r):
            counted += 1
    stamp = open(os.path.join(trial, "stamp")).read().strip() if os.path.exists(os.path.join(trial, "stamp")) else ""
    print(f"Sampled fault trial, seed {seed}, on the sources of {commit}; {stamp}")
    if draw["pending_maps"]:
        print(f"(drawn before the coverage of {' '.join(draw['pending_maps'])} ended: {len(pending)} lines pending)")
    print()
    n = run = tests = both = neither = 0
    for r in rows:
        v = r["verdict"]
        print(f"{r['id']} {r['file']}:{r['line']} [{r['operator']}] {v}")
        print(f"    - {r['before'].strip()}")
        print(f"    + {r['after'].strip()}")
        if v in ("both", "run", "tests", "neither"):
            n += 1
            run += v in ("both", "run")
            tests += v in ("both", "tests")
            both += v == "both"
            neither += v == "neither"
            progs = [p for p in r.get("test_programs", []) if not p.endswith(".a")]
            print(f"    maps: {' '.join(r['maps']) or 'none'}; {len(progs)} test programs")
            if r.get("unplayed"):
                print(f"    its file is not played by: {' '.join(r['unplayed'])}")
            if r.get("run_failed"):
                print(f"    run: {re.sub(r'^run: ', '', r['run_failed'])}")
            if r.get("tests_failed"):
                print(f"    tests: {r['tests_failed']}")
        elif v != "untried":
            apart.append(r)
            if r.get("why"):
                print(f"    why: {r['why']}")
    print()
    if n:
        either = n - neither
        kinds = ", ".join(f"{k} {sum(1 for a in apart if a['verdict'] == k)}" for k in sorted({a["verdict"] for a in apart}))
        print(f"{n} mutants that count: the run caught {run} ({100 * run / n:.0f}%), the tests {tests} ({100 * tests / n:.0f}%), "
              f"both {both}, the run and the tests together {either} ({100 * either / n:.0f}%), neither {neither}; "
              f"apart {len(apart)} ({kinds})")
    print("missed by the run: " + " ".join(f"{r['file']}:{r['line']}" for r in rows if r["verdict"] in ("tests", "neither")))
    print("missed by both: " + " ".join(f"{r['file']}:{r['line']}" for r in rows if r["verdict"] == "neither"))
    untried = [r for r in rows if r["verdict"] == "untried"]
    if untried or counted < sample:
        print(f"not finished: {len(untried)} untried, {counted} of {sample} counted")


def main():
    cmd, args = sys.argv[1], sys.argv[2:]
    if cmd == "lines":
        cmd_lines(*args)
    elif cmd == "draw":
        cmd_draw(args[0], args[1], args[2], args[3], *(int(a) for a in args[4:5]), *args[5:6])
    elif cmd == "one":
        cmd_one(args[0], args[1], int(args[2]))
    elif cmd == "trial":
        cmd_trial(args[0], args[1], int(args[2]), int(args[3]), int(args[4]), args[5], args[6])
    elif cmd == "report":
        cmd_report(args[0], args[1], int(args[2]), args[3], args[4])
    else:
        sys.exit(f"fault-sample: no command {cmd}")


if __name__ == "__main__":
    main()
