// Safra's 400-character answer: the remittance refusal, the kinds of record, the occurrences that
// refuse an item, transfers named at 121-135, and the Safra demo file read back.
#include "own_fixture.h"
#include "remittance/safra.h"
#include "returns/safra_returns.h"

using namespace korvo;
using namespace korvo::test::ret;

namespace {

// The variable parts of one 400-character detail record, which detalhe lays out. The numbers
// beside the fields are positions counted from 1. The defaults describe an accepted paid record,
// so a test sets just what its case is about.
struct Sf {
    char tipo = 'L';                               // 108
    QString ocorrencia = QStringLiteral("00");     // 109-110
    char marca = 'D';                              // 38
    QString ref;                                   // 39-62, zero-filled when it is a number
    QString transferencia;                         // 121-135, the transfer item of a line marked "T"
    QString motivo;                                // 166-168
    QString motivos;                               // 169-273
    // Day, month and two-digit year: "110324" is expected back as 11/03/2024.
    QString pagamento = QStringLiteral("110324");
    // Amounts are in hundredths: 12345 is expected back as 123,45 and the 12000 below as 120. They
    // differ so that a row shows which of the two fields it was filled from.
    qlonglong documento = 12345;
    qlonglong pago = 12000;
};

// Sets the four fields that vary most and leaves the rest at their defaults. It returns a plain
// value, so a case can still change a reason, an amount or a date before the record is built.
Sf sf(char tipo, const QString& ref, const QString& ocorrencia = QStringLiteral("00"), char marca = 'D')
{
    Sf s;
    s.tipo = tipo;
    s.ref = ref;
    s.ocorrencia = ocorrencia;
    s.marca = marca;
    return s;
}

// A transfer line: its item at 121-135, 39-62 zero.
Sf tr(const QString& item, const QString& ocorrencia = QStringLiteral("00"))
{
    // The reference "0" counts as a number, so detalhe fills 39-62 with 24 zeros and the item is
    // named by 121-135 alone.
    Sf s = sf('L', QStringLiteral("0"), ocorrencia, 'T');
    s.transferencia = item;
    return s;
}

// Writes first what all kinds share, then the amounts, account and date at the positions of the
// record's own kind. Tests that expect an error quote these positions, so moving a field here
// changes the messages they must look for.
QString detalhe(const Sf& s)
{
    Linha l(400);
    // An empty reference is no number and stays blank. One with a letter is padded with blanks on
    // the right instead of zeros on the left: "11A1" becomes "11A1" and 20 blanks, the very text
    // the damage test expects in the message.
    bool numero = !s.ref.isEmpty();
    for (QChar c : s.ref)
        numero = numero && c.isDigit();
    // The supplier's name has 28 characters here, but the rows expected below hold its first 26,
    // "DISTRIBUIDORA SAO BENTO LT".
    l.em(1, QStringLiteral("1")).em(38, QString(QLatin1Char(s.marca)))
        .em(39, numero ? s.ref.rightJustified(24, QLatin1Char('0')) : s.ref.leftJustified(24, QLatin1Char(' ')))
        .em(63, QStringLiteral("11222333000181")).alf(80, 10, QStringLiteral("NF1701"))
        .em(108, QString(QLatin1Char(s.tipo))).em(109, s.ocorrencia).em(147, QStringLiteral("100324"))
        .alf(166, 3, s.motivo).alf(169, 105, s.motivos).alf(296, 30, QStringLiteral("DISTRIBUIDORA SAO BENTO LTDA"));
    // Written only when an item is given: a record marked "T" without one has to reach the reader
    // with the field untouched.
    if (!s.transferencia.isEmpty())
        l.em(121, s.transferencia.rightJustified(15, QLatin1Char('0')));
    // Each kind keeps its figures in different places, and a field that a kind lacks is left
    // unwritten. So "C" has no payment date at all, and "K" has neither a document amount nor an
    // account.
    switch (s.tipo) {
    case 'C':
        l.em(127, QStringLiteral("422")).num(153, 13, s.documento).em(346, QStringLiteral("0000041")).num(353, 10, 556677);
        break;
    case 'L':
        l.num(153, 13, s.documento).num(218, 13, s.pago).em(247, QStringLiteral("237")).em(250, QStringLiteral("0003381"))
            .num(260, 10, 12345).em(385, s.pagamento);
        break;
    case 'K':
        // The one amount of this kind. The document amount of the Sf is not written, and the rows
        // expected for "K" show 120 in both amount columns.
        l.num(358, 13, s.pago).em(371, s.pagamento);
        break;
    default:
        l.num(153, 13, s.documento).em(385, s.pagamento);
        break;
    }
    return l;
}

// Position 2 tells the two directions apart: "2" is a return, and "1", passed by the refusal test,
// is a remittance.
QString cabecalho(char posicao2 = '2') { return Linha(400).em(1, QStringLiteral("0")).em(2, QString(QLatin1Char(posicao2))).em(3, QStringLiteral("RETORNO")); }
QString trailer() { return Linha(400).em(1, QStringLiteral("9")); }

class Safra : public LeitorProprio {};

} // namespace

