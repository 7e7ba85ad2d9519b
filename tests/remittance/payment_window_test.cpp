// The host's payment window: the columns its queries give the writers.
#include "fixture.h"
#include "platform/host/objects/janelas_host.h"
#include "support/legible.h"

#include <QTableWidget>
#include <QTest>

using namespace korvo;
using namespace korvo::test;

namespace {

// Gives each test the window's item query opened as a writer opens it. The tests share one
// pattern: change rows through `conn_`, open payment 1 in `janela_` so its queries meet those
// rows, then read the columns back. Rows are changed before the opening, since the queries are
// read as they were opened.
class JanelaTest : public RemessaTest {
protected:
    // Opens the items of payment 1 with the statement chosen by `exportName`, each of `extras`
    // added at its end as one more line. The reference returned is the window's own Q_Arquivo, not
    // a copy: a second call reopens the same query, so whatever is read through an earlier
    // reference must be read before it.
    db::Query& abreItens(const QString& exportName, const QStringList& extras = {})
    {
        // Must come first: the statement in SQL_Arquivo and the payment's date in Q_Pagamento,
        // both used below, are those of this opening.
        janela_->abrePagamento(1, exportName);
        db::Query& q = janela_->Q_Arquivo;
        q.Close();
        // Starting again from the window's statement drops the conditions that an earlier call
        // added.
        q.setSQL(janela_->SQL_Arquivo);
        for (const QString& l : extras)
            q.Add(l);
        // Parameters are bound once the text is complete, as the lines added may still change the
        // statement.
        q.ParamByName(QStringLiteral("SEQUENCIAL_PAGAMENTO")).setAsFloat(1);
        // The date is the payment's own, so the days of late interest run up to the day of payment
        // and not to the day the test runs.
        q.ParamByName(QStringLiteral("DATA_PAGAMENTO")).setAsDateTime(janela_->Q_Pagamento.FieldByName(QStringLiteral("data_pagamento")).AsDateTime());
        q.Open();
        return q;
    }
};

TEST_F(JanelaTest, ItemsCarryAmountsCountsAndLateInterest)
{
    db::Query& q = abreItens(QStringLiteral("ex_gera_pagamento_eletronico_cnab240"));
    ASSERT_EQ(q.RecordCount(), 3);
    struct Linha { const char* tipo; double item, titulo, fornecedor, bruto, mora; const char* favorecido; };
    // Payment on Monday 13/05/2030: the title due on Friday 10/05 is 3 days late, the one due
    // on Monday 06/05 seven; a transfer has no interest and names the destination company.
    const Linha esperado[] = {
        {"D", 7001, 1000, 100, 150.25, 4.5, "11.222.333/0001-81"},
        {"D", 7002, 2000, 200, 80, 14, "529.982.247-25"},
        {"T", 8001, 0, 2, 1000, 0, "11.444.777/0001-61"},
    };
    // The rows are compared by position, so the order of `esperado` is part of what is checked:
    // the two titles, then the transfer. The interest comes to 1.50 a day for the first title (3 x
    // 1.50 = 4.50) and 2.00 a day for the second (7 x 2.00 = 14.00).
    for (const Linha& e : esperado) {
        SCOPED_TRACE(e.item);
        EXPECT_EQ(q.FieldByName(QStringLiteral("TIPO")).AsString(), QString::fromLatin1(e.tipo));
        EXPECT_EQ(q.FieldByName(QStringLiteral("sequencial_item_pagamento")).AsFloat(), e.item);
        EXPECT_EQ(q.FieldByName(QStringLiteral("sequencial_titulo_pagar")).AsFloat(), e.titulo);
        EXPECT_EQ(q.FieldByName(QStringLiteral("codigo_fornecedor")).AsFloat(), e.fornecedor);
        EXPECT_DOUBLE_EQ(q.FieldByName(QStringLiteral("VALOR_BRUTO")).AsFloat(), e.bruto);
        EXPECT_DOUBLE_EQ(q.FieldByName(QStringLiteral("VALOR_MORA")).AsFloat(), e.mora);
        EXPECT_EQ(q.FieldByName(QStringLiteral("cnpj_favorecido")).AsString(), QString::fromLatin1(e.favorecido));
        EXPECT_EQ(q.FieldByName(QStringLiteral("QTD_PAGAMENTOS")).AsFloat(), 3);
        // The total is that of the gross amounts, 150.25 + 80 + 1000 = 1230.25, without the 18.50
        // of interest, and it is repeated on every row beside the count.
        EXPECT_DOUBLE_EQ(q.FieldByName(QStringLiteral("VALOR_TOTAL")).AsFloat(), 1230.25);
        q.Next();
    }
    // A batch condition appended by a writer filters rows but not the payment's count and total.
    db::Query& lote = abreItens(QStringLiteral("ex_gera_pagamento_eletronico_cnab240"),
                                {QStringLiteral("WHERE V.MODALIDADE_PAGAMENTO = '03' ")});
    // Item 7002 is the one row of modality 03. A count or total taken after the condition would
    // give 1 and 80 here.
    ASSERT_EQ(lote.RecordCount(), 1);
    EXPECT_EQ(lote.FieldByName(QStringLiteral("QTD_PAGAMENTOS")).AsFloat(), 3);
    EXPECT_DOUBLE_EQ(lote.FieldByName(QStringLiteral("VALOR_TOTAL")).AsFloat(), 1230.25);
}

TEST_F(JanelaTest, TitlesComeBeforeTransfersEachInItemOrderAndOnlyTheirRowsCount)
{
    // Numbers that would interleave the two kinds; an item without modality, a transfer without
    // destination account and another payment's item give no row and must not count.
    exec(conn_, QStringLiteral(
        "INSERT INTO korvo_fin.pagamento_eletronico (sequencial_pagamento, codigo_empresa, sequencial_conta_corrente, data_pagamento) VALUES (2, 1, 10, DATE '2030-05-13');"
        "INSERT INTO korvo_fin.item_pagamento_eletronico (sequencial_item_pagamento, sequencial_pagamento, sequencial_titulo_pagar, id_titulo_pagar_modalidade, valor)"
        " VALUES (6999, 1, 2000, 6000, 20), (9002, 1, 1000, 5000, 30), (9001, 1, 1000, NULL, 999), (9003, 2, 1000, 5000, 500);"
        "INSERT INTO korvo_fin.item_pagamento_transferencia (id_item_pagamento_transf, sequencial_pagamento, sequencial_conta_destino, valor, modalidade_pagamento, finalidade_doc)"
        " VALUES (7990, 1, 12, 5, '01', 20), (7000, 1, NULL, 77, '01', 20), (100, 2, 12, 600, '01', 20);"));
    // The same rows are read whole and then with a batch condition; count and total must not
    // differ between the two rounds.
    for (const QStringList& extras : {QStringList{}, QStringList{QStringLiteral("WHERE V.MODALIDADE_PAGAMENTO = '01' ")}}) {
        SCOPED_TRACE(extras.join(QString()).toStdString());
        db::Query& q = abreItens(QStringLiteral("ex_gera_pagamento_eletronico_cnab240"), extras);
        QStringList vistos;
        for (; !q.Eof(); q.Next()) {
            vistos << q.FieldByName(QStringLiteral("tipo")).AsString() + q.FieldByName(QStringLiteral("sequencial_item_pagamento")).AsString();
            EXPECT_EQ(q.FieldByName(QStringLiteral("QTD_PAGAMENTOS")).AsFloat(), 6);
            // 150.25 + 80 + 1000 of the rows already there, plus 20, 30 and 5 of the new ones. The
            // amounts left out (999, 77, 500 and 600) are all different, so a row wrongly counted
            // shows in the sum.
            EXPECT_DOUBLE_EQ(q.FieldByName(QStringLiteral("VALOR_TOTAL")).AsFloat(), 1285.25);
        }
        // By number alone T7990 would stand before D9002, so the kind has to be the first key of
        // the order. The condition on modality 01 takes out D6999 and D7002, which share modality
        // row 6000.
        EXPECT_EQ(vistos, extras.isEmpty() ? QStringList({QStringLiteral("D6999"), QStringLiteral("D7001"), QStringLiteral("D7002"),
                                                          QStringLiteral("D9002"), QStringLiteral("T7990"), QStringLiteral("T8001")})
                                           : QStringList({QStringLiteral("D7001"), QStringLiteral("D9002"), QStringLiteral("T7990"),
                                                          QStringLiteral("T8001")}));
    }
}

TEST_F(JanelaTest, MondayPaymentForgivesTheWeekendBefore)
{
    // Saturday and Sunday before the payment of Monday 13/05: 2 days and 1 day late by the
    // calendar, yet no interest is due. A title due on the Friday, one day earlier, pays for all 3
    // days, weekend included.
    exec(conn_, QStringLiteral("UPDATE korvo_fin.titulo_pagar SET data_vencimento = DATE '2030-05-11' WHERE sequencial_titulo_pagar = 1000;"
                               "UPDATE korvo_fin.titulo_pagar SET data_vencimento = DATE '2030-05-12' WHERE sequencial_titulo_pagar = 2000;"));
    db::Query& q = abreItens(QStringLiteral("ex_gera_pagamento_eletronico_cnab240"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("VALOR_MORA")).AsFloat(), 0);
    q.Next();
    EXPECT_EQ(q.FieldByName(QStringLiteral("VALOR_MORA")).AsFloat(), 0);
}

TEST_F(JanelaTest, EachWriterGetsTheFormsItsLayoutReads)
{
    struct Forma { const char* exportacao; const char* vencimento; const char* cpf; };
    // One title due on 06/05/2030 and one CPF, in the forms of three layouts: Pag-For has the year
    // first and the number in 15 digits, the other two have the day first and the number with its
    // punctuation.
    const Forma formas[] = {
        {"ex_gera_pagamento_eletronico_bradesco", "20300506", "529982247000025"},
        {"ex_gera_pagamento_eletronico_hsbc", "06052030", "529.982.247-25"},
        {"ex_gera_pagamento_eletronico_safra", "06052030", "529.982.247-25"},
    };
    for (const Forma& f : formas) {
        SCOPED_TRACE(f.exportacao);
        db::Query& q = abreItens(QString::fromLatin1(f.exportacao));
        // Moves to item 7002, whose supplier has a CPF; the first row would not show the 9 + 4 + 2
        // form.
        q.Next();
        EXPECT_EQ(q.FieldByName(QStringLiteral("DATA_VENCIMENTO")).AsString(), QString::fromLatin1(f.vencimento));
        EXPECT_EQ(q.FieldByName(QStringLiteral("cpf_fornecedor")).AsString(), QString::fromLatin1(f.cpf));
        // This column keeps the number as it is stored in every layout, Pag-For's too.
        EXPECT_EQ(q.FieldByName(QStringLiteral("cgc_fornecedor")).AsString(), QStringLiteral("529.982.247-25"));
    }
}

// A tax number or postcode as a clerk may have typed it: its digits are its characters "0" to "9"
// alone, wherever they stand; Pag-For's CPF is 9 digits, "0000" and 2, any other number 15 digits.
TEST_F(JanelaTest, TaxNumbersAndPostcodesKeepOnlyTheirDigits)
{
    // The first three are stored as typed, a null pointer as NULL; the last three are what the
    // query must give back. Where the payee has no number of its own the supplier's is used: the
    // first case has a null `favorecido`, and both CPF columns give 529982247000025.
    struct Caso { const char* cgc; const char* favorecido; const char* cep; const char* cpf; const char* cpfFavorecido; const char* cepDigitos; };
    // 529.982.247-25 has 11 digits and becomes 529982247 + 0000 + 25; 11.222.333/0001-81 has 14
    // and only gains a zero in front, 011222333000181. One postcode is written as two adjacent
    // literals because a hexadecimal escape would otherwise take the digits that follow it as its
    // own.
    const Caso casos[] = {
        {"529.982.247-25", nullptr, "06000-000", "529982247000025", "529982247000025", "06000000"},
        {"52998224725", "11.222.333/0001-81", "01.310 100", "529982247000025", "011222333000181", "01310100"},
        {"CPF 529 982 247 25", "123.456.789-09", "CEP01310-1", "529982247000025", "123456789000009", "013101"},
        // Digits of other scripts are not the bank's digits: ten remain, so no CPF.
        {"529.982.247-2\xef\xbc\x95", nullptr, "0131\xd9\xa0" "100", "000005299822472", "000005299822472", "0131100"},
        {nullptr, "", nullptr, "000000000000000", "000000000000000", ""},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.cgc ? k.cgc : "null");
        const char* valores[] = {k.cgc, k.favorecido, k.cep};
        // Supplier 200 and modality row 6000 both belong to item 7002, the second row, hence the
        // Next() after each opening below.
        for (const auto& [sql, valor] : {std::pair{"UPDATE korvo_mat.fornecedor SET cgc = $1 WHERE codigo_fornecedor = 200", valores[0]},
                                         std::pair{"UPDATE korvo_fin.titulo_pagar_modalidade SET cnpj_cpf_favorecido = $1 WHERE id_titulo_pagar_modalidade = 6000", valores[1]},
                                         std::pair{"UPDATE korvo_mat.fornecedor SET cep = $1 WHERE codigo_fornecedor = 200", valores[2]}}) {
            // The value travels as a parameter, so it needs no quoting, and a null pointer arrives
            // as SQL NULL rather than as an empty string.
            PGresult* r = PQexecParams(conn_, sql, 1, nullptr, &valor, nullptr, nullptr, 0);
            ASSERT_EQ(PQresultStatus(r), PGRES_COMMAND_OK) << PQerrorMessage(conn_);
            PQclear(r);
        }
        db::Query& pagfor = abreItens(QStringLiteral("ex_gera_pagamento_eletronico_bradesco"));
        pagfor.Next();
        EXPECT_EQ(pagfor.FieldByName(QStringLiteral("cpf_fornecedor")).AsString(), QString::fromUtf8(k.cpf));
        EXPECT_EQ(pagfor.FieldByName(QStringLiteral("cpf_favorecido")).AsString(), QString::fromUtf8(k.cpfFavorecido));
        EXPECT_EQ(pagfor.FieldByName(QStringLiteral("cep_fornecedor")).AsString(), QString::fromUtf8(k.cepDigitos));
        // This reopens the query that `pagfor` refers to, so the Pag-For columns have to be
        // checked before it.
        db::Query& padrao = abreItens(QStringLiteral("ex_gera_pagamento_eletronico_safra"));
        padrao.Next();
        // The postcode loses its punctuation in this layout as well, while the supplier's tax
        // number below stays as typed and a NULL one reads as empty text.
        EXPECT_EQ(padrao.FieldByName(QStringLiteral("cep_fornecedor")).AsString(), QString::fromUtf8(k.cepDigitos));
        EXPECT_EQ(padrao.FieldByName(QStringLiteral("cgc_fornecedor")).AsString(), QString::fromUtf8(k.cgc ? k.cgc : ""));
    }
}

