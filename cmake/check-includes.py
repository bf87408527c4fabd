#!/usr/bin/env python3
"""Keeps the packages' include rules (ARCHITECTURE.md, "Packages"):

- every include names its header: one written through a macro is a header
  the check cannot place;
- the packages stand in one order from the ground up ("order: ..."): a
  package includes only headers of the packages below it, and every package
  has its place;
- another package's header is included only if it is public: the package's
  umbrella Inc/<Name>.h or a header named for it in cmake/PublicHeaders.txt;
- a public header, and every header of its own package that it includes, does
  not include a platform stand-in's SDK header (platform/<family>/...): the
  sources that call the family include it themselves;
- a package in rooms (Inc/<Room>/, Src/<Room>/) names its rooms' order from
  the ground up ("rooms Package: ..."): a room's file includes headers of its
  own room and of the rooms below it, and package-wide headers (Inc/*.h) that
  bring in no room above it; every room folder is in the order; no rooms
  include each other round a cycle that no include upward already explains;
  and no header stays in a room below the one room whose files include it.

Every breach is printed once, as "file:line: ...", and fails the check.
  cmake/check-includes.py SOURCE_DIR
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]')
# An include whose header a macro names: #include NAME.
COMPUTED = re.compile(r'^\s*#\s*include\s+([^\s<"].*?)\s*(//.*)?$')


def find_packages(root):
    """Package name -> folder: every folder under engine/ (and audio/) whose
    Inc/ holds the umbrella named after it."""
    folders = [os.path.join(root, 'engine', d) for d in sorted(os.listdir(os.path.join(root, 'engine')))]
    folders.append(os.path.join(root, 'audio'))
    packages = {}
    for folder in folders:
        inc = os.path.join(folder, 'Inc')
        if not os.path.isdir(inc):
            continue
        for name in os.listdir(inc):
            if name.lower() == os.path.basename(folder).lower() + '.h':
                packages[name[:-2]] = folder
    return packages


def source_files(folder):
    for where, _, names in os.walk(folder):
        for name in sorted(names):
            if name.endswith(('.h', '.inl', '.cpp')):
                yield os.path.join(where, name)


def includes(path, pattern=INCLUDE):
    """Each include's line and what it names (pattern COMPUTED: the macro)."""
    with open(path, encoding='utf-8', errors='replace') as text:
        for number, line in enumerate(text, 1):
            match = pattern.match(line)
            if match:
                yield number, match.group(1)


class Rules:
    """cmake/PublicHeaders.txt: per package, the public headers beside its
    umbrella ("Package: headers"), the public headers that still pass a
    platform header on ("passes-on Package: headers"), the packages that
    read the others from the inside ("reads-inside: packages"), the
    packages' order from the ground up ("order: Core < Audio Tuffa < ...",
    a step's packages level with each other) and a package's rooms from the
    ground up ("rooms Package: rooms")."""

    def __init__(self, path, packages):
        self.public = {name: {name + '.h'} for name in packages}
        self.passes_on = set()
        self.reads_inside = set()
        self.rooms = {}
        self.level = {}
        self.order = None
        self.errors = []
        with open(path, encoding='utf-8') as text:
            for number, line in enumerate(text, 1):
                line = line.split('#', 1)[0].strip()
                if line:
                    self.read_line(f'{path}:{number}', line, packages)

    def read_line(self, where, line, packages):
        key, _, names = line.partition(':')
        kind, _, package = key.strip().rpartition(' ')
        if kind == '' and package == 'order':
            self.order = (where, ' < '.join(' '.join(step.split()) for step in names.split('<')))
            for level, step in enumerate(names.split('<')):
                for name in step.split():
                    if self.known(where, name, packages):
                        self.level[name] = level
            for name in sorted(set(packages) - set(self.level)):
                self.errors.append(f'{where}: the packages\' order does not place {name}')
            return
        if kind == '' and package == 'reads-inside':
            for name in names.split():
                if self.known(where, name, packages):
                    self.reads_inside.add(name)
            return
        if kind not in ('', 'passes-on', 'rooms') or not self.known(where, package, packages):
            return
        if kind == 'rooms':
            self.rooms[package] = (where, names.split())
            return
        for header in names.split():
            if not os.path.isfile(os.path.join(packages[package], 'Inc', header)):
                self.errors.append(f'{where}: {package} has no Inc/{header}')
            elif kind == 'passes-on':
                self.passes_on.add((package, header))
            else:
                self.public[package].add(header)

    def known(self, where, package, packages):
        if package not in packages:
            self.errors.append(f'{where}: no package {package}')
        return package in packages