// One file with 17 detail records, of which nine give a row. ID is the record's place among the
// details, counting those that give no row: after 4 comes 8, because records 5, 6 and 7 are
// dropped. Inserting a record therefore shifts the IDs expected after it.
TEST_F(Safra, KindsOccurrencesAndTransfers)
{
    // A boleto record keeps 169-273 free; in a paid record they hold its amount and account.
    Sf recusa = sf('K', QStringLiteral("1114"), QStringLiteral("14"));
    recusa.motivo = QStringLiteral("AB");
    Sf recusas = sf('K', QStringLiteral("1102"), QStringLiteral("12"));
    recusas.motivo = QStringLiteral("XY");
    // The nine letters are read in threes: ABC, DEF and GHI go to IR3, IR4 and IR5. IR1 holds the
    // occurrence, 12, and IR2 the reason at 166-168, XY.
    recusas.motivos = QStringLiteral("ABCDEFGHI");
    Sf recusaCom00 = sf('L', QStringLiteral("1115"), QStringLiteral("13"));
    // Reasons of "00" do not soften a refusal: occurrence 13 alone makes the row REJEITADO, with
    // "00" in IR2, IR3 and IR4 and nothing in IR5, whose three positions are blank.
    recusaCom00.motivo = QStringLiteral("00");
    recusaCom00.motivos = QStringLiteral("00 00");
    Sf recusaBoleto = sf('K', QStringLiteral("1113"), QStringLiteral("11"));
    recusaBoleto.motivo = QStringLiteral("BC");
    Sf semValor = sf('L', QStringLiteral("1117"));
    // A paid amount of zero is still an answer: the row is kept as OK with 0 in VALOR_PAGAMENTO.
    semValor.pago = 0;
    Sf soReferencia = sf('L', QStringLiteral("2103"), QStringLiteral("00"), 'T');   // 121-135 blank

    // Values chosen so that a change shows: the caption must survive the reading, and the button,
    // off here, must be on afterwards.
    janela.Label8.Caption = QStringLiteral("legenda anterior");
    janela.ConfirmacaoAgendamento = 0;
    janela.b_processa.Enabled = false;
    le(returns::processar_retorno_safra, QStringLiteral("safra.ret"),
       {cabecalho(),
        detalhe(sf('L', QStringLiteral("1101"))),
        detalhe(sf('C', QStringLiteral("1104"))),                      // no payment date: unclassified
        detalhe(sf('K', QStringLiteral("1111"), QStringLiteral("30"))),   // not a refusal
        detalhe(tr(QStringLiteral("2101"))),
        detalhe(tr(QStringLiteral("2102"))),                            // transfer already confirmed
        detalhe(sf('A', QStringLiteral("1112"))),
        detalhe(recusaBoleto),                                         // not looked up
        detalhe(recusa),
        detalhe(recusas),
        detalhe(recusaCom00),
        detalhe(sf('Z', QStringLiteral("1116"))),
        detalhe(sf('L', QStringLiteral("0"))),
        detalhe(soReferencia),                                         // names no transfer item
        detalhe(sf('L', QStringLiteral("1103"))),                      // already confirmed
        detalhe(sf('L', QStringLiteral("1106"))),                      // its payment never sent
        detalhe(tr(QStringLiteral("2104"))),                            // likewise
        detalhe(semValor),
        trailer()});

    // A refused row has no payment date, even where its record carries one, as the "L" of item
    // 1115 does. An unclassified row leaves SITUACAO and AGENDAMENTO empty; for kind "Z" the
    // amounts are 0 although the record holds one. A transfer takes its number from 121-135, with
    // TIPO "X" and modality 0.
    EXPECT_EQ(linhas({"ID", "SITUACAO", "NUMERO_PAGAMENTO", "TIPO", "ID_TITULO_PAGAR_MODALIDADE", "CGC", "FORNECEDOR",
                      "BANCO", "AGENCIA", "CONTA_CORRENTE", "CAMPO_TOTAL", "VALOR_DOCUMENTO", "VALOR_PAGAMENTO",
                      "DATA_VENCIMENTO", "DATA_PAGAMENTO", "IR1", "IR2", "IR3", "IR4", "IR5", "NUMERO_TITULO",
                      "TIPO_DOCUMENTO", "FORMA_PAGAMENTO", "CODIGO_BANCO", "AGENDAMENTO"}),
              QStringList({
                  "1|OK|1101|D|9101|11222333000181|DISTRIBUIDORA SAO BENTO LT|237|0003381|12345|237/0003381/12345|123,45|120|10/03/2024|11/03/2024|00|00|00|00|00|NF1701|0|0||0",
                  "2||1104|D|9104|11222333000181|DISTRIBUIDORA SAO BENTO LT|422|0000041|556677|422/0000041/556677|123,45|123,45|10/03/2024||00|00|00|00|00|NF1701|0|0||",
                  "3|OK|1111|D|9111|11222333000181|DISTRIBUIDORA SAO BENTO LT||||/DISTRIBUIDORA SAO BENTO LT|120|120|10/03/2024|11/03/2024|00|00|00|00|00|NF1701|0|0||0",
                  "4|OK|2101|X|0|11222333000181|DISTRIBUIDORA SAO BENTO LT|237|0003381|12345|237/0003381/12345|123,45|120|10/03/2024|11/03/2024|00|00|00|00|00|NF1701|0|0||0",
                  "8|REJEITADO|1114|D|9114|11222333000181|DISTRIBUIDORA SAO BENTO LT||||/DISTRIBUIDORA SAO BENTO LT|120|120|10/03/2024||14|AB||||NF1701|0|0||0",
                  "9|REJEITADO|1102|D|9102|11222333000181|DISTRIBUIDORA SAO BENTO LT||||/DISTRIBUIDORA SAO BENTO LT|120|120|10/03/2024||12|XY|ABC|DEF|GHI|NF1701|0|0||0",
                  "10|REJEITADO|1115|D|9115|11222333000181|DISTRIBUIDORA SAO BENTO LT|237|0003381|12345|237/0003381/12345|123,45|120|10/03/2024||13|00|00|00||NF1701|0|0||0",
                  "11||1116|D|9116|11222333000181|DISTRIBUIDORA SAO BENTO LT|||||0|0|10/03/2024||00|00|00|00|00|NF1701|0|0||",
                  "17|OK|1117|D|9117|11222333000181|DISTRIBUIDORA SAO BENTO LT|237|0003381|12345|237/0003381/12345|123,45|0|10/03/2024|11/03/2024|00|00|00|00|00|NF1701|0|0||0",
              }));
    EXPECT_EQ(janela.Label8.Caption, QStringLiteral("legenda anterior"));
    EXPECT_EQ(janela.ConfirmacaoAgendamento, 0);
    EXPECT_TRUE(janela.b_processa.Enabled);
    // The reader leaves the cursor on the first row, not on the last one it added.
    EXPECT_EQ(janela.Q_Retorno.RecNo(), 1);
    EXPECT_TRUE(dlg.shown.empty());
}

