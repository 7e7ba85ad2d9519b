// Bradesco's 500-character answer to a PAGFOR remittance: header tests, the three ways a record is
// tied to an item, the classification by the file's kind, and the PAGFOR demo file read back.
#include "own_fixture.h"
#include "remittance/pagfor.h"
#include "returns/bradesco500_returns.h"

using namespace korvo;
using namespace korvo::test::ret;

namespace {

// A detail as the bank answers it, at the layout's positions.
struct Pagfor {
    QString ref;                                   // 120-135 as written: "D1101", "T2101", a tracking code
    // Codes of two characters side by side, up to five of them. Their effect depends on the kind
    // of the file: BW is accepted in a payment confirmation but counts as a refusal in a
    // scheduling confirmation.
    QString codigos = QStringLiteral("BW");        // 279-288
    // 30 makes the reference a tracking code, even when it looks like an item number or starts
    // with a kind letter.
    QString forma = QStringLiteral("01");          // 264
    // Year, month and day without separators. The reader needs a real day here when the payment
    // was accepted, though zeros are let through and leave the row without a status.
    QString pagamento = QStringLiteral("20240311");
    QString vencimento = QStringLiteral("20240310");
    // The last two digits are cents: this is 123,45, and the 12000 below is 120,00.
    QString documento = QStringLiteral("0000012345");        // 195-204: units and cents
    QString pago = QStringLiteral("000000000012000");        // 205-219
    QString titulo = QStringLiteral("NF-1/2024");
};

// Builds one detail of 500 characters. Positions count from 1, as in the layout; em() writes a
// text where it is told, while alf() also takes the width of the field. The numeric fields are
// passed as text so that a test can put letters, blanks or a sign where digits belong.
QString detalhe(const Pagfor& d)
{
    return Linha(500)
        .em(1, QStringLiteral("1")).em(2, QStringLiteral("2")).em(3, QStringLiteral("011222333000181"))
        .alf(18, 30, QStringLiteral("DISTRIBUIDORA SAO BENTO LTDA"))
        .em(96, QStringLiteral("237")).em(99, QStringLiteral("03381")).em(104, QStringLiteral("2"))
        .em(105, QStringLiteral("0000000012345")).em(118, QStringLiteral("6 ")).alf(120, 16, d.ref)
        .em(166, d.vencimento).em(195, d.documento).em(205, d.pago).em(250, QStringLiteral("01")).em(264, d.forma)
        .em(266, d.pagamento).alf(279, 10, d.codigos).alf(416, 35, d.titulo);
}

// Sets the three values that decide how a record is matched and classified; the other fields keep
// their defaults, so a test states just what matters to it.
Pagfor pg(const QString& ref, const QString& codigos = QStringLiteral("BW"), const QString& forma = QStringLiteral("01"))
{
    Pagfor d;
    d.ref = ref;
    d.codigos = codigos;
    d.forma = forma;
    return d;
}

// Header: 68 the kind of the file ("1" schedulings), 106 "0" for a remittance.
QString cabecalho(char tipo, char posicao106 = '2')
{
    // The 2 placed in position 106 by default marks a file coming from the bank. With a 0 there
    // the reader takes the file for a remittance and refuses it.
    return Linha(500).em(1, QStringLiteral("0")).em(68, QString(QLatin1Char(tipo))).em(106, QString(QLatin1Char(posicao106)));
}
// The file closed by the bank's trailer: 2-7 the records of the file, the trailer among them; 8-24
// the sum of the amounts paid (205-219).
QStringList fechado(QStringList registros)
{
    // Amounts are added as whole cents, so the total is exact. toLongLong() gives 0 for a text
    // that is no number, so a trailer can still be built when a test spoils an amount on purpose.
    qlonglong total = 0;
    // Index 0 is the header and is skipped. QString counts from 0, so mid(204, 15) reads positions
    // 205 to 219.
    for (int i = 1; i < registros.size(); ++i)
        total += registros[i].mid(204, 15).toLongLong();
    // The + 1 counts the trailer itself: a header and three details give 5, and three payments of
    // 120,00 give a total of 36000 cents.
    registros << Linha(500).em(1, QStringLiteral("9")).num(2, 6, registros.size() + 1).num(8, 17, total);
    return registros;
}

// What the reader leaves on the window: the caption of Label8, the ConfirmacaoAgendamento flag and
// whether b_processa is enabled. It describes both the state set before a run and the one expected
// after it.
struct Estado {
    const char* label;
    int flag;
    bool botao;
};

const char* const P = "Confirmação de Pagamentos";
const char* const A = "Confirmação de Agendamento";
// A caption the reader does not write, so finding it after a run shows that the label was left
// alone.
const char* const X = "legenda anterior";

// Adds nothing to LeitorProprio, whose window, dialog record and reading helpers the tests use; it
// gives them a suite name of their own.
class Bradesco500 : public LeitorProprio {};

} // namespace

