#!/usr/bin/env python3
"""The interface between the module and the ERP, as the compiler laid it out, and its check.

What an ERP compiles against is exports/exports.h and the headers of the host objects, with every
project header they include. From the debug information of one object that includes them all (the
probe), this writes a table of every korvo type in them: its size, its bases, its data members with
their offsets and sizes, its virtual functions with their vtable slots, its enumerators; and the
exports' declarations as the preprocessor leaves them. The table's hash must be the one recorded
for the interface version in force (the last line of the versions file): a layout that changed
under the same version would let an ERP built against the old headers load the new module and read
its objects wrongly.

  interface.py layout  --object PROBE.o --readelf READELF --cxx CXX --include DIR... --exports H
                       --versions FILE --table OUT [--headers OUT --source DIR --root H...]
  interface.py hash    --object PROBE.o --readelf READELF --cxx CXX --include DIR... --exports H
"""
import argparse
import hashlib
import os
import re
import subprocess
import sys

DIE = re.compile(r"^\s*<(\d+)><([0-9a-f]+)>: Abbrev Number: (\d+)(?: \((DW_TAG_\w+)\))?")
ATTR = re.compile(r"^\s*<[0-9a-f]+>\s+(DW_AT_\w+)\s*:\s?(.*)$")
REF = re.compile(r"<0x([0-9a-f]+)>")
FORM = re.compile(r"^\((?:DW_FORM_)?\w+\)\s+")   # readelf --wide names each value's form first
INDIRECT = re.compile(r"^\((?:indirect (?:line )?string, |indexed string: 0x[0-9a-f]+, )?offset: (?:0x)?[0-9a-f]+\):\s*(.*)$")
CONSTU = re.compile(r"DW_OP_constu: (\d+)")
RECORDS = ("DW_TAG_structure_type", "DW_TAG_class_type", "DW_TAG_union_type")
SCOPES = RECORDS + ("DW_TAG_namespace",)
QUALIFIERS = ("DW_TAG_typedef", "DW_TAG_const_type", "DW_TAG_volatile_type", "DW_TAG_restrict_type",
              "DW_TAG_atomic_type")


class Die:
    __slots__ = ("tag", "attrs", "children", "parent")

    def __init__(self, tag, parent):
        self.tag, self.attrs, self.children, self.parent = tag, {}, [], parent


def value(text):
    text = FORM.sub("", text, count=1)
    m = INDIRECT.match(text)
    return (m.group(1) if m else text).strip()


def read_dies(obj, readelf):
    out = subprocess.run([readelf, "--wide", "--debug-dump=info", obj], capture_output=True, text=True,
                         errors="replace", check=True).stdout
    by_offset, stack, roots = {}, [], []
    current = None
    for line in out.splitlines():
        m = DIE.match(line)
        if m:
            depth, offset, tag = int(m.group(1)), int(m.group(2), 16), m.group(4)
            del stack[depth:]
            if tag is None:   # the end of a list of children
                current = None
                continue
            parent = stack[-1] if stack else None
            current = Die(tag, parent)
            by_offset[offset] = current
            (parent.children if parent else roots).append(current)
            stack.append(current)
            continue
        if current is not None:
            a = ATTR.match(line)
            if a:
                current.attrs[a.group(1)] = value(a.group(2))
    return by_offset, roots


def ref(die, attr):
    m = REF.search(die.attrs.get(attr, ""))
    return int(m.group(1), 16) if m else None


def number(text):
    m = re.match(r"-?(0x[0-9a-f]+|\d+)", text or "")
    return int(m.group(1), 0) if m else None


