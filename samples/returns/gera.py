#!/usr/bin/env python3
"""Writes the sample return files of this folder: one bank answer per return reader, to the demo's
payments as the demo sends them (scripts/demo; or korvo-host demo on a database of scripts/load-db
NAME --demo), each field at the position the reader takes it from; rows.md has what each reads
back into.

    samples/returns/gera.py [FOLDER]      (this folder by default)

Each file answers some items of one demo payment: paid, refused and scheduled items and, where the
demo payment holds one, its transfer. Records are of the layout's length, end in CR LF and hold
ASCII only, as the banks write them. The dates are fixed: the readers show them as the file says."""
import os
import sys

PAGO = "16062025"        # the day the bank paid (DDMMYYYY)
AGENDADO = "18062025"    # the day a scheduled item will be paid
GERADO = "16062025"      # the day the bank wrote the file
EMPRESA = "KORVO ALIMENTOS LTDA"
CNPJ = "04552513000166"


class Registro:
    """A record of n blanks, its fields placed by 1-based position."""

    def __init__(self, n):
        self.c = [" "] * n

    def alf(self, pos, tam, texto):
        texto = str(texto)
        assert len(texto) <= tam and texto.isascii(), (pos, tam, texto)
        return self._em(pos, texto.ljust(tam))

    def num(self, pos, tam, valor):
        texto = str(valor)
        assert texto.isdigit() and len(texto) <= tam, (pos, tam, valor)
        return self._em(pos, texto.rjust(tam, "0"))

    def _em(self, pos, texto):
        assert pos >= 1 and pos - 1 + len(texto) <= len(self.c), (pos, texto)
        self.c[pos - 1:pos - 1 + len(texto)] = list(texto)
        return self

    def __str__(self):
        return "".join(self.c)


def centavos(valor):
    """An amount as the file's whole number of cents."""
    return int(round(float(valor) * 100))


def grava(pasta, nome, registros, largura):
    linhas = [str(r) for r in registros]
    for i, l in enumerate(linhas, 1):
        assert len(l) == largura, (nome, i, len(l))
    with open(os.path.join(pasta, nome), "w", encoding="ascii", newline="") as f:
        f.write("".join(l + "\r\n" for l in linhas))


# CNAB 240 (FEBRABAN): the file and batch frame every CNAB 240 reader shares.

