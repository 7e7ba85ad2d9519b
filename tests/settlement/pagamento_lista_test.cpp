// The open-title list of the payment window: its start-up, which titles it offers, its fragments,
// computed columns and totals, the search criteria, the titles added by key or reference, the
// settlement type and the marks.
#include "pagamento_falsos.h"
#include "pagamento_fixture.h"
#include "settlement/servicos/abertura_titulo.h"

#include <set>

namespace korvo::test::pagamento {
namespace {

using settlement::PagamentoTitulo;

// Opens the window twice with utiliza_empresa_local_cc at 0 and then 1. The setting drives three
// things together: whether the local field shows, the height of its panel (38 or 15) and the
// company filter. At 0 the filter starts at 0, which takes in every company; at 1 it starts on
// company 1. The checks after those hold for both settings.
TEST_F(Janela, StartUpOnTheCurrentCompany)
{
    struct Caso {
        int utilizaLocal;
        bool localVisivel;
        int altura;
        qint64 empresaFiltro;
    };
    for (const Caso c : {Caso{0, true, 38, 0}, Caso{1, false, 15, 1}}) {
        SCOPED_TRACE(c.utilizaLocal);
        sql(QStringLiteral("UPDATE korvo_fin.parametros SET utiliza_empresa_local_cc = %1 WHERE codigo_empresa = 1").arg(c.utilizaLocal));
        // The window is opened again after each update, so that its start-up runs with the setting
        // just written; the one from the previous round would still hold the old value.
        novaJanela();
        EXPECT_EQ(p->estado.V_UtilizaEmpresaLocalConformeContaCorrente, c.utilizaLocal);
        EXPECT_EQ(p->tela.localVisivel, c.localVisivel);
        EXPECT_EQ(p->tela.alturaPainelLocal, c.altura);
        EXPECT_EQ(p->codigoLocal(), 1);
        EXPECT_EQ(p->codigoEmpresaFiltro(), c.empresaFiltro);
        EXPECT_EQ(p->estado.empresa, 1);
        EXPECT_EQ(p->estado.permite_cancelar, 1);
        EXPECT_EQ(p->tela.criterio, settlement::Chave);
        EXPECT_EQ(p->tela.captionNacional, QStringLiteral("Valor Total (R$) "));
        EXPECT_EQ(p->tela.captionEstrangeira1, QStringLiteral("Valor Total (US$) "));
        EXPECT_TRUE(p->tela.totalEstrangeiraVisivel);
    }
    // No WHERE here: every company's row goes back to NULL. The window of the second round stays
    // in p, and the last check reads the company name from it.
    sql(QStringLiteral("UPDATE korvo_fin.parametros SET utiliza_empresa_local_cc = NULL"));
    EXPECT_EQ(p->Q_Empresa.FieldByName(QStringLiteral("RAZAO_SOCIAL")).AsString(), QStringLiteral("( 01) Korvo"));
}

// Start-up has to cope when no employee row matches the database user and no foreign currency is
// configured: the right to cancel falls to 0 and the foreign total is hidden, with the totals
// panel at height 25.
TEST_F(Janela, StartUpWithoutUserRowNorForeignCurrency)
{
    // Every employee is renamed, so none can match the current user. The row with key 77 stands
    // for a currency left by earlier use; the last check wants it gone once the window has been
    // shown.
    sql(QStringLiteral("UPDATE korvo_rh.funcionario SET username = 'OUTRO'; UPDATE korvo.config_korvo SET moeda_estrangeira1 = NULL;"
                       "INSERT INTO korvo_fin.temp_moeda_liquidacao (chave, moeda) VALUES (77, 1)"));
    novaJanela();
    // The tables are restored before the checks, so what is checked next is what the window kept
    // from its start-up, not a fresh reading of the configuration.
    sql(QStringLiteral("UPDATE korvo_rh.funcionario SET username = upper(current_user); UPDATE korvo.config_korvo SET moeda_estrangeira1 = 2"));
    EXPECT_EQ(p->estado.permite_cancelar, 0);
    EXPECT_FALSE(p->tela.totalEstrangeiraVisivel);
    EXPECT_EQ(p->tela.alturaTotais, 25);
    EXPECT_EQ(v(QStringLiteral("SELECT count(*) FROM korvo_fin.temp_moeda_liquidacao")), QStringLiteral("0")) << "emptied at show";
}

// Which titles the list offers, one table of titles under the same filters: company 0 (every one),
// local company 1, every currency, the base date.
TEST_F(Janela, ListConditionsAsOneTableOfTitles)
{
    // Company 3 is there for the case of a company the user has no permission for. Payments 901
    // and 902 are of type E and 903 of type C; the cases below attach titles to them, and 902
    // serves as the later payment of the two.
    sql(QStringLiteral("INSERT INTO korvo_fis.empresa (codigo_empresa, razao_social) VALUES (3, 'Alheia') ON CONFLICT DO NOTHING;"
                       "INSERT INTO korvo_fin.pagamento_eletronico (sequencial_pagamento, codigo_empresa, tipo) VALUES"
                       " (901, 1, 'E'), (902, 1, 'E'), (903, 1, 'C')"));
    struct Caso {
        const char* que;
        Titulo t;
        QString item;        // its electronic-payment items, "payment:answer" separated by ","
        bool listado;
    };
    // Each case changes only what it names in the fixture's default title, which is itself listed
    // (the first case). The wallet cases come in pairs: an item without an answer hides the title
    // when valor_carteira is 0, but not when an amount remains there. With several payments the
    // latest decides: "901:O,902:R" is listed because the last answer is a rejection, "901:R,902:"
    // is not because the newer item is still unanswered. An item of the type C payment 903 does
    // not hide the title at all.
    const Caso casos[] = {
        {"aprovado e aberto", {}, {}, true},
        {"aprovação pendente", {.situacao = QStringLiteral("N")}, {}, false},
        {"visado, não aprovado", {.situacao = QStringLiteral("V")}, {}, false},
        {"liquidado", {.extra = QStringLiteral("data_baixa = DATE '2026-12-10'")}, {}, false},
        {"da filial, empresa permitida", {.empresa = 2}, {}, true},
        {"de empresa não permitida", {.empresa = 3}, {}, false},
        {"de outro local", {.local = 2}, {}, false},
        {"espécie não concedida", {.especie = 3}, {}, false},
        {"em dólar", {.indice = 2}, {}, true},
        {"item sem retorno, nada em carteira", {.extra = QStringLiteral("valor_carteira = 0")}, QStringLiteral("901:"), false},
        {"item sem retorno, saldo em carteira", {}, QStringLiteral("901:"), true},
        {"item confirmado, nada em carteira", {.extra = QStringLiteral("valor_carteira = 0")}, QStringLiteral("901:O"), false},
        {"rejeitado no último pagamento", {.extra = QStringLiteral("valor_carteira = 0")}, QStringLiteral("901:O,902:R"), true},
        {"rejeitado num pagamento anterior", {.extra = QStringLiteral("valor_carteira = 0")}, QStringLiteral("901:R,902:"), false},
        {"só numa liberação", {.extra = QStringLiteral("valor_carteira = 0")}, QStringLiteral("903:"), true},
    };
    std::vector<qint64> chaves;
    for (const Caso& c : casos) {
        const qint64 id = titulo(c.t);
        // SkipEmptyParts makes an empty item string give no rows at all. "901:O,902:R" gives two:
        // payment 901 answered O and payment 902 answered R.
        for (const QString& item : c.item.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const QStringList partes = item.split(QLatin1Char(':'));
            // The split at the colon keeps empty parts, so "901:" yields "901" and an empty
            // answer, which NULLIF stores as NULL, the state of an item the bank has not answered.
            sql(QStringLiteral("INSERT INTO korvo_fin.item_pagamento_eletronico (sequencial_pagamento, sequencial_titulo_pagar, retorno)"
                               " VALUES (%1, %2, NULLIF('%3', ''))").arg(partes[0]).arg(id).arg(partes[1]));
        }
        chaves.push_back(id);
    }
    // One load serves all the cases, so each title is also judged in the presence of the others.
    // The loop below pairs chaves[i] with casos[i], which holds because the keys were collected in
    // the order of the table.
    listaPeriodo();
    const QList<qint64> l = listados();
    for (size_t i = 0; i < std::size(casos); ++i)
        EXPECT_EQ(l.contains(chaves[i]), casos[i].listado) << casos[i].que;
    EXPECT_TRUE(p->tela.baixarHabilitado);
    EXPECT_TRUE(p->tela.detalhesHabilitado);
    EXPECT_EQ(mensagens(), QStringList());
}

// The columns a load computes, seen on a Tuesday (the base date) and on the Monday before it: a due
// date of Saturday or Sunday counts from Monday on a Monday only.
TEST_F(Janela, ComputedColumnsTotalsAndTheMondayRule)
{
    sql(QStringLiteral("INSERT INTO korvo_fin.pagamento_eletronico (sequencial_pagamento, codigo_empresa, tipo) VALUES (901, 1, 'E')"));
    // The expected figures of one title: the days late on each of the two days, negative while it
    // is not yet due, then the open amount, the interest and the quotation text.
    struct Caso {
        const char* que;
        Titulo t;
        int atrasoTerca, atrasoSegunda;
        double aberto, mora;        // VALOR_ABERTO; VALOR_MORA on the Tuesday
        const char* cotacao;        // COTACAO_DIA, "" for null
    };
    // Tuesday is 2026-12-15. The title due on Friday the 11th is 4 days late then and 3 on Monday,
    // and its interest is 4 * 0.5 = 2. The one due on Saturday the 12th is 3 days late on Tuesday
    // but 0 on Monday, as it then counts from Monday the 14th. The extended title counts from its
    // original date, the 12th, not from the 18th. The dollar title due on Sunday the 20th has -5
    // on Tuesday; on Monday its date moves to the 21st, hence -7.
    const Caso casos[] = {
        {"sexta-feira", {.vencimento = QDate(2026, 12, 11), .extra = QStringLiteral("mora_diaria = 0.5")}, 4, 3, 100, 2, ""},
        {"sábado", {.vencimento = QDate(2026, 12, 12)}, 3, 0, 100, 0, ""},
        {"domingo", {.vencimento = QDate(2026, 12, 13)}, 2, 0, 100, 0, ""},
        {"prorrogado de um sábado", {.vencimento = QDate(2026, 12, 18), .vencimentoOriginal = QDate(2026, 12, 12)}, 3, 0, 100, 0, ""},
        {"em dólar, a vencer num domingo", {.valor = 200, .indice = 2, .vencimento = QDate(2026, 12, 20)}, -5, -7, 200, 0, ""},
        {"em euro", {.valor = 50, .indice = 3, .extra = QStringLiteral("mora_diaria = 1")}, 0, -1, 50, 0, "R$ 6,240"},
        {"parcialmente liquidado", {.valor = 300}, 0, -1, 180, 0, ""},
        {"item eletrônico sem retorno", {}, 0, -1, 0, 0, ""},
    };
    QList<qint64> chaves;
    for (const Caso& c : casos)
        chaves << titulo(c.t);
    // The last two cases need rows of their own. %1 is chaves[7], whose unanswered item brings its
    // open amount to 0; %2 is chaves[6], of which 120 is already paid, leaving 300 - 120 = 180.
    // The arguments follow the order of the markers, not that of the cases.
    sql(QStringLiteral("INSERT INTO korvo_fin.item_pagamento_eletronico (sequencial_pagamento, sequencial_titulo_pagar) VALUES (901, %1);"
                       "INSERT INTO korvo_fin.movimento_bancario (sequencial_movimento_bancario, valor) VALUES (71, 120);"
                       "INSERT INTO korvo_fin.pagamento_titulo (sequencial_movimento_bancario, sequencial_titulo_pagar, valor_bruto,"
                       " valor_liquido) VALUES (71, %2, 120, 120)")
            .arg(chaves[7])
            .arg(chaves[6]));

    for (const QDate servidor : {kBase, kBase.addDays(-1)}) {
        SCOPED_TRACE(servidor.toString(Qt::ISODate).toStdString());
        // The window asks this function for the server's date, so replacing it moves the day
        // without touching the database or the clock. The date is captured by value, and the list
        // has to be loaded again for the computed columns to follow.
        p->dataServidor = [servidor] { return servidor; };
        listaPeriodo();
        db::DataSet& l = p->Q_Titulo_Aberto;
        // Fatal on purpose: the lookups below turn a key into a row number, and a title absent
        // from the list would give row -1.
        ASSERT_EQ(l.RecordCount(), int(std::size(casos)));
        // The titles' whole rows, as "&Baixar" reads them by key.
        p->leTitulosPreparados(chaves);
        db::DataSet& t = p->Q_Titulos_Preparados;
        ASSERT_EQ(t.RecordCount(), l.RecordCount());
        // Finds the row by the title's key, so the expectations do not depend on the order in
        // which the list sorts its titles.
        const auto valor = [&](qint64 chave, const char* campo) {
            const int r = listados().indexOf(chave);
            return l.valueAt(r, l.FieldIndex(QLatin1String(campo)));
        };
        // Locate moves the current record of the prepared titles and FieldByName then reads from
        // it, so the two must stay together in this order.
        const auto doRegistro = [&](qint64 chave, const char* campo) {
            EXPECT_TRUE(t.Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), chave));
            return t.FieldByName(QLatin1String(campo)).Value();
        };
        for (size_t i = 0; i < std::size(casos); ++i) {
            const Caso& c = casos[i];
            SCOPED_TRACE(c.que);
            EXPECT_EQ(valor(chaves[i], "DIAS_ATRASO").toInt(), servidor == kBase ? c.atrasoTerca : c.atrasoSegunda);
            EXPECT_DOUBLE_EQ(valor(chaves[i], "VALOR_ABERTO").toDouble(), c.aberto);
            // The table gives the interest for the Tuesday only; it depends on the days late, so
            // the Monday figure would differ.
            if (servidor == kBase)
                EXPECT_DOUBLE_EQ(doRegistro(chaves[i], "VALOR_MORA").toDouble(), c.mora);
            // A null quotation reads as an empty string, which is why "" in the table stands for
            // null. Among these cases only the euro title has a quotation; neither the national
            // currency nor the dollar shows one.
            EXPECT_EQ(valor(chaves[i], "COTACAO_DIA").toString(), QString::fromUtf8(c.cotacao));
            EXPECT_EQ(valor(chaves[i], "SELECIONADO").toInt(), 0);
        }
        // The same rate that the list shows as the text "R$ 6,240" is held as a number in the full
        // row.
        EXPECT_EQ(doRegistro(chaves[5], "VALOR_INDICE").toDouble(), 6.24);
        EXPECT_EQ(doRegistro(chaves[7], "TIPO_VALOR_ABERTO").toInt(), 2);
        EXPECT_EQ(valor(chaves[0], "DESCRICAO_ORIGEM").toString(), QStringLiteral("Outras Despesas"));

