#!/usr/bin/env python3
"""The Lua reference (docs/lua-api.md), generated from its entries.

The set of names comes from the running host: tools/lua-api/surface.lua is run
by `vexo --headless` and lists every class global, alias, class-table key and
interface key a game sees after the start-up script. Kinds and bases come from
the surface dump (tests/surface/lua-surface.txt), which the surface test keeps
equal to the registered classes. The prose lives in docs/lua-api-entries.txt:
one section per class (or per base class that is no global), one entry per
method, class function, constant or event.

  lua_api.py --host VEXO --check        fails when a name has no entry, an
                                        entry names nothing, or lua-api.md is
                                        not what the entries make
  lua_api.py --host VEXO --write        writes docs/lua-api.md
  lua_api.py --host VEXO --add-missing  appends an entry for every name that
                                        has none, its arguments and any words
                                        taken from the binding block's comments

An entry of a base section (VEXONode, VEXOLuaObject...) covers the name in
every class below it; a class's own entry of the same name overrides it.

A group entry (".CULL_*", ".ATTR_{INDEX,SHADER}") covers every constant of
the class its pattern matches that has no entry of its own, and gives them one
row. A section's ```lua blocks are its examples: they are rendered under its
heading, and tests/docs/run_examples.py runs each with the host.
"""

import argparse
import os
import re
import subprocess
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
SURFACE = os.path.join(ROOT, "tests", "surface", "lua-surface.txt")
ENTRIES = os.path.join(ROOT, "docs", "lua-api-entries.txt")
REFERENCE = os.path.join(ROOT, "docs", "lua-api.md")
WALKER = os.path.join(ROOT, "tools", "lua-api", "surface.lua")


# ---------------------------------------------------------------- the runtime

class Runtime:
    """What surface.lua printed: classes, their kinds and keys, and aliases."""

    def __init__(self, lines):
        self.kinds = {}      # class -> "factory" | "singleton"
        self.keys = {}       # class -> { ".KEY" or ":KEY": value text or None }
        self.aliases = {}    # alias -> class
        ended = False
        for line in lines:
            if not line.startswith("@api "):
                continue
            words = line[5:].split(" ", 2)
            if words[0] == "end":
                ended = True
            elif words[0] == "class":
                self.kinds[words[1]] = words[2]
                self.keys[words[1]] = {}
            elif words[0] == "alias":
                self.aliases[words[1]] = words[2]
            else:
                rest = words[2]
                self.keys[words[0]][words[1]] = rest[2:] if rest.startswith("= ") else None
        if not ended:
            sys.exit("lua_api: the host did not finish listing the surface")


def run_host(host):
    env = dict(os.environ)
    env.setdefault("SDL_VIDEODRIVER", "offscreen")
    env.setdefault("SDL_AUDIODRIVER", "dummy")
    env["VEXO_AUDIO_OUTPUT"] = "null"
    # The listing is complete once "@api end" is out, whatever the exit.
    result = subprocess.run([host, "--headless", "--frames", "1", "--log-level", "none", WALKER],
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env, text=True)
    return Runtime(result.stdout.splitlines())


# ---------------------------------------------------------------- the surface dump

def block_bases():
    """The bases each binding block names, for the records the dump shows
    only under their own name."""
    found = {}
    for folder, _, files in os.walk(os.path.join(ROOT, "src")):
        for file in files:
            if file.endswith(".cpp"):
                for match in BLOCK.finditer(open(os.path.join(folder, file), encoding="utf-8").read()):
                    found[match.group(1)] = [b.strip() for b in match.group(2).split(",") if b.strip()]
    return found


def read_surface():
    """The direct bases of every class, and the type records' bases."""
    bases, records = {}, {}
    current, in_records = None, False
    for line in open(SURFACE, encoding="utf-8"):
        line = line.rstrip("\n")
        if line == "type records":
            in_records = True
        elif in_records and "<-" in line:
            name, _, rest = line.strip().partition("<-")
            name = name.strip()
            records[name] = [b.strip() for b in rest.split(",") if b.strip() and b.strip() != name]
    for name, above in block_bases().items():
        if not records.get(name):
            records[name] = [b for b in above if b != name]
        elif not in_records and line and not line.startswith("\t"):
            current = line.split(" ")[0]
        elif not in_records and line.startswith("\tbases"):
            bases[current] = [b.strip() for b in line[6:].split(",") if b.strip()]
    return bases, records


