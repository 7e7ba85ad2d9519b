// "&Baixar": the settlement type and currency, the checks of the titles, the work rows priced by the
// ledger's rule and handed to the settlement dialog, and the write-off posted here directly or for
// approval; the automation entry points.
#include "baixa_fixture.h"
#include "pagamento_falsos.h"

#include "settlement/servicos/servico.h"

#include <QDir>

namespace korvo::test::pagamento {
namespace {

using settlement::ServicoInstalado;

class Baixa : public Janela {
public:
    DialogoFalso dialogo;
    EditorFalso editor;
    ReciboFalso recibo;
    AvisoFalso aviso;
    ServicoInstalado<settlement::DialogoLiquidacao> d{&dialogo};
    ServicoInstalado<settlement::EditorLinhaPagamento> e{&editor};
    ServicoInstalado<settlement::ReciboPagamento> r{&recibo};
    ServicoInstalado<settlement::AvisoAdiantamento> a{&aviso};

    void TearDown() override
    {
        sql(QStringLiteral(
            "UPDATE korvo_fin.parametros SET permite_pagamento_antecipado = 1, utiliza_compensacao_financeira = NULL,"
            " emite_aviso_saldo_adiantamento = NULL, aprovacao_liq_cancel_pagar = NULL, bloquea_pagamento_valor_maior = NULL;"
            "UPDATE korvo.config_korvo SET codigo_pais_empresa = NULL, obrigatorio_banco_pagar = NULL, imprime_recibo_liq_pagar = NULL,"
            " permite_alterar_data_baixa = NULL;"
            "DELETE FROM korvo_fin.tipo_baixa_usuario; DELETE FROM korvo_fin.tipo_baixa WHERE codigo_tipo_baixa IN ('NAO', 'FOL');"
            "UPDATE korvo_fin.tipo_baixa_conta_default SET sequencial_conta_corrente = 1 WHERE codigo_tipo_baixa = 'BCO'"));
        Janela::TearDown();
    }

    // A case of a table on a clean database, after the company's switches it sets (read when the
    // window shows).
    void novoCaso(const QString& preparo)
    {
        superuser(QString::fromUtf8(kLimpeza));
        TearDown();
        SetUp();
        if (!preparo.isEmpty()) {
            sql(preparo);
            novaJanela();
        }
    }

