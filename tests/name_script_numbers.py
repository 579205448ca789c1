#!/usr/bin/env python3
"""Gives the raw numbers of the tests' kelvor-script lines their names.

The tests drive the program through script lines ("press 322", "set 4 21 50", "toggle 4 4 1").
This tool reads the names from the program's own tables, code/include/callbacks.h (the callback
numbers) and code/include/widget_slots.h (the slot groups and items), and rewrites each such line
in a C++ string literal of a test into the helpers of tests/script_lines.h:

    "press 322"              ->  kvs::press(CB_AUTO_FIT)
    "set 4 21 50"            ->  kvs::set(GROUP_FIT, FIT_START_FIRST + 1, "50")
    "toggle 4 4 1"           ->  kvs::toggle(GROUP_FIT, FORMAT_VOSKET, 1)
    "file a.rfl\\npress 470"  ->  "file a.rfl\\npress " + kvs::n(CB_FORMAT_OK)

It can be run again at any time: a line already named is left alone. "press -1" (the close box)
is the driver's own word and stays. The widget library's own tests (tests/platform,
tests/gui_toolkit) drive test windows of their own, not the program, and are left out.

    tests/name_script_numbers.py            rewrite the tests in place, list what changed
    tests/name_script_numbers.py --check    change nothing; list every raw number left and
                                            end with status 1 when there is one
    --root DIR                              work on the source tree DIR
    tests/name_script_numbers.py --reference
                                            write the number tables of docs/scripting.md
"""
import argparse
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SKIPPED = ("tests/platform/", "tests/gui_toolkit/")
HELPERS = "tests/script_lines.h"


def read(path):
    with open(os.path.join(ROOT, path), encoding="utf-8") as f:
        return f.read()


def constants(text):
    return [(m.group(1), int(m.group(2)))
            for m in re.finditer(r"inline constexpr int (\w+) = (-?\d+);", text)]


# ---- the names ----

def callback_names():
    """number -> expression for every callback number the program names."""
    exact, bases = {}, []
    for name, value in constants(read("code/include/callbacks.h")):
        if name == "CB_EXIT_REQUEST" or name.endswith(("_FIRST", "_LAST")):
            continue
        if name.endswith("_0"):
            bases.append((name, value))
        else:
            exact.setdefault(value, name)
    names = dict(exact)
    for name, base in bases:  # a column's number: base + p, p 1 to 9
        for p in range(1, 10):
            names.setdefault(base + p, f"{name} + {p}")
    return names


def slot_names():
    """(group number, item) -> (group name, item expression) for every slot the program names."""
    text = read("code/include/widget_slots.h")
    groups = {name: value for name, value in constants(text) if name.startswith("GROUP_")}
    group_name = {value: name for name, value in groups.items()}
    exact, bases, counts = {}, [], {}
    group = None
    for line in text.splitlines():
        m = re.match(r"// ---- .*IWID\((GROUP_\w+), \.\.\.\)", line)
        if m:
            group = groups[m.group(1)]
            continue
        m = re.match(r"inline constexpr int (\w+) = (-?\d+);", line)
        if not m or group is None or m.group(1).startswith("GROUP_"):
            continue
        name, value = m.group(1), int(m.group(2))
        if name.endswith("_COUNT"):
            counts[(group, name[:-len("_COUNT")])] = value
        elif name.endswith("_FIRST"):
            bases.append((group, name, value))
        else:
            exact.setdefault((group, value), name)
    names = {key: (group_name[key[0]], name) for key, name in exact.items()}
    # A row's item: FIRST + k. The nearest base below wins; a row with a count goes no further.
    found = {}
    for group, name, base in bases:
        last = counts.get((group, name[:-len("_FIRST")]), 9)
        for k in range(0, last + 1):
            key = (group, base + k)
            if key in names:
                continue
            if key not in found or found[key][0] > k:
                found[key] = (k, name)
    for key, (k, name) in found.items():
        names[key] = (group_name[key[0]], name if k == 0 else f"{name} + {k}")
    return names


