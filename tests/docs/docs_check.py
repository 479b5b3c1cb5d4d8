#!/usr/bin/env python3
"""Checks that README.md, CONTRIBUTING.md, NEWS.md and every Markdown file
of docs/ say what is true.

    docs_check.py ROOT PROGRAM EXAMPLES_DIR

ROOT is the repository's folder, which holds README.md and docs/.
- In a ```console block, every line starting with "$ " is a command; it runs
  with sh in ROOT, as the README shows it after its set-up command, except
  that the programs of the set-up's build folder, build/release/bst and
  build/release/examples/, are PROGRAM (whatever its file name) and those
  of EXAMPLES_DIR. What it writes on standard output and standard error together
  must be exactly the lines that follow it, up to the next command or the
  end of the block.
- A code block right after a line "<!-- file: PATH -->" must appear, byte for
  byte, in that file (relative to ROOT), which the build compiles or the
  tests run.
- Every c, cpp or cmake block must carry such a line, so that no snippet
  goes unbuilt.
- Every relative link, [text](path) or [text](path#anchor), names a file or
  folder that exists, relative to the file that links to it.
- The options table of docs/installing.md names, for each option it gives
  as `BST_...`, `BUILD_SHARED_LIBS` or `BUILD_TESTING`, exactly the presets
  of CMakePresets.json that set it away from its default: a default cell
  "`OFF` (`ON` in the presets `a` and `b`)" must match them.
"""
import json
import os
import re
import select
import shlex
import subprocess
import sys
import time

OUTPUT_LIMIT = 1 << 20  # no command shown in the README writes this much
TIMEOUT = 30
SETUP_BUILD = "build/release/"


def blocks(text):
    """(language, body, file named before it or None, line number)."""
    lines = text.split("\n")
    i = 0
    marker = None
    while i < len(lines):
        m = re.match(r"^<!-- file: (\S+) -->$", lines[i])
        if m:
            marker = m.group(1)
            i += 1
            continue
        m = re.match(r"^```(\w*)$", lines[i])
        if m:
            start = i
            i += 1
            body = []
            while i < len(lines) and lines[i] != "```":
                body.append(lines[i])
                i += 1
            yield m.group(1), "\n".join(body) + "\n", marker, start + 1
            marker = None
        elif lines[i].strip():
            marker = None
        i += 1


