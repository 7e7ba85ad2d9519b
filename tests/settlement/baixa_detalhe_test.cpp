// The payment-line editor on the real cluster, over the lines "&Baixar" prepared: its show by the
// company's switches, the exchange-rate captions, the key filter, every refusal of the criterion
// search (each leaving the window's currency, switches, supplier and currency record as they were),
// titles added by key and by number and saved, the amount and account rules, the save's refusals.
#include "baixa_fixture.h"
#include "pagamento_falsos.h"

#include "platform/db/transaction.h"
#include "settlement/editor_linha/baixa_detalhe.h"
#include "settlement/dialogo_baixa/pagamento_titulo_baixa.h"
#include "settlement/servicos/servico.h"

#include <cmath>
#include <memory>

namespace korvo::test::pagamento {
namespace {

using settlement::CriterioDetalhe;
using settlement::Lado;
using settlement::PagamentoTituloBaixaDetalhe;
using settlement::ResultadoDetalhe;
using settlement::ServicoInstalado;

TEST(DetalheRegras, KeyFilterOfTheCriterion)
{
    // The character with code 8 is Backspace, which has to pass under the key criterion or a wrong
    // digit could not be erased. The last two rows show that letters and signs pass when the
    // criterion is not the key.
    const struct {
        CriterioDetalhe criterio;
        QChar tecla;
        bool passa;
    } casos[] = {
        {CriterioDetalhe::Chave, QLatin1Char('7'), true},
        {CriterioDetalhe::Chave, QChar(8), true},
        {CriterioDetalhe::Chave, QLatin1Char('a'), false},
        {CriterioDetalhe::Chave, QLatin1Char(','), false},
        {CriterioDetalhe::Chave, QLatin1Char(' '), false},
        {CriterioDetalhe::NumeroTitulo, QLatin1Char('a'), true},
        {CriterioDetalhe::Nenhum, QLatin1Char('-'), true},
    };
    for (const auto& c : casos)
        EXPECT_EQ(settlement::teclaAceitaCriterio(c.criterio, c.tecla), c.passa) << int(c.criterio) << " " << int(c.tecla.unicode());
}

TEST(DetalheRegras, ExchangeRateCaptions)
{
    // The cases share this line and change the two currencies and the closed rate. Currency 1 is
    // the national one. The two dates differ so that the captions show which goes where: dataBase
    // in Label45, data in Label1.
    settlement::CotacaoLinha base;
    base.moedaNacional = 1;
    base.cifraNacional = QStringLiteral("R$");
    base.cifraEstrangeira1 = QStringLiteral("US$");
    base.data = QDateTime(QDate(2026, 12, 15), QTime(0, 0));
    base.dataBase = QDate(2026, 12, 14);
    base.valorIndice = 5.2;
    // The captions show when the settlement has a currency and it differs from the title's. The
    // symbol follows the settlement's currency: conta 1 gives R$, conta 2 gives US$. The rate 5.2
    // is written "5,2" into the national currency and "5,2000" into a foreign one. A closed rate
    // other than 0 takes the place of the index value and changes Label45 to the closing caption
    // with its own date.
    const struct {
        const char* nome;
        int titulo, conta;
        double fechamento;
        bool visivel;
        const char* Label45;
        const char* Label1;
    } casos[] = {
        {"the settlement's own currency", 2, 2, 0, false, "", ""},
        {"no settlement currency yet", 2, 0, 0, false, "", ""},
        {"into the national currency", 2, 1, 0, true, "Cotação Dia(14/12/2026)", "15/12/2026 - R$ 5,2"},
        {"into a foreign currency", 1, 2, 0, true, "Cotação Dia(14/12/2026)", "15/12/2026 - US$ 5,2000"},
        {"a closed exchange rate", 1, 2, 5.4321, true, "Fechamento Câmbio(10/12/2026)", "15/12/2026 - US$ 5,4321"},
    };
    for (const auto& c : casos) {
        settlement::CotacaoLinha l = base;
        l.indiceTitulo = c.titulo;
        l.indiceConta = c.conta;
        l.fechamento = c.fechamento;
        // Set for all the cases, so those with a closed rate of 0 also show that a closing date by
        // itself does not bring up the closing caption.
        l.dataFechamento = QDate(2026, 12, 10);
        const settlement::RotulosCotacao r = settlement::rotulosCotacao(l);
        EXPECT_EQ(r.visivel, c.visivel) << c.nome;
        EXPECT_EQ(r.Label45, QString::fromUtf8(c.Label45)) << c.nome;
        EXPECT_EQ(r.Label1, QString::fromUtf8(c.Label1)) << c.nome;
    }
}

// The settlement dialog as the payment window reaches it: the test's script on the prepared lines,
// then the settlement dropped.
struct NaBaixa : settlement::DialogoLiquidacao {
    // The script to run on the prepared lines; when it is empty the call is still counted and the
    // settlement is cancelled.
    std::function<void(PagamentoTitulo&)> roteiro;
    int chamadas = 0;
    // Counts the call before running the script, so naBaixa can tell a script that ran from a
    // dialog that was not reached. Returning mrCancel keeps the payment window from posting, which
    // leaves the work rows as the thing to check.
    int liquida(PagamentoTitulo& j, double, const QString&) override
    {
        ++chamadas;
        if (roteiro)
            roteiro(j);
        // Runs even after a failed ASSERT in the script, since that returns from the script's
        // lambda and not from this method.
        if (j.Q_TransacaoPag.editing())
            j.Q_TransacaoPag.Cancel();
        return mrCancel;
    }
};

// Fixture for the editor without its window: a test prepares lines through the payment window,
// then drives PagamentoTituloBaixaDetalhe directly by calling its event methods and reading its
// tela and Tag. The data set belongs to the payment window and outlives each editor, so a test
// that leaves a line in edit has to cancel it before opening another editor.
class Detalhe : public Janela {
public:
    NaBaixa dialogo;
    AvisoFalso aviso;
    // Both installations keep pointers to the members above, so they are declared after them and
    // are undone first.
    ServicoInstalado<settlement::DialogoLiquidacao> d{&dialogo};
    ServicoInstalado<settlement::AvisoAdiantamento> a{&aviso};