# ---- C++ source ----

LITERAL = re.compile(r'"(?:[^"\\\n]|\\.)*"')
COMMENT = re.compile(r"//[^\n]*|/\*.*?\*/", re.S)
# A script line inside a literal: at its start or after an escaped newline.
PRESS = re.compile(r"(?:(?<=^)|(?<=\\n))press (\d+)(?=$|\\n| )")
SLOT = re.compile(r"(?:(?<=^)|(?<=\\n))(set|toggle|select) (\d+) (\d+)(?=$|\\n| )")
# A slot line whose item the test computes: "toggle 4 " + std::to_string(item) + " 1".
GROUP_ONLY = re.compile(r"(?:(?<=^)|(?<=\\n))(set|toggle|select) (\d+) $")
# What the check also refuses: a slot line begun in a literal and finished outside it.
SLOT_BEGUN = re.compile(r"(?:(?<=^)|(?<=\\n))(set|toggle|select) (\d+) (\d+ ?)?$")


def literals(text):
    """(start, end) of every ordinary string literal outside comments and raw strings."""
    spans, pos = [], 0
    while pos < len(text):
        c = COMMENT.search(text, pos)
        lit = LITERAL.search(text, pos)
        if lit is None:
            break
        if c is not None and c.start() < lit.start():
            pos = c.end()
            continue
        before = text[max(0, lit.start() - 2):lit.start()]
        if before.endswith("R") or before.endswith("'"):
            pos = lit.start() + 1
            continue
        spans.append((lit.start(), lit.end()))
        pos = lit.end()
    return spans


class Rewriter:
    def __init__(self):
        self.callbacks = callback_names()
        self.slots = slot_names()
        self.groups = {key[0]: g for key, (g, _) in self.slots.items()}
        self.left = []  # (what, why) of raw lines no name was found for

    def pieces(self, body):
        """The literal's body as a list of ("text", s) and ("expr", s) pieces, or None."""
        edits = []
        for m in PRESS.finditer(body):
            name = self.callbacks.get(int(m.group(1)))
            if name:
                edits.append((m.start(1), m.end(1), f"kvs::n({name})"))
        for m in SLOT.finditer(body):
            key = (int(m.group(2)), int(m.group(3)))
            if key in self.slots:
                g, item = self.slots[key]
                edits.append((m.start(2), m.end(3), f"kvs::slot({g}, {item})"))
        for m in GROUP_ONLY.finditer(body):
            if int(m.group(2)) in self.groups:
                edits.append((m.start(2), m.end(2), f"kvs::n({self.groups[int(m.group(2))]})"))
        if not edits:
            return None
        edits.sort()
        out, pos = [], 0
        for start, end, expr in edits:
            if start > pos:
                out.append(("text", body[pos:start]))
            out.append(("expr", expr))
            pos = end
        if pos < len(body):
            out.append(("text", body[pos:]))
        return out

    def whole(self, body):
        """A literal that is one whole line: the helper that builds it, or None."""
        m = re.fullmatch(r"press (\d+)", body)
        if m and int(m.group(1)) in self.callbacks:
            return f"kvs::press({self.callbacks[int(m.group(1))]})"
        m = re.fullmatch(r"(set|toggle|select) (\d+) (\d+) (.*)", body)
        if m and (int(m.group(2)), int(m.group(3))) in self.slots:
            g, item = self.slots[(int(m.group(2)), int(m.group(3)))]
            verb, rest = m.group(1), m.group(4)
            if verb in ("toggle", "select") and re.fullmatch(r"\d+", rest):
                return f"kvs::{verb}({g}, {item}, {rest})"
            if verb == "set" and rest and "\\" not in rest:
                return f'kvs::set({g}, {item}, "{rest}")'
        return None

    def rewrite(self, path, text):
        """The text with its raw lines named, and the count of literals changed."""
        spans = literals(text)
        out, pos, changed = [], 0, 0
        for start, end in spans:
            body = text[start + 1:end - 1]
            expr = self.whole(body)
            if expr is None:
                parts = self.pieces(body)
                if parts is None:
                    continue
                expr = " + ".join(f'"{s}"' if kind == "text" else s for kind, s in parts)
                before = text[:start].rstrip()
                after = text[end:].lstrip()
                safe_before = before.endswith(("(", ",", "{", "=", "+", "return", "<<"))
                safe_after = after.startswith((")", ",", "}", ";", "+"))
                if not (safe_before and safe_after):
                    expr = f"({expr})"
            if text[:start].rstrip().endswith('"') or text[end:].lstrip().startswith('"'):
                self.left.append((f"{path}:{text.count(chr(10), 0, start) + 1}",
                                  "a literal joined to its neighbour: name it by hand"))
                continue
            out.append(text[pos:start])
            out.append(expr)
            pos = end
            changed += 1
        out.append(text[pos:])
        return "".join(out), changed

    def raw(self, path, text):
        """Every raw numbered line left in the file's literals, as (where, line)."""
        found = []
        for start, end in literals(text):
            body = text[start + 1:end - 1]
            line = text.count("\n", 0, start) + 1
            hits = [m.group(0) for m in PRESS.finditer(body) if int(m.group(1)) in self.callbacks]
            hits += [m.group(0) for m in SLOT.finditer(body) if (int(m.group(2)), int(m.group(3))) in self.slots]
            m = SLOT_BEGUN.search(body)
            if m and not hits and int(m.group(2)) in self.groups:
                hits.append(m.group(0))
            found += [(f"{path}:{line}", h) for h in hits]
        return found


