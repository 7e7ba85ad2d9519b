// Unibanco's answer in its own layout: records of kind 1 and the sub-kinds of kind 2, read to the
// end of the file, and the Unibanco demo file read back.
#include "own_fixture.h"
#include "remittance/unibanco.h"
#include "returns/unibanco_returns.h"

using namespace korvo;
using namespace korvo::test::ret;

namespace {

// Values of one detail record, which tipo1 and tipo2 set into columns. The defaults describe an
// item that comes back processed and paid, so a test changes only the field it is about.
struct Uni {
    QString ref;
    QString processar = QStringLiteral("52");      // 376-377
    // Packed two characters to a code, in order and without separators: "  CD" leaves the first
    // code blank and makes the second CD.
    QString ocorrencias;                          // the five codes at the sub-kind's positions
    // Day, month and year in two digits each, except in sub-kind 6, which has the year first.
    // There this default still reads as a date, 24 March of year 11, so the DARF case can use it
    // unchanged.
    QString pagamento = QStringLiteral("110324");
    QString vencimento = QStringLiteral("100324");
    // In cents, so 12345 comes back as 123,45. Only tipo1 writes it: a kind 2 record has the
    // single amount at 66, and its rows show that amount both as document value and as payment.
    qlonglong documento = 12345;
    qlonglong pago = 12000;
    QString guia = QStringLiteral("1");           // 334 of a tax payment
};

Uni un(const QString& ref, const QString& ocorrencias = QString(), const QString& processar = QStringLiteral("52"))
{
    Uni u;
    u.ref = ref;
    u.ocorrencias = ocorrencias;
    u.processar = processar;
    return u;
}

// Kind 1, a boleto of the bank.
QString tipo1(const Uni& u)
{
    // Positions count from 1 as in the bank's layout; alf fills its field with blanks and num with
    // zeros. The paid amount takes 488 to 500, the very end of the record. The codes in
    // u.ocorrencias are not written here, so a kind 1 answer is told by 376 alone.
    return Linha(500)
        .em(1, QStringLiteral("1")).alf(165, 30, QStringLiteral("GRAFICA HORIZONTE LTDA")).em(195, QStringLiteral("0311"))
        .em(199, QStringLiteral("012345")).em(205, QStringLiteral("3")).em(215, QStringLiteral("409")).alf(273, 10, u.ref)
        .em(376, u.processar).em(378, u.pagamento).em(399, u.vencimento).num(405, 13, u.documento).num(488, 13, u.pago);
}

// Kind 2 with its sub-kind at 65 and the amount at 66; the rest where the sub-kind keeps it.
QString tipo2(char sub, const Uni& u)
{
    Linha l(500);
    // Kind, sub-kind, amount and the processing code stand at the same columns in each sub-kind;
    // the branches below fill in what moves. A sub-kind that is not 6 or 9, even '5' or 'X', gets
    // the common layout, which lets the tests write records the reader must skip or refuse.
    l.em(1, QStringLiteral("2")).em(65, QString(QLatin1Char(sub))).num(66, 13, u.pago).em(376, u.processar);
    // Puts the k-th pair of u.ocorrencias at the k-th position given. Past the end of the text mid
    // gives an empty string, which the padding turns into two blanks: "AB" writes AB at the first
    // position and blanks at the other four.
    auto codigos = [&](std::initializer_list<int> pos) {
        int k = 0;
        for (int p : pos) {
            l.em(p, u.ocorrencias.mid(2 * k, 2).leftJustified(2, QLatin1Char(' ')));
            ++k;
        }
    };
    // A tax payment has no payee account. Columns 2 to 12 hold a branch and account that the rows
    // list under bank 409, and the reference is 11 wide at 357 instead of 15 wide at 79.
    if (sub == '6') {
        l.em(2, QStringLiteral("0311")).em(6, QStringLiteral("012345")).em(12, QStringLiteral("3"))
            .alf(13, 30, QStringLiteral("RECEITA FEDERAL DO BRASIL")).em(334, u.guia).em(351, u.pagamento).alf(357, 11, u.ref);
        // The five codes are not contiguous: three pairs from 384 to 389, then two from 400 to
        // 403.
        codigos({384, 386, 388, 400, 402});
    } else {
        l.em(44, QStringLiteral("0237")).alf(106, 30, QStringLiteral("JOSE DA SILVA")).em(253, u.vencimento);
        // Sub-kind 9 carries no branch or account, so its row must leave those columns empty and
        // build the total field from bank and name alone, "237/JOSE DA SILVA". Its date, reference
        // and codes also stand elsewhere.
        if (sub == '9') {
            l.em(100, u.pagamento).alf(231, 15, u.ref);
            codigos({378, 380, 383, 385, 387});
        } else {
            // The account's own digits at 52 to 61 are apart from the two check digits: 324 is
            // that of the branch and 325 that of the account, giving 3381-2 and 12345-6.
            l.em(48, QStringLiteral("3381")).em(52, QStringLiteral("0000012345")).alf(79, 15, u.ref).em(324, QStringLiteral("2"))
                .em(325, QStringLiteral("6")).em(351, u.pagamento);
            codigos({384, 386, 388, 400, 402});
        }
    }
    return l;
}

// The header names the bank at 67-84; header and trailer may be shorter than the details.
QString cabecalho(int tamanho = 500)
{
    // The reader takes the bank from 67 to 69 and refuses a file whose header has another number
    // there, so 409 must start exactly at 67.
    return Linha(tamanho).em(1, QStringLiteral("02RETORNO")).em(10, QStringLiteral("08CONTAS A PAGAR")).em(67, QStringLiteral("409UNIBANCO"));
}
QString trailer(int tamanho = 500) { return Linha(tamanho).em(1, QStringLiteral("9")); }

class Unibanco : public LeitorProprio {};

} // namespace