TEST_F(JanelaTest, PaymentParameterAndBatches)
{
    // The directory given here must come back as the account's remittance directory in
    // Q_Parametro.
    janela_->abrePagamento(1, QStringLiteral("ex_gera_pagamento_eletronico_brasil"), QStringLiteral("/tmp/saida"));
    db::Query& p = janela_->Q_Pagamento;
    EXPECT_EQ(p.FieldByName(QStringLiteral("codigo_banco")).AsInteger(), 1);
    EXPECT_EQ(p.FieldByName(QStringLiteral("LEIAUTE_PAGFOR")).AsString(), QStringLiteral("CNAB 240"));
    EXPECT_EQ(p.FieldByName(QStringLiteral("REMESSA_PIX")).AsInteger(), 0);
    EXPECT_EQ(p.FieldByName(QStringLiteral("razao_social_empresa")).AsString(), QStringLiteral("Indústria Korvo Ltda"));
    db::Query& par = janela_->Q_Parametro;
    EXPECT_EQ(par.FieldByName(QStringLiteral("diretorio_arquivo_remessa")).AsString(), QStringLiteral("/tmp/saida"));
    EXPECT_EQ(par.FieldByName(QStringLiteral("tipo_inscricao_empresa")).AsString(), QStringLiteral("02"));
    // The eight digits of the postcode come in two columns, five and three.
    EXPECT_EQ(par.FieldByName(QStringLiteral("cep")).AsString() + QLatin1Char('|') + par.FieldByName(QStringLiteral("complemento_cep")).AsString(),
              QStringLiteral("01234|567"));
    EXPECT_EQ(par.FieldByName(QStringLiteral("endereco")).AsString(), QStringLiteral("Rua das Flores, 100"));

    // Item 7002 turns into modality 45 with purpose 10, and a new item 7003 gets modality 31 with
    // no purpose.
    exec(conn_, QStringLiteral("UPDATE korvo_fin.titulo_pagar_modalidade SET modalidade_pagamento = '45', finalidade_doc = 10 WHERE id_titulo_pagar_modalidade = 6000;"
                               "INSERT INTO korvo_fin.titulo_pagar_modalidade (id_titulo_pagar_modalidade, sequencial_titulo_pagar, modalidade_pagamento) VALUES (9000, 2000, '31');"
                               "INSERT INTO korvo_fin.item_pagamento_eletronico VALUES (7003, 1, 2000, 9000, 1, NULL);"));
    // Opened again so that the payment's row is read after the change: REMESSA_PIX was 0 above and
    // is 1 now.
    janela_->abrePagamento(1, QStringLiteral("ex_gera_pagamento_eletronico_brasil"));
    EXPECT_EQ(janela_->Q_Pagamento.FieldByName(QStringLiteral("REMESSA_PIX")).AsInteger(), 1);
    db::Query& l = janela_->Q_Lote;
    l.Close();
    l.ParamByName(QStringLiteral("sequencial_pagamento")).setAsFloat(1);
    l.Open();
    QStringList lotes;
    // Each row is one pair of purpose and modality, with its own number and the number of batches
    // in the whole payment. Three pairs exist but two rows come: the pair 31 without purpose is
    // neither listed nor counted in "de 2".
    for (; !l.Eof(); l.Next())
        lotes << QStringLiteral("%1:%2/%3 de %4").arg(l.FieldByName(QStringLiteral("numero_lote")).AsString(),
                                                     l.FieldByName(QStringLiteral("finalidade_doc")).AsString(),
                                                     l.FieldByName(QStringLiteral("modalidade_pagamento")).AsString(),
                                                     l.FieldByName(QStringLiteral("qtde_lotes")).AsString());
    // The pair without a service type is left out; the transfer and the title of "01" share a batch.
    EXPECT_EQ(lotes, (QStringList{QStringLiteral("1:10/45 de 2"), QStringLiteral("2:20/01 de 2")}));
}