class Layout:
    def __init__(self, by_offset):
        self.by_offset = by_offset

    @staticmethod
    def name(die):
        parts = [die.attrs.get("DW_AT_name", "<anônimo>")]
        d = die.parent
        while d is not None and d.tag in SCOPES:
            parts.append(d.attrs.get("DW_AT_name", "(anonymous namespace)" if d.tag == "DW_TAG_namespace" else "<anônimo>"))
            d = d.parent
        return "::".join(reversed(parts))

    def size(self, offset, seen=None):
        """Bytes of the type at offset: through typedefs and qualifiers, arrays counted out."""
        seen = seen or set()
        if offset is None or offset in seen:
            return 0
        seen.add(offset)
        t = self.by_offset.get(offset)
        if t is None:
            return 0
        if "DW_AT_byte_size" in t.attrs:
            return number(t.attrs["DW_AT_byte_size"]) or 0
        if t.tag in ("DW_TAG_pointer_type", "DW_TAG_reference_type", "DW_TAG_rvalue_reference_type",
                     "DW_TAG_ptr_to_member_type"):
            return 8
        if t.tag == "DW_TAG_array_type":
            n = 1
            for s in t.children:
                if s.tag == "DW_TAG_subrange_type":
                    if "DW_AT_count" in s.attrs:
                        n *= number(s.attrs["DW_AT_count"]) or 0
                    elif "DW_AT_upper_bound" in s.attrs:
                        n *= (number(s.attrs["DW_AT_upper_bound"]) or 0) + 1
                    else:
                        n = 0
            return n * self.size(ref(t, "DW_AT_type"), seen)
        if t.tag in QUALIFIERS:
            return self.size(ref(t, "DW_AT_type"), seen)
        return 0

    def type_name(self, offset, depth=0):
        """The type at offset as declared: its name (a typedef's own), or what it is made of."""
        t = self.by_offset.get(offset)
        if t is None:
            return "void"
        if depth > 20:
            return "..."
        inner = lambda: self.type_name(ref(t, "DW_AT_type"), depth + 1)
        if t.tag == "DW_TAG_pointer_type":
            return inner() + "*"
        if t.tag == "DW_TAG_reference_type":
            return inner() + "&"
        if t.tag == "DW_TAG_rvalue_reference_type":
            return inner() + "&&"
        if t.tag == "DW_TAG_const_type":
            return "const " + inner()
        if t.tag == "DW_TAG_volatile_type":
            return "volatile " + inner()
        if t.tag == "DW_TAG_array_type":
            return f"{inner()}[{self.size(offset) // max(self.size(ref(t, 'DW_AT_type')), 1)}]"
        if t.tag == "DW_TAG_subroutine_type":
            return "função"
        if "DW_AT_name" in t.attrs:
            return self.name(t) if t.parent is not None and t.parent.tag in SCOPES else t.attrs["DW_AT_name"]
        return t.tag[7:]

    def record(self, die):
        lines = [f"{die.tag[7:-5]} {self.name(die)} size {die.attrs.get('DW_AT_byte_size', '?')}"]
        for c in die.children:
            if c.tag == "DW_TAG_inheritance":
                where = c.attrs.get("DW_AT_data_member_location", "?")
                virtual = " virtual" if "DW_AT_virtuality" in c.attrs else ""
                lines.append(f"  base{virtual} {self.type_name(ref(c, 'DW_AT_type'))} at {where}")
            elif c.tag == "DW_TAG_member" and ("DW_AT_data_member_location" in c.attrs or "DW_AT_data_bit_offset" in c.attrs):
                where = c.attrs.get("DW_AT_data_member_location") or "bit " + c.attrs["DW_AT_data_bit_offset"]
                bits = f" bits {c.attrs['DW_AT_bit_size']}" if "DW_AT_bit_size" in c.attrs else ""
                lines.append(f"  member {c.attrs.get('DW_AT_name', '<anônimo>')} {self.type_name(ref(c, 'DW_AT_type'))} "
                             f"at {where} size {self.size(ref(c, 'DW_AT_type'))}{bits}")
            elif c.tag == "DW_TAG_subprogram" and "DW_AT_vtable_elem_location" in c.attrs:
                slot = CONSTU.search(c.attrs["DW_AT_vtable_elem_location"])
                lines.append(f"  virtual {c.attrs.get('DW_AT_linkage_name', c.attrs.get('DW_AT_name', '?'))} "
                             f"slot {slot.group(1) if slot else '?'}")
        return lines

    def enum(self, die):
        items = " ".join(f"{c.attrs.get('DW_AT_name')}={c.attrs.get('DW_AT_const_value')}"
                         for c in die.children if c.tag == "DW_TAG_enumerator")
        return [f"enum {self.name(die)} size {die.attrs.get('DW_AT_byte_size', '?')}: {items}"]


def ours(name):
    return name.startswith("korvo::") or name.startswith("Korvo")