// The parts share one window, so each sets the flag or the button it depends on before it reads.
TEST_F(Safra, EndRulesRefusalAndErrors)
{
    // The host's flag stands: a scheduling confirmation leaves nothing to process.
    janela.ConfirmacaoAgendamento = 1;
    // Starts on, so that finding it off at the end proves the reader turned it off although a row
    // was read.
    janela.b_processa.Enabled = true;
    le(returns::processar_retorno_safra, QStringLiteral("safra_flag.ret"), {cabecalho(), detalhe(sf('L', QStringLiteral("1101"))), trailer()});
    EXPECT_EQ(janela.Q_Retorno.RecordCount(), 1);
    EXPECT_EQ(janela.ConfirmacaoAgendamento, 1);
    EXPECT_FALSE(janela.b_processa.Enabled);

    // A remittance: the warning, no rows, nothing else changed.
    janela.ConfirmacaoAgendamento = 0;
    janela.b_processa.Enabled = false;
    // Apart from position 2 of the header this is the file that gave one row above, so the header
    // alone causes the refusal.
    EXPECT_THROW(le(returns::processar_retorno_safra, QStringLiteral("safra_remessa.ret"),
                    {cabecalho('1'), detalhe(sf('L', QStringLiteral("1101"))), trailer()}),
                 Abort);
    EXPECT_EQ(dlg.texts(), avisoRemessa(janela));
    EXPECT_TRUE(janela.Q_Retorno.IsEmpty());
    EXPECT_FALSE(janela.b_processa.Enabled);

    // A damaged file, one cut before its trailer among them, is refused whole.
    confereRecusas(returns::processar_retorno_safra, janela, QStringLiteral("safra_danificado.ret"),
                   {cabecalho(), detalhe(sf('L', QStringLiteral("1101"))), detalhe(sf('L', QStringLiteral("1104"))), trailer()},
                   2, 300);

    // An accepted payment without a date stops the reading naming the line and the positions;
    // what was read is dropped, nothing to process.
    Sf branca = sf('L', QStringLiteral("1104"));
    // Six blanks, the full width of 385-390, which the message quotes as they stand.
    branca.pagamento = QStringLiteral("      ");
    Sf inexistente = sf('K', QStringLiteral("1104"));
    // All digits, but 31 February does not exist. The record is a "K", so the message must name
    // 371-376 and not 385-390.
    inexistente.pagamento = QStringLiteral("310224");
    const struct {
        Sf s;
        const char* mensagem;
    } erros[] = {{branca, "na linha 3, posições 385 a 390, '      ' não é uma data válida"},
                 {inexistente, "na linha 3, posições 371 a 376, '310224' não é uma data válida"}};
    for (const auto& e : erros) {
        SCOPED_TRACE(e.mensagem);
        const QString m = recusa(returns::processar_retorno_safra, janela,
                                 gravaArquivo(QStringLiteral("safra_erro.ret"), {cabecalho(), detalhe(sf('L', QStringLiteral("1101"))), detalhe(e.s), trailer()}));
        EXPECT_TRUE(m.contains(QString::fromUtf8(e.mensagem))) << m.toStdString();
    }
}

