#!/usr/bin/env python3
"""The layout table of cmake/interface.py, on a small interface of its own: what an ERP built against
the old headers would read wrongly changes its hash, what it would not leaves the hash as it was; and
a hash that is no longer the recorded one fails with the line to add.
  layout_test.py CXX READELF"""
import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "cmake"))
import interface  # noqa: E402

CXX, READELF = sys.argv[1], sys.argv[2]

BASE = {
    "enum": "enum class Tipo { Credito, Debito };",
    "base": "struct Base { virtual ~Base(); virtual void envia(); int estado = 0; };",
    "membros": "double valor = 0; char codigo[4] = {}; Tipo tipo = Tipo::Credito; int* linhas = nullptr;",
    "metodos": "void abre();",
    "export": "KORVO_EXPORT void ex_envia(korvo::host::Janela*& Form, int Modo);",
    "comentario": "// a janela do host",
}

# What changes and whether an ERP built against the base would read the module wrongly.
CASES = [
    ("a member added at the end", "membros", BASE["membros"] + " bool pronto = false;", True),
    ("two members of one size swapped", "membros", "char codigo[4] = {}; double valor = 0; Tipo tipo = Tipo::Credito; int* linhas = nullptr;", True),
    ("a member of another type, the same size", "membros", "long long valor = 0; char codigo[4] = {}; Tipo tipo = Tipo::Credito; int* linhas = nullptr;", True),
    ("an array grown", "membros", "double valor = 0; char codigo[8] = {}; Tipo tipo = Tipo::Credito; int* linhas = nullptr;", True),
    ("a virtual function added to a base", "base", "struct Base { virtual ~Base(); virtual void envia(); virtual void cancela(); int estado = 0; };", True),
    ("an enumerator put first", "enum", "enum class Tipo { Estorno, Credito, Debito };", True),
    ("an export's argument changed", "export", "KORVO_EXPORT void ex_envia(korvo::host::Janela*& Form, bool Modo);", True),
    ("an export added", "export", BASE["export"] + "\nKORVO_EXPORT void ex_cancela(int);", True),
    ("a plain member function added", "metodos", "void abre(); int conta() const; static Janela* cria();", False),
    ("a static data member added", "metodos", "void abre(); static inline int instancias = 0;", False),
    ("a comment changed", "comentario", "// the host's window, as the writers receive it", False),
]


def header(parts):
    return f"""#pragma once
#ifndef KORVO_EXPORT
#define KORVO_EXPORT __attribute__((visibility("default")))
#endif
namespace korvo::host {{
{parts['comentario']}
{parts['enum']}
{parts['base']}
class Janela : public Base {{
public:
    {parts['membros']}
    {parts['metodos']}
}};
}}
extern "C" {{
{parts['export']}
}}
"""


def layout(folder, parts):
    h = os.path.join(folder, "interface.h")
    with open(h, "w", encoding="utf-8") as f:
        f.write(header(parts))
    src = os.path.join(folder, "probe.cpp")
    with open(src, "w", encoding="utf-8") as f:
        f.write('#include "interface.h"\n')
    obj = os.path.join(folder, "probe.o")
    subprocess.run([CXX, "-std=c++20", "-c", "-g", "-fno-eliminate-unused-debug-types", "-femit-class-debug-always",
                    "-I", folder, src, "-o", obj], check=True)
    return interface.type_lines(obj, READELF) + interface.export_lines(CXX, [folder], h)


class Layout(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        os.mkdir(os.path.join(cls.tmp.name, "base"))
        cls.base = layout(os.path.join(cls.tmp.name, "base"), BASE)

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def test_the_table_holds_what_an_erp_relies_on(self):
        text = "\n".join(self.base)
        for line in ("class korvo::host::Janela size 40", "  base korvo::host::Base at 0",
                     "  member valor double at 16 size 8", "  member codigo char[4] at 24 size 4",
                     "  member linhas int* at 32 size 8", "enum korvo::host::Tipo size 4: Credito=0 Debito=1",
                     "export void ex_envia(korvo::host::Janela*& Form, int Modo);"):
            self.assertIn(line, text)
        self.assertRegex(text, r"virtual _ZN5korvo4host4Base5enviaEv slot 2")

    def test_what_an_erp_would_read_wrongly_changes_the_hash(self):
        for i, (what, part, text, changes) in enumerate(CASES):
            with self.subTest(what):
                folder = os.path.join(self.tmp.name, str(i))
                os.mkdir(folder)
                other = layout(folder, dict(BASE, **{part: text}))
                self.assertEqual(interface.digest(other) != interface.digest(self.base), changes,
                                 "\n".join(sorted(set(other) ^ set(self.base))))

    def test_a_changed_layout_under_the_recorded_version_fails_naming_the_line_to_add(self):
        folder = os.path.join(self.tmp.name, "check")
        os.mkdir(folder)
        layout(folder, dict(BASE, membros=BASE["membros"] + " bool pronto = false;"))
        versions = os.path.join(folder, "versions")
        with open(versions, "w", encoding="utf-8") as f:
            f.write(f"# versions\n1 0123456789abcdef\n2 {interface.digest(self.base)}\n")
        run = lambda: subprocess.run(
            [sys.executable, interface.__file__, "layout", "--object", os.path.join(folder, "probe.o"), "--readelf", READELF,
             "--cxx", CXX, "--include", folder, "--exports", os.path.join(folder, "interface.h"), "--versions", versions,
             "--table", os.path.join(folder, "layout.txt")], capture_output=True, text=True)
        r = run()
        self.assertEqual(r.returncode, 1)
        novo = interface.digest(layout(folder, dict(BASE, membros=BASE["membros"] + " bool pronto = false;")))
        self.assertIn(f"    3 {novo}\n", r.stderr)
        with open(versions, "a", encoding="utf-8") as f:
            f.write(f"3 {novo}\n")
        self.assertEqual(run().returncode, 0)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=1)
