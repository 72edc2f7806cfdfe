#!/usr/bin/env python3
"""Checks every #include of src/ and platform/ against the INCLUDES files beside the code.

usage: check-includes.py [ROOT]

An INCLUDES file says what the files of its folder may include, and the folders below it add to
that with their own. A line is a pattern: "platform/ui/*" for a header of the repository (a
quoted include, as the file found it), <Q*> for a header of the system or of a library, as
written. "*" stays within one folder. A line "NAME: pattern" is for the file NAME of that folder
alone. A pattern after "!" is refused in the folder and the folders below it, even where another
line of theirs allows it; only a "NAME: pattern" line lets that one file include it. The C++
standard library is allowed everywhere. A file with no INCLUDES above it in its tree, and an
include that matches no pattern, fail the check; it prints one line each.
"""
import os
import re
import sys

STANDARD = set("""
algorithm any array atomic barrier bit bitset cassert cctype cerrno cfenv cfloat charconv chrono
cinttypes climits clocale cmath codecvt compare complex concepts condition_variable coroutine
csetjmp csignal cstdarg cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype deque
exception execution filesystem format forward_list fstream functional future initializer_list
iomanip ios iosfwd iostream istream iterator latch limits list locale map memory memory_resource
mutex new numbers numeric optional ostream queue random ranges ratio regex scoped_allocator
semaphore set shared_mutex source_location span sstream stack stdexcept stop_token streambuf
string string_view syncstream system_error thread tuple type_traits typeindex typeinfo
unordered_map unordered_set utility valarray variant vector version
""".split())

SCANNED = ("src", "platform")
SOURCE = (".h", ".cpp")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def read_rules(path):
    """(patterns for the whole folder, {file name: patterns})"""
    folder, files = [], {}
    for number, line in enumerate(open(path, encoding="utf-8"), 1):
        line = line.split("#", 1)[0].strip()
        if not line:
            continue
        name, _, pattern = line.rpartition(": ")
        if not re.fullmatch(r'!?("[^"]+"|<[^>]+>)', pattern) or (name and pattern.startswith("!")):
            raise SystemExit(f"{path}:{number}: not a pattern: {line}")
        (files.setdefault(name, []) if name else folder).append(pattern)
    return folder, files


def matches(include, pattern):
    # fnmatch's "*" crosses "/"; here it stays within one folder.
    regex = "".join("[^/]*" if part == "*" else re.escape(part) for part in re.split(r"(\*)", pattern))
    return re.fullmatch(regex, include) is not None


def rules_for(root, relative_folder, cache):
    """Patterns that hold in the folder, from its INCLUDES and those above it; None without any."""
    if relative_folder in cache:
        return cache[relative_folder]
    parent = os.path.dirname(relative_folder)
    inherited = rules_for(root, parent, cache) if relative_folder else None
    own = os.path.join(root, relative_folder, "INCLUDES")
    if os.path.isfile(own):
        folder, files = read_rules(own)
        base = inherited[0] if inherited else []
        result = (base + folder, files, os.path.relpath(own, root))
    else:
        result = (inherited[0], {}, inherited[2]) if inherited else None
    cache[relative_folder] = result
    return result


def allows(rules, name, include):
    """Whether the file name of the folder the rules hold in may include include."""
    folder, files = rules[0], rules[1]
    if any(matches(include, p) for p in files.get(name, [])):
        return True
    if any(matches(include, p[1:]) for p in folder if p.startswith("!")):
        return False
    return any(matches(include, p) for p in folder if not p.startswith("!"))


def resolve(root, relative_file, name):
    """The repository path a quoted include names, as the compiler finds it, or None."""
    for base in (os.path.dirname(relative_file), ""):
        candidate = os.path.normpath(os.path.join(base, name))
        if os.path.isfile(os.path.join(root, candidate)):
            return candidate
    return None


def check(root):
    failures = []
    cache = {}
    for top in SCANNED:
        for folder, _, names in sorted(os.walk(os.path.join(root, top))):
            relative_folder = os.path.relpath(folder, root)
            for name in sorted(names):
                if not name.endswith(SOURCE):
                    continue
                relative_file = os.path.join(relative_folder, name)
                rules = rules_for(root, relative_folder, cache)
                if rules is None:
                    failures.append(f"{relative_file}: no INCLUDES file says what it may include")
                    continue
                for number, line in enumerate(open(os.path.join(root, relative_file), encoding="utf-8"), 1):
                    found = INCLUDE.match(line)
                    if not found:
                        continue
                    bracket, include = found.groups()
                    if bracket == "<":
                        if include in STANDARD or allows(rules, name, f"<{include}>"):
                            continue
                        shown = f"<{include}>"
                    else:
                        target = resolve(root, relative_file, include)
                        if target is None:
                            failures.append(f"{relative_file}:{number}: \"{include}\" names no file of the repository")
                            continue
                        if allows(rules, name, f'"{target}"'):
                            continue
                        shown = f'"{target}"'
                    failures.append(f"{relative_file}:{number}: may not include {shown} (see {rules[2]})")
    return failures


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", ".."))
    failures = check(root)
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