class Cnab240:
    def __init__(self, banco, nome_banco, versao, sufixo=None):
        self.banco, self.nome_banco, self.versao = banco, nome_banco, versao
        self.registros, self.lote, self.no_lote, self.soma = [], 0, 0, 0
        self.sufixo = sufixo   # the bank's own touches of a record: fn(kind, record)
        h = self._r(0, 0)
        h.num(18, 1, 2).num(19, 14, CNPJ).alf(73, 30, EMPRESA).alf(103, 30, nome_banco)
        h.num(143, 1, 2)                      # 2: a return (1 would be a remittance)
        h.num(144, 8, GERADO).num(152, 6, 101500).num(158, 6, 1).num(164, 3, versao).num(167, 5, 1600)
        self._add("arquivo", h)

    def _r(self, lote, tipo):
        r = Registro(240)
        return r.num(1, 3, self.banco).num(4, 4, lote).num(8, 1, tipo)

    def _add(self, tipo, r):
        if self.sufixo:
            self.sufixo(tipo, r)
        self.registros.append(r)

    def abre_lote(self, forma, servico="20"):
        self.fecha_lote()
        self.lote += 1
        self.no_lote, self.soma = 1, 0
        h = self._r(self.lote, 1).alf(9, 1, "C").num(10, 2, servico).num(12, 2, forma).num(14, 3, "045")
        h.num(18, 1, 2).num(19, 14, CNPJ).alf(73, 30, EMPRESA)
        self._add("lote", h)

    def _detalhe(self, segmento, valor, codigos):
        self.no_lote += 1
        self.soma += centavos(valor)
        r = self._r(self.lote, 3).num(9, 5, self.no_lote - 1).alf(14, 1, segmento).num(15, 1, 0).num(16, 2, 0)
        return r.alf(231, 10, codigos)

    def a(self, ref, nome, banco, agencia, dv_ag, conta, dv_conta, valor, codigos, data=PAGO):
        r = self._detalhe("A", valor, codigos)
        r.num(18, 3, 0).num(21, 3, banco).num(24, 5, agencia).alf(29, 1, dv_ag).num(30, 12, conta).alf(42, 1, dv_conta)
        r.alf(44, 30, nome).alf(74, 20, ref).num(94, 8, data).alf(102, 3, "BRL").num(120, 15, centavos(valor))
        r.num(155, 8, data).num(163, 15, centavos(valor))
        self._add("A", r)
        return r

    def j(self, ref, nome, barras, valor, codigos, data=PAGO, j52=True):
        r = self._detalhe("J", valor, codigos)
        r.num(18, 44, barras).alf(62, 30, nome).num(92, 8, data).num(100, 15, centavos(valor)).num(115, 15, 0).num(130, 15, 0)
        r.num(145, 8, data).num(153, 15, centavos(valor)).num(168, 15, 0).alf(183, 20, ref).num(223, 2, 9)
        self._add("J", r)
        if j52:   # the payer's and the assignor's data; position 15 blank, 52 at 18-19
            self.no_lote += 1
            c = self._r(self.lote, 3).num(9, 5, self.no_lote - 1).alf(14, 1, "J").num(16, 2, 0).num(18, 2, 52)
            c.num(20, 1, 2).num(21, 15, CNPJ).alf(36, 40, EMPRESA).alf(231, 10, codigos)
            self._add("J52", c)
        return r

    def o(self, ref, nome, barras, valor, codigos, data=PAGO):
        r = self._detalhe("O", valor, codigos)
        r.num(18, 44, barras).alf(62, 30, nome).num(92, 8, data).num(100, 8, data).num(108, 15, centavos(valor))
        r.alf(123, 20, ref)
        self._add("O", r)
        return r

    def n(self, ref, nome, valor, codigos, data=PAGO):
        r = self._detalhe("N", valor, codigos)
        r.alf(18, 20, ref).alf(58, 30, nome).num(88, 8, data).num(96, 15, centavos(valor))
        self._add("N", r)
        return r

    def fecha_lote(self):
        if not self.lote or not self.no_lote:
            return
        t = self._r(self.lote, 5).num(18, 6, self.no_lote + 1).num(24, 18, self.soma).num(42, 18, 0)
        self._add("trailer lote", t)
        self.no_lote = 0

    def registros_finais(self):
        self.fecha_lote()
        t = self._r(9999, 9).num(18, 6, self.lote).num(24, 6, len(self.registros) + 1)
        self._add("trailer", t)
        return self.registros


ACUCAR = ("DISTRIBUIDORA ACUCAR BOM S.A.", 341, 445, "0", 55123, "4")
MARIA = ("MARIA APARECIDA SOUZA", 33, 4455, "0", 1002003, "0")
LOGISTICA = ("KORVO LOGISTICA LTDA", 1, 1, "9", 99887, "1")
BOLETO_PARANA = ("EMBALAGENS PARANA LTDA", "00191166400002310750000001234567800012345617", 2310.75)
CONTA_LUZ = ("COMPANHIA ENERGETICA ESTADUAL", "82630000003891201382024051500012345678901234", 389.12)


def cnab240_geral(pasta, arquivo, banco, nome_banco, versao, primeiro, transferencia=None, tributo=True, j52=True,
                  nao_enviado=None):
    """The answer shared by the generic, Banco do Brasil, Bradesco and Real files: a credit paid, one
    refused (branch or account wrong), a boleto scheduled, a bill paid, a tax paid, and the payment's
    transfer (reference, amount) paid. The items' references run on from primeiro in that order.
    nao_enviado: the reference of an item whose payment was never sent, answered as paid last."""
    ref = lambda i: str(primeiro + i)
    f = Cnab240(banco, nome_banco, versao)
    f.abre_lote(1)
    f.a(ref(0), *ACUCAR, 1520.40, "00")
    if transferencia:
        f.a(transferencia[0], *LOGISTICA, transferencia[1], "00")
    f.abre_lote(3)
    f.a(ref(1), *MARIA, 850.00, "AG")
    f.abre_lote(31)
    f.j(ref(2), *BOLETO_PARANA, "BD", data=AGENDADO, j52=j52)
    f.abre_lote(11)
    f.o(ref(3), *CONTA_LUZ, "00")
    if tributo:
        f.abre_lote(16)
        f.n(ref(4), "RECEITA FEDERAL DO BRASIL", 1234.56, "00")
    if nao_enviado:
        f.abre_lote(1)
        f.a(nao_enviado, *ACUCAR, 1520.40, "00")
    grava(pasta, arquivo, f.registros_finais(), 240)


