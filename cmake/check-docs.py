#!/usr/bin/env python3
"""Keeps the mechanical part of the README and the docs true: every name
they give of something in the checkout exists.

- a test, `Suite.Name` (or `Suite.*`), whose suite the tests define (the
  GoogleTest suites of tests/, the CTest tests of the CMake files), or
  whose suite is named like a test's (`...Test`): the test exists;
- a script's mode, `scripts/<name>.sh <mode>` (or `[a|b|c]`): the script
  exists and takes that word as an argument;
- a setting, `ASHGROVE_...`: code, a script or a CMake file reads it;
- a file or folder of the checkout, in backquotes or as a link (`<...>`
  and `...` stand for any name; `:<line>` is dropped): it exists; a bare
  source file name (`Maps.cpp`) is a file somewhere in the checkout.

The README's pictures (docs/frames/*.png, made by scripts/readme-frames.sh)
each carry the commit of the run they show, and the README's line under them
must name that commit.

Outputs of a run or a build (build/, data/, out/) are not files of the
checkout. Every name that does not exist is printed as "doc:line: ..." and
fails the check.
  cmake/check-docs.py SOURCE_DIR
"""
import glob
import os
import re
import sys

DOCS = ['README.md', 'CONTRIBUTING.md', 'ARCHITECTURE.md', 'docs/*.md']
# Folders whose files are code, scripts or the build's: what a setting's reader is in.
CODE_DIRS = ['engine', 'platform', 'audio', 'tools', 'tests', 'scripts', 'cmake', 'bench', 'fuzz', '.ci']
TOP_DIRS = CODE_DIRS + ['docs']
SOURCE_EXTENSIONS = ('.cpp', '.h', '.inl', '.py', '.sh', '.cmake', '.checks', '.md')
SKIPPED_DIRS = {'.git', 'build', 'data'}

GTEST = re.compile(r'\b(?:TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)\(\s*(\w+)\s*,\s*(\w+)\s*\)')
CTEST = re.compile(r'add_test\(\s*NAME\s+([\w.${}]+)')
TICKED = re.compile(r'`([^`\n]+)`')
LINK = re.compile(r'\]\(([^)\s]+)\)')
TEST_NAME = re.compile(r'^([A-Z]\w*)\.([A-Z]\w*|\*)$')
SETTING = re.compile(r'\bASHGROVE_[A-Z0-9_]*[A-Z0-9]\b')
# A command: the environment's settings, the script, its words (placeholders in brackets).
SCRIPT_CALL = re.compile(r'^(?:[A-Z_]+=\S*\s+)*scripts/([\w-]+\.sh)((?:[ \t]+(?:\[[^\]]*\]|[^\s`|;#\[]+))*)')


def walk(root):
    for where, dirs, names in os.walk(root):
        dirs[:] = [d for d in dirs if d not in SKIPPED_DIRS and not d.startswith('build-')]
        for name in names:
            yield os.path.join(where, name)


def read(path):
    with open(path, encoding='utf-8', errors='replace') as text:
        return text.read()


def known_tests(root):
    """Suite -> set of test names; a suite named with a variable takes any name."""
    suites = {}
    for path in walk(root):
        rel = os.path.relpath(path, root)
        if rel.startswith('tests' + os.sep) and path.endswith(('.cpp', '.h')):
            for suite, name in GTEST.findall(read(path)):
                suites.setdefault(suite, set()).add(name)
        elif path.endswith(('CMakeLists.txt', '.cmake')):
            for name in CTEST.findall(read(path)):
                suite, _, test = name.partition('.')
                suites.setdefault(suite, set()).add('*' if '$' in test else test)
    return suites


def code_text(root):
    """Everything code, scripts and CMake files say, for the settings' readers."""
    parts = []
    for top in CODE_DIRS:
        for path in walk(os.path.join(root, top)):
            if not path.endswith('.md'):
                try:
                    parts.append(read(path))
                except OSError:
                    pass
    parts.append(read(os.path.join(root, 'CMakeLists.txt')))
    return '\n'.join(parts)


def file_names(root):
    return {os.path.basename(path) for path in walk(root)}


def script_takes(text, word):
    """Whether a script's code (not its comments) takes the word as an argument."""
    code = '\n'.join(line.split('#', 1)[0] for line in text.splitlines())
    return re.search(r'(^|[\s|(=])"?' + re.escape(word) + r'"?\s*(\)|\||\]|$)', code, re.M) is not None


def path_exists(root, token):
    pattern = re.sub(r'<[^>]*>', '*', token).replace('…', '*').replace('...', '*')
    pattern = re.sub(r':\d+(-\d+)?$', '', pattern).rstrip('/')
    return bool(glob.glob(os.path.join(root, pattern)))


