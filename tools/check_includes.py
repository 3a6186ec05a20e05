#!/usr/bin/env python3
"""Checks the include order of the source tree.

  tools/check_includes.py [SRC]    (SRC defaults to src/ next to this script's folder)

The game folders have one order, the list PS_GAME_FOLDER_ORDER at the top of SRC/CMakeLists.txt.
A game folder may include only the engine layer (platform/) and folders before it; the engine
layer includes no game folder. Each game library's CMake list must name exactly the project
libraries whose headers its files include. Every fault is printed as 'file:line: problem';
the exit code is 1 when there is any.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
ORDER = re.compile(r'set\(\s*PS_GAME_FOLDER_ORDER\s+([^)]*)\)', re.S)
SOURCE_EXT = ('.h', '.hpp', '.cpp', '.cc')
# The engine folders that together form pf_core (see platform/CMakeLists.txt).
CORE_FOLDERS = ('core', 'time', 'routine', 'input', 'content', 'scene')


def read(path):
    with open(path, encoding='utf-8', errors='replace') as f:
        return f.read()


def strip_cmake_comments(text):
    return '\n'.join(line.split('#', 1)[0] for line in text.splitlines())


def cmake_calls(text, name):
    """The argument lists of every call to `name` (comments removed, no nested parentheses
    beyond generator expressions)."""
    out = []
    for m in re.finditer(r'\b' + name + r'\s*\(', text):
        depth, i = 1, m.end()
        while i < len(text) and depth:
            depth += {'(': 1, ')': -1}.get(text[i], 0)
            i += 1
        out.append(text[m.end():i - 1].split())
    return out


class Library:
    def __init__(self, name, folder, cmake_file):
        self.name = name
        self.folder = folder  # path relative to SRC
        self.cmake_file = cmake_file
        self.sources = set()  # file names (no folder) of its .cpp files; None: every .cpp
        self.links = []

    def owns_source(self, file_name):
        return self.sources is None or file_name in self.sources


def read_libraries(src):
    """Every library declared under SRC, by folder, in declaration order."""
    libs = {}
    for root, _, files in os.walk(src):
        if 'CMakeLists.txt' not in files:
            continue
        folder = os.path.relpath(root, src).replace(os.sep, '/')
        cmake_file = os.path.join(root, 'CMakeLists.txt')
        text = strip_cmake_comments(read(cmake_file))
        for macro in ('ps_add_game_library', 'ps_add_component_library', 'add_library'):
            for args in cmake_calls(text, macro):
                if not args:
                    continue
                lib = Library(args[0], folder, cmake_file)
                rest = args[1:]
                if macro == 'ps_add_game_library':
                    lib.sources = None
                    if 'LIBS' in rest:
                        lib.links = rest[rest.index('LIBS') + 1:]
                elif macro == 'ps_add_component_library':
                    keys = {'SOURCES', 'LIBS'}
                    part = None
                    for a in rest:
                        if a in keys:
                            part = a
                        elif part == 'SOURCES':
                            lib.sources.add(os.path.basename(a))
                        elif part == 'LIBS':
                            lib.links.append(a)
                else:
                    lib.sources = {os.path.basename(a) for a in rest if a.endswith('.cpp')}
                libs.setdefault(folder, []).append(lib)
                # Sources in a subfolder (platform/ builds core/layers.cpp) place the library
                # there too, ahead of the subfolder's globbed library.
                for sub in sorted({os.path.dirname(a) for a in rest
                                   if a.endswith('.cpp') and '/' in a and '$' not in a}):
                    libs.setdefault(folder + '/' + sub, []).insert(0, lib)
        for args in cmake_calls(text, 'target_link_libraries'):
            for lib in libs.get(folder, []):
                if args and args[0] == lib.name:
                    lib.links += [a for a in args[1:] if a not in ('PUBLIC', 'PRIVATE', 'INTERFACE')]
    # pf_core is built in platform/ from the core folders' globs.
    for lib in libs.get('platform', []):
        if lib.name == 'pf_core':
            lib.sources = None
            for f in CORE_FOLDERS:
                libs.setdefault('platform/' + f, []).insert(0, lib)
    return libs


def library_of(libs, header):
    """The library a header (path relative to SRC) belongs to: the one that builds the .cpp of
    the same name in its folder, else the folder's first library."""
    folder, name = os.path.split(header)
    candidates = libs.get(folder, [])
    if not candidates:
        return None
    stem = os.path.splitext(name)[0]
    for lib in candidates:
        if lib.sources is not None and stem + '.cpp' in lib.sources:
            return lib
    for lib in candidates:
        if lib.sources is None:
            return lib
    return candidates[0]