TEST_F(Unibanco, EveryKindAndSubKind)
{
    // An occurrence code together with a zero payment date: row 10 keeps AB in IR1 but gets no
    // situation, while record 4, with the same code and a date, is REJEITADO.
    Uni semData = un(QStringLiteral("1102"), QStringLiteral("AB"));
    semData.pagamento = QStringLiteral("000000");
    Uni gps = un(QStringLiteral("1114"));
    gps.guia = QStringLiteral("2");
    // Read as 15/03/2024. A tax record has no due date of its own, and the row shows this date in
    // both date columns.
    gps.pagamento = QStringLiteral("240315");      // year first
    Uni semGuia = un(QStringLiteral("1115"));
    // With neither a guide kind nor a date, the row still appears, but its total field, situation
    // and both dates stay empty.
    semGuia.guia = QStringLiteral(" ");
    semGuia.pagamento = QStringLiteral("000000");
    Uni vencimentoRuim = un(QStringLiteral("1116"));
    // 31 February is made of digits but is no date. In the due date this only leaves the column
    // empty and the row stays OK; the same text as a payment date stops the whole reading.
    vencimentoRuim.vencimento = QStringLiteral("310224");
    // Kind 1 with 18 at 376 gives PROCESSAR 0 and the text "sem ocorrência no retorno", and its
    // payment date is dropped although the record has one. The zero due date must come back empty
    // and not as an error.
    Uni pendente = un(QStringLiteral("1104"), QString(), QStringLiteral("18"));
    pendente.vencimento = QStringLiteral("000000");

    // These three values are planted so that the checks after the reading can tell what the reader
    // touches: the caption and the flag must survive, and the disabled button must come back
    // enabled.
    janela.Label8.Caption = QStringLiteral("legenda anterior");
    janela.ConfirmacaoAgendamento = 1;
    janela.b_processa.Enabled = false;
    le(returns::processar_retorno_unibanco, QStringLiteral("unibanco.ret"),
       {cabecalho(),
        tipo1(un(QStringLiteral("0000001101"), QString(), QStringLiteral("17"))),
        tipo1(pendente),                                                  // not processed, and no code says why
        tipo1(un(QStringLiteral("1111"), QString(), QStringLiteral("22"))),
        tipo2('0', un(QStringLiteral("1112"), QStringLiteral("AB"))),     // refused whatever 376 holds
        tipo2('5', un(QStringLiteral("1101"))),                           // no such sub-kind: counted, no row
        tipo2('1', un(QStringLiteral("1103"))),                           // already confirmed
        tipo2('9', un(QStringLiteral("1113"), QStringLiteral("  CD"))),   // IR1 empty: paid
        tipo2('6', gps),
        tipo2('6', semGuia),
        tipo2('8', semData),
        tipo2('7', vencimentoRuim),
        tipo2('2', un(QStringLiteral("1117"), QString(), QStringLiteral("53"))),
        tipo2('4', un(QStringLiteral("1118"))),
        tipo2('3', un(QStringLiteral("1106"))),                           // its payment never sent
        trailer()});

    // ID is the record's place after the header and not a count of rows. Records 5, 6 and 14 give
    // no row, so the numbers jump from 4 to 7 and end at 13. Item numbers keep the zeros of the
    // file, but 0000001101 still finds title 601; bank and account lose theirs, 0237 becoming 237.
    EXPECT_EQ(linhas({"ID", "SITUACAO", "NUMERO_PAGAMENTO", "NUMERO_TITULO", "ID_TITULO_PAGAR_MODALIDADE", "FORNECEDOR",
                      "BANCO", "AGENCIA", "DIGITO_AGENCIA", "CONTA_CORRENTE", "DIGITO_CONTA_CORRENTE", "CAMPO_TOTAL",
                      "VALOR_DOCUMENTO", "VALOR_PAGAMENTO", "PROCESSAR", "DATA_VENCIMENTO", "DATA_PAGAMENTO",
                      "IR1", "IR2", "IR3", "IR4", "IR5", "TIPO", "TIPO_DOCUMENTO", "FORMA_PAGAMENTO", "CODIGO_BANCO", "AGENDAMENTO"}),
              QStringList({
                  "1|OK|0000001101|601|9101|GRAFICA HORIZONTE LTDA|409|0311||12345|3|409/0311/12345-3/GRAFICA HORIZONTE LTDA|123,45|120|1|10/03/2024|11/03/2024||||||D|0||409|0",
                  "2|sem ocorrência no retorno|1104|604|9104|GRAFICA HORIZONTE LTDA|409|0311||12345|3|409/0311/12345-3/GRAFICA HORIZONTE LTDA|123,45|120|0||||||||D|0||409|",
                  "3|OK|1111|611|9111|GRAFICA HORIZONTE LTDA|409|0311||12345|3|409/0311/12345-3/GRAFICA HORIZONTE LTDA|123,45|120|1|10/03/2024|11/03/2024||||||D|0||409|0",
                  "4|REJEITADO|1112|612|9112|JOSE DA SILVA|237|3381|2|12345|6|237/3381-2/12345-6|120|120|1|10/03/2024||AB|||||D|0||409|0",
                  "7|OK|1113|613|9113|JOSE DA SILVA|237|||||237/JOSE DA SILVA|120|120|1|10/03/2024|11/03/2024||CD||||D|0||409|0",
                  "8|OK|1114|614|9114|RECEITA FEDERAL DO BRASIL|409|0311||12345|3|409/GPS/RECEITA FEDERAL DO BRASIL|120|120|1|15/03/2024|15/03/2024||||||D|0||409|0",
                  "9||1115|615|9115|RECEITA FEDERAL DO BRASIL|409|0311||12345|3||120|120|1||||||||D|0||409|",
                  "10||1102|602|9102|JOSE DA SILVA|237|3381|2|12345|6|237/3381-2/12345-6|120|120|1|10/03/2024||AB|||||D|0||409|",
                  "11|OK|1116|616|9116|JOSE DA SILVA|237|3381|2|12345|6|237/3381-2/12345-6|120|120|1||11/03/2024||||||D|0||409|0",
                  "12||1117|617|9117|JOSE DA SILVA|237|3381|2|12345|6|237/3381-2/12345-6|120|120|0|10/03/2024|||||||D|0||409|",
                  "13|OK|1118|618|9118|JOSE DA SILVA|237|3381|2|12345|6|237/3381-2/12345-6|120|120|1|10/03/2024|11/03/2024||||||D|0||409|0",
              }));
    // The caption and the flag are the host's; the file is always ready to process.
    EXPECT_EQ(janela.Label8.Caption, QStringLiteral("legenda anterior"));
    EXPECT_EQ(janela.ConfirmacaoAgendamento, 1);
    EXPECT_TRUE(janela.b_processa.Enabled);
    // The reader leaves the cursor on the first row and not where its last insertion ended.
    EXPECT_EQ(janela.Q_Retorno.RecNo(), 1);
    EXPECT_TRUE(dlg.shown.empty());

    // A tax payment by DARF.
    le(returns::processar_retorno_unibanco, QStringLiteral("unibanco_darf.ret"), {cabecalho(), tipo2('6', un(QStringLiteral("1101"))), trailer()});
    // Guide kind 1 names DARF in the total field, where kind 2 in the main file gave GPS.
    EXPECT_EQ(linhas({"CAMPO_TOTAL"}), QStringList{QStringLiteral("409/DARF/RECEITA FEDERAL DO BRASIL")});
}