        // The list holds none of the columns only the settlement reads, and every column it holds
        // shows, title by title, what the whole row holds (the totals are the window's sums).
        for (const char* registro : {"CGC_FORNECEDOR", "CODIGO_FORNECEDOR", "ORIGEM", "INDICE_VLR_ABERTO", "VALOR_MORA",
                                     "VALOR_INDICE", "TIPO_VALOR_ABERTO", "MULTA", "DESCONTO", "DATA_VENCIMENTO_ORIGINAL",
                                     "PAGAMENTO_ANTECIPADO_LIBERADO", "VALOR_FECHAMENTO_CAMBIO", "NUMERO_ORDEM_VENDA", "P_FORNECEDOR"}) {
            // A negative index means the set has no such column. Both halves matter: the column
            // must be missing from the list and present in the full row, or a misspelt name would
            // pass the first check unnoticed.
            EXPECT_LT(l.FieldIndex(QLatin1String(registro)), 0) << registro;
            EXPECT_GE(t.FieldIndex(QLatin1String(registro)), 0) << registro;
        }
        // These three are computed over the whole list, so a single title's row has nothing to
        // compare them with and the loop skips them.
        const QStringList somas{QStringLiteral("VALOR_TOTAL_ABERTO_NAC"), QStringLiteral("VALOR_TOTAL_ABERTO_EST1"),
                                QStringLiteral("INDICES_SELECIONADOS")};
        for (int c = 0; c < l.FieldCount(); ++c) {
            const QString nome = l.FieldAt(c).FieldName();
            if (somas.contains(nome))
                continue;
            const int ct = t.FieldIndex(nome);
            // Fatal, because ct is used as a column index just below. A column added to the list
            // but not to the prepared titles stops the test here, with its name in the message.
            ASSERT_GE(ct, 0) << nome.toStdString();
            for (qint64 chave : chaves) {
                ASSERT_TRUE(t.Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), chave));
                // RecNo counts from 1 and valueAt from 0, hence the minus 1. The row is read right
                // after Locate has placed the record.
                EXPECT_EQ(l.valueAt(listados().indexOf(chave), c), t.valueAt(t.RecNo() - 1, ct)) << nome.toStdString() << " " << chave;
            }
        }
        // The dollar title counts only in the first foreign currency's total; the euro one in the national.
        EXPECT_DOUBLE_EQ(l.FieldByName(QStringLiteral("VALOR_TOTAL_ABERTO_NAC")).AsFloat(), 100 * 4 + 50 + 180);
        // The national total checked above is 630: four titles of 100, the euro one at its face
        // value of 50, unconverted, and the 180 still open on the partly paid one. The title with
        // the unanswered item adds 0. The dollar title enters here with its 200, also unconverted.
        EXPECT_DOUBLE_EQ(l.FieldByName(QStringLiteral("VALOR_TOTAL_ABERTO_EST1")).AsFloat(), 200);
        // Counts the different currencies in the list, not its titles: eight titles, but only the
        // currencies 1, 2 and 3.
        EXPECT_EQ(l.FieldByName(QStringLiteral("INDICES_SELECIONADOS")).AsInteger(), 3);
        EXPECT_EQ(p->estado.moeda_nacional, 1);
        EXPECT_EQ(p->estado.moeda_estrangeira1, 2);
        EXPECT_EQ(p->estado.cifra_estrangeira1, QStringLiteral("US$"));
    }
    // Each load recorded the currency of every title it lists, once; a later load records a changed one.
    EXPECT_EQ(v(QStringLiteral("SELECT string_agg(moeda::text, ',' ORDER BY chave) FROM korvo_fin.temp_moeda_liquidacao")),
              QStringLiteral("1,1,1,1,2,3,1,1"));
    // Only the stored title changes; the recorded currency still says 1 until the next load
    // replaces it, which the first digit of the next expectation shows.
    sql(QStringLiteral("UPDATE korvo_fin.titulo_pagar SET codigo_indice = 2 WHERE sequencial_titulo_pagar = %1").arg(chaves[0]));
    listaPeriodo();
    EXPECT_EQ(v(QStringLiteral("SELECT string_agg(moeda::text, ',' ORDER BY chave) FROM korvo_fin.temp_moeda_liquidacao")),
              QStringLiteral("2,1,1,1,2,3,1,1"));
    sql(QStringLiteral("UPDATE korvo_fin.titulo_pagar SET codigo_indice = 1 WHERE sequencial_titulo_pagar = %1").arg(chaves[0]));

    // With no title in the first foreign currency its total is 0; the currency filter keeps one currency.
    p->tela.indice = QStringLiteral("3");
    // Only the currency has changed since the last search, so the click repeats it with that
    // filter. The sums must shrink with the list: no dollar title is left and one currency
    // remains.
    p->b_executaClick();
    EXPECT_EQ(listados(), QList<qint64>{chaves[5]});
    EXPECT_DOUBLE_EQ(p->Q_Titulo_Aberto.FieldByName(QStringLiteral("VALOR_TOTAL_ABERTO_EST1")).AsFloat(), 0);
    EXPECT_EQ(p->Q_Titulo_Aberto.FieldByName(QStringLiteral("INDICES_SELECIONADOS")).AsInteger(), 1);
}