class Headers:
    """Resolves an include the way the build's include paths do: by its name
    alone, or by a path ending in it, among every package's headers."""

    def __init__(self, packages):
        self.by_name = {}
        for package, folder in packages.items():
            for path in source_files(folder):
                if not path.endswith('.cpp'):
                    self.by_name.setdefault(os.path.basename(path), []).append((package, path))

    def resolve(self, included, near, package):
        candidates = self.by_name.get(os.path.basename(included), [])
        # A quoted include looks beside the including file first, by the
        # path as written ("../Collision/ActorShape.h" too).
        beside = os.path.normpath(os.path.join(os.path.dirname(near), included))
        for candidate in candidates:
            if candidate[1] == beside:
                return candidate
        # Then the include paths, the package's own before those of the others.
        candidates = [c for c in candidates if c[1].endswith(os.sep + os.path.normpath(included))]
        candidates.sort(key=lambda c: c[0] != package)
        return candidates[0] if candidates else None


def is_sdk_header(root, included):
    family = included.split('/', 1)[0]
    return '/' in included and os.path.isfile(os.path.join(root, 'platform', included)) \
        and os.path.isdir(os.path.join(root, 'platform', family))


def computed_breaches(root, packages):
    for package, folder in packages.items():
        for path in source_files(folder):
            for number, name in includes(path, COMPUTED):
                yield (f'{os.path.relpath(path, root)}:{number}: includes the header the macro {name} names, '
                       f'which the check cannot place: write the header\'s name')


def is_upward(rules, package, owner):
    """Whether a package including a header of the package owner breaks the
    packages' order (an unplaced package is named once, by the order)."""
    return package in rules.level and owner in rules.level and rules.level[owner] >= rules.level[package]


def cross_package_breaches(root, packages, rules, headers):
    if rules.order is None:
        yield 'cmake/PublicHeaders.txt: no packages\' order ("order: ...")'
    for package, folder in packages.items():
        for path in source_files(folder):
            for number, included in includes(path):
                owner = headers.resolve(included, path, package)
                if not owner or owner[0] == package:
                    continue
                if is_upward(rules, package, owner[0]):
                    yield (f'{os.path.relpath(path, root)}:{number}: includes {included}, a header of {owner[0]}, '
                           f'which stands level with or above {package} (the packages\' order: {rules.order[1]})')
                    continue
                if package in rules.reads_inside:
                    continue
                inc = os.path.join(packages[owner[0]], 'Inc')
                relative = os.path.relpath(owner[1], inc)
                if relative not in rules.public[owner[0]]:
                    yield (f'{os.path.relpath(path, root)}:{number}: includes {included}, which is not a public '
                           f'header of {owner[0]}: include {owner[0]}.h, or name it in cmake/PublicHeaders.txt')


def sdk_breaches(root, packages, rules, headers):
    """An SDK include anywhere in what a public header brings in of its own
    package; a header listed as still passing one on must still do so."""
    seen = set()
    still_passing = set()
    for package, folder in packages.items():
        inc = os.path.join(folder, 'Inc')
        pending = [(h, h) for h in sorted(rules.public[package])]
        while pending:
            header, through = pending.pop()
            if (package, header) in seen:
                continue
            seen.add((package, header))
            path = os.path.join(inc, header)
            for number, included in includes(path):
                if is_sdk_header(root, included) and (package, header) in rules.passes_on:
                    still_passing.add((package, header))
                    continue
                if is_sdk_header(root, included):
                    what = 'a public header' if header == through else f'a header the public {through} brings in'
                    yield (f'{os.path.relpath(path, root)}:{number}: {what} includes the '
                           f'platform header {included}: include it in the sources that call it')
                    continue
                owner = headers.resolve(included, path, package)
                if owner and owner[0] == package and owner[1].startswith(inc + os.sep):
                    pending.append((os.path.relpath(owner[1], inc), through))
    for package, header in sorted(rules.passes_on - still_passing):
        yield (f'cmake/PublicHeaders.txt: {package}\'s {header} no longer passes a platform header on '
               f'from a public header: take it off the passes-on list')


def room_of(folder, path):
    """The room a file of a package in rooms lives in, or None for the
    package-wide files (Inc/*.h, Src/*.cpp)."""
    parts = os.path.relpath(path, folder).split(os.sep)
    return parts[1] if len(parts) > 2 and parts[0] in ('Inc', 'Src') else None


