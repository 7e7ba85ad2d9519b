#!/usr/bin/env python3
"""The fields the CNAB 240 reader takes from each segment A of a return file, sliced in CPython:
the yardstick for bench_returns (run by scripts/bench). Timed here, from the file's opening to the
last detail sliced, so that the interpreter's start-up (and any shim in front of it) is not counted.
Usage: slice_returns.py FILE"""
import datetime
import sys
import time


def data(b):
    return None if b == b"00000000" or not b.strip() else datetime.date(int(b[4:8]), int(b[2:4]), int(b[0:2]))


def main(caminho):
    inicio = time.perf_counter()
    linhas = []
    with open(caminho, "rb") as f:
        for l in f.read().splitlines():
            if l[7:8] != b"3" or l[13:14] != b"A":
                continue
            linhas.append((
                int(l[73:93].strip() or 0), l[43:73].decode("cp1252").strip(), int(l[20:23]),
                l[23:28].strip().decode("cp1252"), l[28:29].decode("cp1252"), int(l[29:41]), l[41:42].decode("cp1252"),
                int(l[119:134]), int(l[162:177]), data(l[93:101]), data(l[154:162]),
                [l[k:k + 2].decode("cp1252") for k in range(230, 240, 2)], int(l[0:3]),
            ))
    segundos = time.perf_counter() - inicio
    print(f"  python slice           {segundos:.3f} s  ({len(linhas)} details, timed inside Python)")


if __name__ == "__main__":
    main(sys.argv[1])