// Mandatory acceptance: a list lists titles of origins T, A, D, C, P or accepted ones; the add by
// key does not exempt P.
TEST_F(Janela, MandatoryAcceptance)
{
    sql(QStringLiteral("UPDATE korvo.config_korvo SET obrigatorio_aceite_pagamento = 1"));
    // Origin M is not among the exempt ones, so this title needs an acceptance date to be listed.
    // The next one differs from it only in having that date.
    const qint64 nota = titulo({.origem = QStringLiteral("M")});
    const qint64 aceita = titulo({.origem = QStringLiteral("M"), .extra = QStringLiteral("data_aprovacao_pagto = DATE '2026-12-14'")});
    const qint64 previsao = titulo({.origem = QStringLiteral("P")});
    listaPeriodo();
    const QList<qint64> l = listados();
    EXPECT_FALSE(l.contains(nota));
    EXPECT_TRUE(l.contains(aceita));
    EXPECT_TRUE(l.contains(previsao));

    p->tela.criterio = settlement::Chave;
    // Setting tela.criterio alone changes just the screen's value; the handler is what makes the
    // window act on the new criterion, so the tests call it after the assignment, as a choice in
    // the combo box would.
    p->ComboBox1Change();
    p->tela.chave = QString::number(previsao);
    // The same forecast title that the period list has just offered is refused here. A refused
    // exit shows its message and then throws Abort, so both are checked.
    EXPECT_THROW(p->Edit1Exit(), Abort);
    EXPECT_EQ(mensagens(), QStringList{QStringLiteral("Este título deve passar pelo processo de aceite !")});
    // The rows with chave = 1 in clausula_in are the key list from which the window searches. None
    // must remain after a refusal, or the refused title would take part in the next search.
    EXPECT_EQ(v(QStringLiteral("SELECT count(*) FROM korvo.clausula_in WHERE chave = 1")), QStringLiteral("0"));
    p->tela.chave = QString::number(aceita);
    p->Edit1Exit();
    EXPECT_EQ(listados(), QList<qint64>{aceita});
    sql(QStringLiteral("UPDATE korvo.config_korvo SET obrigatorio_aceite_pagamento = 0"));
}