def room_breaches(root, packages, rules, headers):
    for package, (where, order) in sorted(rules.rooms.items()):
        folder = packages[package]
        rank = {room: number for number, room in enumerate(order)}
        ground_up = ' < '.join(order)
        found = set()
        for part in ('Inc', 'Src'):
            base = os.path.join(folder, part)
            found |= {d for d in os.listdir(base) if os.path.isdir(os.path.join(base, d))} if os.path.isdir(base) else set()
        for room in sorted(found - set(rank)):
            yield f'{where}: {package} has a room {room} that its rooms\' order does not place'
        for room in sorted(set(rank) - found):
            yield f'{where}: {package} has no room {room}'
        if set(rank) != found:
            continue

        def owned(path, number, included):
            owner = headers.resolve(included, path, package)
            return owner[1] if owner and owner[0] == package else None

        # The highest room a package-wide header brings in, and through what.
        brought = {}

        def brings_in(header, seen=()):
            if header in brought:
                return brought[header]
            best = None
            for number, included in includes(header):
                target = owned(header, number, included)
                if not target or target in seen:
                    continue
                room = room_of(folder, target)
                found_here = (room, target) if room else brings_in(target, seen + (header,))
                if found_here and (best is None or rank[found_here[0]] > rank[best[0]]):
                    best = found_here
            brought[header] = best
            return best

        edges = {}
        upward = set()
        # Per header of a room: the rooms whose files include it, and where first.
        users = {}
        for path in source_files(folder):
            room = room_of(folder, path)
            if room is None:
                continue
            for number, included in includes(path):
                target = owned(path, number, included)
                if not target:
                    continue
                there = room_of(folder, target)
                place = f'{os.path.relpath(path, root)}:{number}'
                if there is not None:
                    users.setdefault(target, {}).setdefault(room, place)
                if there is None:
                    high = brings_in(target)
                    if high and rank[high[0]] > rank[room]:
                        yield (f'{place}: includes {included}, which brings in {os.path.relpath(high[1], folder)} '
                               f'of the room {high[0]}, above {room} ({package}\'s rooms: {ground_up})')
                    continue
                if there == room:
                    continue
                edges.setdefault((room, there), place)
                if rank[there] > rank[room]:
                    upward.add((room, there))
                    yield (f'{place}: includes {included}, a header of the room {there}, above {room} '
                           f'({package}\'s rooms: {ground_up}): move what it needs down, or declare it forward')
        # A header only one room above its own includes belongs to that room.
        for target, rooms in sorted(users.items()):
            there = room_of(folder, target)
            if len(rooms) == 1:
                (room, place), = rooms.items()
                if rank[room] > rank[there]:
                    yield (f'{os.path.relpath(target, root)}:1: a header of the room {there} that only the room '
                           f'{room} includes ({place}): move it to {room} ({package}\'s rooms: {ground_up})')
        # A cycle through an include upward is that include's, named above.
        for cycle in room_cycles({edge: place for edge, place in edges.items() if edge not in upward}):
            steps = ' -> '.join(cycle + [cycle[0]])
            lines = ', '.join(edges[(a, b)] for a, b in zip(cycle, cycle[1:] + cycle[:1]))
            yield f'{package}: the rooms {steps} include each other round a cycle ({lines})'


def room_cycles(edges):
    """One cycle of rooms per group of rooms that reach each other."""
    after = {}
    for a, b in edges:
        after.setdefault(a, set()).add(b)
    cycles, done = [], set()
    for start in sorted(after):
        if start in done:
            continue
        # The shortest way back to start, breadth first.
        back = {start: None}
        queue = [start]
        while queue:
            room = queue.pop(0)
            for nxt in sorted(after.get(room, ())):
                if nxt == start:
                    cycle = [room]
                    while back[cycle[-1]] is not None:
                        cycle.append(back[cycle[-1]])
                    cycle.reverse()
                    cycles.append(cycle)
                    done.update(cycle)
                    queue = []
                    break
                if nxt not in back:
                    back[nxt] = room
                    queue.append(nxt)
    return cycles


def main():
    if len(sys.argv) != 2:
        print('usage: check-includes.py SOURCE_DIR', file=sys.stderr)
        return 2
    root = os.path.abspath(sys.argv[1])
    packages = find_packages(root)
    rules = Rules(os.path.join(root, 'cmake', 'PublicHeaders.txt'), packages)
    headers = Headers(packages)
    errors = rules.errors
    errors += computed_breaches(root, packages)
    errors += cross_package_breaches(root, packages, rules, headers)
    errors += sdk_breaches(root, packages, rules, headers)
    errors += room_breaches(root, packages, rules, headers)
    for error in errors:
        print(error)
    print(f'check-includes: {len(packages)} packages, {len(errors)} breaches')
    return 1 if errors else 0


if __name__ == '__main__':
    sys.exit(main())
