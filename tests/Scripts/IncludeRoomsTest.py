#!/usr/bin/env python3
"""The include check (cmake/check-includes.py), on packages of this test's
own: packages whose rooms and packages include only downward pass; an
include from a room to one above it, a package-wide header that brings a
higher room in, a room folder the order does not place, a header that only
one room above its own includes, an include a macro names, and a package
including one level with or above it in the packages' order each fail the
check, named by file and line, once.
  tests/Scripts/IncludeRoomsTest.py <source folder>"""
import os
import subprocess
import sys
import tempfile

SOURCE = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..', '..')
CHECK = os.path.join(SOURCE, 'cmake', 'check-includes.py')

# A package Pack in three rooms, Low < Mid < High, each of whose files
# includes only what lies at or below it, each header included by its own
# room or by more than one.
CLEAN = {
    'engine/Pack/Inc/Pack.h': '#include "Wide.h"\n#include "Top.h"\n',
    'engine/Pack/Inc/Wide.h': '#pragma once\n',
    'engine/Pack/Inc/Low/Base.h': '#pragma once\n#include "Wide.h"\n',
    'engine/Pack/Inc/Mid/Middle.h': '#pragma once\n#include "Base.h"\n',
    'engine/Pack/Inc/High/Top.h': '#pragma once\n#include "Middle.h"\n#include "Base.h"\n',
    'engine/Pack/Src/Low/Base.cpp': '#include "Base.h"\n',
    'engine/Pack/Src/Low/Private.cpp': '#include "Low/Private.h"\n',
    'engine/Pack/Src/Mid/Middle.cpp': '#include "Middle.h"\n',
    'engine/Pack/Src/High/Top.cpp': '#include "Top.h"\n#include "Low/Private.h"\n',
    'engine/Pack/Src/Low/Private.h': '#pragma once\n',
    # A package Upper above Pack, which includes Pack's umbrella.
    'engine/Upper/Inc/Upper.h': '#pragma once\n#include "Pack.h"\n',
    'engine/Upper/Src/Upper.cpp': '#include "Upper.h"\n',
    'cmake/PublicHeaders.txt': 'order: Pack < Upper\nrooms Pack: Low Mid High\n',
}

# Each case: what it changes of CLEAN, and the lines the check must print,
# which are all it prints of breaches: one line each.
CASES = [
    # The rooms Mid and High include Low: the include upward closes a cycle
    # that is its own, and is named once.
    ('a header of a room above', {'engine/Pack/Inc/Low/Base.h': '#pragma once\n\n#include "Middle.h"\n'},
     ['engine/Pack/Inc/Low/Base.h:3: includes Middle.h, a header of the room Mid, above Low']),
    ('a source of a room including above it', {'engine/Pack/Src/Low/Base.cpp': '#include "Base.h"\n#include "Top.h"\n'},
     ['engine/Pack/Src/Low/Base.cpp:2: includes Top.h, a header of the room High, above Low']),
    ('a private header of a room above', {'engine/Pack/Src/Low/Base.cpp': '#include "High/Secret.h"\n',
                                         'engine/Pack/Src/High/Secret.h': '#pragma once\n'},
     ['engine/Pack/Src/Low/Base.cpp:1: includes High/Secret.h, a header of the room High, above Low']),
    ('a package-wide header bringing a higher room in', {'engine/Pack/Inc/Wide.h': '#pragma once\n#include "Middle.h"\n'},
     ['engine/Pack/Inc/Low/Base.h:2: includes Wide.h, which brings in Inc/Mid/Middle.h of the room Mid, above Low']),
    ('a header only one room above includes', {'engine/Pack/Src/Mid/Middle.cpp': '#include "Base.h"\n'},
     ['engine/Pack/Inc/Mid/Middle.h:1: a header of the room Mid that only the room High includes '
      '(engine/Pack/Inc/High/Top.h:2): move it to High']),
    ('a room the order does not place', {'engine/Pack/Src/Side/Side.cpp': '#include "Base.h"\n'},
     ['PublicHeaders.txt:2: Pack has a room Side that its rooms\' order does not place']),
    ('a room the order names that is not there', {'cmake/PublicHeaders.txt': 'order: Pack < Upper\nrooms Pack: Low Mid Gone High\n'},
     ['PublicHeaders.txt:2: Pack has no room Gone']),
    ('a header a macro names', {'engine/Pack/Inc/Mid/Middle.h': '#pragma once\n#define H "Base.h"\n#include H\n'},
     ['engine/Pack/Inc/Mid/Middle.h:3: includes the header the macro H names, which the check cannot place']),
    ('a package including its upper package', {'engine/Pack/Inc/Wide.h': '#pragma once\n#include "Upper.h"\n'},
     ['engine/Pack/Inc/Wide.h:2: includes Upper.h, a header of Upper, which stands level with or above Pack']),
    ('a package including one level with it', {'cmake/PublicHeaders.txt': 'order: Pack Upper\nrooms Pack: Low Mid High\n'},
     ['engine/Upper/Inc/Upper.h:2: includes Pack.h, a header of Pack, which stands level with or above Upper']),
    ('a package the order does not place', {'cmake/PublicHeaders.txt': 'order: Pack\nrooms Pack: Low Mid High\n'},
     ['PublicHeaders.txt:1: the packages\' order does not place Upper']),
]


def check(changes):
    with tempfile.TemporaryDirectory() as root:
        for path, text in {**CLEAN, **changes}.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), 'w') as out:
                out.write(text)
        run = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
        return run.returncode, run.stdout.replace(root + os.sep, '')


def main():
    failures = 0
    status, out = check({})
    if status != 0 or '0 breaches' not in out:
        print(f'FAILED: the clean package: status {status}\n{out}')
        failures += 1
    for name, changes, lines in CASES:
        status, out = check(changes)
        missing = [line for line in lines if line not in out]
        printed = out.count('\n') - 1
        if status != 1 or missing or printed != len(lines):
            print(f'FAILED: {name}: status {status}, {printed} lines for {len(lines)}, missing {missing}\n{out}')
            failures += 1
    print(f'{len(CASES) + 1} cases, {failures} failed')
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