TEST_F(JanelaTest, RemittanceNumberSkipsNamesThatEndInNoNumber)
{
    struct C { const char* nomes; int remessa; };
    // The next number is taken from the last two characters of the day's file names: 00 gives 1,
    // 07 gives 8. Names that end in no number are passed over, so ESCOLHIDO leaves the 1 of
    // PG010100 as it was. With no numbered name at all the result is 0, which keeps it apart from
    // the 1 that follows a file numbered 00.
    const C casos[] = {
        {"", 0},
        {"PG010100", 1},
        {"PG010100,PG010107", 8},
        {"PG010100,ESCOLHIDO", 1},
        {"PG0101100", 1},           // the three-digit name reads as "00"
        {"PG01010A,X", 0},
    };
    for (const C& c : casos) {
        SCOPED_TRACE(c.nomes);
        // Clears the names of the case before. Payment 1 stays and adds no number, as the first
        // case shows with its 0.
        exec(conn_, QStringLiteral("DELETE FROM korvo_fin.pagamento_eletronico WHERE sequencial_pagamento > 1"));
        // Goes up with each name, so after the loop it is a free key for the payment of the other
        // date.
        int seq = 100;
        // Skipping empty parts makes the case "" insert no payment at all, instead of one with an
        // empty name.
        for (const QString& n : QString::fromLatin1(c.nomes).split(QLatin1Char(','), Qt::SkipEmptyParts))
            exec(conn_, QStringLiteral("INSERT INTO korvo_fin.pagamento_eletronico (sequencial_pagamento, codigo_empresa, sequencial_conta_corrente, data_pagamento, nome_arquivo)"
                                       " VALUES (%1, 1, 10, TIMESTAMP '2030-05-13 15:00', '%2')").arg(seq++).arg(n));
        // Another date does not count.
        exec(conn_, QStringLiteral("INSERT INTO korvo_fin.pagamento_eletronico (sequencial_pagamento, codigo_empresa, sequencial_conta_corrente, data_pagamento, nome_arquivo)"
                                   " VALUES (%1, 1, 10, DATE '2030-05-14', 'PG010150')").arg(seq));
        db::Query& r = janela_->Q_Remessa;
        r.Close();
        // Nine in the morning against payments stored at 15:00: only the day may be compared. The
        // payment of 14/05, numbered 50, would give 51 if it were let in.
        r.ParamByName(QStringLiteral("data")).setAsDateTime(QDateTime(QDate(2030, 5, 13), QTime(9, 0)));
        r.Open();
        EXPECT_EQ(r.FieldByName(QStringLiteral("remessa")).AsInteger(), c.remessa);
    }
}

} // namespace