// Damage that leaves every record its length: what is no digit where the layout has digits, an
// item answered twice, a trailer inside the file, no header.
TEST_F(Safra, DamageThatKeepsTheLengthIsRefusedWhole)
{
    auto arquivo = [](std::initializer_list<Sf> detalhes) {
        QStringList r{cabecalho()};
        for (const Sf& d : detalhes)
            r << detalhe(d);
        return r << trailer();
    };
    auto troca = [](QStringList r, int i, int pos, const QString& texto) {
        r[i] = Linha(r[i]).em(pos, texto);
        return r;
    };
    const QStringList bom = arquivo({sf('L', QStringLiteral("1101")), tr(QStringLiteral("2101")), sf('K', QStringLiteral("1104"))});
    // Each case gives a name, the file and the message due. For the amount paid, 218-230 holds
    // 0000000012000 and position 228 is its eleventh digit, hence 0000000012X00. In the repeated
    // payment item, "001101" and "1101" fill to the same 24 digits, and neither the other kind of
    // record nor the transfer between them hides the repeat.
    confereRecusados(returns::processar_retorno_safra, janela, QStringLiteral("safra_dano"), {
        {"a letter in a reference", arquivo({sf('L', QStringLiteral("11A1"))}),
         "na linha 2, posições 39 a 62, '11A1                    ' não é um valor inteiro válido"},
        {"a letter in a transfer's item", troca(bom, 2, 130, QStringLiteral("O")),
         "na linha 3, posições 121 a 135, '000000000O02101' não é um valor inteiro válido"},
        {"a letter in an amount paid", troca(bom, 1, 228, QStringLiteral("X")),
         "na linha 2, posições 218 a 230, '0000000012X00' não é um valor numérico válido"},
        {"a letter in a boleto's amount", troca(bom, 3, 360, QStringLiteral("O")),
         "na linha 4, posições 358 a 370, '00O0000012000' não é um valor numérico válido"},
        {"a minus in a due date", troca(bom, 1, 149, QStringLiteral("-")), "na linha 2, posições 147 a 152, '10-324' não é uma data válida"},
        {"a TAB in an account", troca(bom, 1, 262, QStringLiteral("\t")), "na linha 2, posições 260 a 269, '00\t0012345' não é um valor numérico válido"},
        {"a NUL in a reference", troca(bom, 1, 61, QString(QChar(0))),
         "a linha 2 tem um caractere de controle (código 0) na posição 61, na chave do item (posições 39 a 62)"},
        {"an item answered twice", arquivo({sf('L', QStringLiteral("1101")), tr(QStringLiteral("2101")), sf('K', QStringLiteral("001101"))}),
         "as linhas 2 e 4 respondem pelo mesmo item (o item de pagamento 1101)"},
        {"a transfer answered twice", arquivo({tr(QStringLiteral("2101")), tr(QStringLiteral("2101"))}),
         "as linhas 2 e 3 respondem pelo mesmo item (a transferência 2101)"},
        {"two answers joined", bom + bom, "a linha 5 é um registro final (trailer) do arquivo, e há registros depois dela"},
        {"no header", bom.mid(1), "o arquivo não começa pelo registro de cabeçalho (header): a linha 1 tem '1' na posição 1"},
        {"nothing", {}, "O arquivo de retorno está vazio"},
    });
}