// Two ways of refusing appear here. The search button shows a message and returns, leaving the
// list closed; leaving the remittance field shows a message and throws Abort, which keeps the
// caller from going on.
TEST_F(Janela, SearchRefusals)
{
    const qint64 t = titulo();
    // "Período" the wrong way round: the list stays closed, the start date is emptied.
    p->tela.criterio = settlement::Periodo;
    p->ComboBox1Change();
    p->tela.dataInicial = QDate(2026, 12, 31);
    p->tela.dataFinal = QDate(2026, 12, 1);
    p->b_executaClick();
    EXPECT_FALSE(p->Q_Titulo_Aberto.Active());
    EXPECT_FALSE(p->tela.dataInicial.isValid());
    EXPECT_EQ(mensagens(), QStringList{QStringLiteral("Data Inicial não pode ser maior que Data Final !")});
    // The last focus recorded is the start date, so the user lands on the field that was just
    // emptied.
    EXPECT_TRUE(focos.endsWith(QString::number(int(settlement::Campo::DateEdit1))));

    // "Remessa Pagamento" wants the payment release.
    dlg.shown.clear();
    p->tela.criterio = settlement::RemessaPagamento;
    p->ComboBox1Change();
    p->tela.remessa = QStringLiteral("905");
    // Remittance 905 does not exist yet at this point, and still the message is about the release
    // setting: the setting is checked before the remittance is looked up.
    p->b_executaClick();
    EXPECT_FALSE(p->Q_Titulo_Aberto.Active());
    EXPECT_EQ(mensagens(), QStringList{QStringLiteral(
                               "Não Está Parametrizado que Utiliza Processo de Liberação de Pagamento. Por Favor Verifique!")});

    // Three remittances that differ in one respect each: 904 has the base date but situation P,
    // 905 has the base date and situation A, and 906 has situation A but is dated a day later.
    // Only 905 carries a title.
    sql(QStringLiteral("UPDATE korvo_fin.parametros SET utiliza_liberacao_pagamento = 1 WHERE codigo_empresa = 1;"
                       "INSERT INTO korvo_fin.pagamento_eletronico (sequencial_pagamento, codigo_empresa, tipo, situacao, data_pagamento) VALUES"
                       " (904, 1, 'C', 'P', DATE '2026-12-15'), (905, 1, 'C', 'A', DATE '2026-12-15'), (906, 1, 'C', 'A', DATE '2026-12-16');"
                       "INSERT INTO korvo_fin.item_pagamento_eletronico (sequencial_pagamento, sequencial_titulo_pagar) VALUES (905, %1)")
            .arg(t));
    novaJanela();
    struct Caso {
        const char* remessa;
        const char* mensagem;
    };
    // The lookup goes by number and date together, so 906 gets the same answer as 903, which this
    // test never inserts. The situation is judged only for a remittance that was found, which
    // gives 904 its own message.
    const Caso recusas[] = {
        {"903", "Atenção! Remessa Pagamento não localizada. Por favor verifique."},
        {"906", "Atenção! Remessa Pagamento não localizada. Por favor verifique."},   // another date
        {"904", "Atenção! Esta Remessa Pagamento precisa ser Aprovada. Por favor verifique."},
    };
    p->tela.criterio = settlement::RemessaPagamento;
    p->ComboBox1Change();
    for (const Caso& c : recusas) {
        SCOPED_TRACE(c.remessa);
        dlg.shown.clear();
        p->tela.remessa = QString::fromUtf8(c.remessa);
        EXPECT_THROW(p->edtRemessaPagtoExit(), Abort);
        EXPECT_EQ(mensagens(), QStringList{QString::fromUtf8(c.mensagem)});
        EXPECT_FALSE(p->Q_Titulo_Aberto.Active());
    }
    dlg.shown.clear();
    p->tela.remessa = QStringLiteral("905");
    // Leaving the field with an acceptable number loads the list by itself; there is no click on
    // the search button here.
    p->edtRemessaPagtoExit();
    EXPECT_EQ(mensagens(), QStringList());
    EXPECT_EQ(listados(), QList<qint64>{t});
    sql(QStringLiteral("UPDATE korvo_fin.parametros SET utiliza_liberacao_pagamento = 0"));
}