# ---------------------------------------------------------------- the entries

class Entry:
    def __init__(self, key, form, text):
        self.key = key        # ".name" or ":name"
        self.form = form      # "( x, y [, z ] ) -> a, b" or ""
        self.text = text      # one line on what it does


    def is_group(self):
        return "*" in self.key or "{" in self.key

    def matches(self, key):
        """Whether this group entry's pattern names a constant key."""
        if not self.is_group() or not key[1:].isupper():
            return False
        pattern = re.escape(self.key).replace(r"\*", r"\w*")
        pattern = re.sub(r"\\\{(.*?)\\\}", lambda m: "(?:%s)" % m.group(1).replace(",", "|"), pattern)
        return re.fullmatch(pattern, key) is not None


class Section:
    def __init__(self, name, extends, mixin=None):
        self.name = name
        self.extends = extends    # the class a script-made class extends
        self.mixin = mixin        # a section whose entries it shares, before its base's
        self.prose = []
        self.entries = []         # in file order; a key may have several forms
        self.examples = []        # (first line number in the entries file, Lua text)

    def entry_for(self, key):
        """The entry that covers a key: its own, else the first group that matches it."""
        own = next((entry for entry in self.entries if entry.key == key), None)
        return own or next((entry for entry in self.entries if entry.matches(key)), None)


ENTRY_LINE = re.compile(r"^([.:])([A-Za-z_{*][\w*{},]*)\s*(.*)$")


def read_entries():
    preamble, sections, current, example = [], {}, None, None
    for number, line in enumerate(open(ENTRIES, encoding="utf-8"), 1):
        line = line.rstrip("\n")
        if example is not None:
            if line == "```":
                current.examples.append(example)
                example = None
            else:
                example = (example[0], example[1] + line + "\n")
            continue
        if line == "```lua" and current is not None:
            example = (number + 1, "")
            continue
        if line.startswith("%"):
            continue
        if line.startswith("== "):
            # == NAME [extends BASE [with MIXIN]]
            head = line[3:].split()
            current = Section(head[0], head[2] if len(head) >= 3 and head[1] == "extends" else None,
                              head[4] if len(head) == 5 and head[3] == "with" else None)
            if current.name in sections:
                sys.exit("lua_api: %s:%d: a second section for %s" % (ENTRIES, number, current.name))
            sections[current.name] = current
            continue
        if current is None:
            preamble.append(line)
            continue
        match = ENTRY_LINE.match(line)
        if match:
            rest = match.group(3)
            form, _, text = rest.partition("|")
            current.entries.append(Entry(match.group(1) + match.group(2), form.strip(), text.strip()))
        elif line.startswith(("\t", "  ")) and current.entries:
            current.entries[-1].text = (current.entries[-1].text + " " + line.strip()).strip()
        elif line.strip() or current.prose:
            current.prose.append(line)
    if example is not None:
        sys.exit("lua_api: %s: an example of %s has no closing ```" % (ENTRIES, current.name))
    for section in sections.values():
        while section.prose and not section.prose[-1].strip():
            section.prose.pop()
    return preamble, sections


# ---------------------------------------------------------------- resolving

class Model:
    def __init__(self, runtime, bases, records, sections):
        self.runtime, self.bases, self.records, self.sections = runtime, bases, records, sections

    def chain(self, name):
        """The class, then every record above it, nearest first, once each."""
        order, todo = [], [name]
        while todo:
            current = todo.pop(0)
            if current in order:
                continue
            order.append(current)
            section = self.sections.get(current)
            above = list(self.records.get(current, []))
            if section and section.extends:
                above.insert(0, section.extends)
            if section and section.mixin and section.mixin not in order:
                # Only the mixin's own entries: its base is not this class's.
                order.append(section.mixin)
            todo.extend(above)
        return order

    def resolve(self, name, key):
        """The record whose entry covers a key of a class, and that entry."""
        for record in self.chain(name):
            section = self.sections.get(record)
            entry = section.entry_for(key) if section else None
            if entry:
                return record, entry
        return None, None

    def owner(self, name, key):
        return self.resolve(name, key)[0]

    def problems(self):
        found, used = [], set()
        for name in sorted(self.runtime.kinds):
            if name not in self.sections:
                found.append("%s: no section (== %s)" % (name, name))
            elif not any(line.strip() for line in self.sections[name].prose):
                found.append("%s: the section says nothing about the class" % name)
            for key in sorted(self.runtime.keys[name]):
                owner, entry = self.resolve(name, key)
                if owner is None:
                    found.append("%s%s: no entry" % (name, key))
                else:
                    used.add((owner, entry.key))
        for section in self.sections.values():
            if section.name in self.runtime.aliases:
                found.append("%s: a section, but the name is an alias of %s" % (section.name, self.runtime.aliases[section.name]))
            elif section.name not in self.runtime.kinds and not any(owner == section.name for owner, _ in used):
                found.append("%s: a section for no class or base that has any of its names" % section.name)
            for entry in section.entries:
                if entry.form == "?" and section.name in self.runtime.kinds:
                    continue
                if (section.name, entry.key) not in used and section.name not in self.runtime.aliases:
                    found.append("%s%s: an entry for a name no class has" % (section.name, entry.key))
        return found