    // The list by period, the titles ticked, the type typed, "&Baixar".
    void baixa(const QString& tipo, const QList<qint64>& marcados)
    {
        marcaEBaixa(*this, marcados, tipo);
    }
};

TEST_F(Baixa, OrdinaryRoadPricesEachTitleAndHandsTheTransactionOver)
{
    sql(QStringLiteral("SET korvo.log_chamadas = on"));
    // Late by five days with a fine and daily interest; discounted until the base date; plain.
    const qint64 atrasado = titulo({.valor = 100, .vencimento = QDate(2026, 12, 10),
                                    .extra = QStringLiteral("multa = 2, mora_diaria = 0.10")});
    const qint64 desconto = titulo({.valor = 200, .fornecedor = 2, .vencimento = QDate(2026, 12, 20),
                                    .extra = QStringLiteral("desconto = 5, tipo_desconto = 'P', data_desconto = DATE '2026-12-15'")});
    const qint64 fora = titulo({.valor = 50});
    baixa(QStringLiteral("BCO"), {atrasado, desconto});
    EXPECT_EQ(mensagens(), QStringList());
    ASSERT_EQ(dialogo.chamadas, 1);
    EXPECT_EQ(dialogo.operacao, QStringLiteral("N"));
    EXPECT_EQ(dialogo.titulos, (QList<qint64>{atrasado, desconto})) << "exactly the ticked titles";
    EXPECT_DOUBLE_EQ(dialogo.total, 102.5 + 190);
    EXPECT_TRUE(dialogo.cabecalhoEmEdicao);
    EXPECT_EQ(dialogo.nominal, QStringLiteral("Fornecedor Dois")) << "the last title's payee";
    EXPECT_EQ(dialogo.descricaoIndice, QStringLiteral("Real"));
    EXPECT_EQ(p->estado.indice_conta_default, 1);
    EXPECT_EQ(p->estado.empresa, 1);
    EXPECT_EQ(p->estado.codigo_fornecedor, 2);
    EXPECT_EQ(p->estado.chaves.mora1, 1);

    // Posted by the dialog, the titles are settled and leave the list; the other one stays.
    EXPECT_EQ(baixado(atrasado), QStringLiteral("2026-12-15"));
    EXPECT_EQ(baixado(desconto), QStringLiteral("2026-12-15"));
    EXPECT_EQ(linhas(QStringLiteral("SELECT sequencial_titulo_pagar, valor_bruto::text, acrescimo1::text, desconto1::text, valor_liquido::text,"
                                    " (conta_acrescimo1 IS NOT NULL)::text, (conta_desconto1 IS NOT NULL)::text"
                                    " FROM korvo_fin.pagamento_titulo ORDER BY 1")),
              (QStringList{QStringLiteral("%1|100.00|2.50|0.00|102.50|true|false").arg(atrasado),
                           QStringLiteral("%1|200.00|0.00|10.00|190.00|false|true").arg(desconto)}));
    EXPECT_EQ(listados(), QList<qint64>{fora});
    EXPECT_EQ(v(QStringLiteral("SELECT argumentos FROM korvo_fin.log_chamada_pacote WHERE rotina = 'PKG_TRANSACAO_PAGAMENTO.GERA_TRANSACAO_PAGAMENTO'")),
              QStringLiteral("%1, 1, 1, 2026-12-15 00:00:00, BCO").arg(p->estado.seqTransacaoPag));
    EXPECT_EQ(linhas(QString::fromUtf8(ledger::kInvariantes)), QStringList());
}

// Back from the settlement dialog, cancelled or posted, only the titles it prepared are read again,
// by key: one settled leaves, one left open shows what the server holds now, the rows it did not
// prepare stay as loaded; the totals are those of the rows listed. Cancelled, the ticked titles stay
// ticked; posted, every mark is cleared.
TEST_F(Baixa, BackFromTheDialogOnlyThePreparedTitlesAreReadAgain)
{
    const qint64 a = titulo({.valor = 100});
    const qint64 b = titulo({.valor = 40});
    const qint64 c = titulo({.valor = 25});
    qint64 novo = 0;
    dialogo.posta = false;
    dialogo.antes = [&](PagamentoTitulo&) {
        sql(QStringLiteral("UPDATE korvo_fin.titulo_pagar SET valor = valor + 1, numero_titulo = 'MUDOU' WHERE sequencial_titulo_pagar = %1;"
                           "UPDATE korvo_fin.titulo_pagar SET numero_titulo = 'MUDOU' WHERE sequencial_titulo_pagar = %2")
                .arg(a)
                .arg(c));
        novo = titulo({.valor = 7});
    };
    baixa(QStringLiteral("BCO"), {a, b});
    ASSERT_EQ(dialogo.chamadas, 1);
    db::DataSet& l = p->Q_Titulo_Aberto;
    const auto coluna = [&](const char* campo) {
        QStringList out;
        for (int r = 0; r < l.RecordCount(); ++r)
            out << l.textAt(r, l.FieldIndex(QLatin1String(campo)));
        return out;
    };
    EXPECT_EQ(listados(), (QList<qint64>{a, b, c}));
    EXPECT_EQ(coluna("VALOR"), (QStringList{"101,00", "40,00", "25,00"}));
    EXPECT_EQ(coluna("NUMERO_TITULO"), (QStringList{"MUDOU", QStringLiteral("NF-%1").arg(b), QStringLiteral("NF-%1").arg(c)}));
    EXPECT_EQ(coluna("SELECIONADO"), (QStringList{"1", "1", "0"}));
    EXPECT_EQ(coluna("VALOR_TOTAL_ABERTO_NAC"), (QStringList{"166,00", "166,00", "166,00"}));
    EXPECT_EQ(l.RecNo(), 1);
    // As ticked, they go to the dialog again.
    dialogo.antes = nullptr;
    p->SpeedButton3Click();
    ASSERT_EQ(dialogo.chamadas, 2);
    EXPECT_EQ(dialogo.titulos, (QList<qint64>{a, b}));
    EXPECT_EQ(coluna("SELECIONADO"), (QStringList{"1", "1", "0"}));

    dialogo.posta = true;
    p->MarcaTitulos(PagamentoTitulo::DesmarcaTodos);
    ASSERT_TRUE(l.Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), double(c)));
    l.Edit();
    l.FieldByName(QStringLiteral("SELECIONADO")).setValue(1);
    l.Post();
    p->SpeedButton3Click();
    ASSERT_EQ(dialogo.chamadas, 3);
    EXPECT_EQ(baixado(c), QStringLiteral("2026-12-15"));
    EXPECT_EQ(listados(), (QList<qint64>{a, b})) << "title " << novo << " came after the load";
    EXPECT_EQ(coluna("SELECIONADO"), (QStringList{"0", "0"}));
    EXPECT_EQ(coluna("VALOR_TOTAL_ABERTO_NAC"), (QStringList{"141,00", "141,00"}));
}

TEST_F(Baixa, ChaveSettlesEveryListedTitleTickedOrNot)
{
    const qint64 a = titulo({.valor = 70});
    const qint64 b = titulo({.valor = 30});
    const qint64 fora = titulo({.valor = 10});
    p->tela.criterio = settlement::Chave;
    p->ComboBox1Change();
    for (qint64 t : {a, b}) {
        p->tela.chave = QString::number(t);
        p->Edit1Exit();
    }
    EXPECT_EQ(listados(), (QList<qint64>{a, b}));
    p->tela.tipoBaixa = QStringLiteral("BCO");
    p->SpeedButton3Click();
    EXPECT_EQ(dialogo.titulos, (QList<qint64>{a, b}));
    EXPECT_EQ(baixado(a), QStringLiteral("2026-12-15"));
    EXPECT_EQ(baixado(b), QStringLiteral("2026-12-15"));
    EXPECT_EQ(baixado(fora), QStringLiteral("-"));
    EXPECT_EQ(v(QStringLiteral("SELECT count(*) FROM korvo.clausula_in WHERE chave = 1")), QStringLiteral("0"))
        << "the key list is emptied by the preparation";
}

