#!/usr/bin/env python3
"""A plain CPython peer of the remittance run, for bench_remittance: it reads the item rows the
program reads (psql's COPY of the program's own item statement, given in a file with its values
written in) and writes a FEBRABAN CNAB 240 file of segments A and B, one pair per item, in batches
of 49,999 items between the file and batch headers and trailers, as the generic writer splits
them. It validates, checks and records nothing.
Usage: remessa_peer.py CONNINFO STATEMENT_FILE OUT_FILE"""
import csv
import io
import subprocess
import sys
import unicodedata

CR_LF = "\r\n"
ITENS_POR_LOTE = 49999


def ascii_upper(texto):
    """The bank's text: capitals without accents, ASCII only."""
    sem = unicodedata.normalize("NFKD", texto or "").encode("ascii", "ignore").decode("ascii")
    return sem.upper()


def alfa(texto, n):
    return ascii_upper(texto)[:n].ljust(n)


def num(valor, n):
    digitos = "".join(c for c in str(valor or "") if c.isdigit())
    return digitos[-n:].rjust(n, "0")


def centavos(texto, n):
    """An amount of the statement (a decimal text) in cents, zero-filled."""
    if not texto:
        return "0" * n
    inteiro, _, fracao = texto.partition(".")
    return (inteiro + (fracao + "00")[:2]).lstrip("-").rjust(n, "0")[-n:]


def ddmmaaaa(texto):
    """A timestamp of the statement (YYYY-MM-DD ...) as DDMMYYYY."""
    if not texto:
        return "0" * 8
    return texto[8:10] + texto[5:7] + texto[0:4]


def main(conninfo, arquivo_sql, saida):
    with open(arquivo_sql, encoding="utf-8") as f:
        sql = f.read()
    copia = subprocess.Popen(
        ["psql", "-X", "-q", "-v", "ON_ERROR_STOP=1", "-d", conninfo, "-c",
         "COPY (" + sql + ") TO STDOUT WITH (FORMAT csv, HEADER)"],
        stdout=subprocess.PIPE)
    linhas = csv.reader(io.TextIOWrapper(copia.stdout, encoding="utf-8", newline=""))
    nomes = next(linhas)
    k = {nome: i for i, nome in enumerate(nomes)}
    banco = "756"
    header_arquivo = (banco + "0000" + "0" + " " * 9 + "2" + "04552513000166".rjust(14, "0") + " " * 20 + "0" * 5 + " "
                      + "0" * 12 + " " + " " + alfa("KORVO", 30) + alfa("SICOOB", 30) + " " * 10 + "1" + "0" * 14 + "000001"
                      + "087" + "01600" + " " * 69)
    registros = [header_arquivo]
    lotes = 0
    itens = 0
    seq = 0
    total = 0

    def abre_lote():
        nonlocal lotes, seq, total
        lotes += 1
        seq = 0
        total = 0
        registros.append(banco + num(lotes, 4) + "1" + "C" + "20" + "01" + "045" + " " + "2" + "04552513000166".rjust(14, "0")
                         + " " * 20 + "0" * 5 + " " + "0" * 12 + " " + " " + alfa("KORVO", 30) + " " * 40 + " " * 30 + "0" * 5
                         + " " * 15 + " " * 20 + "0" * 8 + "  " + " " * 8 + " " * 10)

    def fecha_lote():
        registros.append(banco + num(lotes, 4) + "5" + " " * 9 + num(seq + 2, 6) + num(total, 18) + "0" * 18 + "0" * 6
                         + " " * 165 + " " * 10)

    for r in linhas:
        # A batch numbers its details in 5 digits: two records an item, 49,999 items a batch.
        if itens % ITENS_POR_LOTE == 0:
            if itens:
                fecha_lote()
            abre_lote()
        itens += 1
        lote = num(lotes, 4)
        seq += 1
        valor = centavos(r[k["valor_bruto"]], 15)
        total += int(valor)
        pagamento = ddmmaaaa(r[k["data_pagamento_sem_formato"]])
        a = (banco + lote + "3" + num(seq, 5) + "A" + "0" + "00" + "018" + num(r[k["codigo_banco_fornecedor"]], 3)
             + num(r[k["codigo_agencia_fornecedor"]], 5) + alfa(r[k["digito_agencia_fornecedor"]], 1)
             + num(r[k["conta_corrente"]], 12) + alfa(r[k["digito_conta_corrente"]], 1) + " "
             + alfa(r[k["razao_social_fornecedor"]], 30) + alfa(r[k["sequencial_item_pagamento"]], 20) + pagamento
             + "BRL" + "0" * 15 + valor + " " * 20 + "0" * 8 + "0" * 15 + " " * 40
             + num(r[k["finalidade_doc"]], 2) + " " * 5 + "  " + " " * 3 + "0" + " " * 10)
        seq += 1
        b = (banco + lote + "3" + num(seq, 5) + "B" + " " * 3 + ("1" if r[k["tipo_pessoa"]] == "F" else "2")
             + num(r[k["cgc_fornecedor"]], 14) + alfa(r[k["endereco_fornecedor"]], 30) + "0" * 5 + " " * 15
             + alfa(r[k["bairro_fornecedor"]], 15) + alfa(r[k["cidade_fornecedor"]], 20)
             + num(r[k["cep_fornecedor"]], 8) + alfa(r[k["uf_fornecedor"]], 2) + ddmmaaaa(r[k["data_vencimento_sem_formato"]])
             + valor + "0" * 15 * 4 + " " * 15 + "0" + " " * 6 + " " * 8)
        registros.append(a)
        registros.append(b)
    if copia.wait() != 0:
        sys.exit("remessa_peer: psql failed")
    if itens:
        fecha_lote()
    registros.append(banco + "9999" + "9" + " " * 9 + num(lotes, 6) + num(len(registros) + 1, 6) + "0" * 6 + " " * 205)
    with open(saida, "w", encoding="ascii", newline="") as f:
        f.write(CR_LF.join(registros) + CR_LF)
    print(f"remessa_peer: {itens} items, {len(registros)} records")


if __name__ == "__main__":
    main(*sys.argv[1:4])
