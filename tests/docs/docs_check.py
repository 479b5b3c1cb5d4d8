#!/usr/bin/env python3
"""Checks that README.md and every Markdown file of docs/ say what is true.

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
"""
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
    files = [os.path.join(root, "README.md")] + sorted(
        os.path.join(docs, f) for f in os.listdir(docs) if f.endswith(".md"))
    failures = []
    checked = 0
    for path in files:
        n, f = check_file(path, root, dirs)
        checked += n
        failures += f
    for f in failures:
        print(f, file=sys.stderr)
    print(f"{len(files)} files, {checked} blocks checked, {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