def main(argv):
    src = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'src')
    src = os.path.normpath(src)
    faults = []
    top = os.path.join(src, 'CMakeLists.txt')
    m = ORDER.search(strip_cmake_comments(read(top))) if os.path.exists(top) else None
    if not m:
        print(f'{top}:1: no PS_GAME_FOLDER_ORDER list of the game folders')
        return 1
    order = m.group(1).split()
    rank = {f: i for i, f in enumerate(order)}
    folders = sorted(d for d in os.listdir(src) if os.path.isdir(os.path.join(src, d)))
    for d in folders:
        if d != 'platform' and d not in rank:
            faults.append(f'{top}:1: the game folder "{d}" is missing from PS_GAME_FOLDER_ORDER')
    libs = read_libraries(src)

    # What each file includes, and the order faults, in one pass over the tree.
    includes = {}  # path relative to SRC -> [(included path, 'file:line')]
    for root, _, files in os.walk(src):
        rel_root = os.path.relpath(root, src).replace(os.sep, '/')
        top_folder = rel_root.split('/')[0]
        if top_folder == '.':
            continue
        for name in sorted(files):
            if not name.endswith(SOURCE_EXT):
                continue
            rel = rel_root + '/' + name
            found = includes.setdefault(rel, [])
            for n, line in enumerate(read(os.path.join(root, name)).splitlines(), 1):
                im = INCLUDE.match(line)
                if not im or not os.path.exists(os.path.join(src, im.group(1))):
                    continue  # a third-party header
                target = im.group(1)
                target_folder = target.split('/')[0]
                where = f'{os.path.join(src, rel)}:{n}'
                found.append((target, where))
                if top_folder == 'platform':
                    if target_folder != 'platform':
                        faults.append(f'{where}: the engine layer includes the game folder '
                                      f'"{target_folder}" ({target})')
                elif target_folder != 'platform' and target_folder in rank and top_folder in rank:
                    if rank[target_folder] > rank[top_folder]:
                        faults.append(f'{where}: "{top_folder}" includes {target}, but '
                                      f'"{target_folder}" comes after it in the folder order')

    # A library includes what its .cpp files include, and what the headers of its own folder
    # that have no .cpp of their own include (private and header-only headers).
    def has_source(header):
        return os.path.exists(os.path.join(src, os.path.splitext(header)[0] + '.cpp'))

    needs = {}  # library name -> {included library name: first 'file:line'}
    reached = set()

    def collect(rel, owner):
        folder = os.path.dirname(rel)
        todo = [rel]
        while todo:
            for target, where in includes.get(todo.pop(), []):
                if os.path.dirname(target) == folder and not has_source(target):
                    if target not in reached:
                        reached.add(target)
                        todo.append(target)
                    continue
                dep = library_of(libs, target)
                if dep and dep is not owner:
                    needs.setdefault(owner.name, {}).setdefault(dep.name, where)

    for rel in sorted(includes):
        folder, name = os.path.split(rel)
        if name.endswith('.cpp'):
            owner = next((l for l in libs.get(folder, []) if l.owns_source(name)), None)
        elif has_source(rel):
            owner = library_of(libs, rel)
        else:
            continue
        if owner:
            collect(rel, owner)
    # Header-only headers no file of their folder includes belong to the folder's library.
    for rel in sorted(includes):
        if not rel.endswith('.cpp') and not has_source(rel) and rel not in reached:
            owner = library_of(libs, rel)
            if owner:
                reached.add(rel)
                collect(rel, owner)

    project_libs = {l.name for ls in libs.values() for l in ls}
    seen = set()
    for folder, ls in sorted(libs.items()):
        if folder.split('/')[0] in ('platform', 'app'):
            continue
        for lib in ls:
            if lib.name in seen:
                continue
            seen.add(lib.name)
            listed = {a for a in lib.links if a in project_libs}
            wanted = needs.get(lib.name, {})
            for dep, where in sorted(wanted.items()):
                if dep not in listed:
                    faults.append(f'{lib.cmake_file}:1: {lib.name} does not list {dep}, though '
                                  f'{where} includes its header')
            for dep in sorted(listed - set(wanted)):
                faults.append(f'{lib.cmake_file}:1: {lib.name} lists {dep} but includes none '
                              f'of its headers')
    for f in faults:
        print(f)
    if faults:
        print(f'check_includes: {len(faults)} problem(s)')
        return 1
    print(f'check_includes: {len(order)} game folders in order, no problems')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