TEST_F(Baixa, TheSettlementTypeMustBeOneTheWindowSettlesWithAndTheUserMayUse)
{
    sql(QStringLiteral("INSERT INTO korvo_fin.tipo_baixa (codigo_tipo_baixa, descricao, tipo, pagar) VALUES"
                       " ('NAO', 'Não paga', 'B', 0), ('FOL', 'Desconto em folha', 'F', 1);"
                       "INSERT INTO korvo_fin.tipo_baixa_usuario (codigo_tipo_baixa, usuario) VALUES ('CHT', 'OUTRO')"));
    const qint64 t = titulo();
    for (const char* tipo : {"", "XYZ", "NAO", "FOL", "CHT"}) {
        SCOPED_TRACE(tipo);
        dlg.shown.clear();
        focos.clear();
        baixa(QLatin1String(tipo), {t});
        EXPECT_EQ(mensagens(), QStringList{QStringLiteral("Tipo baixa inválido !")});
        EXPECT_EQ(focos.value(focos.size() - 1), QString::number(int(settlement::Campo::Edit2)));
    }
    EXPECT_EQ(dialogo.chamadas, 0);
    EXPECT_EQ(v(QStringLiteral("SELECT count(*) FROM korvo_fin.transacao_pagamento")), QStringLiteral("0"));
}

TEST_F(Baixa, TheCurrencyOfTheTypesDefaultAccount)
{
    // The default account in euros, a third currency.
    sql(QStringLiteral("UPDATE korvo_fin.tipo_baixa_conta_default SET sequencial_conta_corrente = 3 WHERE codigo_tipo_baixa = 'BCO'"));
    const qint64 real = titulo({.valor = 40});
    baixa(QStringLiteral("BCO"), {real});
    ASSERT_EQ(mensagens().size(), 1);
    EXPECT_EQ(mensagens()[0], QStringLiteral("Não pode ser utilizada para pagamento a moeda cadastrada na \r    Conta: 9090-Conta em euros\r"
                                             "    Banco: 1-Banco do Brasil\r  Agência: 1584-Centro\rUtilizar a(s) moeda(s) \r1-Real\r2-Dólar\r"));
    EXPECT_EQ(dialogo.chamadas, 0);
    // With titles of two currencies listed, the national currency pays them.
    const qint64 dolar = titulo({.valor = 10, .indice = 2});
    dlg.shown.clear();
    baixa(QStringLiteral("BCO"), {real, dolar});
    EXPECT_EQ(mensagens(), QStringList());
    EXPECT_EQ(p->estado.indice_conta_default, 1);
    EXPECT_EQ(dialogo.titulos, (QList<qint64>{real, dolar}));
    EXPECT_DOUBLE_EQ(dialogo.total, 40 + 10 * 5.20) << "the dollar title at the base date's rate";
    // Without a default account, the focused title's currency.
    sql(QStringLiteral("DELETE FROM korvo_fin.tipo_baixa_conta_default WHERE codigo_tipo_baixa = 'CHT'"));
    const qint64 outro = titulo({.valor = 5, .indice = 2});
    listaPeriodo();
    ASSERT_TRUE(p->Q_Titulo_Aberto.Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), double(outro)));
    p->Q_Titulo_Aberto.Edit();
    p->Q_Titulo_Aberto.FieldByName(QStringLiteral("SELECIONADO")).setValue(1);
    p->Q_Titulo_Aberto.Post();
    p->tela.tipoBaixa = QStringLiteral("CHT");
    p->SpeedButton3Click();
    EXPECT_EQ(p->estado.indice_conta_default, 2);
    EXPECT_DOUBLE_EQ(dialogo.total, 5);
}