namespace {

// The stand-in's window from which a clerk sends a payment: every payment listed whole, the one of
// the writer's bank chosen first.
TEST_F(JanelaTest, PaymentListChoosesTheWritersBankFirst)
{
    host::TF_Escolhe_Pagamento w;
    // The function given tells, by bank number, whether a payment suits the writer; it decides
    // which row is chosen, not which rows are listed.
    w.carrega([](int banco, const QString&) { return banco == 1; });
    w.show();
    // The window has to be on the screen before its text is checked for legibility and its picture
    // is saved.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    ASSERT_GE(w.Grade->rowCount(), 1);
    EXPECT_EQ(w.pagamento(), std::optional<double>(1));
    EXPECT_EQ(w.Grade->item(0, 2)->text(), QStringLiteral("001 - Banco do Brasil"));
    EXPECT_EQ(w.Grade->item(0, 4)->text(), QStringLiteral("A enviar"));
    test::expectLegible(w);
    EXPECT_TRUE(w.grab().save(QDir(test::artifactDir(QStringLiteral("screenshots"))).filePath(QStringLiteral("host_pagamentos.png"))));

    // With no payment of the bank asked for, the choice falls on the first row and is not left
    // empty.
    host::TF_Escolhe_Pagamento nenhum;
    nenhum.carrega([](int banco, const QString&) { return banco == 999; });
    EXPECT_EQ(nenhum.pagamento(), std::optional<double>(1)) << "without one of its bank, the first";
}

// Needs no database: the rows are put by hand into the window's own table, and the window that
// shows them is built from it afterwards.
TEST(ReturnResult, ShowsEveryRowWithAmountsInTheWorkstationsFormat)
{
    host::TF_Processar_Retorno janela;
    janela.Label8.Caption = QStringLiteral("Confirmação de Pagamentos");
    host::TabelaRetorno& t = janela.Q_Retorno;
    t.Open();
    // The title and the grid are checked for exactly twelve rows, so the table must hold nothing
    // else when the loop starts.
    t.Delete();
    for (int i = 1; i <= 12; ++i) {
        t.Insert();
        t.FieldByName(QStringLiteral("ID")).setAsInteger(i);
        // Every third row, 3, 6, 9 and 12, is a rejected one, so both situations appear in the
        // grid.
        t.FieldByName(QStringLiteral("SITUACAO")).setAsString(i % 3 ? QStringLiteral("OK") : QStringLiteral("REJEITADO"));
        t.FieldByName(QStringLiteral("FORNECEDOR")).setAsString(QStringLiteral("Fornecedor %1").arg(i));
        // Amounts go in as whole cents: 152040 is 1.520,40 in the first row, and 152040 x 12 =
        // 1824480 is 18.244,80 in the last, which shows the thousands separator with one and with
        // two digits before it.
        t.FieldByName(QStringLiteral("VALOR_PAGAMENTO")).setCentavos(152040 * i);
        t.FieldByName(QStringLiteral("DATA_PAGAMENTO")).setAsDate(QDate(2024, 3, 15));
        t.Post();
    }
    // Built last, since its title takes the caption and the number of rows already in `janela`.
    host::TF_Mostra_Retorno w(janela, QStringLiteral("RET150324.RET"));
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_EQ(w.Titulo->text(), QStringLiteral("Confirmação de Pagamentos — RET150324.RET (12 linhas)"));
    ASSERT_EQ(w.Grade->rowCount(), 12);
    // The grid's columns follow the order of the table's fields, so a field's index is also its
    // column.
    const int valor = t.FieldIndex(QStringLiteral("VALOR_PAGAMENTO")), data = t.FieldIndex(QStringLiteral("DATA_PAGAMENTO"));
    EXPECT_EQ(w.Grade->item(0, valor)->text(), QStringLiteral("1.520,40"));
    EXPECT_EQ(w.Grade->item(11, valor)->text(), QStringLiteral("18.244,80"));
    EXPECT_EQ(w.Grade->item(0, data)->text(), QStringLiteral("15/03/2024"));
    test::expectGridLegible(*w.Grade);
    EXPECT_TRUE(w.grab().save(QDir(test::artifactDir(QStringLiteral("screenshots"))).filePath(QStringLiteral("host_retorno.png"))));
}

} // namespace