def cnab240(pasta):
    # The generic writer's payment 11 (Sicoob, 756) and its transfer 1 to the company's other account;
    # last, item 60 of payment 12, which the demo refuses for its problems and so never sends.
    cnab240_geral(pasta, "cnab240.ret", 756, "SICOOB", 87, 36, transferencia=("T1", 5000.00), nao_enviado="60")
    # Banco do Brasil's payment 3 and its transfer 2.
    cnab240_geral(pasta, "brasil.ret", 1, "BANCO DO BRASIL S.A.", 89, 1, transferencia=("T2", 2500.00))
    # Bradesco's CNAB 240 payment 10, whose bill answer comes without a tax.
    cnab240_geral(pasta, "bradescocnab240.ret", 237, "BANCO BRADESCO S.A.", 89, 30, tributo=False)
    # Banco Real's payment 7: its first line is passed over, a J-52 it would take for a boleto.
    cnab240_geral(pasta, "real.ret", 356, "BANCO REAL S.A.", 40, 18, j52=False)


def santander(pasta):
    # Payment 9. Santander's J, O and N carry the document amount at their own places (J 100-114 as
    # FEBRABAN; O and N one amount), and its J, O and N rows name the bank of the record.
    f = Cnab240(33, "BANCO SANTANDER", 60)
    f.abre_lote(1)
    f.a("24", *ACUCAR, 1520.40, "00")
    f.abre_lote(3)
    f.a("25", *MARIA, 850.00, "AG")
    f.abre_lote(31)
    f.j("26", *BOLETO_PARANA, "00")
    f.abre_lote(11)
    f.o("27", *CONTA_LUZ, "00")
    f.abre_lote(16)
    f.n("28", "RECEITA FEDERAL DO BRASIL", 1234.56, "00")
    grava(pasta, "santander.ret", f.registros_finais(), 240)


def itau(pasta):
    # Payment 1601 and its transfer 16501. Itaú's segment O is its own: the barcode's bank at 18-20,
    # the name at 66-95, the due date at 96-103, the amount at 122-136, the payment date at
    # 137-144 and the reference at 175-194.
    f = Cnab240(341, "BANCO ITAU SA", 40)
    f.abre_lote(1)
    f.a("16001", "ATACADAO PAULISTA LTDA", 341, 445, "0", 55123, "4", 1520.40, "00")
    f.a("T16501", EMPRESA, 341, 1500, "0", 45999, "1", 5000.00, "00")
    f.abre_lote(41)
    f.a("16002", "INDUSTRIA GRAFICA OMEGA S.A.", 237, 3381, "2", 445566, "7", 850.00, "AG")
    f.abre_lote(31)
    f.j("16005", "DISTRIBUIDORA ELETRICA SUL LTD", "00196165400002310750000001234567800012345617", 2364.67, "BD",
        data=AGENDADO, j52=False)
    f.abre_lote(13)
    o = f._detalhe("O", 389.12, "00")
    o.num(18, 44, "82610000003891201382024051500012345678901234").alf(66, 30, "COMPANHIA DE SANEAMENTO BASICO")
    o.num(96, 8, PAGO).num(107, 15, 0).num(122, 15, centavos(389.12)).num(137, 8, PAGO).alf(175, 20, "16008")
    f._add("O", o)
    grava(pasta, "itau.ret", f.registros_finais(), 240)


def hsbc(pasta):
    # Payment 5 in a payment confirmation (181: 0). HSBC's references are 16 characters (74-89 in A)
    # and its amounts units and cents apart (A 122-132 and 133-134, J 155-165 and 166-167): the
    # last 13 digits of FEBRABAN's amount fields.
    def kind(tipo, r):
        if tipo == "arquivo":
            r.num(181, 1, 0)
    f = Cnab240(399, "HSBC BANK BRASIL", 20, kind)
    f.abre_lote(1)
    f.a("7", *ACUCAR, 1520.40, "00")
    f.abre_lote(3)
    f.a("8", *MARIA, 850.00, "AG")
    f.abre_lote(31)
    f.j("9", *BOLETO_PARANA, "00", j52=False)
    grava(pasta, "hsbc.ret", f.registros_finais(), 240)