# ---------------------------------------------------------------- writing

def anchor(name):
    return "#" + name.lower()


def cell(text):
    return text.replace("|", "\\|")


def write_reference(model, preamble):
    runtime, sections = model.runtime, model.sections
    out = ["<!-- Generated by tools/lua-api/lua_api.py from docs/lua-api-entries.txt: edit the entries, not this page. -->", ""]
    out += preamble
    # Base sections that own a name some class uses.
    bases = sorted({model.owner(name, key) for name in runtime.kinds for key in runtime.keys[name]}
                   - set(runtime.kinds) - {None})
    out += ["", "## Classes", ""]
    out.append(", ".join("[%s](%s)" % (name, anchor(name)) for name in sorted(runtime.kinds)))
    out += ["", "Base classes (no global of their own; their methods are every subclass's): " +
            ", ".join("[%s](%s)" % (name, anchor(name)) for name in bases) + ".", ""]
    out += ["Other names for classes, set up by the start-up script:", ""]
    out += ["- `%s` is `%s`" % (alias, target) if target not in runtime.kinds else
            "- `%s` is [%s](%s)" % (alias, target, anchor(target)) for alias, target in sorted(runtime.aliases.items())]
    for name in sorted(set(runtime.kinds) | set(bases)):
        section = sections[name]
        out += ["", "## " + name, ""]
        if name in runtime.kinds:
            direct = [section.extends] if section.extends else model.bases.get(name, [])
            if section.mixin:
                direct = direct + [section.mixin]
            kind = "A singleton: call its functions with a dot." if runtime.kinds[name] == "singleton" else \
                "A factory: `%s.new ()` makes one; its methods are called with a colon." % name
            line = kind
            if direct:
                line += " Bases: " + ", ".join("[%s](%s)" % (b, anchor(b)) if b in sections else b for b in direct) + "."
            out += [line, ""]
        else:
            out += ["A base class, no global of its own.", ""]
        out += section.prose
        out += list(render_examples(section))
        out += list(render_tables(model, name, section))
    return "\n".join(out).rstrip("\n") + "\n"


def render_examples(section):
    for _, text in section.examples:
        yield from ["", "Example (the docs test runs it; its asserts hold):", "", "```lua"]
        yield text.rstrip("\n")
        yield "```"