// The add by key: what it refuses, per release setting, and what it adds.
TEST_F(Janela, AddByKey)
{
    const qint64 aberto = titulo();
    const qint64 liquidado = titulo({.extra = QStringLiteral("data_baixa = DATE '2026-12-10'")});
    const qint64 filial = titulo({.empresa = 2});
    const qint64 outroLocal = titulo({.local = 2});
    const qint64 pendente = titulo({.situacao = QStringLiteral("N")});
    const qint64 vistado = titulo({.situacao = QStringLiteral("V")});
    const qint64 reprovado = titulo({.situacao = QStringLiteral("R")});
    const QString semLiberacao = settlement::mensagemTituloInexistente(false);
    struct Caso {
        QString chave;
        QString mensagem;
    };
    p->tela.criterio = settlement::Chave;
    p->ComboBox1Change();
    // Narrows the search to company 1, which is what makes the branch's title a refusal in the
    // cases below. The same title is accepted further down, once company 0 is chosen.
    ASSERT_TRUE(p->escolheEmpresa(1));
    // Five different causes share one message: settled, another company, another local, an unknown
    // key, and a text that is no number. "12a" must end in that same refusal, not in a conversion
    // error from the database.
    for (const Caso& c : {Caso{QString::number(liquidado), semLiberacao}, Caso{QString::number(filial), semLiberacao},
                          Caso{QString::number(outroLocal), semLiberacao}, Caso{QStringLiteral("99999"), semLiberacao},
                          Caso{QStringLiteral("12a"), semLiberacao},
                          // Found but not approved: the list would drop it unseen, so it is told why.
                          Caso{QString::number(pendente), QStringLiteral("Este título não está aprovado para pagamento (situação: Pendente)!")},
                          Caso{QString::number(vistado), QStringLiteral("Este título não está aprovado para pagamento (situação: Vistado)!")},
                          Caso{QString::number(reprovado),
                               QStringLiteral("Este título não está aprovado para pagamento (situação: Não Aprovado)!")}}) {
        SCOPED_TRACE(c.chave.toStdString());
        dlg.shown.clear();
        p->tela.chave = c.chave;
        EXPECT_THROW(p->Edit1Exit(), Abort);
        EXPECT_EQ(mensagens(), QStringList{c.mensagem});
        EXPECT_EQ(p->tela.chave, c.chave) << "the field keeps its text";
        EXPECT_EQ(v(QStringLiteral("SELECT count(*) FROM korvo.clausula_in WHERE chave = 1")), QStringLiteral("0"));
    }
    dlg.shown.clear();
    // The same key twice: in the key list twice, listed once.
    for (int i = 0; i < 2; ++i) {
        // The key is set again in each round because a successful add empties the field, whereas a
        // refused one leaves its text in place.
        p->tela.chave = QString::number(aberto);
        p->Edit1Exit();
    }
    EXPECT_EQ(listados(), QList<qint64>{aberto});
    EXPECT_TRUE(p->tela.chave.isEmpty());
    EXPECT_TRUE(p->tela.baixarHabilitado);
    EXPECT_TRUE(p->tela.detalhesHabilitado);
    // Every company: the branch's title comes in too.
    ASSERT_TRUE(p->escolheEmpresa(0));
    // The added key joins those already there, so the list grows from one title to two instead of
    // being replaced.
    p->tela.chave = QString::number(filial);
    p->Edit1Exit();
    EXPECT_EQ(listados(), (QList<qint64>{aberto, filial}));
    EXPECT_EQ(mensagens(), QStringList());
    // Changing the criterion empties the key list.
    p->tela.criterio = settlement::NumeroTitulo;
    p->ComboBox1Change();
    EXPECT_EQ(v(QStringLiteral("SELECT count(*) FROM korvo.clausula_in WHERE chave = 1")), QStringLiteral("0"));

    // With the payment release, only a title of an approved release of the base date.
    sql(QStringLiteral("UPDATE korvo_fin.parametros SET utiliza_liberacao_pagamento = 1 WHERE codigo_empresa = 1;"
                       "INSERT INTO korvo_fin.pagamento_eletronico (sequencial_pagamento, codigo_empresa, tipo, situacao, data_pagamento) VALUES"
                       " (905, 1, 'C', 'A', DATE '2026-12-15');"
                       "INSERT INTO korvo_fin.item_pagamento_eletronico (sequencial_pagamento, sequencial_titulo_pagar) VALUES (905, %1)")
            .arg(filial));
    // A new window, so that start-up runs with the release setting on; the criterion then has to
    // be chosen again.
    novaJanela();
    p->tela.criterio = settlement::Chave;
    p->ComboBox1Change();
    dlg.shown.clear();
    p->tela.chave = QString::number(aberto);
    // This title was accepted earlier in the test. Nothing about it has changed, but it belongs to
    // no release, and the message is now the variant for the release process.
    EXPECT_THROW(p->Edit1Exit(), Abort);
    EXPECT_EQ(mensagens(), QStringList{settlement::mensagemTituloInexistente(true)});
    // The title belongs to company 2 and its release to company 1; that difference does not keep
    // it out.
    p->tela.chave = QString::number(filial);
    p->Edit1Exit();
    EXPECT_EQ(listados(), QList<qint64>{filial});
    sql(QStringLiteral("UPDATE korvo_fin.parametros SET utiliza_liberacao_pagamento = 0"));
}