TEST_F(Unibanco, ADamagedFileIsRefusedWhole)
{
    // The undamaged file given to the helper has a record of each kind between header and trailer,
    // so both layouts take part.
    confereRecusas(returns::processar_retorno_unibanco, janela, QStringLiteral("unibanco_danificado.ret"),
                   {cabecalho(), tipo2('0', un(QStringLiteral("1101"))), tipo1(un(QStringLiteral("1104"), QString(), QStringLiteral("17"))),
                    trailer()},
                   1, 170);
}

// Damage that leaves every record its length: what is no digit where the layout has digits, an
// item answered twice, another bank's header, a header or trailer inside the file, no header.
TEST_F(Unibanco, DamageThatKeepsTheLengthIsRefusedWhole)
{
    auto arquivo = [](std::initializer_list<QString> detalhes) {
        QStringList r{cabecalho()};
        for (const QString& d : detalhes)
            r << d;
        // The stream operator returns a reference to the local list, but a lambda's deduced return
        // type drops the reference, so the caller gets a copy and nothing dangles.
        return r << trailer();
    };
    // Overwrites text inside a finished record. The length stays 500 as long as the new text fits
    // within it, so the refusal comes from the content and not from a length check.
    auto troca = [](const QString& registro, int pos, const QString& texto) { return QString(Linha(registro).em(pos, texto)); };
    // Two different items, so that a file with both is refused only for the damage under test and
    // not for a repeated item.
    const QString ok = tipo2('0', un(QStringLiteral("1101")));
    const QString outro = tipo2('0', un(QStringLiteral("1104")));
    Uni vencimento = un(QStringLiteral("1104"));
    // The minus keeps the field at six characters. Unlike 310224, which is all digits and only
    // empties the due date, this text is refused.
    vencimento.vencimento = QStringLiteral("10-324");
    // Position 1 is 0 as in a Unibanco header, so the record passes as a header and only the bank
    // field tells them apart: with 0 at 68, columns 67 to 69 read ' 0 '.
    const QString pagfor = Linha(500).em(1, QStringLiteral("0")).em(68, QStringLiteral("0")).em(106, QStringLiteral("2"));
    confereRecusados(returns::processar_retorno_unibanco, janela, QStringLiteral("unibanco_dano"), {
        {"a letter in a reference", arquivo({tipo2('3', un(QStringLiteral("ABC")))}),
         "na linha 2, posições 79 a 93, 'ABC            ' não é um valor inteiro válido"},
        {"a letter in an amount", arquivo({ok, troca(outro, 71, QStringLiteral("X"))}),
         "na linha 3, posições 66 a 78, '00000X0012000' não é um valor numérico válido"},
        {"a blank amount", arquivo({troca(ok, 66, QString(13, QLatin1Char(' ')))}),
         "na linha 2, posições 66 a 78, '             ' não é um valor numérico válido"},
        {"a letter in a boleto's account", arquivo({troca(tipo1(un(QStringLiteral("1101"))), 200, QStringLiteral("O"))}),
         "na linha 2, posições 199 a 204, '0O2345' não é um valor numérico válido"},
        {"a minus in a due date", arquivo({tipo2('0', vencimento)}), "na linha 2, posições 253 a 258, '10-324' não é uma data válida"},
        {"a NUL in a reference", arquivo({troca(ok, 80, QString(QChar(0)))}),
         "a linha 2 tem um caractere de controle (código 0) na posição 80, na chave do item (posições 79 a 93)"},
        {"a TAB over the first digit of a reference", arquivo({troca(ok, 79, QStringLiteral("\t"))}),
         "a linha 2 tem um caractere de controle (código 9) na posição 79, na chave do item (posições 79 a 93)"},
        {"a sub-kind that is no digit", arquivo({tipo2('X', un(QStringLiteral("1101")))}),
         "na linha 2, posição 65, 'X' não é um valor numérico válido"},
        {"an item answered twice", arquivo({tipo1(un(QStringLiteral("0000001101"))), outro, ok}),
         "as linhas 2 e 4 respondem pelo mesmo item (o item de pagamento 1101)"},
        {"Bradesco's header", {pagfor, ok, trailer()},
         "O arquivo de retorno não é do Unibanco: o seu cabeçalho traz o banco ' 0 ' (posições 67 a 69 da linha 1), e este leitor lê "
         "os arquivos do banco 409"},
        {"a header inside the file", {cabecalho(), ok, cabecalho(), outro, trailer()},
         "a linha 3 é um segundo registro de cabeçalho (header)"},
        {"two answers joined", {cabecalho(), ok, trailer(), cabecalho(), outro, trailer()},
         "a linha 3 é um registro final (trailer) do arquivo, e há registros depois dela"},
        {"no header", {ok, outro, trailer()}, "o arquivo não começa pelo registro de cabeçalho (header): a linha 1 tem '2' na posição 1"},
        {"nothing", {}, "O arquivo de retorno está vazio"},
    });
}