TEST_F(Baixa, ChecksOfTheTitlesToSettle)
{
    struct Caso {
        const char* que;
        QString preparo;          // SQL before the titles
        Titulo a, b;
        QString tipo;
        QString mensagem;         // "" when the settlement goes through
    };
    const QString antecipado = QStringLiteral("UPDATE korvo_fin.parametros SET permite_pagamento_antecipado = 0");
    const QString compensacao = QStringLiteral("UPDATE korvo_fin.parametros SET utiliza_compensacao_financeira = 1");
    const QString pais = QStringLiteral("UPDATE korvo.config_korvo SET codigo_pais_empresa = 5860");
    const QString banco = QStringLiteral("UPDATE korvo.config_korvo SET obrigatorio_banco_pagar = 1");
    const Caso casos[] = {
        {"antecipado sem liberação", antecipado, {}, {.vencimento = QDate(2026, 12, 16), .numero = QStringLiteral("AMANHA")},
         QStringLiteral("BCO"),
         QStringLiteral("Operação não permitida! O Título AMANHA não está liberado para pagamento antecipado ou a ocorrência de "
                        "liberação não está aprovada!")},
        {"antecipado liberado", antecipado, {},
         {.vencimento = QDate(2026, 12, 16), .extra = QStringLiteral("pagamento_antecipado_liberado = 1")}, QStringLiteral("BCO"), {}},
        {"encontro de duas empresas", compensacao, {}, {.empresa = 2}, QStringLiteral("CMP"),
         QStringLiteral("Operação não permitida! Os Títulos selecionados não são da mesma Empresa!")},
        {"encontro de duas moedas", compensacao, {}, {.indice = 2}, QStringLiteral("CMP"),
         QStringLiteral("Operação não permitida! Os Títulos selecionados não são da mesma Moeda!")},
        {"duas empresas sem encontro de contas", {}, {}, {.empresa = 2}, QStringLiteral("CMP"), {}},
        {"5860 com dois fornecedores", pais, {}, {.fornecedor = 2}, QStringLiteral("BCO"),
         QStringLiteral("ATENÇÃO: Exístem títulos selecionados que pertencem a mais de um fornecedor. Por favor selecione apenas "
                        "títulos do mesmo fornecedor!\"")},
        {"5860 com duas moedas", pais, {}, {.indice = 2}, QStringLiteral("BCO"),
         QStringLiteral("ATENÇÃO: Exístem títulos selecionados que contém índices diferentes. Por favor selecione apenas títulos "
                        "que contenham o mesmo indice!\"")},
        {"dois fornecedores fora de 5860", {}, {}, {.fornecedor = 2}, QStringLiteral("BCO"), {}},
        {"adiantamento de origem A", {}, {}, {.origem = QStringLiteral("A")}, QStringLiteral("ADT"),
         QStringLiteral("ATENÇÃO! Não é permitido realizar a baixa de um título de Adiantamento\r\nutilizando o tipo de Baixa "
                        "\"Compensação Adiantamento\". Por favor verifique.")},
        {"adiantamento de dois fornecedores", {}, {}, {.fornecedor = 2}, QStringLiteral("ADT"),
         QStringLiteral("ATENÇÃO! Para Baixa do Tipo \"Adiantamento Fornecedor\" os títulos selecionados devem \r\npertencer ao "
                        "mesmo fornecedor. Por favor verifique.")},
        {"adiantamento sem saldo", {}, {}, {}, QStringLiteral("ADT"),
         QStringLiteral("ATENÇÃO! Não será possível realizar a baixa do(s) títulos(s) selecionado(s) utilizando o tipo\r\nde baixa "
                        "\"Compensação de Adiantamentos\", pois o fornecedor não possue saldo de Adiantamento.\r\nPor favor verifique.")},
        {"sem banco portador", banco, {}, {.numero = QStringLiteral("SEMBANCO")}, QStringLiteral("BCO"),
         QStringLiteral("Título SEMBANCO, não possui banco portador, processamento cancelado !")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        novoCaso(c.preparo);
        Titulo a = c.a;
        if (c.preparo == banco)
            a.extra = QStringLiteral("codigo_banco = 1");
        const qint64 ta = titulo(a);
        const qint64 tb = titulo(c.b);
        dialogo.chamadas = 0;
        dlg.shown.clear();
        baixa(c.tipo, {ta, tb});
        EXPECT_EQ(mensagens(), c.mensagem.isEmpty() ? QStringList() : QStringList{c.mensagem});
        EXPECT_EQ(dialogo.chamadas, c.mensagem.isEmpty() ? 1 : 0);
        if (QLatin1String(c.que) == QLatin1String("adiantamento sem saldo"))
            EXPECT_EQ(v(QStringLiteral("SELECT count(*) FROM korvo_fin.temp_transacao_titulo_pagar")), QStringLiteral("1"))
                << "refused at the last title, the other's row written";
    }
}

// Another session changes or settles a ticked title after the list was loaded: "&Baixar" reads the
// titles' rows again by key, prices the change and checks it, and refuses a title no longer open.
TEST_F(Baixa, ATitleChangedUnderTheListIsPreparedFromItsFreshRow)
{
    struct Caso {
        const char* que;
        QString preparo;      // the company's switches, before the window shows
        QString mudanca;      // by another session, after the list was loaded; %1 the title
        QString mensagem;     // "" when the settlement goes through
        double total;         // the dialog's total when it goes through
        bool focaTitulo;      // the list stands on the refused title
    };
    const Caso casos[] = {
        {"valor e multa mudados", {},
         QStringLiteral("UPDATE korvo_fin.titulo_pagar SET valor = 150, multa = 2, data_vencimento = DATE '2026-12-10',"
                        " data_vencimento_original = DATE '2026-12-10' WHERE sequencial_titulo_pagar = %1"),
         {}, 150 + 2 + 40, false},
        {"adiado para amanhã sem liberação", QStringLiteral("UPDATE korvo_fin.parametros SET permite_pagamento_antecipado = 0"),
         QStringLiteral("UPDATE korvo_fin.titulo_pagar SET data_vencimento = DATE '2026-12-16', numero_titulo = 'ADIADO'"
                        " WHERE sequencial_titulo_pagar = %1"),
         QStringLiteral("Operação não permitida! O Título ADIADO não está liberado para pagamento antecipado ou a ocorrência de "
                        "liberação não está aprovada!"), 0, false},
        {"liquidado por outra sessão", {},
         QStringLiteral("UPDATE korvo_fin.titulo_pagar SET data_baixa = DATE '2026-12-14' WHERE sequencial_titulo_pagar = %1"),
         QStringLiteral("Título pagar inexistente nesta empresa !\r Já liquidado, ou já enviado para pagamento eletrônico!"), 0, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        novoCaso(c.preparo);
        const qint64 mudado = titulo({.valor = 100});
        const qint64 outro = titulo({.valor = 40});
        listaPeriodo();
        p->MarcaTitulos(PagamentoTitulo::MarcaTodos);
        sql(c.mudanca.arg(mudado));
        dialogo.chamadas = 0;
        dialogo.posta = false;
        dlg.shown.clear();
        p->tela.tipoBaixa = QStringLiteral("BCO");
        const bool passou = roda([&] { p->SpeedButton3Click(); });
        EXPECT_EQ(mensagens(), c.mensagem.isEmpty() ? QStringList() : QStringList{c.mensagem});
        if (c.mensagem.isEmpty()) {
            EXPECT_TRUE(passou);
            ASSERT_EQ(dialogo.chamadas, 1);
            EXPECT_EQ(dialogo.titulos, (QList<qint64>{mudado, outro}));
            EXPECT_DOUBLE_EQ(dialogo.total, c.total) << "the fresh value, fine included";
            EXPECT_EQ(linhas(QStringLiteral("SELECT sequencial_titulo_pagar, valor_bruto::numeric(18, 2)::text,"
                                            " acrescimo1::numeric(18, 2)::text FROM korvo_fin.temp_transacao_titulo_pagar ORDER BY 1")),
                      (QStringList{QStringLiteral("%1|150.00|2.00").arg(mudado), QStringLiteral("%1|40.00|0.00").arg(outro)}));
        } else {
            EXPECT_FALSE(passou);
            EXPECT_EQ(dialogo.chamadas, 0);
            EXPECT_EQ(v(QStringLiteral("SELECT count(*) FROM korvo_fin.temp_transacao_titulo_pagar")), QStringLiteral("0"));
            if (c.focaTitulo)
                EXPECT_EQ(p->Q_Titulo_Aberto.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).AsInteger(), mudado)
                    << "the list stands on the refused title";
        }
    }
}

TEST_F(Baixa, PendingWriteOffApprovalOfAnyTitleToSettleBlocks)
{
    const qint64 focado = titulo({.valor = 10});
    const qint64 pendente = titulo({.valor = 20});
    sql(QStringLiteral("INSERT INTO korvo_ger.pagamento_fatura_wf (sequencial_titulo_pagar, valor_bruto, valor_liquido, situacao)"
                       " VALUES (%1, 20, 20, 'P')").arg(pendente));
    listaPeriodo();
    ASSERT_TRUE(p->Q_Titulo_Aberto.Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), double(focado)));
    p->MarcaTitulos(PagamentoTitulo::MarcaTodos);
    ASSERT_TRUE(p->Q_Titulo_Aberto.Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), double(focado)));
    p->tela.tipoBaixa = QStringLiteral("BCO");
    EXPECT_THROW(p->SpeedButton3Click(), Abort);
    EXPECT_EQ(mensagens(), QStringList{QStringLiteral(
                               "Atenção! Operação não permitida! Este título possui uma baixa por cancelamento pendente de aprovação.")});
    EXPECT_EQ(p->Q_Titulo_Aberto.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).AsInteger(), pendente);
    EXPECT_EQ(dialogo.chamadas, 0);
}