// A title in a remittance sent to the bank is one the list leaves out: added by key or by number
// it is refused with the message that says so, never taken into the key list to vanish unseen;
// one whose latest remittance the bank rejected, or with an amount in the wallet, comes in.
TEST_F(Janela, ATitleInASentRemittanceIsRefusedAndTold)
{
    // Sent whole: nothing of the title left in the wallet, but for one.
    const QString semCarteira = QStringLiteral("valor_carteira = 0");
    // Two titles share the number DUP-80, one sent and one free, for the search by number further
    // down. DUP-81 belongs to a sent title alone.
    const qint64 enviado = titulo({.numero = QStringLiteral("DUP-80"), .extra = semCarteira});
    const qint64 livre = titulo({.numero = QStringLiteral("DUP-80")});
    const qint64 rejeitado = titulo({.extra = semCarteira});
    const qint64 carteira = titulo();
    const qint64 reenviado = titulo({.numero = QStringLiteral("DUP-81"), .extra = semCarteira});
    // %4 is used twice: that title was rejected in remittance 906 and sent again in 907, which has
    // no answer yet. The newer item counts, so the old rejection does not bring it back. The one
    // rejected in 906 with nothing after it may be paid again, and the third has an unanswered
    // item but still an amount in the wallet.
    sql(QStringLiteral("INSERT INTO korvo_fin.pagamento_eletronico (sequencial_pagamento, codigo_empresa, tipo, data_pagamento) VALUES"
                       " (906, 1, 'E', DATE '2026-12-15'), (907, 1, 'E', DATE '2026-12-16');"
                       "INSERT INTO korvo_fin.item_pagamento_eletronico (sequencial_pagamento, sequencial_titulo_pagar, retorno) VALUES"
                       " (906, %1, NULL), (906, %2, 'R'), (906, %3, NULL), (906, %4, 'R'), (907, %4, NULL)")
            .arg(enviado)
            .arg(rejeitado)
            .arg(carteira)
            .arg(reenviado));
    const QString inexistente = settlement::mensagemTituloInexistente(false);
    p->tela.criterio = settlement::Chave;
    p->ComboBox1Change();
    ASSERT_TRUE(p->escolheEmpresa(1));
    // Both are refused with the ordinary text for a title that does not exist, and the key list
    // stays empty after each.
    for (const qint64 chave : {enviado, reenviado}) {
        SCOPED_TRACE(chave);
        dlg.shown.clear();
        p->tela.chave = QString::number(chave);
        EXPECT_THROW(p->Edit1Exit(), Abort);
        EXPECT_EQ(mensagens(), QStringList{inexistente});
        EXPECT_EQ(p->tela.chave, QString::number(chave)) << "the field keeps its text";
        EXPECT_EQ(v(QStringLiteral("SELECT count(*) FROM korvo.clausula_in WHERE chave = 1")), QStringLiteral("0"));
    }
    for (const qint64 chave : {rejeitado, carteira}) {
        p->tela.chave = QString::number(chave);
        p->Edit1Exit();
    }
    EXPECT_EQ(listados(), (QList<qint64>{rejeitado, carteira}));

    // By number: of two titles of one number only the free one joins; a number whose only title
    // is in a remittance is refused.
    p->tela.criterio = settlement::NumeroTitulo;
    // Changing the criterion also empties the key list, so the two titles added by key above do
    // not show up among the results by number.
    p->ComboBox1Change();
    dlg.shown.clear();
    p->tela.referencia = QStringLiteral("DUP-80");
    p->Edit4Exit();
    EXPECT_EQ(listados(), QList<qint64>{livre});
    p->tela.referencia = QStringLiteral("DUP-81");
    EXPECT_THROW(p->Edit4Exit(), Abort);
    // A single message for the two searches: DUP-80 joined its free title without a word about the
    // one left out, and only DUP-81, with nothing to offer, was refused.
    EXPECT_EQ(mensagens(), QStringList{settlement::mensagemTituloInexistente(false, true)});
}