def render_tables(model, name, section):
    runtime = model.runtime
    values = runtime.keys.get(name, {})
    # A base's values are read from any class below it.
    below = [other for other in runtime.kinds if name not in runtime.kinds and name in model.chain(other)]
    for other in below:
        for key, value in runtime.keys[other].items():
            values.setdefault(key, value)
    if name in runtime.kinds:
        own = set(runtime.keys[name])
    else:
        own = {entry.key for entry in section.entries if not entry.is_group()}
        own |= {key for other in below for key in runtime.keys[other] if model.owner(other, key) == name}
    optional = {entry.key for entry in section.entries if entry.form == "?"}
    own |= optional
    events, constants, fields, functions, methods = [], [], [], [], []
    groups = {}          # group key -> (its entry, [ (key, value) ])
    instance = []        # constants read from an object: (key, value, text)
    inherited = {}
    for key in sorted(own, key=lambda k: (k[1:], k)):
        owner, entry = model.resolve(name, key) if name in runtime.kinds else (name, section.entry_for(key))
        if owner != name:
            shown = entry.key if entry is not None and entry.is_group() else key
            if shown not in inherited.setdefault(owner, []):
                inherited[owner].append(shown)
            continue
        value = values.get(key)
        if key.startswith(":") and value is not None:
            instance.append((key, value, entry.text))
            continue
        if entry is not None and entry.is_group():
            groups.setdefault(entry.key, (entry, []))[1].append((key, value))
            continue
        forms = [entry for entry in section.entries if entry.key == key]
        if key.startswith(".EVENT_") and value is not None:
            events.append((key, value, forms))
        elif key.startswith(".") and value is not None and key[1:].isupper():
            constants.append((key, value, forms))
        elif key.startswith(".") and (value is not None or key in optional):
            fields.append((key, forms))
        elif key.startswith("."):
            functions.append((key, forms))
        else:
            methods.append((key, forms))
    rows = [(key, "`%s.%s`" % (name, key[1:]), cell(value), cell(forms[0].text)) for key, value, forms in constants]
    for group, (entry, members) in groups.items():
        rows.append((group, "`%s.%s`" % (name, group[1:]),
                     ", ".join("`%s` %s" % (key[1:], cell(value)) for key, value in members), cell(entry.text)))
    if rows:
        yield from ["", "| Constant | Value | Meaning |", "|---|---|---|"]
        for _, *columns in sorted(rows):
            yield "| %s |" % " | ".join(columns)
    if instance:
        yield from ["", "| On every instance (`object.NAME`) | Value | Meaning |", "|---|---|---|"]
        for key, value, text in instance:
            yield "| `.%s` | %s | %s |" % (key[1:], cell(value), cell(text))
    if events:
        yield from ["", "| Event | Value | Meaning |", "|---|---|---|"]
        for key, value, forms in events:
            yield "| `%s.%s` | %s | %s |" % (name, key[1:], cell(value), cell(forms[0].text))
    if fields:
        yield from ["", "| Key | Meaning |", "|---|---|"]
        for key, forms in fields:
            yield "| `%s.%s` | %s |" % (name, key[1:], cell(forms[0].text))
    for title, rows, sep in (("Class function", functions, "."), ("Method", methods, ":")):
        if not rows:
            continue
        yield from ["", "| %s | What it does |" % title, "|---|---|"]
        for key, forms in rows:
            for entry in forms:
                call = "%s%s%s" % (name if sep == "." else "", sep, key[1:])
                yield "| `%s %s` | %s |" % (call, cell(entry.form or "()"), cell(entry.text))
    for owner in sorted(inherited):
        yield ""
        yield "From [%s](%s): %s." % (owner, anchor(owner), ", ".join("`%s`" % key for key in inherited[owner]))


# ---------------------------------------------------------------- adding entries

BLOCK = re.compile(r"^VEXO_LUA_(?:FACTORY|SINGLETON|BASE)\s*\(\s*(\w+)([^)]*)\)", re.M)
ROW = re.compile(r"\b[A-Z]\w*\s*(?:<[^;{}]*?>\s*)?\(\s*\"([A-Za-z_]\w*)\"")
CONST_ROW = re.compile(r"\bVEXO_CONST(?:_OF)?\s*\((?:\s*[\w:]+\s*,)?\s*(\w+)\s*\)")
FORM = re.compile(r"\b[A-Za-z]\w*([:.])([A-Za-z_]\w*)")


def balanced(text, start):
    depth = 0
    for index in range(start, len(text)):
        depth += {"(": 1, ")": -1}.get(text[index], 0)
        if depth == 0:
            return index + 1
    return -1


def harvest():
    """class -> (names bound in its block, { name: [ (form, words) ] })"""
    blocks = {}
    for folder, _, files in os.walk(os.path.join(ROOT, "src")):
        for file in files:
            if not file.endswith(".cpp"):
                continue
            text = open(os.path.join(folder, file), encoding="utf-8").read()
            for match in BLOCK.finditer(text):
                end = text.find("\n}", match.end())
                body = text[match.end():end]
                names, forms = set(ROW.findall(body)) | set(CONST_ROW.findall(body)), {}
                for comment in re.findall(r"(?:^[ \t]*//(?!-).*\n)+", body, re.M):
                    read_comment(" ".join(l.strip()[2:].strip() for l in comment.splitlines()), forms)
                for row in BOUND_ROW.finditer(body):
                    if row.group(5) not in forms:
                        close = balanced(body, row.start(4) - 1)
                        forms[row.group(5)] = [(bound_form(row, body[row.end():close - 1]), "", "")]
                blocks[match.group(1)] = (names, forms)
    return blocks