TEST_F(Baixa, AnOpenValueShownAsZeroSettlesTheRealOpenValue)
{
    // Partly paid (60 of 100), with an electronic-payment item still unanswered: the list shows 0.
    const qint64 t = titulo({.valor = 100});
    sql(QStringLiteral("INSERT INTO korvo_fin.movimento_bancario (sequencial_movimento_bancario, valor) VALUES (1, 60);"
                       "INSERT INTO korvo_fin.pagamento_titulo (sequencial_movimento_bancario, sequencial_titulo_pagar, valor_bruto,"
                       " valor_liquido) VALUES (1, %1, 60, 60);"
                       "INSERT INTO korvo_fin.pagamento_eletronico (sequencial_pagamento, tipo) VALUES (1, 'E');"
                       "INSERT INTO korvo_fin.item_pagamento_eletronico (sequencial_pagamento, sequencial_titulo_pagar) VALUES (1, %1)")
            .arg(t));
    listaPeriodo();
    ASSERT_EQ(listados(), QList<qint64>{t});
    EXPECT_DOUBLE_EQ(p->Q_Titulo_Aberto.FieldByName(QStringLiteral("VALOR_ABERTO")).AsFloat(), 0);
    dialogo.posta = false;
    baixa(QStringLiteral("BCO"), {t});
    EXPECT_DOUBLE_EQ(dialogo.total, 40) << "not the face value 100";
}

TEST_F(Baixa, OrdinaryRowsStayWhenTheAdvanceWarningStops)
{
    sql(QStringLiteral("UPDATE korvo_fin.parametros SET emite_aviso_saldo_adiantamento = 1"));
    const qint64 a = titulo();
    const qint64 b = titulo({.fornecedor = 2});
    aviso.prossegueResposta = false;
    baixa(QStringLiteral("BCO"), {a, b});
    EXPECT_EQ(aviso.chamadas, 1);
    EXPECT_EQ(aviso.cgcs, (QStringList{QStringLiteral("11.111.111/0001-11"), QStringLiteral("22.222.222/0001-22")}));
    EXPECT_EQ(dialogo.chamadas, 0);
    EXPECT_EQ(v(QStringLiteral("SELECT count(*) FROM korvo_fin.temp_transacao_titulo_pagar")), QStringLiteral("2"));
    aviso.prossegueResposta = true;
    baixa(QStringLiteral("BCO"), {a, b});
    EXPECT_EQ(dialogo.chamadas, 1);
}