// Sends whole files through the reader and compares the rows and the window state. A reference of
// D and a number is looked up as a payment item, T and a number as a transfer, and form 30 as a
// tracking code; the kind of the file and the occurrence codes then decide the status.
TEST_F(Bradesco500, EveryRouteAndClassification)
{
    struct Caso {
        const char* nome;
        QStringList registros;
        // Chosen to differ from the expected state wherever the reader has to change something, so
        // a value it forgets to set is noticed.
        Estado antes;
        QStringList esperado;   // ID|SITUACAO|NUMERO_PAGAMENTO|TIPO|NUMERO_TITULO|ID_TITULO_PAGAR_MODALIDADE|DATA_PAGAMENTO|IR1|IR2|AGENDAMENTO
        Estado depois;
        // Set when the run must end in Abort, with the warning shown and no rows read.
        bool recusado = false;
    };
    // An accepted code with a payment date of zeros: the row is kept, but its status, date and
    // scheduling mark stay empty, as in ID 9 of the first case.
    Pagfor semData = pg(QStringLiteral("D1105"));
    semData.pagamento = QStringLiteral("00000000");
    // ID is the place of the detail in the file, and dropped records use up a number too. In the
    // first case details 3 and 8 were already confirmed and 10 to 14 find nothing to answer, so
    // the IDs run 1, 2, 4, 5, 6, 7, 9. In the two scheduling files the button ends up disabled
    // when nothing was refused and enabled when something was. A refused row has no payment date,
    // even though the record carries one.
    const Caso casos[] = {
        {"payment confirmation: transfer, payment item, tracking code and a reference without kind",
         fechado({cabecalho('0'),
                  detalhe(pg(QStringLiteral("D1101"))),
                  detalhe(pg(QStringLiteral("T2101"))),
                  detalhe(pg(QStringLiteral("T2102"))),                                    // transfer already confirmed
                  detalhe(pg(QStringLiteral("RAST0001"), QStringLiteral("HF"), QStringLiteral("30"))),
                  detalhe(pg(QStringLiteral("RAST0002"), QStringLiteral("BW"), QStringLiteral("30"))),   // no remittance item
                  detalhe(pg(QStringLiteral("1234567890123456"), QStringLiteral("AB"))),
                  detalhe(pg(QStringLiteral("D1102"), QStringLiteral("BD"))),              // the bank will pay it
                  detalhe(pg(QStringLiteral("D1103"))),                                    // already confirmed
                  detalhe(semData),
                  detalhe(pg(QStringLiteral("D9999"))),
                  detalhe(pg(QStringLiteral("D1106"))),                                    // its payment never sent
                  detalhe(pg(QStringLiteral("T2104"))),                                    // likewise
                  detalhe(pg(QStringLiteral("RAST9999"), QStringLiteral("BW"), QStringLiteral("30"))),
                  detalhe(pg(QStringLiteral("1101"), QStringLiteral("BW"), QStringLiteral("30")))}),   // a form-30 reference is a code
         {X, 1, false},
         {"1|OK|1101|D|NF-1/2024|9101|11/03/2024|BW||0", "2|OK|2101|T|NF-1/2024|0|11/03/2024|BW||0",
          "4|OK|1104|X|NF-1/2024|9104|11/03/2024|HF||0", "5|OK|0|X|NF-1/2024|9105|11/03/2024|BW||0",
          "6|REJEITADO|1234567890123456|X|NF-1/2024|9106||AB||0", "7|OK|1102|D|NF-1/2024|9102|11/03/2024|BD||1",
          "9||1105|D|NF-1/2024|9107||BW||"},
         {P, 0, true}},
        {"scheduling confirmation with nothing refused: nothing to process",
         fechado({cabecalho('1'), detalhe(pg(QStringLiteral("D1101"), QStringLiteral("BD"))),
                  detalhe(pg(QStringLiteral("D1102"), QStringLiteral("XXHA"))),
                  detalhe(pg(QStringLiteral("T2101"), QStringLiteral("HF")))}),    // a payment made, even here
         {P, 0, true},
         {"1|OK|1101|D|NF-1/2024|9101|11/03/2024|BD||1", "2|OK|1102|D|NF-1/2024|9102|11/03/2024|XX|HA|1",
          "3|OK|2101|T|NF-1/2024|0|11/03/2024|HF||0"},
         {A, 1, false}},
        {"scheduling confirmation with a refusal",
         fechado({cabecalho('1'), detalhe(pg(QStringLiteral("D1101"), QStringLiteral("BD"))),
                  detalhe(pg(QStringLiteral("D1104"), QStringLiteral("BW")))}),
         {P, 0, false},
         {"1|OK|1101|D|NF-1/2024|9101|11/03/2024|BD||1", "2|REJEITADO|1104|D|NF-1/2024|9104||BW||0"},
         {A, 1, true}},
        {"a remittance is refused: nothing to process, nothing else changes",
         fechado({cabecalho('1', '0'), detalhe(pg(QStringLiteral("D1101")))}),
         {X, 1, true}, {}, {X, 1, false}, true},
    };
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        janela.Label8.Caption = QString::fromUtf8(c.antes.label);
        janela.ConfirmacaoAgendamento = c.antes.flag;
        janela.b_processa.Enabled = c.antes.botao;
        dlg.shown.clear();
        const QString arquivo = QStringLiteral("bradesco500_%1.ret").arg(++n);
        if (c.recusado) {
            // The user is told first and Abort then ends the run, so both the exception and the
            // text of the dialog are checked.
            EXPECT_THROW(le(returns::processar_retorno_bradesco, arquivo, c.registros), Abort);
            EXPECT_EQ(dlg.texts(), avisoRemessa(janela));
        } else {
            le(returns::processar_retorno_bradesco, arquivo, c.registros);
            EXPECT_TRUE(dlg.shown.empty());
        }
        EXPECT_EQ(linhas({"ID", "SITUACAO", "NUMERO_PAGAMENTO", "TIPO", "NUMERO_TITULO", "ID_TITULO_PAGAR_MODALIDADE",
                          "DATA_PAGAMENTO", "IR1", "IR2", "AGENDAMENTO"}),
                  c.esperado);
        EXPECT_EQ(janela.Label8.Caption, QString::fromUtf8(c.depois.label));
        EXPECT_EQ(janela.ConfirmacaoAgendamento, c.depois.flag);
        EXPECT_EQ(janela.b_processa.Enabled, c.depois.botao);
        EXPECT_EQ(janela.Q_Retorno.RecNo(), 1);
    }
}