    // The tests switch company settings in shared tables, so these go back to NULL here.
    // GoogleTest runs TearDown after a failed ASSERT too, so a test that stops halfway does not
    // pass its switches on to the next.
    void TearDown() override
    {
        sql(QStringLiteral(
            "UPDATE korvo.config_korvo SET codigo_pais_empresa = NULL, obrigatorio_banco_pagar = NULL, obrigatorio_aceite_pagamento = NULL;"
            "UPDATE korvo_fin.parametros SET pag_acrescimo1_permite_conta = NULL, pag_acrescimo2_permite_conta = NULL,"
            " pag_desconto1_permite_conta = NULL, pag_desconto2_permite_conta = NULL, pag_acrescimo1_permite_valor = NULL,"
            " pag_acrescimo2_permite_valor = NULL, pag_desconto1_permite_valor = NULL, pag_desconto2_permite_valor = NULL"));
        Janela::TearDown();
    }

    // "&Baixar" of the titles with the bank type; the script runs where the settlement dialog shows.
    void naBaixa(const QList<qint64>& marcados, std::function<void(PagamentoTitulo&)> roteiro)
    {
        // The script must be in place before marcaEBaixa, because the dialog is reached during
        // that call. A script that captures the test's locals by reference is therefore run while
        // they are still alive.
        dialogo.roteiro = std::move(roteiro);
        marcaEBaixa(*this, marcados);
        // Without this check a refusal before the dialog would skip the whole script and the test
        // would pass. The counter is not reset, so a test can call naBaixa once.
        ASSERT_EQ(dialogo.chamadas, 1) << mensagens().join(QLatin1Char('\n')).toStdString();
    }