# Bradesco's 500-character answer to a PAGFOR remittance (payment 1703), a scheduling confirmation
# (68: 1): scheduled items ("BD"), one already paid ("HF"), one refused, and the boleto of modality 30
# answered by its tracking code.

def bradesco500(pasta):
    h = Registro(500).num(1, 1, 0).num(2, 8, 123).num(10, 1, 2).num(11, 15, CNPJ).alf(26, 40, EMPRESA)
    h.num(66, 2, 20).num(68, 1, 1).num(69, 5, 1).num(74, 5, 0).num(79, 8, GERADO[4:] + GERADO[2:4] + GERADO[:2])
    h.num(106, 1, 1).num(495, 6, 1)
    registros = [h]

    def det(cnpj, nome, banco, ag, dv_ag, conta, dv, tipo, ref, valor, forma, codigos, numero, data="20250616"):
        r = Registro(500).num(1, 1, 1).alf(3, 15, cnpj).alf(18, 30, nome).num(96, 3, banco).num(99, 5, ag).alf(104, 1, dv_ag)
        r.num(105, 13, conta).alf(118, 2, dv).alf(120, 1, tipo).alf(121, 15, ref).num(166, 8, data)
        r.num(195, 10, centavos(valor)).num(205, 15, centavos(valor)).num(250, 2, 1).num(264, 2, forma)
        r.num(266, 8, data).alf(279, 10, codigos).alf(416, 35, numero).num(495, 6, len(registros) + 1)
        registros.append(r)

    det("52998224725", "JOSE DA SILVA", 237, 3381, "2", 12345, "6", "D", "170301", 640.00, 1, "BD", "12-3/4567",
        data="20250618")
    det("77889900000166", "PAPELARIA TRES IRMAOS LTDA", 1, 3100, "5", 778899, "1", "D", "170305", 3120.00, 7, "HF", "NF-1705")
    det("11222333000181", "DISTRIBUIDORA SAO BENTO LTDA", 341, 445, "0", 55123, "4", "D", "170303", 420.00, 3, "AG", "NF-1703")
    det("11222333000181", "DISTRIBUIDORA SAO BENTO LTDA", 237, 0, "", 0, "", "D", "RAST00012345", 1800.00, 30, "BD",
        "DP-1707", data="20250618")
    # The trailer counts the records, itself among them, and adds the amounts paid (205-219).
    total = sum(int(str(r)[204:219]) for r in registros[1:])
    registros.append(Registro(500).num(1, 1, 9).num(2, 6, len(registros) + 1).num(8, 17, total).num(495, 6, len(registros) + 1))
    grava(pasta, "bradesco.ret", registros, 500)


# Unibanco's 500-character answer to payment 1702: a boleto to another bank paid (kind 1, "17" at
# 376-377), credits paid ("52"), refused (a code at 384) and not yet processed (neither), a boleto
# of its own paid (kind 2 sub-kind 9) and a GPS paid (sub-kind 6, 334: 2). Six-digit dates: DDMMYY,
# YYMMDD for the taxes.