// The tracking codes of a file are asked together, a code after a kind letter as one without, and
// a host whose Q_LocalizaPagamento runs a statement of its own has its item from that statement.
TEST_F(Bradesco500, TrackedBoletosAnsweredTogetherAndByTheHostsOwnStatement)
{
    // RAST0001 belongs to a remittance item, 1104, while RAST0002 has none, so its payment number
    // is 0 although its title, 9105, is found.
    const QStringList registros = fechado({cabecalho('0'), detalhe(pg(QStringLiteral("RAST0001"), QStringLiteral("BW"), QStringLiteral("30"))),
                                           detalhe(pg(QStringLiteral("DRAST0002"), QStringLiteral("BW"), QStringLiteral("30")))});
    le(returns::processar_retorno_bradesco, QStringLiteral("bradesco500_rastreados.ret"), registros);
    EXPECT_EQ(linhas({"ID", "NUMERO_PAGAMENTO", "ID_TITULO_PAGAR_MODALIDADE"}), QStringList({"1|1104|9104", "2|0|9105"}));

    // The result depends on the title passed in: 4242 + 9104 - 9104 = 4242 for the first record,
    // and 4243 for title 9105. Those numbers in the rows prove that this statement was run with
    // the right id for each of them.
    janela.Q_LocalizaPagamento.setSQL(
        QStringLiteral("SELECT 4242 + CAST(:id_titulo_pagar_modalidade AS numeric) - 9104 AS sequencial_item_pagamento"));
    le(returns::processar_retorno_bradesco, QStringLiteral("bradesco500_rastreados.ret"), registros);
    EXPECT_EQ(linhas({"ID", "NUMERO_PAGAMENTO", "ID_TITULO_PAGAR_MODALIDADE"}), QStringList({"1|4242|9104", "2|4243|9105"}));
}