// What does not convert stops the reading with the line and the positions, and the rows read
// before it are dropped.
TEST_F(Unibanco, WhatDoesNotConvertStopsTheReading)
{
    Uni data = un(QStringLiteral("1104"));
    data.pagamento = QStringLiteral("310224");
    // Enabled beforehand, so that finding it disabled after the error shows the reader did it.
    janela.b_processa.Enabled = true;
    janela.Edit2.Text = gravaArquivo(QStringLiteral("unibanco_erro.ret"), {cabecalho(), tipo2('0', un(QStringLiteral("1101"))), tipo2('0', data), trailer()});
    host::TF_Processar_Retorno* p = &janela;
    try {
        returns::processar_retorno_unibanco(p);
        // Reached only when no error came; without it a reader that accepted the bad date would
        // pass the test.
        ADD_FAILURE() << "read";
    } catch (const ConvertError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("O arquivo de retorno está danificado: na linha 3, posições 351 a 356, '310224' não é uma "
                                              "data válida. Nenhum registro foi lido.\n") + janela.Edit2.Text);
    }
    EXPECT_FALSE(janela.b_processa.Enabled);
    EXPECT_TRUE(janela.Q_Retorno.IsEmpty());
}

// A real-looking answer, its header and trailer as long as the remittance's, blanks stripped,
// blank lines and a DOS end-of-file byte after the trailer, is read whole.
TEST_F(Unibanco, AnUntidyAnswerIsReadWhole)
{
    // Without its trailing blanks the 1101 record ends at 377, before its first code position at
    // 384, so the reader must take columns beyond the end as blank. Header and trailer of 320 are
    // also shorter than the details of 500.
    janela.Edit2.Text = gravaBytes(QStringLiteral("unibanco_desarrumado.ret"),
                                   desarrumado({cabecalho(320), tipo2('0', un(QStringLiteral("1101"))),
                                                tipo1(un(QStringLiteral("1104"), QString(), QStringLiteral("17"))),
                                                tipo2('9', un(QStringLiteral("1105"), QStringLiteral("AB"))), trailer(320)}));
    host::TF_Processar_Retorno* p = &janela;
    returns::processar_retorno_unibanco(p);
    // Being read is not enough: AB at 378 of the sub-kind 9 record must still be found and turn
    // item 1105 into a refusal.
    EXPECT_EQ(linhas({"ID", "SITUACAO", "NUMERO_PAGAMENTO"}), QStringList({"1|OK|1101", "2|OK|1104", "3|REJEITADO|1105"}));
    EXPECT_TRUE(janela.b_processa.Enabled);
}