# ---- the scripting reference's tables ----

REFERENCE = "docs/scripting.md"
BEGIN = "<!-- The tables below are written by tests/name_script_numbers.py --reference from the program's headers. -->"
END = "<!-- End of the written tables. -->"


def header_rows(path):
    """(section, name, value, comment) of each constant of a header, in order: a section is the
    first sentence of a comment that follows code."""
    rows, section, after_comment = [], "", False
    for line in read(path).splitlines():
        comment = line.startswith("// ")
        if comment and not after_comment:
            section = re.split(r"(?<=[a-z)])[.:] ", line[3:] + " ")[0].strip().rstrip(".")
        after_comment = comment
        m = re.match(r"inline constexpr int (\w+) = (-?\d+);\s*(?://\s*(.*))?$", line)
        if m:
            rows.append((section, m.group(1), int(m.group(2)), (m.group(3) or "").strip()))
    return rows


def cell(text):
    return text.replace("|", "\\|")


def reference_tables():
    out = [BEGIN, "", "### Callback numbers (`press N`)", "",
           "From `code/include/callbacks.h`. A name ending in `_0` is the base of a row: the row's item p "
           "delivers the base + p.", "",
           "| number | name | where | what |", "|---|---|---|---|"]
    for section, name, value, comment in header_rows("code/include/callbacks.h"):
        out.append(f"| {value} | `{name}` | {cell(section.rstrip('.'))} | {cell(comment)} |")
    out += ["", "### Widget slots (`set G K`, `toggle G K`, `select G K`)", "",
            "From `code/include/widget_slots.h`: slot IWID(G, K) is item K of group G. A name ending in "
            "`_FIRST` is the base of a row: the row's item k sits in the base + k; `_COUNT` is the row's length.",
            "", "| G | K | name | what |", "|---|---|---|---|"]
    text = read("code/include/widget_slots.h")
    groups = {name: value for name, value in constants(text) if name.startswith("GROUP_")}
    group = None
    for line in text.splitlines():
        m = re.match(r"// ---- .*IWID\((GROUP_\w+), \.\.\.\)", line)
        if m:
            group = m.group(1)
            continue
        m = re.match(r"inline constexpr int (\w+) = (-?\d+);\s*(?://\s*(.*))?$", line)
        if not m or group is None or m.group(1).startswith("GROUP_"):
            continue
        g = f"{groups[group]} (`{group}`)"
        out.append(f"| {g} | {m.group(2)} | `{m.group(1)}` | {cell((m.group(3) or '').strip())} |")
    out += ["", "The groups: " + ", ".join(f"{v} `{n}`" for n, v in groups.items()) + ".", "",
            "### Filters of the input data file dialog (`file PATH N`)", "",
            "From `code/shell/open_files.cpp`. Filter n, 1 to 7, is the format of code n; the format dialog "
            "proposes the format of the filter a file was chosen under when the file's extension is the filter's.",
            "", "| N | pattern | name |", "|---|---|---|"]
    body = read("code/shell/open_files.cpp")
    at = body.find("INPUT_FILE_FILTERS() {")
    for k, m in enumerate(re.finditer(r'\{"([^"]+)", "([^"]+)"\}', body[at:body.find("};", at)]), 1):
        out.append(f"| {k} | `{m.group(1)}` | {m.group(2)} |")
    out += ["", END]
    return "\n".join(out)