// A damaged file, one cut before its trailer among them, is refused whole: without its trailer
// the loop's bound would drop the last record unseen.
TEST_F(Bradesco500, ADamagedFileIsRefusedWhole)
{
    confereRecusas(returns::processar_retorno_bradesco, janela, QStringLiteral("bradesco500_danificado.ret"),
                   fechado({cabecalho('0'), detalhe(pg(QStringLiteral("D1101"))), detalhe(pg(QStringLiteral("D1104")))}), 2, 20);
}

// Damage that leaves every record its length: the trailer's count and total, what is no digit
// where the layout has digits, an item answered twice, another bank's header, no header.
TEST_F(Bradesco500, DamageThatKeepsTheLengthIsRefusedWhole)
{
    // A sound file of five lines that the cases damage one way at a time: header, payment item,
    // tracked boleto, transfer and trailer, with 360,00 paid in total.
    const QStringList bom = fechado({cabecalho('0'), detalhe(pg(QStringLiteral("D1101"))),
                                     detalhe(pg(QStringLiteral("RAST0001"), QStringLiteral("BW"), QStringLiteral("30"))),
                                     detalhe(pg(QStringLiteral("T2101")))});
    auto troca = [&](int i, int pos, const QString& texto) {
        QStringList r = bom;
        r[i] = Linha(r[i]).em(pos, texto);
        return r;
    };
    // The detail is taken by value and the field is chosen through a pointer to member, so one
    // call gives a copy with a single field spoiled.
    auto com = [](Pagfor d, QString Pagfor::*campo, const QString& v) {
        d.*campo = v;
        return d;
    };
    // Closes the file with a fresh trailer, so that its count and total fit and the fault under
    // test is the one reported.
    auto detalhes = [](std::initializer_list<Pagfor> ds) {
        QStringList r{cabecalho('0')};
        for (const Pagfor& d : ds)
            r << detalhe(d);
        return fechado(r);
    };
    // Without the tracked boleto the count and the total are both off: 4 records against 5, and
    // 240,00 against 360,00. The expected message speaks of the count, which is therefore checked
    // first.
    QStringList semUm = bom;
    semUm.removeAt(2);
    QStringList semCabecalho = bom;
    semCabecalho.removeFirst();
    confereRecusados(returns::processar_retorno_bradesco, janela, QStringLiteral("bradesco500_dano"), {
        {"a detail dropped, the trailer as written", semUm,
         "o registro final (trailer) na linha 4 conta 5 registros (posições 2 a 7), e o arquivo tem 4"},
        {"the trailer's total", troca(4, 8, QStringLiteral("00000000000036001")),
         "o registro final (trailer) na linha 5 soma 360,01 nos valores pagos (posições 8 a 24), e os dos registros "
         "(posições 205 a 219) somam 360,00"},
        {"a count that is no number", troca(4, 2, QStringLiteral("00000X")), "na linha 5, posições 2 a 7, '00000X' não é um valor inteiro válido"},
        {"a letter in a reference", detalhes({pg(QStringLiteral("DABC"))}), "na linha 2, posições 121 a 135, 'ABC            ' não é um valor inteiro válido"},
        {"a letter in the amount paid of a record that matches nothing",
         detalhes({com(pg(QStringLiteral("D9999")), &Pagfor::pago, QStringLiteral("00000000000AB00"))}),
         "na linha 2, posições 205 a 219, '00000000000AB00' não é um valor numérico válido"},
        {"a blank document amount", detalhes({com(pg(QStringLiteral("D1101")), &Pagfor::documento, QStringLiteral("          "))}),
         "na linha 2, posições 195 a 204, '          ' não é um valor numérico válido"},
        {"a minus in a due date", detalhes({com(pg(QStringLiteral("D1101")), &Pagfor::vencimento, QStringLiteral("2024-310"))}),
         "na linha 2, posições 166 a 173, '2024-310' não é uma data válida"},
        {"an item answered twice", detalhes({pg(QStringLiteral("D1101")), pg(QStringLiteral("T2101")), pg(QStringLiteral("D01101"))}),
         "as linhas 2 e 4 respondem pelo mesmo item (o item de pagamento 1101)"},
        {"a transfer answered twice", detalhes({pg(QStringLiteral("T2101")), pg(QStringLiteral("T2101"))}),
         "as linhas 2 e 3 respondem pelo mesmo item (a transferência 2101)"},
        {"a tracked boleto answered twice",
         detalhes({pg(QStringLiteral("RAST0001"), QStringLiteral("BW"), QStringLiteral("30")),
                   pg(QStringLiteral("RAST0001"), QStringLiteral("BW"), QStringLiteral("30"))}),
         "as linhas 2 e 3 respondem pelo mesmo item (o boleto de código de rastreamento RAST0001)"},
        {"a TAB over a digit of a reference", troca(1, 121, QStringLiteral("\t")),
         "a linha 2 tem um caractere de controle (código 9) na posição 121, na chave do item (posições 120 a 135)"},
        {"a NUL in a tracking code", troca(2, 124, QString(QChar(0))), "a linha 3 tem um caractere de controle (código 0) na posição 124"},
        {"a NUL in an amount", troca(3, 210, QString(QChar(0))), "na linha 4, posições 205 a 219, '00000"},
        {"Unibanco's header", troca(0, 67, QStringLiteral("409UNIBANCO")),
         "O arquivo de retorno não é do Bradesco: o seu cabeçalho traz o banco 409 (posições 67 a 69 da linha 1)"},
        {"no header", semCabecalho, "o arquivo não começa pelo registro de cabeçalho (header): a linha 1 tem '1' na posição 1"},
        {"nothing", {}, "O arquivo de retorno está vazio"},
    });
}