// The Unibanco writer's demo file, answered by the bank in its return layout: every item comes
// back by the reference the writer gave it.
TEST_F(Unibanco, DemoFileReadBack)
{
    const QStringList remessa = escreve(remittance::gera_pagamento_eletronico_unibanco, 1702,
                                        QStringLiteral("ex_gera_pagamento_eletronico_unibanco"));
    // Header, nine items and trailer. This has to stop the test, since the loop below indexes the
    // nine answers by line and a longer file would run past the array.
    ASSERT_EQ(remessa.size(), 11);

    // The modalities 01 to 07, 30 and 31 in the order written; the bank's sub-kind for each.
    struct Resposta {
        char tipo;          // the sub-kind of kind 2 (the bank's boleto is of kind 1)
        char guia;          // 334 of a tax payment
        const char* ocorrencia;
    };
    // Matched to the remittance by position alone: line i takes entry i - 1. The eighth entry is
    // blank because that item is the bank's boleto, which is answered by kind 1 and never looks at
    // these fields.
    const Resposta respostas[] = {
        {'1', ' ', ""}, {'2', ' ', "AB"}, {'3', ' ', ""}, {'4', ' ', ""}, {'6', '1', ""},
        {'6', '1', ""}, {'6', '2', "CD"}, {' ', ' ', ""}, {'9', ' ', ""},
    };
    const QDate pago(2030, 4, 2);
    QStringList resposta{cabecalho()};
    for (int i = 1; i + 1 < remessa.size(); ++i) {
        const Linha rem(remessa[i]);
        const Resposta& r = respostas[i - 1];
        if (rem.de(1, 1) == QLatin1String("1")) {
            // The bank's boleto: its reference of 25 digits, of which the answer keeps the last 10.
            Uni u = un(rem.de(44, 25).right(10), QString(), QStringLiteral("17"));
            // A boleto has its face value at 90 and the amount to pay at 142; both are carried
            // over in cents, so the answer can show each in its own column.
            u.documento = rem.de(90, 13).toLongLong();
            u.pago = rem.de(142, 13).toLongLong();
            u.pagamento = ddmmaa(pago);
            resposta << tipo1(u);
            continue;
        }
        const char sub = r.tipo;
        // The remittance keeps the reference of a tax payment elsewhere, 11 wide at 248 instead of
        // 15 wide at 68. The widths equal those of the answer, so the zeros come back unchanged:
        // 00000170205 against 000000000170201.
        Uni u = un(sub == '6' ? rem.de(248, 11) : rem.de(68, 15), QString::fromLatin1(r.ocorrencia));
        u.pago = rem.de(55, 13).toLongLong();
        // 2 April 2030 has to be written as 300402 for a tax payment and as 020430 for the others;
        // both must read back as 02/04/2030.
        u.pagamento = sub == '6' ? aammdd(pago) : ddmmaa(pago);
        u.guia = QString(QLatin1Char(r.guia));
        resposta << tipo2(sub, u);
    }
    resposta << trailer();

    le(returns::processar_retorno_unibanco, QStringLiteral("unibanco_demo.ret"), resposta);
    // The two items answered with a code show no payment date although their records carry one: a
    // refusal empties it.
    EXPECT_EQ(linhas({"ID", "SITUACAO", "NUMERO_PAGAMENTO", "NUMERO_TITULO", "ID_TITULO_PAGAR_MODALIDADE",
                      "VALOR_DOCUMENTO", "VALOR_PAGAMENTO", "DATA_PAGAMENTO"}),
              QStringList({
                  "1|OK|000000000170201|170201|170201|100|100|02/04/2030",
                  "2|REJEITADO|000000000170202|170202|170202|610|610|",
                  "3|OK|000000000170203|170203|170203|2890|2890|02/04/2030",
                  "4|OK|000000000170204|170204|170204|95,5|95,5|02/04/2030",
                  "5|OK|00000170205|170205|170205|450|450|02/04/2030",
                  "6|OK|00000170206|170206|170206|15000|15000|02/04/2030",
                  "7|REJEITADO|00000170207|170207|170207|987,65|987,65|",
                  "8|OK|0000170208|170208|170208|720|720|02/04/2030",
                  "9|OK|000000000170209|170209|170209|1330|1330|02/04/2030",
              }));
    EXPECT_TRUE(janela.b_processa.Enabled);
}
