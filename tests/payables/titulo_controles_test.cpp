// Which controls of the payable-title editor a showing opens, by the ordered pass of rules.
#include "payables/editor_titulo/titulo_controles.h"

#include <functional>
#include <gtest/gtest.h>

using namespace korvo::payables;

namespace {

// An existing loose expense under the approval workflow, pending, opened for a change from a
// hidden browse (so that the browse's own lock stays out of the way unless a case asks for it).
EntradaControles edicao()
{
    // Fields not set here keep the defaults of EntradaControles, so a row of the table states just
    // what differs from this base.
    EntradaControles e;
    e.abertura = Abertura::Edicao;
    e.AtivaOuDesativa = true;
    e.editando = true;
    e.aprovacaoPagamento = true;
    e.origem = QLatin1Char('D');
    e.situacaoAprovacao = QLatin1Char('N');
    e.browseVisivel = false;
    // A stored false means the setting was read and the currency is not foreign. An empty value is
    // a separate state, reached through reset() in the row about the unreadable configuration.
    e.moedaEstrangeira = false;
    return e;
}

// The read-only counterpart of edicao: an approved title shown from a visible browse, with neither
// change flag set.
EntradaControles consulta()
{
    // Starting from edicao keeps origin D, the approval workflow and the local currency, so a
    // change to that base also moves the consultation rows.
    EntradaControles e = edicao();
    e.abertura = Abertura::Consulta;
    e.AtivaOuDesativa = false;
    e.editando = false;
    e.situacaoAprovacao = QLatin1Char('A');
    e.browseVisivel = true;
    return e;
}

using Ajuste = std::function<void(EntradaControles&)>;
using Confere = std::function<void(const MapaControles&)>;

// Checks a whole group of controls against one expected state. EXPECT lets the loop go on after a
// mismatch, so one run names all the wrong controls, with caso telling which rule was being
// checked.
void habilitados(const MapaControles& m, const QStringList& cs, bool sim, const char* caso)
{
    for (const QString& c : cs)
        EXPECT_EQ(m.habilitado(c), sim) << caso << ": " << c.toStdString();
}

// The same list is checked twice, expected closed with the browse visible and open with it hidden.
// A control that some other rule closes in both situations would therefore fail the second check.
const QStringList kTravadosPelaEdicaoNoBrowse = {ctl::Empresa,  ctl::B_Empresa,   ctl::Especie,
                                                 ctl::B_Especie, ctl::Numero,     ctl::Fornecedor,
                                                 ctl::B_Fornecedor, ctl::VencimentoOriginal, ctl::Vencimento,
                                                 ctl::Moeda,    ctl::B_Moeda,     ctl::Valor,
                                                 ctl::NumeroBanco, ctl::Desconto, ctl::DataDesconto};

// Runs estadoControles once per row and checks the resulting map. Later rules can reopen what
// earlier ones closed, so a row pins the final outcome of the pass and not the effect of a single
// rule.
TEST(EstadoControles, PassoEmOrdem)
{
    struct Caso {
        const char* nome;
        // A function and not a value, so that each row builds its own input and no adjustment
        // leaks into the next one.
        std::function<EntradaControles()> base;
        // May be null when the base already describes the case; the loop tests for that before the
        // call.
        Ajuste ajusta;
        Confere confere;
    };
    const std::vector<Caso> casos = {
        {"folha de pagamento em edição", edicao, [](auto& e) { e.origem = QLatin1Char('L'); },
         [](const MapaControles& m) {
             // Changing the origin to L is enough to close these fields, although the base is an
             // open edit with a hidden browse. Compare the hidden-browse row, where origin D
             // leaves Numero, Valor and Vencimento open.
             habilitados(m, {ctl::Numero, ctl::Fornecedor, ctl::Local, ctl::Especie, ctl::Contrato, ctl::Empresa,
                             ctl::Moeda, ctl::Valor, ctl::MultaPerc, ctl::Multa, ctl::Juros, ctl::DescontoDiario,
                             ctl::TaxaBoleto, ctl::NumeroBanco, ctl::Banco, ctl::Matricula, ctl::B_Empresa, ctl::B_Moeda,
                             ctl::B_Banco, ctl::Emissao, ctl::VencimentoOriginal, ctl::Vencimento, ctl::DataDesconto,
                             ctl::Observacao, ctl::TipoDesconto, ctl::Desconto},
                         false, "folha");
             EXPECT_FALSE(m.origem.grupoHabilitado);
             // The one field this row expects to remain usable. Both properties are checked
             // because a control can be enabled and still refuse typing.
             EXPECT_TRUE(m.habilitado(ctl::ObservacaoPagFor));
             EXPECT_FALSE(m.somenteLeitura(ctl::ObservacaoPagFor));
         }},
        {"edição com o browse visível", edicao, [](auto& e) { e.browseVisivel = true; },
         [](const MapaControles& m) {
             habilitados(m, kTravadosPelaEdicaoNoBrowse, false, "browse visível");
             EXPECT_FALSE(m.origem.grupoHabilitado);
             // Colour is part of the rule: a locked value field takes the button face, and the
             // next row expects the window colour once the same field is open.
             EXPECT_EQ(m.cor(ctl::Valor), Cor::FaceBotao);
         }},
        {"edição com o browse oculto", edicao, nullptr,
         [](const MapaControles& m) {
             habilitados(m, kTravadosPelaEdicaoNoBrowse, true, "browse oculto");
             EXPECT_TRUE(m.origem.grupoHabilitado);
             EXPECT_EQ(m.cor(ctl::Valor), Cor::Janela);
         }},
        {"título com pagamentos", edicao, [](auto& e) { e.temPagamentos = true; },
         [](const MapaControles& m) {
             // Existing payments freeze the currency and its button. The value is checked as open
             // right after, so widening this lock to the amounts would break the row.
             habilitados(m, {ctl::Moeda, ctl::B_Moeda}, false, "pagamentos");
             EXPECT_EQ(m.cor(ctl::Moeda), Cor::FaceBotao);
             EXPECT_TRUE(m.habilitado(ctl::Valor));
         }},
        {"aprovado de origem P", edicao,
         [](auto& e) {
             // Approval and origin are set together because origin P is the exception: the
             // approved row that follows keeps origin D and finds species, dates and value closed.
             e.situacaoAprovacao = QLatin1Char('A');
             e.origem = QLatin1Char('P');
         },
         [](const MapaControles& m) {
             habilitados(m, {ctl::Especie, ctl::Numero, ctl::VencimentoOriginal, ctl::Vencimento, ctl::Moeda, ctl::Valor},
                         true, "previsão aprovada");
             // The entry-note tab is hidden for P but shown for the approved title of origin D
             // below, so its visibility does not follow from approval alone.
             EXPECT_FALSE(m.visivel(ctl::AbaNotaEntrada));
         }},
        {"aprovado de outra origem", edicao, [](auto& e) { e.situacaoAprovacao = QLatin1Char('A'); },
         [](const MapaControles& m) {
             habilitados(m, {ctl::Especie, ctl::B_Especie, ctl::Fornecedor, ctl::VencimentoOriginal, ctl::Vencimento,
                             ctl::Valor, ctl::Desconto, ctl::TipoDesconto, ctl::DataDesconto, ctl::Origem},
                         false, "aprovado");
             // The number stays open on an approved title even though species, supplier, dates and
             // value are closed.
             EXPECT_TRUE(m.habilitado(ctl::Numero));
             EXPECT_TRUE(m.visivel(ctl::AbaNotaEntrada));
             // This disabled control is expected in the menu colour and not in the button face
             // that the locked value field uses.
             EXPECT_EQ(m.cor(ctl::TipoDesconto), Cor::Menu);
         }},
        {"título de imposto de nota de entrada", edicao, [](auto& e) { e.tributo = true; },
         [](const MapaControles& m) {
             // bloqueiaTudo reports the general lock, yet the map still has exceptions: the second
             // list must end enabled, which requires the exceptions to be applied after the lock.
             EXPECT_TRUE(m.bloqueiaTudo);
             habilitados(m, {ctl::Numero, ctl::Valor, ctl::Especie, ctl::Empresa, ctl::D_Adiciona, ctl::D_Exclui,
                             ctl::Parcela},
                         false, "imposto");
             habilitados(m, {ctl::D_Modifica, ctl::M_Modifica, ctl::M_Exclui, ctl::Observacao, ctl::ObservacaoPagFor,
                             ctl::AbaOcorrencias, ctl::O_Adiciona, ctl::O_Exclui},
                         true, "imposto");
         }},
        {"consulta com ALTERA_TITULO_PAGAR 0", consulta, nullptr,
         [](const MapaControles& m) {
             // The row has no adjustment, so alteraTituloPagar keeps the value it has in a newly
             // built EntradaControles.
             habilitados(m, {ctl::Especie, ctl::Fornecedor, ctl::Emissao, ctl::VencimentoOriginal, ctl::Vencimento,
                             ctl::Valor, ctl::Numero, ctl::B_Matricula, ctl::B_Novo, ctl::Novo1, ctl::Moeda,
                             ctl::D_Adiciona},
                         false, "ALTERA 0");
             EXPECT_TRUE(m.somenteLeitura(ctl::Observacao));
             EXPECT_TRUE(m.somenteLeitura(ctl::ObservacaoPagFor));
             EXPECT_TRUE(m.somenteLeitura(ctl::Origem));
             EXPECT_EQ(m.cor(ctl::TipoDesconto), Cor::Menu);
         }},
        {"consulta com ALTERA_TITULO_PAGAR 1", consulta,
         [](auto& e) {
             // The parameter and the hidden browse change together, so the fields below are those
             // opened by the combination, starting from an approved title.
             e.alteraTituloPagar = true;
             e.browseVisivel = false;
         },
         [](const MapaControles& m) {
             habilitados(m, {ctl::Especie, ctl::Fornecedor, ctl::VencimentoOriginal, ctl::Vencimento, ctl::Valor,
                             ctl::Numero, ctl::Desconto, ctl::DataDesconto},
                         true, "ALTERA 1");
             EXPECT_FALSE(m.somenteLeitura(ctl::Observacao));
             // Opening the title for changes frees the ordinary note but not this one, and the
             // currency stays closed as well.
             EXPECT_TRUE(m.somenteLeitura(ctl::ObservacaoPagFor));
             EXPECT_FALSE(m.habilitado(ctl::Moeda));
         }},
        {"consulta de quem altera a distribuição", consulta, [](auto& e) { e.alterarDistribuicao = true; },
         [](const MapaControles& m) {
             // The input alterarDistribuicao is the user's right, while altera_distribuicao in the
             // result is the state derived from it. Here the right alone turns the state on and
             // enables the three distribution actions, but not Adiciona1.
             EXPECT_TRUE(m.altera_distribuicao);
             habilitados(m, {ctl::D_Adiciona, ctl::D_Modifica, ctl::D_Exclui}, true, "distribuição");
             EXPECT_FALSE(m.habilitado(ctl::Adiciona1));
         }},
        {"sem aprovação de pagamento a consulta segue a distribuição de antes", consulta,
         [](auto& e) {
             // Without the payment approval workflow the right is not consulted:
             // altera_distribuicao comes out as it went in, so false stays false although
             // alterarDistribuicao is true.
             e.aprovacaoPagamento = false;
             e.alterarDistribuicao = true;
             e.altera_distribuicao = false;
         },
         [](const MapaControles& m) {
             EXPECT_FALSE(m.altera_distribuicao);
             EXPECT_FALSE(m.habilitado(ctl::D_Adiciona));
         }},
        {"título novo", edicao,
         [](auto& e) {
             // Both flags have to change along with abertura, since the base describes an edit and
             // a new title is inserting instead.
             e.abertura = Abertura::Novo;
             e.inserindo = true;
             e.editando = false;
             e.replicacaoDados = true;
             e.habilitarDataEmissao = true;
             e.browseVisivel = true;
         },
         [](const MapaControles& m) {
             // The browse is visible here too, yet company and value are open. In the edit row the
             // same visible browse closes them, so that lock must not reach a title being
             // inserted.
             habilitados(m, {ctl::Empresa, ctl::B_Empresa, ctl::Emissao, ctl::Parcela, ctl::Valor}, true, "novo");
             EXPECT_FALSE(m.somenteLeitura(ctl::Empresa));
             EXPECT_EQ(m.cor(ctl::Emissao), Cor::Janela);
             EXPECT_FALSE(m.visivel(ctl::AbaNotaEntrada));
         }},
        {"adiantamento", edicao, [](auto& e) { e.origem = QLatin1Char('A'); },
         [](const MapaControles& m) {
             habilitados(m, {ctl::Parcela, ctl::Fornecedor, ctl::B_Fornecedor, ctl::Origem}, false, "adiantamento");
         }},
        {"contrato sem novo", edicao, [](auto& e) { e.origem = QLatin1Char('T'); },
         [](const MapaControles& m) {
             // For origin T the two controls for a new title are hidden, not merely disabled,
             // while the instalment button remains usable.
             EXPECT_FALSE(m.visivel(ctl::B_Novo));
             EXPECT_FALSE(m.visivel(ctl::Novo1));
             EXPECT_TRUE(m.habilitado(ctl::Parcela));
         }},
        {"nota de entrada trava empresa e fornecedor", edicao,
         [](auto& e) {
             // The origin locks company and supplier in this row, and localCobranca is set for the
             // check of the collection place and its button.
             e.origem = QLatin1Char('M');
             e.localCobranca = true;
         },
         [](const MapaControles& m) {
             habilitados(m, {ctl::Empresa, ctl::B_Empresa, ctl::Fornecedor, ctl::B_Fornecedor, ctl::Local, ctl::B_Local},
                         false, "nota");
             EXPECT_EQ(m.cor(ctl::Local), Cor::Menu);
         }},
        {"previsão em edição reabre o documento", edicao,
         [](auto& e) {
             // With another origin a visible browse would close these fields, as the second row
             // shows. Origin P has to reopen them, so its rule must come after the browse's lock.
             e.origem = QLatin1Char('P');
             e.browseVisivel = true;
         },
         [](const MapaControles& m) {
             habilitados(m, {ctl::VencimentoOriginal, ctl::Vencimento, ctl::Valor, ctl::Numero, ctl::Especie,
                             ctl::B_Especie, ctl::D_Adiciona},
                         true, "previsão");
             EXPECT_TRUE(m.origem.grupoHabilitado);
             // The whole vector is compared, which fixes its length at seven and the order of the
             // items as well: index 3 alone is enabled.
             EXPECT_EQ(m.origem.itens, (std::vector<bool>{false, false, false, true, false, false, false}));
         }},
        {"moeda estrangeira mostra o fechamento de câmbio", edicao, [](auto& e) { e.moedaEstrangeira = true; },
         [](const MapaControles& m) { EXPECT_TRUE(m.visivel(ctl::PainelFechamentoCambio)); }},
        {"configuração ilegível esconde o fechamento de câmbio", edicao, [](auto& e) { e.moedaEstrangeira.reset(); },
         [](const MapaControles& m) { EXPECT_FALSE(m.visivel(ctl::PainelFechamentoCambio)); }},
        {"plano de contas unificado", edicao, [](auto& e) { e.planoContasUnificado = true; },
         [](const MapaControles& m) {
             // The unified chart of accounts changes two outputs at once, the visible panel and
             // the heading of the distribution column, and they must agree.
             EXPECT_TRUE(m.visivel(ctl::PainelTabelaContabil));
             EXPECT_EQ(m.tituloColunaDistribuicao, QStringLiteral("Conta Contábil"));
         }},
    };
    for (const Caso& c : casos) {
        EntradaControles e = c.base();
        // Calling an empty std::function throws, so rows with nullptr must skip this step.
        if (c.ajusta)
            c.ajusta(e);
        // Most checks carry no case name of their own; the trace adds it to any failure reported
        // until the end of this iteration, so it must precede confere.
        SCOPED_TRACE(c.nome);
        c.confere(estadoControles(e));
    }
}

// A view must leave closed whatever was closed, even with the inputs set that open fields in a
// consultation.
TEST(EstadoControles, VisualizacaoNaoReabreNada)
{
    EntradaControles e = edicao();
    e.abertura = Abertura::Visualizacao;
    e.AtivaOuDesativa = false;
    e.editando = false;
    e.alteraTituloPagar = true;      // the view branch that would open species, dates and value
    e.alterarDistribuicao = true;
    // The previous state starts fully closed and read-only, so any control found open afterwards
    // was opened by the rules themselves.
    for (const QString& c : ctl::todos()) {
        e.antes.controles[c].habilitado = false;
        e.antes.controles[c].somenteLeitura = true;
    }
    const MapaControles m = estadoControles(e);
    for (const QString& c : ctl::todos()) {
        EXPECT_FALSE(m.habilitado(c)) << c.toStdString();
        EXPECT_TRUE(m.somenteLeitura(c)) << c.toStdString();
    }
    EXPECT_FALSE(m.origem.grupoHabilitado);
    // Counting the enabled items avoids depending on how many there are.
    EXPECT_EQ(std::count(m.origem.itens.begin(), m.origem.itens.end(), true), 0);
    // A closed value field must not look editable either, so the window colour is excluded without
    // fixing which other colour is used.
    EXPECT_NE(m.cor(ctl::Valor), Cor::Janela);
}

// The instalment button depends on the origin and the tax flag, and not on whether the title is
// open for changes.
TEST(EstadoControles, BotaoDeParcelas)
{
    // The consultation row just clears AtivaOuDesativa and leaves abertura at Edicao, which
    // isolates that flag's effect on the button.
    const struct {
        const char* nome;
        Ajuste ajusta;
        bool habilitado;
    } casos[] = {
        {"edição", nullptr, true},
        {"consulta", [](auto& e) { e.AtivaOuDesativa = false; }, true},
        {"adiantamento", [](auto& e) { e.origem = QLatin1Char('A'); }, false},
        {"imposto", [](auto& e) { e.tributo = true; }, false},
    };
    for (const auto& c : casos) {
        EntradaControles e = edicao();
        if (c.ajusta)
            c.ajusta(e);
        EXPECT_EQ(estadoControles(e).habilitado(ctl::Parcela), c.habilitado) << c.nome;
    }
}

} // namespace