// A real-looking answer, blanks stripped, blank lines and a DOS end-of-file byte after the
// trailer, is read whole.
TEST_F(Bradesco500, AnUntidyAnswerIsReadWhole)
{
    const QStringList registros = fechado({cabecalho('0'), detalhe(pg(QStringLiteral("D1101"))), detalhe(pg(QStringLiteral("T2101"))),
                                           detalhe(pg(QStringLiteral("D1105"), QStringLiteral("AB")))});
    // The reader takes the path from Edit2, so the untidy bytes are written to disk first and the
    // file's name is put there before the call.
    janela.Edit2.Text = gravaBytes(QStringLiteral("bradesco500_desarrumado.ret"), desarrumado(registros));
    host::TF_Processar_Retorno* p = &janela;
    returns::processar_retorno_bradesco(p);
    EXPECT_EQ(linhas({"ID", "SITUACAO", "NUMERO_PAGAMENTO", "NUMERO_TITULO"}),
              QStringList({"1|OK|1101|NF-1/2024", "2|OK|2101|NF-1/2024", "3|REJEITADO|1105|NF-1/2024"}));
    EXPECT_TRUE(janela.b_processa.Enabled);
}

TEST_F(Bradesco500, EveryColumnOfARow)
{
    // Five different codes show that each pair of characters lands in its own column, IR1 to IR5,
    // in the order of the file.
    Pagfor d = pg(QStringLiteral("D1101"), QStringLiteral("BWAB01CDEF"));
    // Longer than the 26 characters expected in the row; the supplier's name is cut at the same
    // length.
    d.titulo = QStringLiteral("TITULO DE NUMERO MUITO LONGO 1234567");
    // A due date of digits that form no day, or of zeros, leaves the column empty and the row is
    // still read. This differs from a due date with a sign in it, which gets the file refused.
    Pagfor vencimentoRuim = pg(QStringLiteral("T2101"));
    vencimentoRuim.vencimento = QStringLiteral("20240231");
    Pagfor vencimentoZero = pg(QStringLiteral("T2103"));
    vencimentoZero.vencimento = QStringLiteral("00000000");
    le(returns::processar_retorno_bradesco, QStringLiteral("bradesco500_colunas.ret"),
       fechado({cabecalho('0'), detalhe(d), detalhe(vencimentoRuim), detalhe(vencimentoZero)}));
    // The agency keeps its leading zero (03381), while the account loses its zeros (0000000012345
    // becomes 12345). CAMPO_TOTAL joins bank, agency and account with their check digits. The two
    // empty fields before the final 0 are CODIGO_BANCO and PROCESSAR.
    EXPECT_EQ(linhas({"CGC", "FORNECEDOR", "BANCO", "AGENCIA", "DIGITO_AGENCIA", "CONTA_CORRENTE", "DIGITO_CONTA_CORRENTE",
                      "CAMPO_TOTAL", "VALOR_DOCUMENTO", "VALOR_PAGAMENTO", "TIPO_DOCUMENTO", "FORMA_PAGAMENTO",
                      "DATA_VENCIMENTO", "IR1", "IR2", "IR3", "IR4", "IR5", "NUMERO_TITULO", "CODIGO_BANCO", "PROCESSAR",
                      "AGENDAMENTO"}),
              QStringList({"011222333000181|DISTRIBUIDORA SAO BENTO LT|237|03381|2|12345|6|237/03381-2/12345-6|123,45|120|1|1|"
                           "10/03/2024|BW|AB|01|CD|EF|TITULO DE NUMERO MUITO LON|||0",
                           "011222333000181|DISTRIBUIDORA SAO BENTO LT|237|03381|2|12345|6|237/03381-2/12345-6|123,45|120|1|1|"
                           "|BW|||||NF-1/2024|||0",
                           "011222333000181|DISTRIBUIDORA SAO BENTO LT|237|03381|2|12345|6|237/03381-2/12345-6|123,45|120|1|1|"
                           "|BW|||||NF-1/2024|||0"}));
}