// Settling for a trip closing: a title of a species the user is not registered in is refused
// before it joins the key list, so a later title still comes in.
TEST_F(Janela, TripClosingSpeciesCheck)
{
    const qint64 reservada = titulo({.especie = 3});
    const qint64 duplicata = titulo();
    // Turns on the settlement for a trip closing. In the plain period list a title of species 3 is
    // simply left out; in this mode the add by key names the species and the user in a message
    // instead.
    p->SetBaixarPeloFechamentoViagem(1);
    p->tela.criterio = settlement::Chave;
    p->ComboBox1Change();
    p->tela.chave = QString::number(reservada);
    EXPECT_THROW(p->Edit1Exit(), Abort);
    // The message shows the user name trimmed and in capitals, so the expected text is built the
    // same way, whatever role the tests run under.
    const QString usuario = UsuarioAtual().trimmed().toUpper();
    EXPECT_EQ(mensagens(), QStringList{QStringLiteral("O Usuário \"%1\", não esta cadastrado na Espécie De Títulos 3 Por favor, verifique!")
                                           .arg(usuario)});
    EXPECT_EQ(v(QStringLiteral("SELECT count(*) FROM korvo.clausula_in WHERE chave = 1")), QStringLiteral("0"));
    p->tela.chave = QString::number(duplicata);
    p->Edit1Exit();
    EXPECT_EQ(listados(), QList<qint64>{duplicata});
}

// The add by number: every open title of that number joins; the refusal's wording of the field.
TEST_F(Janela, AddByNumber)
{
    // The same number from two suppliers: a number alone does not identify a title, so both must
    // come in. DUP-78 below must stay out.
    const qint64 a = titulo({.numero = QStringLiteral("DUP-77")});
    const qint64 b = titulo({.fornecedor = 2, .numero = QStringLiteral("DUP-77")});
    titulo({.numero = QStringLiteral("DUP-78")});
    p->tela.criterio = settlement::NumeroTitulo;
    p->ComboBox1Change();
    // The blanks around the number are dropped before the search.
    p->tela.referencia = QStringLiteral(" DUP-77 ");
    p->Edit4Exit();
    EXPECT_EQ(listados(), (QList<qint64>{a, b}));
    EXPECT_TRUE(p->tela.referencia.isEmpty());
    p->tela.referencia = QStringLiteral("DUP-79");
    EXPECT_THROW(p->Edit4Exit(), Abort);
    // The criterion is changed without its handler, since the exit reads it directly: the same
    // field holds a title number or a sales order, and the criterion says which.
    p->tela.criterio = settlement::OrdemVenda;
    p->tela.referencia = QStringLiteral("OV-1");
    EXPECT_THROW(p->Edit4Exit(), Abort) << "an order key that is no number is not found";
    // Messages pile up because nothing clears them between the two refusals. The second argument
    // picks the wording for this field, and it is the same under both criteria.
    EXPECT_EQ(mensagens(), (QStringList{settlement::mensagemTituloInexistente(false, true), settlement::mensagemTituloInexistente(false, true)}));
}