def run(command, root, dirs):
    """What `command` writes, or a note saying why it was stopped."""
    program, examples_dir = dirs
    command = re.sub(r"(?<![\w/.-])" + re.escape(SETUP_BUILD) + r"(?:(examples/)|bst(?![\w.-]))",
                     lambda m: shlex.quote(examples_dir) + "/" if m.group(1) else shlex.quote(program),
                     command)
    proc = subprocess.Popen(["sh", "-c", command], cwd=root, stdin=subprocess.DEVNULL,
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    out = b""
    deadline = time.monotonic() + TIMEOUT
    try:
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                return f"<stopped after {TIMEOUT} s>"
            if not select.select([proc.stdout], [], [], left)[0]:
                continue
            chunk = os.read(proc.stdout.fileno(), 65536)
            if not chunk:
                break
            out += chunk
            if len(out) > OUTPUT_LIMIT:
                return f"<stopped after {OUTPUT_LIMIT} bytes>"
        proc.wait(timeout=max(deadline - time.monotonic(), 0.1))
    except subprocess.TimeoutExpired:
        return f"<stopped after {TIMEOUT} s>"
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
        proc.stdout.close()
    return out.decode("utf-8", "replace")


def check_console(body, root, dirs, where):
    failures = []
    command, expected = None, []
    for line in body.split("\n")[:-1] + [None]:
        if line is None or line.startswith("$ "):
            if command is not None:
                got = run(command, root, dirs)
                want = "".join(e + "\n" for e in expected)
                if got != want:
                    failures.append(f"{where}: `{command}` wrote\n{got}\ninstead of\n{want}")
            if line is not None:
                command, expected = line[2:], []
        else:
            expected.append(line)
    return failures


def check_links(text, folder, name):
    failures = []
    for m in re.finditer(r"\]\(([^)\s]+)\)", text):
        target = m.group(1).split("#")[0]
        if not target or re.match(r"^\w+:", target):
            continue
        if not os.path.exists(os.path.join(folder, target)):
            line = text.count("\n", 0, m.start()) + 1
            failures.append(f"{name}:{line}: links to {target}, which does not exist")
    return failures


def preset_values(root):
    """{preset: {variable: value}} of CMakePresets.json, inheritance resolved."""
    with open(os.path.join(root, "CMakePresets.json"), encoding="utf-8") as f:
        presets = {p["name"]: p for p in json.load(f)["configurePresets"]}

    def resolve(name):
        p = presets[name]
        parents = p.get("inherits", [])
        values = {}
        for parent in [parents] if isinstance(parents, str) else reversed(parents):
            values.update(resolve(parent))
        values.update({k: str(v) for k, v in p.get("cacheVariables", {}).items()})
        return values
    return {name: resolve(name) for name in presets}


def check_presets(root):
    failures = []
    values = preset_values(root)
    with open(os.path.join(root, "docs", "installing.md"), encoding="utf-8") as f:
        text = f.read()
    table = text[text.index("## Options"):]
    for m in re.finditer(r"^\| `((?:BST_|BUILD_SHARED_LIBS|BUILD_TESTING)\w*)` \| ([^|]*) \|", table, re.M):
        name, cell = m.group(1), m.group(2).strip()
        d = re.match(r"`([^`]+)`(?: \(`([^`]+)` in the presets? (.*)\))?", cell)
        if not d:
            continue
        if d.group(1) in ("BUILD_TESTING",):
            continue  # a default that follows another option
        default, other = d.group(1).upper(), (d.group(2) or "").upper()
        named = set(re.findall(r"`([^`]+)`", d.group(3) or ""))
        setting = {p for p, v in values.items()
                   if name in v and v[name].upper() != default}
        if setting != named or any(values[p][name].upper() != other for p in setting):
            failures.append(f"docs/installing.md: the options table says {name} is {cell}; the "
                            f"presets that set it otherwise are "
                            f"{', '.join(sorted(f'{p} ({values[p][name]})' for p in setting)) or 'none'}")
    return failures


def check_file(path, root, dirs):
    """(blocks checked, failures) of one Markdown file."""
    name = os.path.relpath(path, root)
    with open(path, encoding="utf-8") as f:
        text = f.read()
    failures = check_links(text, os.path.dirname(path), name)
    checked = 0
    for lang, body, marker, line in blocks(text):
        where = f"{name}:{line}"
        if marker is not None:
            with open(os.path.join(root, marker), encoding="utf-8") as f:
                if body not in f.read():
                    failures.append(f"{where}: the block is not in {marker} as shown")
            checked += 1
        elif lang in ("c", "cpp", "cmake"):
            failures.append(f"{where}: a {lang} block names no file that builds it")
        if lang == "console":
            failures += check_console(body, root, dirs, where)
            checked += 1
    return checked, failures


def main():
    root = os.path.abspath(sys.argv[1])
    dirs = [os.path.abspath(d) for d in sys.argv[2:4]]
    docs = os.path.join(root, "docs")
    files = [os.path.join(root, f) for f in ("README.md", "CONTRIBUTING.md", "NEWS.md")] + sorted(
        os.path.join(docs, f) for f in os.listdir(docs) if f.endswith(".md"))
    failures = []
    checked = 0
    for path in files:
        n, f = check_file(path, root, dirs)
        checked += n
        failures += f
    failures += check_presets(root)
    for f in failures:
        print(f, file=sys.stderr)
    print(f"{len(files)} files, {checked} blocks checked, {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
