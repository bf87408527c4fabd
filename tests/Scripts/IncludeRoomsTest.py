#!/usr/bin/env python3
"""The include check's rooms (cmake/check-includes.py), on packages of this
test's own: a package whose rooms include only downward passes; an include
from a room to one above it, a package-wide header that brings a higher
room in, two rooms that include each other, and a room folder the order
does not place each fail the check, named by file and line.
  tests/Scripts/IncludeRoomsTest.py <source folder>"""
import os
import subprocess
import sys
import tempfile

SOURCE = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..', '..')
CHECK = os.path.join(SOURCE, 'cmake', 'check-includes.py')

# A package Pack in three rooms, Low < Mid < High, each of whose files
# includes only what lies at or below it.
CLEAN = {
    'engine/Pack/Inc/Pack.h': '#include "Wide.h"\n#include "Top.h"\n',
    'engine/Pack/Inc/Wide.h': '#pragma once\n',
    'engine/Pack/Inc/Low/Base.h': '#pragma once\n#include "Wide.h"\n',
    'engine/Pack/Inc/Mid/Middle.h': '#pragma once\n#include "Base.h"\n',
    'engine/Pack/Inc/High/Top.h': '#pragma once\n#include "Middle.h"\n#include "Base.h"\n',
    'engine/Pack/Src/Low/Base.cpp': '#include "Base.h"\n',
    'engine/Pack/Src/High/Top.cpp': '#include "Top.h"\n#include "Low/Private.h"\n',
    'engine/Pack/Src/Low/Private.h': '#pragma once\n',
    'cmake/PublicHeaders.txt': 'rooms Pack: Low Mid High\n',
}

# Each case: what it changes of CLEAN, and the lines the check must print.
CASES = [
    ('a header of a room above', {'engine/Pack/Inc/Low/Base.h': '#pragma once\n\n#include "Middle.h"\n'},
     ['engine/Pack/Inc/Low/Base.h:3: includes Middle.h, a header of the room Mid, above Low',
      'the rooms Low -> Mid -> Low include each other round a cycle']),
    ('a source of a room including above it', {'engine/Pack/Src/Low/Base.cpp': '#include "Base.h"\n#include "Top.h"\n'},
     ['engine/Pack/Src/Low/Base.cpp:2: includes Top.h, a header of the room High, above Low']),
    ('a private header of a room above', {'engine/Pack/Src/Low/Base.cpp': '#include "High/Secret.h"\n',
                                         'engine/Pack/Src/High/Secret.h': '#pragma once\n'},
     ['engine/Pack/Src/Low/Base.cpp:1: includes High/Secret.h, a header of the room High, above Low']),
    ('a package-wide header bringing a higher room in', {'engine/Pack/Inc/Wide.h': '#pragma once\n#include "Middle.h"\n'},
     ['engine/Pack/Inc/Low/Base.h:2: includes Wide.h, which brings in Inc/Mid/Middle.h of the room Mid, above Low']),
    ('a room the order does not place', {'engine/Pack/Src/Side/Side.cpp': '#include "Base.h"\n'},
     ['PublicHeaders.txt:1: Pack has a room Side that its rooms\' order does not place']),
    ('a room the order names that is not there', {'cmake/PublicHeaders.txt': 'rooms Pack: Low Mid Gone High\n'},
     ['PublicHeaders.txt:1: Pack has no room Gone']),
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
        if status != 1 or missing:
            print(f'FAILED: {name}: status {status}, missing {missing}\n{out}')
            failures += 1
    print(f'{len(CASES) + 1} cases, {failures} failed')
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