def type_lines(obj, readelf):
    by_offset, _ = read_dies(obj, readelf)
    layout = Layout(by_offset)
    found = {}
    for die in by_offset.values():
        if die.tag not in RECORDS + ("DW_TAG_enumeration_type",) or "DW_AT_declaration" in die.attrs:
            continue
        if die.parent is not None and die.parent.tag not in SCOPES:
            continue   # a type local to a function
        if not ours(layout.name(die)):
            continue
        lines = layout.record(die) if die.tag in RECORDS else layout.enum(die)
        found.setdefault(lines[0], lines)
    return [l for key in sorted(found) for l in found[key]]


def export_lines(cxx, includes, header):
    """The exports' declarations, their argument macros expanded."""
    cmd = [cxx, "-E", "-P", "-std=c++20", "-x", "c++", "-DKORVO_EXPORT=__korvo_export__"]
    cmd += [f"-I{d}" for d in includes] + [header]
    out = subprocess.run(cmd, capture_output=True, text=True, check=True).stdout
    decls = []
    for line in out.splitlines():
        if "__korvo_export__" in line:
            decls.append("export " + " ".join(line.replace("__korvo_export__", "").split()))
    return decls


def table(args):
    return type_lines(args.object, args.readelf) + export_lines(args.cxx, args.include, args.exports)


def digest(lines):
    return hashlib.sha256("\n".join(lines).encode()).hexdigest()[:16]


def recorded(path):
    with open(path, encoding="utf-8") as f:
        rows = [l.split() for l in f if l.strip() and not l.lstrip().startswith("#")]
    return [(int(r[0]), r[1]) for r in rows]


def headers(source, generated, roots):
    """The project headers that the roots include, they among them, as paths from the source root."""
    inc = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
    todo, seen = list(roots), []
    while todo:
        h = todo.pop()
        if h in seen:
            continue
        path = next((os.path.join(d, h) for d in (source, generated) if os.path.isfile(os.path.join(d, h))), None)
        if path is None:
            continue
        seen.append(h)
        with open(path, encoding="utf-8") as f:
            todo.extend(inc.findall(f.read()))
    return sorted(seen)


def write_if_changed(path, text):
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    except OSError:
        pass
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("mode", choices=("layout", "hash"))
    p.add_argument("--object", required=True)
    p.add_argument("--readelf", required=True)
    p.add_argument("--cxx", required=True)
    p.add_argument("--include", nargs="+", default=[])
    p.add_argument("--exports", required=True)
    p.add_argument("--versions")
    p.add_argument("--table")
    p.add_argument("--headers")
    p.add_argument("--source")
    p.add_argument("--generated")
    p.add_argument("--root", nargs="*", default=[])
    args = p.parse_args()

    lines = table(args)
    h = digest(lines)
    if args.mode == "hash":
        print(h)
        return 0
    text = "\n".join(lines) + "\n"
    if args.headers:
        write_if_changed(args.headers, "\n".join(headers(args.source, args.generated, args.root)) + "\n")
    versions = recorded(args.versions)
    version, expected = versions[-1]
    if h == expected:
        write_if_changed(args.table, text)
        return 0
    # What the last good build laid out, to show what moved.
    with open(args.table + ".novo", "w", encoding="utf-8") as f:
        f.write(text)
    again = [v for v, k in versions if k == h]
    print(f"\nA interface do módulo mudou: o leiaute dos objetos que o ERP entrega às exportações, ou a "
          f"assinatura de uma exportação, não é mais o da versão {version} ({expected}).", file=sys.stderr)
    if again:
        print(f"Este leiaute é o da versão {again[-1]}, já registrada: uma versão não volta; registre-o de novo "
              f"com um número novo.", file=sys.stderr)
    print(f"Acrescente esta linha ao fim de {os.path.relpath(args.versions, args.source or '.')}:\n\n"
          f"    {version + 1} {h}\n", file=sys.stderr)
    print(f"O leiaute novo está em {args.table}.novo", end="", file=sys.stderr)
    if os.path.exists(args.table):
        print(f"; o da versão {version} em {args.table}:\n", file=sys.stderr)
        sys.stderr.flush()
        subprocess.run(["diff", "-u", args.table, args.table + ".novo"], stdout=sys.stderr)
    else:
        print(".", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