def write_reference():
    path = os.path.join(ROOT, REFERENCE)
    with open(path, encoding="utf-8") as f:
        text = f.read()
    a, b = text.find(BEGIN), text.find(END)
    new = (text[:a] + reference_tables() + text[b + len(END):]) if a >= 0 and b > a else \
        text.rstrip("\n") + "\n\n" + reference_tables() + "\n"
    with open(path, "w", encoding="utf-8") as f:
        f.write(new)
    return 0 if new == text else 1


def include_line(path):
    rel = os.path.relpath(os.path.join(ROOT, HELPERS), os.path.dirname(os.path.join(ROOT, path)))
    return f'#include "{rel}"'


def add_include(path, text):
    line = include_line(path)
    if line in text:
        return text
    incs = list(re.finditer(r'^#include "[^"]+"\n', text, re.M))
    if incs:
        at = incs[-1].end()
        return text[:at] + line + "\n" + text[at:]
    incs = list(re.finditer(r"^#include <[^>]+>\n", text, re.M))
    at = incs[-1].end() if incs else 0
    return text[:at] + "\n" + line + "\n" + text[at:]


def test_sources():
    for folder, _, files in sorted(os.walk(os.path.join(ROOT, "tests"))):
        for f in sorted(files):
            if not f.endswith((".cpp", ".h")):
                continue
            path = os.path.relpath(os.path.join(folder, f), ROOT)
            if path.startswith(SKIPPED) or path == HELPERS:
                continue
            yield path


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--check", action="store_true", help="change nothing; fail on a raw number left")
    ap.add_argument("--root", help="the source tree (default: the one this tool lies in)")
    ap.add_argument("--reference", action="store_true",
                    help=f"write the tables of {REFERENCE} from the program's headers, and nothing else")
    args = ap.parse_args()
    if args.reference:
        changed = write_reference()
        print(f"{REFERENCE}: " + ("tables written anew" if changed else "tables as the headers give them"))
        return 0
    if args.root:
        global ROOT
        ROOT = os.path.abspath(args.root)
    rw = Rewriter()
    if args.check:
        found = []
        for path in test_sources():
            found += rw.raw(path, read(path))
        for where, line in found:
            print(f"{where}: raw number in a script line: \"{line}\" (named in tests/script_lines.h; "
                  f"tests/name_script_numbers.py names it)")
        return 1 if found else 0
    total = 0
    for path in test_sources():
        text = read(path)
        new, changed = rw.rewrite(path, text)
        if changed:
            new = add_include(path, new)
            with open(os.path.join(ROOT, path), "w", encoding="utf-8") as f:
                f.write(new)
            print(f"{path}: {changed} literal(s) named")
            total += changed
    for where, why in rw.left:
        print(f"{where}: {why}", file=sys.stderr)
    print(f"{total} literal(s) named")
    return 0


if __name__ == "__main__":
    sys.exit(main())