// A real-looking answer, blanks stripped, blank lines and a DOS end-of-file byte after the
// trailer, is read whole.
TEST_F(Safra, AnUntidyAnswerIsReadWhole)
{
    Sf recusado = sf('L', QStringLiteral("1105"), QStringLiteral("15"));
    recusado.motivo = QStringLiteral("AB");
    janela.ConfirmacaoAgendamento = 0;
    // The reader is handed nothing but the window, so the file reaches it through Edit2. It is
    // written as raw bytes to keep the untidiness exactly as made.
    janela.Edit2.Text = gravaBytes(QStringLiteral("safra_desarrumado.ret"),
                                   desarrumado({cabecalho(), detalhe(sf('L', QStringLiteral("1101"))), detalhe(tr(QStringLiteral("2101"))),
                                                detalhe(recusado), trailer()}));
    host::TF_Processar_Retorno* p = &janela;
    returns::processar_retorno_safra(p);
    EXPECT_EQ(linhas({"ID", "SITUACAO", "NUMERO_PAGAMENTO", "IR1"}), QStringList({"1|OK|1101|00", "2|OK|2101|00", "3|REJEITADO|1105|15"}));
    EXPECT_TRUE(janela.b_processa.Enabled);
}

// The Safra writer's demo file, answered by the bank: credits and the cheque as paid records,
// the boleto as a boleto record; a credit and the boleto refused.
TEST_F(Safra, DemoFileReadBack)
{
    // The answer is built from the writer's own records, so a writer and a reader that disagree on
    // the reference or an amount show up here.
    const QStringList remessa = escreve(remittance::gera_pagamento_eletronico_safra, 1701,
                                        QStringLiteral("ex_gera_pagamento_eletronico_safra"));
    // Header, five details and trailer. The count must hold before going on, since the occurrences
    // below are picked by the detail's place.
    ASSERT_EQ(remessa.size(), 7);
    EXPECT_EQ(remessa.first().mid(1, 1), QStringLiteral("1"));

    const QDate pago(2030, 4, 2);
    // One per detail, in file order: the second, a credit, and the fifth, the boleto, are refused.
    const QStringList ocorrencias = {"00", "15", "00", "00", "12"};
    QStringList resposta{cabecalho()};
    for (int i = 1; i + 1 < remessa.size(); ++i) {
        const Linha rem(remessa[i]);
        const bool boleto = rem.de(140, 3) == QLatin1String("COB");
        Linha r(400);
        // Positions 1-107 go back as they were sent, and with them the item's reference at 39-62.
        // The due date, amount and supplier move to their places in the return: 121-126 to 147,
        // 127-139 to 153 and 264-293 to 296.
        r.em(1, rem.de(1, 107)).em(108, boleto ? QStringLiteral("K") : QStringLiteral("L")).em(109, ocorrencias[i - 1])
            .em(147, rem.de(121, 6)).em(153, rem.de(127, 13)).alf(296, 30, rem.de(264, 30));
        if (ocorrencias[i - 1] != QLatin1String("00"))
            r.em(166, QStringLiteral("AB"));
        // The amount paid is taken from 367-379 of the remittance for both kinds. Refused records
        // get a payment date too, so the blank DATA_PAGAMENTO expected for them is the reader's
        // doing.
        if (boleto)
            r.em(358, rem.de(367, 13)).em(371, ddmmaa(pago));
        else
            r.em(218, rem.de(367, 13)).em(247, rem.de(143, 3)).em(250, rem.de(146, 7)).em(260, rem.de(156, 10)).em(385, ddmmaa(pago));
        resposta << r;
    }
    resposta << Linha(400).em(1, QStringLiteral("9"));

    le(returns::processar_retorno_safra, QStringLiteral("safra_demo.ret"), resposta);
    // Both amounts agree in each row because the answer pays what was asked. The refused boleto
    // keeps its 1228,7 and shows occurrence 12 and reason AB in IR1 and IR2.
    EXPECT_EQ(linhas({"ID", "SITUACAO", "NUMERO_PAGAMENTO", "TIPO", "ID_TITULO_PAGAR_MODALIDADE", "VALOR_DOCUMENTO",
                      "VALOR_PAGAMENTO", "DATA_PAGAMENTO", "NUMERO_TITULO", "IR1", "IR2"}),
              QStringList({
                  "1|OK|170101|D|170101|700|700|02/04/2030|NF1701|00|00",
                  "2|REJEITADO|170102|D|170102|350|350||REC1702|15|AB",
                  "3|OK|170103|D|170103|2750|2750|02/04/2030|DUP1703|00|00",
                  "4|OK|170104|D|170104|480|480|02/04/2030|CH1704|00|00",
                  "5|REJEITADO|170105|D|170105|1228,7|1228,7||BLQ1705|12|AB",
              }));
    EXPECT_TRUE(janela.b_processa.Enabled);
}