// What does not convert stops the reading with the line and the positions, and the rows read
// before it are dropped.
TEST_F(Bradesco500, WhatDoesNotConvertStopsTheReading)
{
    // 31 February is made of digits but is no day. As a due date it would merely leave the column
    // empty; as the payment date of an accepted record it stops the reading.
    Pagfor data = pg(QStringLiteral("D1104"));
    data.pagamento = QStringLiteral("20240231");
    Pagfor branca = pg(QStringLiteral("D1104"));
    branca.pagamento = QStringLiteral("        ");
    // A good record placed before the bad one, so that there is a row to drop when the reading
    // stops.
    const QString ok = detalhe(pg(QStringLiteral("D1101")));
    const struct {
        const char* nome;
        QStringList registros;
        QString mensagem;
    } casos[] = {
        {"a header digit that is no number", fechado({cabecalho('X'), ok}), "na linha 1, posição 68, 'X' não é um valor inteiro válido"},
        {"an accepted payment on a day that does not exist", fechado({cabecalho('0'), ok, detalhe(data)}),
         "na linha 3, posições 266 a 273, '20240231' não é uma data válida"},
        {"an accepted payment without a date", fechado({cabecalho('0'), ok, detalhe(branca)}),
         "na linha 3, posições 266 a 273, '        ' não é uma data válida"},
    };
    int n = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Enabled beforehand, so that finding it disabled afterwards proves the failed reading
        // turned it off.
        janela.b_processa.Enabled = true;
        janela.Edit2.Text = gravaArquivo(QStringLiteral("bradesco500_erro%1.ret").arg(++n), c.registros);
        host::TF_Processar_Retorno* p = &janela;
        // Caught by hand rather than with EXPECT_THROW, because the message has to be examined: it
        // must name the line and positions and end with the path of the file on a line of its own.
        try {
            returns::processar_retorno_bradesco(p);
            ADD_FAILURE() << "read";
        } catch (const ConvertError& e) {
            EXPECT_TRUE(e.message().contains(c.mensagem)) << e.message().toStdString();
            EXPECT_TRUE(e.message().endsWith(QStringLiteral("\n") + janela.Edit2.Text)) << e.message().toStdString();
        }
        EXPECT_FALSE(janela.b_processa.Enabled);
        // The failure must not leave a half-filled row open for insertion, nor keep the rows
        // finished before it.
        EXPECT_FALSE(janela.Q_Retorno.Inserindo());
        EXPECT_TRUE(janela.Q_Retorno.IsEmpty());
    }
}