// The settlement type's exit and the marks.
TEST_F(Janela, SettlementTypeAndMarks)
{
    for (int i = 0; i < 3; ++i)
        titulo();
    listaPeriodo();
    struct Caso {
        const char* tipo;
        const char* descricao;
        bool marcacao;
    };
    // Only DES hides the mark column. An empty type has a description of its own, while the
    // unknown XYZ gives an empty one without an error and leaves the column visible. Blanks around
    // the code are ignored, so " BCO " reads as BCO.
    for (const Caso& c : {Caso{"", "< Nenhum >", true}, Caso{"BCO", "Banco", true}, Caso{"DES", "Baixa por cancelamento", false},
                          Caso{"XYZ", "", true}, Caso{" BCO ", "Banco", true}}) {
        SCOPED_TRACE(c.tipo);
        p->tela.tipoBaixa = QString::fromUtf8(c.tipo);
        p->Edit2Exit();
        EXPECT_EQ(p->tela.descricaoTipo, QString::fromUtf8(c.descricao));
        EXPECT_EQ(p->tela.colunaMarcacao, c.marcacao);
    }
    // A type the user may not use is no type.
    sql(QStringLiteral("INSERT INTO korvo_fin.tipo_baixa_usuario (codigo_tipo_baixa, usuario) VALUES ('DES', 'OUTRO')"));
    // DES was accepted in the loop above; a single row that grants it to another user is enough to
    // close it to this one. It then behaves like the unknown XYZ: no description, and the mark
    // column comes back.
    p->tela.tipoBaixa = QStringLiteral("DES");
    p->Edit2Exit();
    EXPECT_EQ(p->tela.descricaoTipo, QString());
    EXPECT_TRUE(p->tela.colunaMarcacao);
    sql(QStringLiteral("DELETE FROM korvo_fin.tipo_baixa_usuario"));

    db::DataSet& l = p->Q_Titulo_Aberto;
    // The marks as one digit per title in list order, so "010" means that only the second of the
    // three is marked.
    const auto marcas = [&] {
        QString s;
        for (int r = 0; r < l.RecordCount(); ++r)
            s += l.valueAt(r, l.FieldIndex(QStringLiteral("SELECIONADO"))).toString();
        return s;
    };
    // Records count from 1, so record 2 is the middle digit. The field can be changed only between
    // Edit and Post.
    l.setRecNo(2);
    l.Edit();
    l.FieldByName(QStringLiteral("SELECIONADO")).setValue(1);
    l.Post();
    EXPECT_EQ(marcas(), QStringLiteral("010"));
    // Inverting turns each mark round on its own: "010" becomes "101", and a second pass restores
    // it. Neither pass may treat the selection as a whole.
    p->MarcaTitulos(PagamentoTitulo::InverteSelecao);
    EXPECT_EQ(marcas(), QStringLiteral("101"));
    p->MarcaTitulos(PagamentoTitulo::InverteSelecao);
    EXPECT_EQ(marcas(), QStringLiteral("010"));
    p->MarcaTitulos(PagamentoTitulo::MarcaTodos);
    EXPECT_EQ(marcas(), QStringLiteral("111"));
    EXPECT_EQ(l.RecNo(), 3) << "the focus stays on the last row";
    p->MarcaTitulos(PagamentoTitulo::DesmarcaTodos);
    EXPECT_EQ(marcas(), QStringLiteral("000"));
    // Marking is only a choice in the list: after all these passes no title has a settlement date
    // in the database.
    EXPECT_EQ(v(QStringLiteral("SELECT count(*) FROM korvo_fin.titulo_pagar WHERE data_baixa IS NOT NULL")), QStringLiteral("0"));
}

// "&Detalhes" opens the current title view-only and empties the recorded currencies.
TEST_F(Janela, DetailsOfTheCurrentTitle)
{
    // The fake records what it is asked to open in place of showing the editor. It is declared
    // before the object that holds its address, so it is destroyed after it.
    AberturaFalsa abertura;
    settlement::ServicoInstalado<settlement::AberturaTitulo> instalada(&abertura);
    titulo();
    // Due a day later and from company 2, so it is the last of the list and differs from the other
    // title in both values that the fake records.
    const qint64 filial = titulo({.empresa = 2, .vencimento = kBase.addDays(1)});
    listaPeriodo();
    // Makes sure the load did record currencies; without this the final count of 0 would prove
    // nothing.
    ASSERT_NE(v(QStringLiteral("SELECT count(*) FROM korvo_fin.temp_moeda_liquidacao")), QStringLiteral("0"));
    p->Q_Titulo_Aberto.Last();
    p->b_detalhesClick();
    // Exactly one opening, as a pair of title key and company. The company is the title's own, 2,
    // and not the current one.
    EXPECT_EQ(abertura.abertos, (QList<std::pair<qint64, qint64>>{{filial, 2}}));
    EXPECT_EQ(v(QStringLiteral("SELECT count(*) FROM korvo_fin.temp_moeda_liquidacao")), QStringLiteral("0"));
}

// "Código Retenção": the code travels as text, so "0561" is not "561".
TEST_F(Janela, RetentionCodeKeepsItsZero)
{
    // Two codes that would be equal as numbers, each tied to an entry note through its taxation
    // row. ON CONFLICT DO NOTHING lets the rows already be there.
    sql(QStringLiteral(
        "INSERT INTO korvo_fis.tipo_retencao_irrf (id_tipo_retencao_irrf, codigo_retencao, descricao) VALUES"
        " (91, '0561', 'Trabalho assalariado'), (92, '561', 'Outro código') ON CONFLICT DO NOTHING;"
        "INSERT INTO korvo_mat.nota_entrada (sequencial_nota_entrada) VALUES (9101), (9102) ON CONFLICT DO NOTHING;"
        "INSERT INTO korvo_mat.tributacao_entrada (sequencial_tributacao_entrada, sequencial_nota_entrada, id_tipo_retencao_irrf)"
        " VALUES (9201, 9101, 91), (9202, 9102, 92) ON CONFLICT DO NOTHING"));
    // The title reaches its code through the taxation row 9201. Of the two after it, one leads to
    // '561' and the other has no note at all; neither may be listed.
    const qint64 zero = titulo({.extra = QStringLiteral("sequencial_nota_entrada = 9101, sequencial_tributacao_entrada = 9201")});
    titulo({.extra = QStringLiteral("sequencial_nota_entrada = 9102, sequencial_tributacao_entrada = 9202")});
    titulo();
    p->tela.criterio = settlement::CodigoRetencao;
    p->ComboBox1Change();
    // Under this criterion the supplier field takes the retention code. Leaving it looks up the
    // description for label2 and loads the list in one step.
    p->tela.fornecedor = QStringLiteral("0561");
    p->Edit3Exit();
    EXPECT_EQ(p->tela.label2, QStringLiteral("Trabalho assalariado"));
    EXPECT_EQ(listados(), QList<qint64>{zero});
    EXPECT_EQ(mensagens(), QStringList());
}

} // namespace
} // namespace korvo::test::pagamento