def looks_like_path(token):
    if ' ' in token or token.startswith(('-', '$')):
        return False
    first = token.split('/', 1)[0]
    return ('/' in token and first in TOP_DIRS) or token in ('README.md', 'CONTRIBUTING.md', 'ARCHITECTURE.md')


def looks_like_test_name(name):
    """A test's name says what it shows in words: long and of several capitalised words."""
    return name != '*' and len(name) >= 16 and sum(c.isupper() for c in name) >= 3


def check_doc(root, doc, suites, code, names, faults):
    text = read(doc)
    rel = os.path.relpath(doc, root)
    for number, line in enumerate(text.splitlines(), 1):
        where = f'{rel}:{number}'
        for token in TICKED.findall(line):
            token = token.strip()
            match = TEST_NAME.match(token)
            if match:
                suite, name = match.groups()
                if suite in suites:
                    if name != '*' and name not in suites[suite] and '*' not in suites[suite]:
                        faults.append(f'{where}: no test {token}')
                elif suite.endswith('Test') or looks_like_test_name(name):
                    faults.append(f'{where}: no test suite {suite} ({token})')
            if looks_like_path(token) and not path_exists(root, token):
                faults.append(f'{where}: no {token} in the checkout')
            bare = re.sub(r':\d+(-\d+)?$', '', token)
            if re.fullmatch(r'\w[\w.-]*', bare) and bare.endswith(SOURCE_EXTENSIONS) and bare not in names:
                faults.append(f'{where}: no file {bare} in the checkout')
        for target in LINK.findall(line):
            if re.match(r'^[a-z]+:', target):
                continue
            path = target.split('#', 1)[0]
            if path and not os.path.exists(os.path.normpath(os.path.join(os.path.dirname(doc), path))):
                faults.append(f'{where}: the link {target} leads nowhere')
        for setting in SETTING.findall(line):
            if setting not in code:
                faults.append(f'{where}: nothing reads the setting {setting}')
        # Commands: a backquoted one, or a line of a code block (its comment left out).
        commands = [token.strip() for token in TICKED.findall(line)]
        if line.startswith('    ') and not line.lstrip().startswith(('-', '*')):
            commands.append(line.split(' #', 1)[0].strip())
        for command in commands:
            match = SCRIPT_CALL.match(command)
            if not match:
                continue
            script, words = match.groups()
            path = os.path.join(root, 'scripts', script)
            if not os.path.isfile(path):
                faults.append(f'{where}: no script scripts/{script}')
                continue
            groups = re.findall(r'\[[^\]]*\]|\S+', words)
            modes = [groups[0]] if groups and not groups[0].startswith('[') else []
            modes += [w for g in groups if g.startswith('[') and '|' in g for w in g[1:-1].split('|')]
            for word in modes:
                if re.fullmatch(r'[a-z][a-z-]*', word) and not script_takes(read(path), word):
                    faults.append(f'{where}: scripts/{script} has no mode {word}')


FRAMES_LINE = re.compile(r'^These were taken on \S+ from the run at commit `([0-9a-f]+)`\.$', re.M)


def png_commit(path):
    """The commit a picture's "Commit" text chunk names, or None."""
    with open(path, 'rb') as f:
        data = f.read()
    pos = 8
    while pos + 8 <= len(data) and data[:8] == b'\x89PNG\r\n\x1a\n':
        length = int.from_bytes(data[pos:pos + 4], 'big')
        kind, body = data[pos + 4:pos + 8], data[pos + 8:pos + 8 + length]
        if kind == b'tEXt' and body.startswith(b'Commit\0'):
            return body[len(b'Commit\0'):].decode('ascii', 'replace')
        pos += 12 + length
    return None


def check_frames(root, faults):
    """The README names the commit its pictures were taken at."""
    named = FRAMES_LINE.findall(read(os.path.join(root, 'README.md')))
    pictures = sorted(glob.glob(os.path.join(root, 'docs', 'frames', '*.png')))
    if len(named) != 1:
        faults.append('README.md: no one line "These were taken on <day> from the run at commit `<commit>`."')
        return
    for picture in pictures:
        commit = png_commit(picture)
        if commit != named[0]:
            faults.append(f'README.md: its pictures are of commit {named[0]}, but '
                          f'{os.path.relpath(picture, root)} is of {commit or "no commit"} '
                          '(scripts/readme-frames.sh after scripts/run.sh brings them up to date)')


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else '.')
    suites = known_tests(root)
    code = code_text(root)
    names = file_names(root)
    faults = []
    for pattern in DOCS:
        for doc in sorted(glob.glob(os.path.join(root, pattern))):
            check_doc(root, doc, suites, code, names, faults)
    check_frames(root, faults)
    for fault in faults:
        print(fault)
    if faults:
        print(f'{len(faults)} things the docs say that the checkout does not hold')
        return 1
    print('every test, script mode, setting and file the docs name exists')
    return 0


if __name__ == '__main__':
    sys.exit(main())