def unibanco(pasta):
    # The header as the remittance's, a return: the bank named by "409UNIBANCO" at 67-84.
    h = Registro(500).num(1, 1, 0).num(2, 1, 2).alf(3, 7, "RETORNO").num(10, 2, 8).alf(12, 14, "CONTAS A PAGAR")
    h.num(26, 4, 311).num(30, 6, 123450).num(36, 1, 3).alf(37, 30, EMPRESA).alf(67, 18, "409UNIBANCO").num(85, 6, 160625)
    registros = [h.num(495, 6, 1)]

    def linha():
        return Registro(500).num(495, 6, len(registros) + 1)

    r = linha().num(1, 1, 1).alf(165, 30, "PAPELARIA TRES IRMAOS LTDA").num(195, 4, 3100).num(199, 6, 778899).alf(205, 1, "1")
    r.num(215, 3, 1).num(273, 10, 170209).alf(376, 2, "17").num(378, 6, 160625).num(399, 6, 160625)
    r.num(405, 13, centavos(1330.00)).num(488, 13, centavos(1330.00))
    registros.append(r)

    def kind2(sub, ref_pos, ref_tam, ref, valor, processar):
        r = linha().num(1, 1, 2).num(65, 1, sub).num(66, 13, centavos(valor)).num(ref_pos, ref_tam, ref).alf(376, 2, processar)
        registros.append(r)
        return r

    for ref, valor, processar, codigo in ((170201, 100.00, "52", ""), (170203, 2890.00, "", "01"), (170202, 610.00, "", "")):
        r = kind2(0, 79, 15, ref, valor, processar)
        r.num(44, 4, 409).num(48, 4, 1234).num(52, 10, 1234567).alf(106, 30, "GRAFICA HORIZONTE LTDA").num(253, 6, 160625)
        r.num(351, 6, 160625).alf(324, 1, "0").alf(325, 1, "7").alf(384, 2, codigo)
    r = kind2(9, 231, 15, 170208, 720.00, "52")
    r.num(44, 4, 409).num(100, 6, 160625).alf(106, 30, "GRAFICA HORIZONTE LTDA").num(253, 6, 160625)
    r = kind2(6, 357, 11, 170207, 987.65, "52")
    r.num(2, 4, 311).num(6, 6, 123450).alf(12, 1, "3").alf(13, 30, "RECEITA FEDERAL DO BRASIL").alf(334, 1, "2")
    r.num(351, 6, 250616)
    registros.append(Registro(500).num(1, 1, 9).num(2, 6, len(registros) + 1).num(495, 6, len(registros) + 1))
    grava(pasta, "unibanco.ret", registros, 500)


# Safra's 400-character answer to payment 1701: a credit and a boleto paid (kinds L and K), a TED
# refused (occurrence 11 with its reasons at 166-168 and 169-273) and a cheque not yet cashed
# (kind C, no payment date).

def safra(pasta):
    h = Registro(400).num(1, 1, 0).num(2, 1, 2).alf(3, 7, "RETORNO").alf(10, 15, "PAGTO FORNEC").num(27, 14, CNPJ)
    h.alf(47, 30, EMPRESA).num(77, 3, 422).alf(80, 15, "BANCO SAFRA").num(95, 6, 160625).num(395, 6, 1)
    registros = [h]

    def det(tipo, ocorrencia, ref, cnpj, numero, vencimento, nome):
        r = Registro(400).num(1, 1, 1).num(39, 24, ref).num(63, 14, cnpj).alf(80, 10, numero).num(147, 6, vencimento)
        r.alf(108, 1, tipo).num(109, 2, ocorrencia).alf(296, 30, nome).num(395, 6, len(registros) + 1)
        registros.append(r)
        return r

    r = det("L", 30, 170101, "11222333000181", "NF-17/01", 160625, "DISTRIBUIDORA SAO BENTO LTDA")
    r.num(153, 13, centavos(700.00)).num(218, 13, centavos(700.00)).num(247, 3, 422).num(250, 7, 41).num(260, 10, 556677)
    r.num(385, 6, 160625)
    r = det("L", 11, 170103, "77889900000166", "DUP-1703", 160625, "PAPELARIA TRES IRMAOS LTDA")
    r.num(153, 13, centavos(2750.00)).num(218, 13, 0).num(247, 3, 1).num(250, 7, 3100).num(260, 10, 778899)
    r.alf(166, 3, "AG").alf(169, 9, "A01A02A03").num(385, 6, 160625)
    r = det("K", 30, 170105, "60701190000104", "BLQ-1705", 160625, "GRAFICA HORIZONTE LTDA")
    r.num(358, 13, centavos(1228.70)).num(371, 6, 160625)
    r = det("C", 30, 170104, "11222333000181", "CH-1704", 160625, "OTICA VISAO LTDA")
    r.num(127, 3, 422).num(153, 13, centavos(480.00)).num(346, 7, 41).num(353, 10, 556677)
    registros.append(Registro(400).num(1, 1, 9).num(395, 6, len(registros) + 1))
    grava(pasta, "safra.ret", registros, 400)


if __name__ == "__main__":
    pasta = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    for gera in (cnab240, santander, itau, hsbc, bradesco500, unibanco, safra):
        gera(pasta)