// The write-off of the focused title: entered in the line editor, then posted here or stored for approval.
TEST_F(Baixa, WriteOffDirect)
{
    sql(QStringLiteral("UPDATE korvo.config_korvo SET imprime_recibo_liq_pagar = 1, permite_alterar_data_baixa = 1"));
    const qint64 outro = titulo({.valor = 99});
    const qint64 t = titulo({.valor = 80, .numero = QStringLiteral("WO-1")});
    editor.altera_ = [](db::DataSet& w) { w.FieldByName(QStringLiteral("OBSERVACAO")).setAsString(QStringLiteral("perdão da dívida")); };
    listaPeriodo();
    ASSERT_TRUE(p->Q_Titulo_Aberto.Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), double(t)));
    p->tela.tipoBaixa = QStringLiteral("DES");
    dlg.buttonAnswers = {mrYes};
    p->SpeedButton3Click();
    EXPECT_EQ(editor.chamadas, 1);
    EXPECT_TRUE(editor.preparo.dataEditavel);
    EXPECT_FALSE(editor.preparo.valoresSomenteLeitura);
    EXPECT_EQ(dialogo.chamadas, 0);
    EXPECT_EQ(mensagens(), QStringList{QStringLiteral("Deseja Imprimir recibo?")});
    EXPECT_EQ(recibo.titulos, QList<qint64>{t});
    EXPECT_EQ(baixado(t), QStringLiteral("2026-12-15"));
    EXPECT_EQ(baixado(outro), QStringLiteral("-"));
    EXPECT_EQ(linhas(QStringLiteral("SELECT f.codigo_tipo_baixa, f.valor_liquido::text, f.observacao, f.moeda_pagamento::text,"
                                    " e.id_transacao_pagamento = %1, l.id_transacao_titulo_pagar IS NOT NULL"
                                    " FROM korvo_fin.pagamento_fatura f"
                                    " JOIN korvo_fin.transacao_pagar_efetuada e ON e.id_pagamento_fatura = f.id_pagamento_fatura"
                                    " JOIN korvo_fin.transacao_titulo_pagar l ON l.id_transacao_titulo_pagar = e.id_transacao_titulo_pagar")
                  .arg(p->estado.seqTransacaoPag)),
              QStringList{QStringLiteral("DES|80.00|perdão da dívida|1|True|True")});
    EXPECT_EQ(linhas(QString::fromUtf8(ledger::kInvariantes)), QStringList());
    EXPECT_FALSE(p->Q_Pagamento_Titulo.Active()) << "left closed on its design text";
}

TEST_F(Baixa, WriteOffForApprovalCarriesItsReportAndOffersNoReceipt)
{
    sql(QStringLiteral("UPDATE korvo_fin.parametros SET aprovacao_liq_cancel_pagar = 1;"
                       "UPDATE korvo.config_korvo SET imprime_recibo_liq_pagar = 1"));
    const qint64 t = titulo({.valor = 80});
    const QStringList antes = QDir::current().entryList(QDir::Files);
    listaPeriodo();
    p->tela.tipoBaixa = QStringLiteral("DES");
    p->SpeedButton3Click();
    EXPECT_EQ(mensagens(), QStringList());
    EXPECT_EQ(recibo.chamadas, 0);
    EXPECT_EQ(baixado(t), QStringLiteral("-"));
    EXPECT_EQ(v(QStringLiteral("SELECT count(*) FROM korvo_fin.pagamento_fatura")), QStringLiteral("0"));
    EXPECT_EQ(linhas(QStringLiteral("SELECT sequencial_titulo_pagar, codigo_tipo_baixa, valor_liquido::text, situacao, usuario_criacao = upper(current_user),"
                                    " to_char(data_base, 'YYYY-MM-DD'), substr(encode(relatorio_liquidacao, 'escape'), 1, 5)"
                                    " FROM korvo_ger.pagamento_fatura_wf")),
              QStringList{QStringLiteral("%1|DES|80.00|P|True|2026-12-15|%PDF-").arg(t)});
    EXPECT_EQ(QDir::current().entryList(QDir::Files), antes) << "no file is written";
    // Now pending, the title cannot be settled again.
    p->tela.tipoBaixa = QStringLiteral("DES");
    EXPECT_THROW(p->SpeedButton3Click(), Abort);
}

TEST_F(Baixa, WriteOffCancelledInTheEditorWritesOnlyItsRowAndHeader)
{
    sql(QStringLiteral("UPDATE korvo.config_korvo SET imprime_recibo_liq_pagar = 1"));
    const qint64 t = titulo({.valor = 80});
    editor.grava = false;
    listaPeriodo();
    p->tela.tipoBaixa = QStringLiteral("DES");
    p->SpeedButton3Click();
    EXPECT_EQ(mensagens(), QStringList());
    EXPECT_FALSE(editor.preparo.dataEditavel);
    EXPECT_EQ(baixado(t), QStringLiteral("-"));
    EXPECT_EQ(v(QStringLiteral("SELECT count(*) FROM korvo_fin.transacao_pagamento")), QStringLiteral("1"));
    EXPECT_EQ(v(QStringLiteral("SELECT count(*) || '/' || max(sequencial_titulo_pagar) FROM korvo_fin.temp_transacao_titulo_pagar")),
              QStringLiteral("1/%1").arg(t));
    EXPECT_EQ(v(QStringLiteral("SELECT count(*) FROM korvo_fin.transacao_titulo_pagar")), QStringLiteral("0"));
}