# Method < &Type::Function >( "name", defaults... ), Command ( the same, the
# calling state last ), Set < &Type::mField >( "name" ), SetRange ( a pair
# field ) and Reserve ( a count ).
BOUND_ROW = re.compile(r"\b(Method|Command|SetRange|Set|Reserve)\s*<\s*&(\w+)::(\w+)\s*(?:,[^>]*)?>\s*\((\s*)\"(\w+)\"")
HEADERS = {}
SPREAD = {"TQRect": ["xMin", "yMin", "xMax", "yMax"], "TQVec2D": ["x", "y"], "TQVec3D": ["x", "y", "z"],
          "TQColorVec": ["r", "g", "b", "a"]}


def parameters(type_name, function):
    if not HEADERS:
        for folder, _, files in os.walk(os.path.join(ROOT, "src")):
            for file in files:
                if file.endswith(".h"):
                    HEADERS[file[:-2]] = open(os.path.join(folder, file), encoding="utf-8").read()
    texts = [HEADERS.get(type_name, "")] + [text for name, text in sorted(HEADERS.items()) if name != type_name]
    for text in texts:
        match = re.search(r"\b%s\s*\(([^;{()]*)\)\s*(?:const\s*)?(?:override\s*)?[;{]" % function, text)
        if match:
            names = []
            for parameter in match.group(1).split(","):
                parameter = parameter.split("=")[0].strip()
                if parameter and parameter != "void":
                    word = re.findall(r"[A-Za-z_]\w*", parameter)
                    # A rectangle or a vector takes a number a field.
                    spread = next((fields for kind, fields in SPREAD.items() if kind in word[:-1]), None)
                    names += spread or [word[-1] if len(word) > 1 else "value"]
            return names
    return None


def lua_default(text):
    text = re.sub(r"^\(\s*[\w:]+\s*\)\s*", "", text.strip())     # a C++ cast
    text = text.strip('"') if text.startswith('"') else text
    text = re.sub(r"^(-?\d+\.?\d*)f$", r"\1", text)
    text = re.sub(r"^(-?\d+)\.0$", r"\1", text)
    return {"nullptr": "nil", "": '""'}.get(text, text)


def bound_form(row, rest):
    kind, type_name, member = row.group(1), row.group(2), row.group(3)
    if kind == "Set":
        return "( %s )" % (member[1:2].lower() + member[2:] if member.startswith("m") else member)
    if kind == "SetRange":
        # A pair from ( min [, max ] ), max defaulting to min.
        return "( min [, max ] )"
    if kind == "Reserve":
        return "( count )"
    names = parameters(type_name, member)
    if names is None:
        return "( ... )"
    if kind == "Command":
        names = names[:-1]
    defaults = [lua_default(d) for d in rest.split(",")[1:]] if rest.strip().startswith(",") else []
    defaults = defaults[:len(names)]
    firstDefault = len(names) - len(defaults)
    parts = [name if index < firstDefault else "%s = %s" % (name, defaults[index - firstDefault])
             for index, name in enumerate(names)]
    return "( %s )" % ", ".join(parts) if parts else "()"


def read_comment(text, forms):
    position, found = 0, []
    while True:
        match = FORM.search(text, position)
        if not match or text[position:match.start()].strip(" ,;") not in ("", "or", "and"):
            break
        separator, names, cursor = match.group(1), [match.group(2)], match.end()
        while True:
            more = re.match(r"\s*,\s*([A-Za-z_]\w*)(?=\s*[,(])", text[cursor:])
            if not more:
                break
            names.append(more.group(1))
            cursor += more.end()
        paren = re.match(r"\s*\(", text[cursor:])
        if not paren:
            break
        close = balanced(text, cursor + paren.end() - 1)
        if close < 0:
            break
        form = re.sub(r"\s+", " ", text[cursor + paren.end() - 1:close])
        found += [(name, form, separator) for name in names]
        position = close
    words = text[position:].strip(" :;,")
    for name, form, separator in found:
        known = forms.setdefault(name, [])
        same = [index for index, (other, _, _) in enumerate(known) if other == form]
        if not same:
            known.append((form, words, separator))
        elif words and not known[same[0]][1]:
            known[same[0]] = (form, words, separator)