    // The editor in its adding mode over the current line, a blank line inserted, shown.
    static std::unique_ptr<PagamentoTituloBaixaDetalhe> adicao(PagamentoTitulo& j)
    {
        auto e = std::make_unique<PagamentoTituloBaixaDetalhe>(j);
        // The keys, supplier and currency are taken from the lines before Insert, because the
        // insert makes a blank line current and the supplier and currency are those of the current
        // line.
        e->preparaAdicao(settlement::adicaoDasLinhas(j.Q_Pagamento_Titulo));
        j.Q_Pagamento_Titulo.Insert();
        e->FormShow();
        return e;
    }
    // The editor on the current line, as "Modifica" opens it.
    static std::unique_ptr<PagamentoTituloBaixaDetalhe> alteracao(PagamentoTitulo& j)
    {
        // The current line is put in edit before the editor is shown. It stays so after the editor
        // object is gone, until a save or a Cancel on the data set.
        auto e = std::make_unique<PagamentoTituloBaixaDetalhe>(j);
        e->preparaAlteracao({});
        j.Q_Pagamento_Titulo.Edit();
        e->FormShow();
        return e;
    }
    // Returns false when the search is refused, with the message left in the dialog log. A search
    // that is not started because the text is blank returns true, so true alone does not mean a
    // title was found; Tag and the line's fields tell that.
    static bool pesquisa(PagamentoTituloBaixaDetalhe& e, CriterioDetalhe c, const QString& texto)
    {
        // The criterion goes first, because changing it clears the text and empties the line.
        e.CBox_CriterioChange(c);
        e.tela.Edt_Criterio = texto;
        return roda([&] { e.Edt_CriterioExit(); });
    }
    // "&Grava" as the record editor runs it: the checks, the save in a transaction, what follows.
    static bool grava(PagamentoTituloBaixaDetalhe& e)
    {
        // The order is the contract: the checks come before the write, so a refused line is not
        // stored, and aposGravar comes after it, so Tag becomes Gravou for a line that was really
        // saved. The result is false if a step refuses.
        return roda([&] {
            e.verificaGravacao();
            db::saveCachedUpdates(e.linha());
            e.aposGravar();
        });
    }
    // Reads by row index instead of First and Next, so the current line and its pending edit stay
    // where they are. The keys come in line order, and a test can check the current line straight
    // after.
    static QList<qint64> chaves(db::DataSet& w)
    {
        QList<qint64> out;
        const int c = w.FieldIndex(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"));
        for (int r = 0; r < w.RecordCount(); ++r)
            out << w.valueAt(r, c).toLongLong();
        return out;
    }
    static QString campo(db::DataSet& w, const char* c) { return w.FieldByName(QLatin1String(c)).AsString(); }
    // The keys stored for this settlement's transaction, sorted by key, read from the table and
    // not from the data set. Comparing this with chaves separates what is on the lines from what
    // was written.
    QStringList linhasTrabalho() const
    {
        return linhas(QStringLiteral("SELECT sequencial_titulo_pagar FROM korvo_fin.temp_transacao_titulo_pagar"
                                     " WHERE id_transacao_pagamento = %1 ORDER BY 1")
                          .arg(p->estado.seqTransacaoPag));
    }
};

TEST_F(Detalhe, ShowEnablesEachFieldByItsCompanySwitch)
{
    const qint64 t = titulo({.valor = 100});
    const struct {
        const char* coluna;
        bool conta;
        int lado;
    } chavesTela[] = {
        {"pag_acrescimo1_permite_conta", true, 0}, {"pag_acrescimo2_permite_conta", true, 1},
        {"pag_desconto1_permite_conta", true, 2},  {"pag_desconto2_permite_conta", true, 3},
        {"pag_acrescimo1_permite_valor", false, 0}, {"pag_acrescimo2_permite_valor", false, 1},
        {"pag_desconto1_permite_valor", false, 2},  {"pag_desconto2_permite_valor", false, 3},
    };
    // The parameters are changed inside the script, after the lines are prepared, and each turn
    // builds a new editor, so the switches must be read when the editor is shown and not earlier.
    naBaixa({t}, [&](PagamentoTitulo& j) {
        for (const auto& c : chavesTela) {
            // Both statements go together: the first closes all eight switches, the second opens
            // the one under test for company 1. A switch left from the previous turn would
            // otherwise enable a second field.
            sql(QStringLiteral("UPDATE korvo_fin.parametros SET pag_acrescimo1_permite_conta = 0, pag_acrescimo2_permite_conta = 0,"
                               " pag_desconto1_permite_conta = 0, pag_desconto2_permite_conta = 0, pag_acrescimo1_permite_valor = 0,"
                               " pag_acrescimo2_permite_valor = 0, pag_desconto1_permite_valor = 0, pag_desconto2_permite_valor = 0;"
                               "UPDATE korvo_fin.parametros SET %1 = 1 WHERE codigo_empresa = 1")
                    .arg(QLatin1String(c.coluna)));
            auto e = alteracao(j);
            // Both arrays start all false and one entry is set. For pag_desconto1_permite_conta,
            // conta becomes {false, false, true, false} and valor stays all false, so a switch
            // wired to the wrong side or the wrong kind of field fails.
            std::array<bool, 4> conta{}, valor{};
            (c.conta ? conta : valor)[size_t(c.lado)] = true;
            EXPECT_EQ(e->tela.conta, conta) << c.coluna;
            EXPECT_EQ(e->tela.valor, valor) << c.coluna;
            // In side order: increase 1, increase 2, discount 1, discount 2. The defaults do not
            // depend on the switches, so they are the same in all eight turns.
            EXPECT_EQ(e->v_conta, (std::array<double, 4>{4101, 0, 4102, 0})) << "the company's default accounts, 0 for none";
            EXPECT_TRUE(e->tela.brutoHabilitado);
            EXPECT_EQ(e->tela.criterio, CriterioDetalhe::Nenhum);
            EXPECT_EQ(e->tela.primeiroCampo, settlement::CampoDetalhe::Documento);
            EXPECT_FALSE(e->tela.cotacaoVisivel) << "a national title in a national settlement";
            // Ends the edit that alteracao began, so the next turn starts from a line that is not
            // in edit.
            j.Q_Pagamento_Titulo.Cancel();
        }
        // A company without parameters: every field shown only, no default account.
        sql(QStringLiteral("UPDATE korvo_fin.parametros SET pag_acrescimo1_permite_valor = 1, pag_desconto1_permite_conta = 1"));
        // The update above has no WHERE, so the stored rows do have open switches. That nothing is
        // enabled for company 5 shows that the editor does not fall back on another company's row.
        j.estado.empresa = 5;
        auto e = alteracao(j);
        EXPECT_EQ(e->tela.valor, (std::array<bool, 4>{}));
        EXPECT_EQ(e->tela.conta, (std::array<bool, 4>{}));
        EXPECT_EQ(e->v_conta, (std::array<double, 4>{}));
        j.Q_Pagamento_Titulo.Cancel();
    });
}

TEST_F(Detalhe, WithTheRetentionCountryTheFirstDiscountShowsTheRetentionAndIsLocked)
{
    const qint64 t = titulo({.valor = 200, .vencimento = QDate(2026, 12, 20),
                             .extra = QStringLiteral("desconto = 5, tipo_desconto = 'P', data_desconto = DATE '2026-12-15'")});
    naBaixa({t}, [&](PagamentoTitulo& j) {
        // Both amount switches are opened first, so the lock on the first discount can come from
        // the country alone; the first increase stays open to show that the lock does not spread.
        sql(QStringLiteral("UPDATE korvo_fin.parametros SET pag_desconto1_permite_valor = 1, pag_acrescimo1_permite_valor = 1;"
                           "UPDATE korvo.config_korvo SET codigo_pais_empresa = 5860"));
        auto e = alteracao(j);
        EXPECT_FALSE(e->tela.valor[size_t(Lado::Desconto1)]) << "the retention cannot be edited";
        EXPECT_TRUE(e->tela.valor[size_t(Lado::Acrescimo1)]);
        // Compares two fields of the same line, not a fixed amount, so the check holds whatever
        // discount the fixture's rules work out for this title.
        EXPECT_EQ(campo(j.Q_Pagamento_Titulo, "DESCONTO1"), campo(j.Q_Pagamento_Titulo, "DESCONTOS"));
        j.Q_Pagamento_Titulo.Cancel();
    });
}

// Each refusal names its message; none changes the window's state, the currency record or the
// work rows, and the line is left empty.
TEST_F(Detalhe, EverySearchRefusalLeavesTheWindowAsItWas)
{
    // The one title marked for the settlement. It also serves as the duplicate in the "already in
    // the settlement" case, and after each refusal it must be the only line left.
    const qint64 pago = titulo({.valor = 100});
    const qint64 outroLocal = titulo({.valor = 10, .local = 2});
    const qint64 naoAprovado = titulo({.valor = 10, .situacao = QStringLiteral("N")});
    // One number, two titles: the first fails the open-title rules, the second is taken and has
    // not passed the acceptance.
    titulo({.valor = 10, .situacao = QStringLiteral("N"), .numero = QStringLiteral("DUP-77")});
    titulo({.valor = 10, .origem = QStringLiteral("P"), .numero = QStringLiteral("DUP-77")});
    const qint64 outroFornecedor = titulo({.valor = 10, .fornecedor = 2});
    const qint64 outraMoeda = titulo({.valor = 10, .indice = 2});
    const qint64 semBanco = titulo({.valor = 10});
    const QString inexistente = QStringLiteral("Título pagar inexistente nesta empresa !\r Já liquidado, ou já enviado para pagamento eletrônico!");
    // The config text is an assignment for the company settings, or empty when the refusal needs
    // none. The supplier, currency, bank and acceptance refusals depend on such a setting, so the
    // case has to switch it on to reach its message.
    const struct {
        const char* nome;
        CriterioDetalhe criterio;
        QString texto;
        const char* config;
        QString mensagem;
    } casos[] = {
        {"key 0", CriterioDetalhe::Chave, QStringLiteral("0"), "", inexistente},
        {"key not a number", CriterioDetalhe::Chave, QStringLiteral("abc"), "", inexistente},
        {"unknown key", CriterioDetalhe::Chave, QStringLiteral("987654"), "", inexistente},
        {"another local company", CriterioDetalhe::Chave, QString::number(outroLocal), "", inexistente},
        {"unknown number", CriterioDetalhe::NumeroTitulo, QStringLiteral("NF-0"), "", inexistente},
        {"not approved", CriterioDetalhe::Chave, QString::number(naoAprovado), "",
         QStringLiteral("Título pagar inexistente nesta empresa !\r Já liquidado, ou não autorizado para pagamento!")},
        {"the title taken has not been accepted", CriterioDetalhe::NumeroTitulo, QStringLiteral("DUP-77"),
         "obrigatorio_aceite_pagamento = 1", QStringLiteral("Este título deve passar pelo processo de aceite !")},
        {"already in the settlement", CriterioDetalhe::Chave, QString::number(pago), "",
         QStringLiteral("O Título Nº NF-%1 para o Favorecido Fornecedor Um já existe nesta Liquidação! ").arg(pago)},
        {"another supplier", CriterioDetalhe::Chave, QString::number(outroFornecedor), "codigo_pais_empresa = 5860",
         QStringLiteral("ATENÇÃO: Exístem títulos selecionados que pertencem a mais de um fornecedor. "
                        "Por favor selecione apenas títulos do mesmo fornecedor!\"")},
        {"another currency", CriterioDetalhe::Chave, QString::number(outraMoeda), "codigo_pais_empresa = 5860",
         QStringLiteral("ATENÇÃO: Exístem títulos selecionados que contém índices diferentes. "
                        "Por favor selecione apenas títulos que contenham o mesmo indice!\"")},
        {"no holding bank", CriterioDetalhe::Chave, QString::number(semBanco), "obrigatorio_banco_pagar = 1",
         QStringLiteral("Título NF-%1, não possui banco portador, processamento cancelado !").arg(semBanco)},
    };
    naBaixa({pago}, [&](PagamentoTitulo& j) {
        const QString moedas = QStringLiteral("SELECT chave || ':' || COALESCE(moeda::text, '-') FROM korvo_fin.temp_moeda_liquidacao ORDER BY 1");
        // Taken once before the loop and compared after each case, so a write left behind by one
        // refusal also shows in the cases after it.
        const QStringList moedasAntes = linhas(moedas);
        const QStringList trabalhoAntes = linhasTrabalho();
        for (const auto& c : casos) {
            // Clears the settings of the previous case; with two of them on, a title could be
            // refused for another reason than the one named.
            sql(QStringLiteral("UPDATE korvo.config_korvo SET codigo_pais_empresa = NULL, obrigatorio_banco_pagar = NULL,"
                               " obrigatorio_aceite_pagamento = NULL"));
            if (*c.config)
                sql(QStringLiteral("UPDATE korvo.config_korvo SET %1").arg(QLatin1String(c.config)));
            // Marker values that none of these titles would give: the suppliers and currencies
            // here are 1 and 2. If a search copied the title's data before refusing it, 77 or 99
            // would be overwritten.
            j.estado.indice_titulo = 77;
            j.estado.codigo_fornecedor = 99;
            j.estado.Agrupa = 3;
            // Cleared and then one field set, so the checks catch both a reset, which would lose
            // the 5 in multa2, and a reload, which could fill multa1.
            j.estado.chaves = {};
            j.estado.chaves.multa2 = 5;
            auto e = adicao(j);
            // Empties the log so that the comparison below proves one message, with nothing shown
            // before or after it.
            dlg.shown.clear();
            EXPECT_FALSE(pesquisa(*e, c.criterio, c.texto)) << c.nome;
            EXPECT_EQ(mensagens(), QStringList{c.mensagem}) << c.nome;
            // A refused search stays at Pesquisando, while a title found moves Tag on to
            // Adicionou; a caller can tell the two apart without reading the line.
            EXPECT_EQ(e->Tag, ResultadoDetalhe::Pesquisando) << c.nome;
            EXPECT_EQ(j.estado.indice_titulo, 77) << c.nome;
            EXPECT_EQ(j.estado.codigo_fornecedor, 99) << c.nome;
            EXPECT_EQ(j.estado.Agrupa, 3) << c.nome;
            EXPECT_EQ(j.estado.chaves.multa2, 5) << c.nome;
            EXPECT_EQ(j.estado.chaves.multa1, 0) << c.nome;
            EXPECT_EQ(linhas(moedas), moedasAntes) << c.nome;
            EXPECT_TRUE(j.Q_Pagamento_Titulo.FieldByName(QStringLiteral("VALOR_BRUTO")).IsNull()) << c.nome << ": the line is emptied";
            EXPECT_TRUE(e->tela.DBEdit4.isEmpty()) << c.nome;
            // A save after a refusal stores nothing.
            dlg.shown.clear();
            // The blank line is still inserted at this point, so the save itself has to refuse it.
            // It asks for a criterion, since no title stands behind the line.
            EXPECT_FALSE(grava(*e)) << c.nome;
            EXPECT_EQ(mensagens(), QStringList{QStringLiteral("Critério deve ser informado.")}) << c.nome;
            // Drops the inserted blank line; without this it would be among the keys compared
            // below.
            j.Q_Pagamento_Titulo.Cancel();
            EXPECT_EQ(linhasTrabalho(), trabalhoAntes) << c.nome;
            EXPECT_EQ(chaves(j.Q_Pagamento_Titulo), QList<qint64>{pago}) << c.nome;
        }
    });
}

TEST_F(Detalhe, SearchWithoutCriterionAndEmptyText)
{
    const qint64 t = titulo({.valor = 100});
    naBaixa({t}, [&](PagamentoTitulo& j) {
        auto e = adicao(j);
        e->tela.Edt_Criterio.clear();
        // The missing criterion is checked before the empty text: nothing typed and no criterion
        // gives a refusal, while blanks under a chosen criterion, further down, pass without a
        // message.
        EXPECT_FALSE(roda([&] { e->Edt_CriterioExit(); })) << "no criterion chosen, even with nothing typed";
        EXPECT_EQ(mensagens(), QStringList{QStringLiteral("Critério deve ser informado.")});
        EXPECT_EQ(e->Tag, ResultadoDetalhe::Adicionou) << "as the caller set it";
        dlg.shown.clear();
        EXPECT_TRUE(pesquisa(*e, CriterioDetalhe::Chave, QStringLiteral("   ")));
        EXPECT_EQ(mensagens(), QStringList());
        EXPECT_EQ(e->Tag, ResultadoDetalhe::Adicionou) << "blanks start no search";
        j.Q_Pagamento_Titulo.Cancel();
    });
}

// Two titles added one after the other, by key and by number: each save leaves the lines of the
// earlier titles and the new one, priced by the ledger's rule, and the window takes the title's
// currency and supplier.
TEST_F(Detalhe, AddedTitlesJoinTheSettlementExactly)
{
    const qint64 primeiro = titulo({.valor = 100});
    // Late on purpose, and of another supplier. The increase is the fine of 2 plus five days at
    // 0.10, that is 2.5, and the net is 200 + 2.5 = 202.5, while the open value stays at 200.
    const qint64 atrasado = titulo({.valor = 200, .fornecedor = 2, .vencimento = QDate(2026, 12, 10),
                                    .extra = QStringLiteral("multa = 2, mora_diaria = 0.10")});
    const qint64 porNumero = titulo({.valor = 50, .numero = QStringLiteral("REF-50")});
    // Open but not asked for. It would appear among the lines if a search or a save took in more
    // than the title named.
    const qint64 fora = titulo({.valor = 30});
    naBaixa({primeiro}, [&](PagamentoTitulo& j) {
        db::DataSet& w = j.Q_Pagamento_Titulo;
        auto e = adicao(j);
        // The keys already in the settlement, taken when the editor is prepared; the search
        // refuses a title that is among them.
        EXPECT_EQ(e->v_filtro_titulo_pagar, QList<qint64>{primeiro});
        EXPECT_EQ(e->v_cgc_fornecedor, QStringLiteral("11.111.111/0001-11"));
        EXPECT_DOUBLE_EQ(e->v_codigoFornecedorAnterior, 1);
        ASSERT_TRUE(pesquisa(*e, CriterioDetalhe::Chave, QString::number(atrasado))) << mensagens().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(e->Tag, ResultadoDetalhe::Adicionou);
        EXPECT_TRUE(w.editing());
        EXPECT_EQ(campo(w, "DESCRICAO_TITULO"), QStringLiteral("Fornecedor Dois"));
        EXPECT_EQ(campo(w, "NUMERO_TITULO"), QStringLiteral("NF-%1").arg(atrasado));
        EXPECT_DOUBLE_EQ(w.FieldByName(QStringLiteral("VALOR_BRUTO")).AsFloat(), 200);
        EXPECT_DOUBLE_EQ(w.FieldByName(QStringLiteral("ACRESCIMO1")).AsFloat(), 2.5) << "fine and five days of interest";
        EXPECT_DOUBLE_EQ(w.FieldByName(QStringLiteral("VALOR_LIQUIDO")).AsFloat(), 202.5);
        EXPECT_DOUBLE_EQ(w.FieldByName(QStringLiteral("VALOR_ABERTO")).AsFloat(), 200);
        EXPECT_EQ(campo(w, "CONTA_CA1"), QStringLiteral("4101")) << "the company's default account";
        EXPECT_EQ(campo(w, "DESCRICAO_CONTA_CA1"), QStringLiteral("Juros pagos"));
        EXPECT_EQ(campo(w, "CODIGO_TIPO_BAIXA"), QStringLiteral("BCO"));
        EXPECT_FALSE(e->tela.DBEdit4.isEmpty());
        // The window's supplier moves from 1 to 2 as soon as the title is found, before any save.
        // The currency record below is also there at that point.
        EXPECT_EQ(j.estado.codigo_fornecedor, 2);
        EXPECT_EQ(j.estado.indice_titulo, 1);
        EXPECT_EQ(v(QStringLiteral("SELECT moeda FROM korvo_fin.temp_moeda_liquidacao WHERE chave = %1").arg(atrasado)),
                  QStringLiteral("1"));
        // The found title joins this list before the save, while the lines themselves are compared
        // after it.
        EXPECT_EQ(e->v_titulo_pagar, (QList<qint64>{primeiro, atrasado}));
        ASSERT_TRUE(grava(*e)) << mensagens().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(e->Tag, ResultadoDetalhe::Gravou);
        EXPECT_EQ(chaves(w), (QList<qint64>{primeiro, atrasado}));
        EXPECT_EQ(campo(w, "SEQUENCIAL_TITULO_PAGAR"), QString::number(atrasado)) << "the added line is current";
        // Cancelling after the save does not take the saved line away: the next editor starts with
        // both keys.
        w.Cancel();

        auto outro = adicao(j);
        EXPECT_EQ(outro->v_filtro_titulo_pagar, (QList<qint64>{primeiro, atrasado}));
        ASSERT_TRUE(pesquisa(*outro, CriterioDetalhe::NumeroTitulo, QStringLiteral("REF-50")));
        ASSERT_TRUE(grava(*outro));
        EXPECT_EQ(chaves(w), (QList<qint64>{primeiro, atrasado, porNumero}));
        w.Cancel();
        // These come sorted by key, which here is also the order in which the titles were created
        // and added.
        EXPECT_EQ(linhasTrabalho(), (QStringList{QString::number(primeiro), QString::number(atrasado), QString::number(porNumero)}));
        // Reads the stored row to show that the priced amounts and the account reached the table
        // and not just the line on screen.
        EXPECT_EQ(linhas(QStringLiteral("SELECT valor_bruto::text || '|' || acrescimo1::text || '|' || valor_liquido::text"
                                        "  || '|' || (conta_acrescimo1 IS NOT NULL)::text"
                                        " FROM korvo_fin.temp_transacao_titulo_pagar WHERE sequencial_titulo_pagar = %1")
                             .arg(atrasado)),
                  QStringList{QStringLiteral("200|2.5|202.5|true")});
    });
    Q_UNUSED(fora);
}

TEST_F(Detalhe, ASecondSearchReplacesTheFirstAndAChangedCriterionEmptiesTheLine)
{
    const qint64 primeiro = titulo({.valor = 100});
    const qint64 a = titulo({.valor = 40});
    const qint64 b = titulo({.valor = 60});
    naBaixa({primeiro}, [&](PagamentoTitulo& j) {
        db::DataSet& w = j.Q_Pagamento_Titulo;
        auto e = adicao(j);
        ASSERT_TRUE(pesquisa(*e, CriterioDetalhe::Chave, QString::number(a)));
        // A second search without a save in between: the line takes the gross of b, 60, and
        // nothing of a is kept. The final list confirms it, holding b and not a.
        ASSERT_TRUE(pesquisa(*e, CriterioDetalhe::Chave, QString::number(b)));
        EXPECT_DOUBLE_EQ(w.FieldByName(QStringLiteral("VALOR_BRUTO")).AsFloat(), 60);
        // Changing the criterion cuts the line off from the title found before, so a save needs a
        // new search. Otherwise the line could be stored under a title the strip no longer names.
        e->CBox_CriterioChange(CriterioDetalhe::NumeroTitulo);
        EXPECT_TRUE(w.FieldByName(QStringLiteral("VALOR_BRUTO")).IsNull());
        EXPECT_TRUE(w.FieldByName(QStringLiteral("DESCRICAO_TITULO")).IsNull());
        EXPECT_TRUE(e->tela.Edt_Criterio.isEmpty());
        dlg.shown.clear();
        EXPECT_FALSE(grava(*e)) << "the emptied line is not stored";
        EXPECT_EQ(mensagens(), QStringList{QStringLiteral("Critério deve ser informado.")});
        // The refused save leaves the editor usable: the same title can be searched again and
        // saved in the same window. No criterion change is needed, as pesquisa sets it.
        ASSERT_TRUE(pesquisa(*e, CriterioDetalhe::Chave, QString::number(b)));
        ASSERT_TRUE(grava(*e));
        EXPECT_EQ(chaves(w), (QList<qint64>{primeiro, b}));
        w.Cancel();
    });
}

TEST_F(Detalhe, AmountExitsGiveOrDropTheAccountsAndTheNetFollows)
{
    const qint64 t = titulo({.valor = 100});
    naBaixa({t}, [&](PagamentoTitulo& j) {
        db::DataSet& w = j.Q_Pagamento_Titulo;
        auto e = alteracao(j);
        // Writes the field directly and runs no exit method, so the test decides when the account
        // and net rules apply by calling contaExit or Atualiza_Valor itself.
        const auto poe = [&](const char* c, const QVariant& valor) { w.FieldByName(QLatin1String(c)).setValue(valor); };
        // Gives discount 1 an account with its description first, so that there is something to
        // clear when its amount turns out to be 0.
        poe("CONTA_CD1", 4102);
        e->contaExit(Lado::Desconto1);
        EXPECT_EQ(campo(w, "DESCRICAO_CONTA_CD1"), QStringLiteral("Descontos obtidos"));
        poe("ACRESCIMO1", 5);
        poe("CONTA_CA1", QVariant());
        poe("ACRESCIMO2", 3);
        poe("DESCONTO1", 0);
        poe("DESCONTO2", 1.5);
        poe("CONTA_CD2", 4101);
        // One call settles the four sides and then the net. Increase 1 has 5 and no account, so it
        // takes 4101; increase 2 has 3 but no default to take; discount 1 has 0 and loses its
        // account; discount 2 keeps the 4101 typed. The description of discount 2 stays empty
        // because contaExit was not run for it.
        e->Atualiza_Valor();
        const struct {
            const char* conta;
            const char* descricao;
            const char* esperada;
            const char* descricaoEsperada;
        } casos[] = {
            {"CONTA_CA1", "DESCRICAO_CONTA_CA1", "4101", "Juros pagos"},      // an amount takes the default account
            {"CONTA_CA2", "DESCRICAO_CONTA_CA2", "", ""},                     // the side has no default account
            {"CONTA_CD1", "DESCRICAO_CONTA_CD1", "", ""},                     // no amount, no account
            {"CONTA_CD2", "DESCRICAO_CONTA_CD2", "4101", ""},                 // a typed account stays
        };
        for (const auto& c : casos) {
            EXPECT_EQ(campo(w, c.conta), QLatin1String(c.esperada)) << c.conta;
            EXPECT_EQ(campo(w, c.descricao), QString::fromUtf8(c.descricaoEsperada)) << c.conta;
        }
        // The net is 100 + 5 + 3 - 1.5 = 106.5; discount 1 is 0 and adds nothing.
        EXPECT_DOUBLE_EQ(w.FieldByName(QStringLiteral("VALOR_LIQUIDO")).AsFloat(), 100 + 5 + 3 - 1.5);

        // The save names the first side with an amount and no account, in side order.
        dlg.shown.clear();
        EXPECT_FALSE(grava(*e));
        EXPECT_EQ(mensagens(), QStringList{QStringLiteral("Falta Conta Acréscimo 2 !")});
        poe("ACRESCIMO2", 0);
        // Discount 1 lost its account above and Atualiza_Valor is not run again, so the save finds
        // 2 without an account. The save does not fill in the default 4102 by itself.
        poe("DESCONTO1", 2);
        dlg.shown.clear();
        EXPECT_FALSE(grava(*e));
        EXPECT_EQ(mensagens(), QStringList{QStringLiteral("Falta Conta Desconto 1 !")});
        poe("DESCONTO1", 0);
        poe("DESCONTO2", 4);
        poe("CONTA_CD2", QVariant());
        dlg.shown.clear();
        EXPECT_FALSE(grava(*e));
        EXPECT_EQ(mensagens(), QStringList{QStringLiteral("Falta Conta Desconto 2 !")});
        poe("DESCONTO2", 0);
        // The same holds for increase 1: with its account emptied it is refused although the
        // company has a default for it. The Atualiza_Valor call after the refusal supplies 4101
        // and brings the net to 100 + 7 = 107, and the save then passes.
        poe("ACRESCIMO1", 7);
        poe("CONTA_CA1", QVariant());
        dlg.shown.clear();
        EXPECT_FALSE(grava(*e));
        EXPECT_EQ(mensagens(), QStringList{QStringLiteral("Falta Conta Acréscimo 1 !")});
        e->Atualiza_Valor();
        ASSERT_TRUE(grava(*e)) << mensagens().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(e->Tag, ResultadoDetalhe::Gravou);
        // The work row stores 101 for the account that the line shows as 4101, so the two must not
        // be compared directly.
        EXPECT_EQ(linhas(QStringLiteral("SELECT acrescimo1::text || '|' || valor_liquido::text || '|' || (conta_acrescimo1 = 101)::text"
                                        " FROM korvo_fin.temp_transacao_titulo_pagar WHERE sequencial_titulo_pagar = %1")
                             .arg(t)),
                  QStringList{QStringLiteral("7|107|true")});
    });
}

// Amounts the ledger cannot hold are refused by the save with the ledger's own text, naming the
// field and the title; nothing reaches the work rows. A number the field itself cannot take (NaN,
// an infinity) never gets into the line.
TEST_F(Detalhe, AmountsNoLedgerHoldsAreRefusedOnSaveAndNothingIsWritten)
{
    const qint64 t = titulo({.valor = 100});
    naBaixa({t}, [&](PagamentoTitulo& j) {
        db::DataSet& w = j.Q_Pagamento_Titulo;
        const QString numero = campo(w, "NUMERO_TITULO");
        // The row's amounts as one string. PostgreSQL's concat_ws skips NULLs, so the string does
        // not tell which column was empty; that is enough here, as it is compared just with its
        // own earlier value.
        const auto gravada = [&] {
            return linhas(QStringLiteral("SELECT concat_ws('|', valor_bruto, acrescimo1, acrescimo2, desconto1, desconto2, valor_liquido)"
                                         " FROM korvo_fin.temp_transacao_titulo_pagar WHERE sequencial_titulo_pagar = %1").arg(t));
        };
        const QStringList antes = gravada();
        const QString maior = QStringLiteral("o valor passa do maior aceito (R$ 9.999.999.999.999,99)!");
        // The limit belongs to the column: 1e14 and 2e13 both pass 9.999.999.999.999,99. Increase
        // 2 has no default account, so its case also shows that the amount is judged before the
        // missing account.
        const struct {
            const char* coluna;
            double valor;
            QString mensagem;
        } casos[] = {
            {"ACRESCIMO1", -5, QStringLiteral("Acréscimo 1 do título %1: o valor não pode ser negativo (R$ -5,00)!").arg(numero)},
            {"DESCONTO2", -50, QStringLiteral("Desconto 2 do título %1: o valor não pode ser negativo (R$ -50,00)!").arg(numero)},
            {"VALOR_BRUTO", 1e14, QStringLiteral("Valor Bruto do título %1: ").arg(numero) + maior},
            {"ACRESCIMO2", 2e13, QStringLiteral("Acréscimo 2 do título %1: ").arg(numero) + maior},
        };
        for (const auto& c : casos) {
            SCOPED_TRACE(c.coluna);
            auto e = alteracao(j);
            w.FieldByName(QLatin1String(c.coluna)).setAsFloat(c.valor);
            // Recomputes the net from the bad amount, so with 1e14 the net is too large as well.
            // The single message expected names the gross, which shows that the parts are checked
            // before the net.
            e->Atualiza_Valor();
            dlg.shown.clear();
            EXPECT_FALSE(grava(*e));
            EXPECT_EQ(mensagens().join(QLatin1Char('|')).toStdString(), c.mensagem.toStdString());
            // The refused amount is still on the line after the save fails, so it is dropped
            // before the next case opens the editor on the same line.
            w.Cancel();
            EXPECT_EQ(gravada(), antes);
        }
        // Each part within its column, the net they make beyond it.
        auto e = alteracao(j);
        // 9.999.999.999.999 fits and so does 1, but their sum, 10.000.000.000.000, is past the
        // limit by one centavo. Increase 1 is used because it has a default account, so a missing
        // account cannot be the reason for the refusal.
        w.FieldByName(QStringLiteral("VALOR_BRUTO")).setAsFloat(9999999999999.0);
        w.FieldByName(QStringLiteral("ACRESCIMO1")).setAsFloat(1);
        e->Atualiza_Valor();
        dlg.shown.clear();
        EXPECT_FALSE(grava(*e));
        EXPECT_EQ(mensagens().join(QLatin1Char('|')).toStdString(),
                  (QStringLiteral("Valor Líquido do título %1: ").arg(numero) + maior).toStdString());
        w.Cancel();
        e = alteracao(j);
        // These fail at the assignment with ConversionError, before any save is tried, unlike the
        // amounts above, which the field takes and the save refuses.
        for (const double v : {std::nan(""), HUGE_VAL})
            EXPECT_THROW(w.FieldByName(QStringLiteral("ACRESCIMO1")).setAsFloat(v), db::ConversionError);
        w.Cancel();
        EXPECT_EQ(gravada(), antes);
    });
}

TEST_F(Detalhe, GrossExitKeepsATypedGrossAndConvertsTheOpenValueOtherwise)
{
    const qint64 t = titulo({.valor = 100});
    naBaixa({t}, [&](PagamentoTitulo& j) {
        db::DataSet& w = j.Q_Pagamento_Titulo;
        auto e = alteracao(j);
        // 80 differs from the open value of 100, so it counts as typed: the exit copies it to
        // VALOR_BRUTO2 and the net follows it.
        w.FieldByName(QStringLiteral("VALOR_BRUTO")).setAsFloat(80);
        e->DBEdit6Exit();
        EXPECT_DOUBLE_EQ(w.FieldByName(QStringLiteral("VALOR_BRUTO2")).AsFloat(), 80);
        EXPECT_DOUBLE_EQ(w.FieldByName(QStringLiteral("VALOR_LIQUIDO")).AsFloat(), 80);
        w.FieldByName(QStringLiteral("VALOR_BRUTO")).setAsFloat(100);
        // A deliberately wrong value. With the gross back at the open value, the exit has to work
        // VALOR_BRUTO2 out again; if it left the field alone, the 1 would remain.
        w.FieldByName(QStringLiteral("VALOR_BRUTO2")).setAsFloat(1);
        e->DBEdit6Exit();
        EXPECT_DOUBLE_EQ(w.FieldByName(QStringLiteral("VALOR_BRUTO2")).AsFloat(), 100) << "the open value at the national rate";
        // The two halves of leaving without saving, called in this order; Tag then reads Saiu,
        // which sets this end apart from Gravou.
        e->antesDeSair();
        e->aposSair();
        EXPECT_EQ(e->Tag, ResultadoDetalhe::Saiu);
        w.Cancel();
    });
}

// "Adiciona" of the settlement dialog hands the editor every line's title and the current line's
// supplier and currency, then totals the lines the editor left.
TEST_F(Detalhe, TheSettlementDialogsAddHandsTheLinesOver)
{
    const qint64 a = titulo({.valor = 100});
    const qint64 b = titulo({.valor = 40, .fornecedor = 2});
    // Replaces the real editor for this test and records the call and what it was handed, so the
    // dialog's side is checked without a search or a save. It must outlive the installation below
    // it.
    EditorFalso editor;
    ServicoInstalado<settlement::EditorLinhaPagamento> e{&editor};
    naBaixa({a, b}, [&](PagamentoTitulo& j) {
        settlement::PagamentoTituloBaixa baixa(j);
        // Moves to the second line so that its supplier, 2, can be told from the first line's; on
        // the first line a dialog that read the wrong row would go unnoticed.
        ASSERT_TRUE(j.Q_Pagamento_Titulo.Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), double(b)));
        baixa.b_adicionaClick();
        EXPECT_EQ(editor.adicoes, 1);
        EXPECT_EQ(editor.adicao.titulos, (QList<qint64>{a, b}));
        EXPECT_EQ(editor.adicao.cgcFornecedor, QStringLiteral("22.222.222/0001-22")) << "the current line's";
        EXPECT_EQ(editor.adicao.codigoFornecedorAnterior, 2);
        EXPECT_EQ(editor.adicao.indiceTitulo, 1);
        // The total is taken after the editor returns: no line was added here, so it is 100 + 40 =
        // 140.
        EXPECT_DOUBLE_EQ(baixa.totais.total, 140);
    });
}

} // namespace
} // namespace korvo::test::pagamento