TEST_F(Baixa, WriteOffThatFailsLeavesNothingPosted)
{
    const qint64 t = titulo({.valor = 80});
    // More than the title's open value: the ledger refuses the line.
    editor.altera_ = [](db::DataSet& w) { w.FieldByName(QStringLiteral("VALOR_BRUTO")).setAsFloat(500); };
    listaPeriodo();
    p->tela.tipoBaixa = QStringLiteral("DES");
    EXPECT_THROW(p->SpeedButton3Click(), Error);
    EXPECT_EQ(baixado(t), QStringLiteral("-"));
    for (const char* tabela : {"transacao_titulo_pagar", "pagamento_fatura", "transacao_pagar_efetuada"})
        EXPECT_EQ(v(QStringLiteral("SELECT count(*) FROM korvo_fin.%1").arg(QLatin1String(tabela))), QStringLiteral("0")) << tabela;
    EXPECT_FALSE(db::Database::dataBase().InTransaction());
}

// The automation entry points: prepare the window for one title, then settle it.
TEST_F(Baixa, InicializaDadosThenExecutarBaixa)
{
    const qint64 t = titulo({.valor = 45});
    PagamentoTitulo naoMostrada;
    EXPECT_FALSE(naoMostrada.InicializaDados(1, 0, double(t), QStringLiteral("BCO"), 0, kBase, QStringLiteral("B")));

    EXPECT_TRUE(p->InicializaDados(1, 0, double(t), QStringLiteral("BCO"), 0, kBase, QStringLiteral("B")));
    EXPECT_EQ(p->tela.descricaoTipo, QStringLiteral("Banco"));
    dialogo.posta = false;
    EXPECT_FALSE(p->executarBaixa(double(t))) << "the dialog was cancelled";
    EXPECT_TRUE(p->InicializaDados(1, 0, double(t), QStringLiteral("BCO"), 0, kBase, QStringLiteral("B")));
    dialogo.posta = true;
    EXPECT_TRUE(p->executarBaixa(double(t)));
    dlg.shown.clear();
    EXPECT_FALSE(p->InicializaDados(1, 0, double(t), QStringLiteral("BCO"), 0, kBase, QStringLiteral("B")))
        << "a settled title cannot be added";
    EXPECT_EQ(mensagens(), QStringList{settlement::mensagemTituloInexistente(false)});
}