// The PAGFOR writer's demo file, answered by the bank as a payment confirmation, comes back one
// row per item with its reference and amounts.
TEST_F(Bradesco500, PagforDemoFileReadBack)
{
    // The records come from the remittance writer itself, so this test also breaks if writer and
    // reader stop agreeing on the positions they share.
    const QStringList remessa = escreve(remittance::gera_pagamento_eletronico_bradesco, 1703,
                                        QStringLiteral("ex_gera_pagamento_eletronico_bradesco"));
    // A header, nine items and a trailer.
    ASSERT_EQ(remessa.size(), 11);
    // Position 106 says remittance, so the file would be refused as it stands; the answer built
    // below puts a 2 there.
    EXPECT_EQ(remessa.first().mid(105, 1), QStringLiteral("0"));

    // The bank's answer: the records as sent (the first item's rebate is the difference between
    // its document and the amount paid), with the occurrences and the day they were paid.
    const QDate pago(2030, 4, 2);
    auto resposta = [&](char tipo, const QStringList& codigos) {
        QStringList r{Linha(remessa.first()).em(68, QString(QLatin1Char(tipo))).em(106, QStringLiteral("2"))};
        // Leaves out the first and last records, which are not items. Item i takes code i - 1, and
        // value() gives an empty text instead of failing if the list is too short.
        for (int i = 1; i + 1 < remessa.size(); ++i)
            r << Linha(remessa[i]).em(266, aaaammdd(pago)).alf(279, 10, codigos.value(i - 1));
        // The trailer is reused unchanged: the answer has as many records as the remittance and
        // the amounts paid are untouched, so its count and total still hold.
        r << remessa.last();
        return r;
    };
    const QStringList colunas = {"ID", "SITUACAO", "NUMERO_PAGAMENTO", "TIPO", "VALOR_DOCUMENTO", "VALOR_PAGAMENTO",
                                 "FORMA_PAGAMENTO", "ID_TITULO_PAGAR_MODALIDADE", "NUMERO_TITULO", "DATA_PAGAMENTO"};

    // The third item is refused with AB, so its row below is REJEITADO and has no payment date;
    // the others carry the day set by the answer.
    le(returns::processar_retorno_bradesco, QStringLiteral("pagfor_demo.ret"),
       resposta('0', {"BW", "BW", "AB", "BW", "BW", "BW", "HF", "BW", "BW"}));
    // The first item has a document of 650 and 640 paid, and the ninth was paid above its
    // document, so the two amounts must come from their own fields. Form 30 gives type X, while
    // the two items of form 31 are matched by number and give type D.
    EXPECT_EQ(linhas(colunas), QStringList({
        "1|OK|170301|D|650|640|1|170301|12-3/4567|02/04/2030",
        "2|OK|170302|D|300|300|2|170302|OP-1702|02/04/2030",
        "3|REJEITADO|170303|D|420|420|3|170303|NF-1703|",
        "4|OK|170304|D|150,25|150,25|5|170304|RPA-1704|02/04/2030",
        "5|OK|170305|D|3120|3120|7|170305|NF-1705|02/04/2030",
        "6|OK|170306|D|5300|5300|8|170306|NF-1706|02/04/2030",
        "7|OK|170307|X|1800|1800|30|170307|DP-1707|02/04/2030",
        "8|OK|170308|D|990,3|990,3|31|170308|DP-1708|02/04/2030",
        "9|OK|170309|D|2310,75|2359,28|31|170309|DP-1709|02/04/2030",
    }));
    EXPECT_EQ(janela.Label8.Caption, QString::fromUtf8(P));
    EXPECT_TRUE(janela.b_processa.Enabled);

    // The same file confirming its schedulings, all accepted: nothing to process yet.
    le(returns::processar_retorno_bradesco, QStringLiteral("pagfor_demo_agendamento.ret"),
       resposta('1', QStringList(9, QStringLiteral("BD"))));
    ASSERT_EQ(janela.Q_Retorno.RecordCount(), 9);
    // An accepted scheduling carries a date as well; the 1 in AGENDAMENTO is what sets it apart
    // from a payment made.
    for (const QString& l : linhas({"SITUACAO", "DATA_PAGAMENTO", "AGENDAMENTO"}))
        EXPECT_EQ(l, QStringLiteral("OK|02/04/2030|1"));
    EXPECT_EQ(janela.Label8.Caption, QString::fromUtf8(A));
    EXPECT_EQ(janela.ConfirmacaoAgendamento, 1);
    EXPECT_FALSE(janela.b_processa.Enabled);
}
