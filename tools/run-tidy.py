#!/usr/bin/env python3
"""Runs clang-tidy (the checks in .clang-tidy) over the project's translation units.

Usage: run-tidy.py BUILD_DIR [JOBS]

The translation units come from BUILD_DIR/compile_commands.json (those under engine/, App/,
backend/ and tests/), checked JOBS at a time. A unit whose source, project headers, compile
command and tidy settings are unchanged since its last clean check is skipped: its headers
are read from the build's own dependency records (ninja -t deps), so a unit that was never
built, or whose records are missing, is always checked. Exits 1 when any unit has a finding.
"""
import concurrent.futures
import hashlib
import json
import os
import shlex
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PARTS = ("engine", "App", "backend", "tests")
TIDY = "clang-tidy-14"
CONFIGS = (".clang-tidy", "tests/.clang-tidy")


def project_file(path):
    rel = os.path.relpath(path, ROOT)
    return not rel.startswith("..") and rel.split(os.sep)[0] in PARTS


def object_of(command):
    args = shlex.split(command)
    for i, a in enumerate(args[:-1]):
        if a == "-o":
            return args[i + 1]
    return None


def read_deps(build_dir):
    """Object path (as ninja names it) -> the project files it was built from."""
    try:
        out = subprocess.run(["ninja", "-C", build_dir, "-t", "deps"], capture_output=True,
                             text=True, check=True).stdout
    except (OSError, subprocess.CalledProcessError):
        return {}
    deps, current = {}, None
    for line in out.splitlines():
        if not line.strip():
            current = None
        elif not line.startswith(" "):
            name = line.split(":", 1)[0]
            current = [] if "(VALID)" in line else None
            if current is not None:
                deps[name] = current
        elif current is not None:
            path = line.strip()
            if project_file(path):
                current.append(path)
    return deps


_hashes = {}


def file_hash(path):
    if path not in _hashes:
        try:
            with open(path, "rb") as f:
                _hashes[path] = hashlib.sha256(f.read()).hexdigest()
        except OSError:
            _hashes[path] = "missing"
    return _hashes[path]


def unit_key(entry, deps, settings):
    obj = object_of(entry["command"])
    files = deps.get(obj) if obj else None
    if not files:
        return None
    h = hashlib.sha256(settings.encode())
    h.update(entry["command"].encode())
    for path in sorted(set(files) | {entry["file"]}):
        h.update(path.encode())
        h.update(file_hash(path).encode())
    return h.hexdigest()


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    build_dir = os.path.abspath(sys.argv[1])
    jobs = int(sys.argv[2]) if len(sys.argv) > 2 else os.cpu_count() or 1
    with open(os.path.join(build_dir, "compile_commands.json")) as f:
        entries = [e for e in json.load(f) if project_file(e["file"])]
    settings = "".join(file_hash(os.path.join(ROOT, c)) for c in CONFIGS)
    deps = read_deps(build_dir)
    stamps = os.path.join(build_dir, "tidy-stamps")
    os.makedirs(stamps, exist_ok=True)

    def check(entry):
        key = unit_key(entry, deps, settings)
        stamp = os.path.join(stamps, hashlib.sha1(entry["file"].encode()).hexdigest())
        if key is not None and os.path.exists(stamp):
            with open(stamp) as s:
                if s.read() == key:
                    return entry["file"], True, "", True
        run = subprocess.run([TIDY, "-p", build_dir, "--quiet",
                              "--extra-arg=-Wno-unknown-warning-option", entry["file"]],
                             capture_output=True, text=True)
        ok = run.returncode == 0
        if ok and key is not None:
            with open(stamp, "w") as s:
                s.write(key)
        return entry["file"], ok, run.stdout + run.stderr, False

    failed, skipped = [], 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        for path, ok, output, cached in pool.map(check, entries):
            skipped += cached
            if not ok:
                failed.append(path)
                lines = [l for l in output.splitlines() if "warnings generated" not in l
                         and not l.startswith("Suppressed ")
                         and "Use -header-filter" not in l]
                print("\n".join(lines))
    print("tidy: %d units, %d unchanged since their last clean check, %d with findings"
          % (len(entries), skipped, len(failed)))
    for path in failed:
        print("  " + os.path.relpath(path, ROOT))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