// The payments tab after a bank settlement and a write-off: a row per movement and per payment
// without one, the totals, each row's detail and buttons; "&Modifica" writes only its columns.
TEST_F(Baixa, PaymentsTabAndModifica)
{
    const qint64 a = titulo({.valor = 100});
    const qint64 b = titulo({.valor = 50, .fornecedor = 2});
    const qint64 c = titulo({.valor = 80, .vencimento = kBase.addDays(-1)});
    baixa(QStringLiteral("BCO"), {a, b});
    ASSERT_EQ(dialogo.chamadas, 1);
    listaPeriodo();
    ASSERT_TRUE(p->Q_Titulo_Aberto.Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), double(c)));
    p->tela.tipoBaixa = QStringLiteral("DES");
    p->SpeedButton3Click();
    ASSERT_EQ(baixado(c), QStringLiteral("2026-12-15"));

    p->PageControl1Change(settlement::TelaPagamento::TitulosPagos);
    p->tela.pagosInicial = QDate(2026, 12, 1);
    p->tela.pagosFinal = QDate(2026, 12, 31);
    p->b_ExecutaTitClick();
    db::DataSet& q = p->Q_Cheque;
    ASSERT_EQ(q.RecordCount(), 2);
    EXPECT_DOUBLE_EQ(q.FieldByName(QStringLiteral("VALOR_TOTAL")).AsFloat(), 150 + 80);
    EXPECT_EQ(q.FieldByName(QStringLiteral("QUANTIDADE_TOTAL")).AsInteger(), 2);
    const auto detalhe = [&] {
        QList<qint64> out;
        db::DataSet& d = p->detalhePagamento();
        for (int r = 0; r < d.RecordCount(); ++r)
            out << d.valueAt(r, d.FieldIndex(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))).toLongLong();
        return out;
    };
    const auto linhaMovimento = [&](bool comMovimento) {
        for (q.First(); !q.Eof(); q.Next())
            if ((q.FieldByName(QStringLiteral("SEQUENCIAL_MOVIMENTO_BANCARIO")).AsInteger() != 0) == comMovimento)
                return true;
        return false;
    };
    ASSERT_TRUE(linhaMovimento(false));
    EXPECT_TRUE(p->tela.detalheEmFatura);
    EXPECT_EQ(q.FieldByName(QStringLiteral("CODIGO_ESPECIE")).AsString(), QStringLiteral("TIT"));
    EXPECT_EQ(detalhe(), QList<qint64>{c});
    EXPECT_TRUE(p->tela.botoes.cancelarTitulo);
    EXPECT_FALSE(p->tela.botoes.estornar) << "only a bank movement is reversed from here";
    ASSERT_TRUE(linhaMovimento(true));
    EXPECT_FALSE(p->tela.detalheEmFatura);
    EXPECT_EQ(detalhe(), (QList<qint64>{a, b}));
    EXPECT_TRUE(p->tela.botoes.estornar);
    EXPECT_TRUE(p->tela.botoes.modifica);

    // A line settled through a conversion is refused before the editor opens; the check reads the
    // detail row's title, not the movement row's (which holds none).
    VerificacaoFalsa verificacao;
    ServicoInstalado<settlement::VerificacaoPagamento> v{&verificacao};
    verificacao.recusaConversao = a;
    p->b_modificaClick();
    EXPECT_EQ(verificacao.conversao, QList<qint64>{a});
    EXPECT_EQ(editor.chamadas, 1) << "the write-off's only";
    EXPECT_EQ(mensagens().last(),
              QStringLiteral("Atenção! Baixas realizadas atraves do processo de conversão não podem ser canceladas."));
    verificacao.recusaConversao = -1;

    // "&Modifica" on the movement's first title: the remark is written, the amounts are not, and
    // the receipt number, which that update drops, is read-only.
    bool reciboSomenteLeitura = false;
    editor.altera_ = [&](db::DataSet& w) {
        reciboSomenteLeitura = w.FieldByName(QStringLiteral("NUMERO_RECIBO")).ReadOnly;
        w.FieldByName(QStringLiteral("OBSERVACAO")).setAsString(QStringLiteral("conferido"));
        w.FieldByName(QStringLiteral("VALOR_BRUTO")).setAsFloat(999);
    };
    const QStringList antes = linhas(QStringLiteral(
        "SELECT sequencial_titulo_pagar, valor_bruto::text, valor_liquido::text, COALESCE(observacao, '-')"
        " FROM korvo_fin.pagamento_titulo ORDER BY sequencial_titulo_pagar"));
    p->b_modificaClick();
    EXPECT_EQ(editor.preparo.dataEditavel, false);
    EXPECT_EQ(editor.preparo.valoresSomenteLeitura, true);
    EXPECT_TRUE(reciboSomenteLeitura);
    QStringList esperado = antes;
    esperado[0].replace(QStringLiteral("|-"), QStringLiteral("|conferido"));
    EXPECT_EQ(linhas(QStringLiteral("SELECT sequencial_titulo_pagar, valor_bruto::text, valor_liquido::text, COALESCE(observacao, '-')"
                                    " FROM korvo_fin.pagamento_titulo ORDER BY sequencial_titulo_pagar")),
              esperado);

    // On the payment without a movement the receipt number is written.
    ASSERT_TRUE(linhaMovimento(false));
    editor.altera_ = [&](db::DataSet& w) {
        reciboSomenteLeitura = w.FieldByName(QStringLiteral("NUMERO_RECIBO")).ReadOnly;
        w.FieldByName(QStringLiteral("NUMERO_RECIBO")).setAsString(QStringLiteral("R-7"));
        w.FieldByName(QStringLiteral("VALOR_LIQUIDO")).setAsFloat(1);
    };
    p->b_modificaClick();
    EXPECT_FALSE(reciboSomenteLeitura);
    EXPECT_EQ(linhas(QStringLiteral("SELECT numero_recibo, valor_liquido::text FROM korvo_fin.pagamento_fatura"
                                    " WHERE sequencial_titulo_pagar = %1").arg(c)),
              QStringList{QStringLiteral("R-7|80.00")});
    EXPECT_EQ(linhas(QString::fromUtf8(ledger::kInvariantes)), QStringList());

    // A user without the right to cancel sees every cancel and reverse button off.
    p->estado.permite_cancelar = 0;
    ASSERT_TRUE(linhaMovimento(true));
    p->atualizaBotoesPagamento();
    EXPECT_FALSE(p->tela.botoes.cancelar || p->tela.botoes.cancelarTitulo || p->tela.botoes.estornar);
}

// With the raise ban, a work row's net amount may fall but not rise above what was calculated.
TEST_F(Baixa, RaiseBanOnTheNetAmount)
{
    sql(QStringLiteral("UPDATE korvo_fin.parametros SET bloquea_pagamento_valor_maior = 1"));
    novaJanela();
    const qint64 t = titulo({.valor = 100});
    QString recusa;
    double liquido = 0;
    dialogo.posta = false;
    dialogo.antes = [&](PagamentoTitulo& j) {
        db::DataSet& w = j.Q_Pagamento_Titulo;
        w.First();
        w.Edit();
        w.FieldByName(QStringLiteral("ACRESCIMO1")).setAsFloat(0.01);
        try {
            w.Post();
        } catch (const Abort&) {
            recusa = mensagens().value(0);
        }
        w.Cancel();
        w.Edit();
        w.FieldByName(QStringLiteral("DESCONTO1")).setAsFloat(10);
        w.FieldByName(QStringLiteral("CONTA_CD1")).setAsFloat(4102);
        w.Post();
        liquido = w.FieldByName(QStringLiteral("VALOR_LIQUIDO")).AsFloat();
    };
    baixa(QStringLiteral("BCO"), {t});
    ASSERT_EQ(dialogo.chamadas, 1);
    EXPECT_EQ(recusa, QStringLiteral("Operação não permitida! O valor líquido do título não pode ser maior que o valor calculado R$ 100,00!"));
    EXPECT_DOUBLE_EQ(liquido, 90);
}

} // namespace
} // namespace korvo::test::pagamento