def class_prose(name):
    for folder, _, files in os.walk(os.path.join(ROOT, "src")):
        if name + ".h" in files:
            lines = []
            for line in open(os.path.join(folder, name + ".h"), encoding="utf-8"):
                if not line.startswith("//"):
                    break
                lines.append(line[2:].strip())
            text = " ".join(lines)
            text = text.split(": ", 1)[1] if text.startswith(name + ":") else text
            sentence = re.match(r"(.+?\.)(\s|$)", text)
            text = sentence.group(1) if sentence else text
            return text[:1].upper() + text[1:]
    return ""


def add_missing(model):
    blocks = harvest()
    runtime, sections = model.runtime, model.sections
    additions = {}   # section -> [ lines ]
    for name in sorted(runtime.kinds):
        if name not in sections:
            sections[name] = Section(name, None)
            additions.setdefault(name, []).append(class_prose(name) or "TODO: what the class is for.")
        for key in sorted(runtime.keys[name]):
            if model.owner(name, key):
                continue
            # The farthest record whose binding block binds the name, else the class.
            home = name
            for record in reversed(model.chain(name)):
                if key[1:] in blocks.get(record, (set(), {}))[0] and record in model.records.get(name, []) + model.chain(name):
                    home = record
                    break
            if home not in sections:
                sections[home] = Section(home, None)
                additions.setdefault(home, []).append(class_prose(home))
            forms = []
            for record in model.chain(name):
                forms = blocks.get(record, (set(), {}))[1].get(key[1:], [])
                # A name both a class function and a method has: the forms
                # written with the key's own separator.
                forms = [f for f in forms if f[2] == key[0]] or forms
                forms = [(form, words) for form, words, _ in forms]
                if forms:
                    break
            value = runtime.keys[name][key]
            if value is not None or not forms:
                forms = [("" if value is not None else "()", "")]
            for form, words in forms:
                sections[home].entries.append(Entry(key, form, words))
                additions.setdefault(home, []).append("%s %s | %s" % (key, form, words) if form else "%s | %s" % (key, words))
    if not additions:
        return 0
    text = open(ENTRIES, encoding="utf-8").read()
    for section_name, lines in additions.items():
        head = "== " + section_name
        block = "\n".join(line.rstrip(" |") for line in lines) + "\n"
        position = text.find(head + "\n")
        if position < 0:
            text = text.rstrip("\n") + "\n\n" + head + "\n" + block
        else:
            following = text.find("\n== ", position + len(head))
            following = len(text) if following < 0 else following + 1
            text = text[:following].rstrip("\n") + "\n" + block + ("\n" if following < len(text) else "") + text[following:]
    open(ENTRIES, "w", encoding="utf-8").write(text)
    return sum(len(lines) for lines in additions.values())


# ---------------------------------------------------------------- main

def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--host", required=True, help="the vexo executable")
    action = parser.add_mutually_exclusive_group(required=True)
    action.add_argument("--check", action="store_true")
    action.add_argument("--write", action="store_true")
    action.add_argument("--add-missing", action="store_true")
    args = parser.parse_args()

    runtime = run_host(args.host)
    bases, records = read_surface()
    preamble, sections = read_entries()
    model = Model(runtime, bases, records, sections)

    if args.add_missing:
        print("lua_api: %d lines added to %s" % (add_missing(model), ENTRIES))
        return 0
    problems = model.problems()
    if args.write:
        if problems:
            print("\n".join(problems), file=sys.stderr)
            return 1
        open(REFERENCE, "w", encoding="utf-8").write(write_reference(model, preamble))
        return 0
    if not problems and open(REFERENCE, encoding="utf-8").read() != write_reference(model, preamble):
        problems.append("docs/lua-api.md is not what the entries make: run tools/lua-api/lua_api.py --host VEXO --write")
    for problem in problems[:200]:
        print(problem, file=sys.stderr)
    if problems:
        print("lua_api: %d problems (tools/lua-api/lua_api.py --add-missing appends the missing entries)" % len(problems), file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
