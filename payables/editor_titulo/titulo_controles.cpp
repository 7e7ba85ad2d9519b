/*
 * Works out which controls of the payable title editor are enabled, read-only, visible or
 * coloured, without touching a widget. estadoControles starts from the previous map and applies
 * numbered steps through Passo. The order is part of the rules: a later step overrides an earlier
 * one, and a property that no step sets keeps its previous value. The origin group is held twice,
 * in the map and in m.origem, and the steps keep the two in agreement. When the title is opened
 * for viewing, a final pass takes back what the steps opened.
 */
#include "payables/editor_titulo/titulo_controles.h"

#include <initializer_list>

namespace korvo::payables {

// A control with no entry, or with an entry that never set this property, counts as enabled. The
// map therefore needs to hold just the decisions taken.
bool MapaControles::habilitado(const QString& c) const
{
    const auto it = controles.find(c);
    return it == controles.end() || it->second.habilitado.value_or(true);
}

// The default is the reverse of the one for enabling: with no decision recorded, the control is
// not read-only.
bool MapaControles::somenteLeitura(const QString& c) const
{
    const auto it = controles.find(c);
    return it != controles.end() && it->second.somenteLeitura.value_or(false);
}

// An undecided control counts as visible.
bool MapaControles::visivel(const QString& c) const
{
    const auto it = controles.find(c);
    return it == controles.end() || it->second.visivel.value_or(true);
}

// No value means that no colour was decided, which is different from a decision for the normal
// window colour.
std::optional<Cor> MapaControles::cor(const QString& c) const
{
    const auto it = controles.find(c);
    return it == controles.end() ? std::nullopt : it->second.cor;
}

// The list is built on the first call and shared by reference afterwards. It is written by hand,
// so a new control name has to be added here as well.
const QStringList& ctl::todos()
{
    static const QStringList nomes = {
        Empresa, B_Empresa, Local, B_Local, Especie, B_Especie, Fornecedor, B_Fornecedor, Numero, Contrato,
        B_Contrato, Matricula, B_Matricula, Origem, Emissao, VencimentoOriginal, Vencimento, DataDesconto, Valor,
        Moeda, B_Moeda, Desconto, TipoDesconto, MultaPerc, Multa, MoraPerc, MoraDiaria, Juros, DescontoDiario,
        Despesas, TaxaBoleto, NumeroBanco, Banco, B_Banco, Observacao, ObservacaoPagFor, D_Adiciona, D_Modifica,
        D_Exclui, D_AdicionaItem, D_ModificaItem, D_ExcluiItem, M_Adiciona, M_Modifica, M_Exclui, O_Adiciona,
        O_Exclui, Anexos, Parcela, B_Novo, Novo1, Adiciona1, Modifica1, Exclui1, AbaNotaEntrada, AbaOcorrencias,
        RotuloEmissao, PainelTabelaContabil, PainelFechamentoCambio,
    };
    return nomes;
}

namespace {

using Lista = std::initializer_list<QString>;

// Writes one step's decisions into the map. Naming a control creates its entry if needed and sets
// a single property, leaving the others undecided. It keeps a reference to the map, so it must not
// outlive it.
class Passo {
public:
    explicit Passo(MapaControles& m) : m_(m) {}

    void habilita(Lista cs, bool sim)
    {
        for (const QString& c : cs) {
            // The origin control has a second flag, on its group, which the origin rules work
            // with. Setting both here keeps a later grupoOrigem from bringing back an old value.
            m_.controles[c].habilitado = sim;
            if (c == ctl::Origem)
                m_.origem.grupoHabilitado = sim;
        }
    }
    // The group's own state as the origin rules left it, in the map too.
    void grupoOrigem() { m_.controles[ctl::Origem].habilitado = m_.origem.grupoHabilitado; }
    void leitura(Lista cs, bool sim)
    {
        for (const QString& c : cs)
            m_.controles[c].somenteLeitura = sim;
    }
    void mostra(Lista cs, bool sim)
    {
        for (const QString& c : cs)
            m_.controles[c].visivel = sim;
    }
    void pinta(const QString& c, Cor cor) { m_.controles[c].cor = cor; }

    // "Company per replication": the company edit and its button follow the replication switch.
    void empresaPorReplicacao(bool replicacao)
    {
        // With replication on, the company is both disabled and read-only, and with it off both
        // are lifted. A step that opens the company must therefore undo both, as step 7 does.
        habilita({ctl::Empresa, ctl::B_Empresa}, !replicacao);
        leitura({ctl::Empresa}, replicacao);
    }
    void distribuicao(bool sim)
    {
        habilita({ctl::D_Adiciona, ctl::D_Modifica, ctl::D_Exclui, ctl::D_AdicionaItem, ctl::D_ModificaItem,
                  ctl::D_ExcluiItem},
                 sim);
    }
    // The argument says whether the notes can be edited, so it is inverted for the read-only
    // property.
    void memos(bool editaveis) { leitura({ctl::Observacao, ctl::ObservacaoPagFor}, !editaveis); }

private:
    MapaControles& m_;
};

// These origins show the entry invoice tab and the emission label; the others hide them where
// steps 1 and 2 apply this test.
bool notaEntradaPelaOrigem(QChar o)
{
    return o == QLatin1Char('M') || o == QLatin1Char('T') || o == QLatin1Char('A');
}

// The edits of the currency, surcharges, daily discount, bank and bank number, expenses and
// boleto fee with the currency and bank buttons: AtivaDesativaControle sets them all alike.
const Lista kValoresComplementares = {ctl::Moeda,          ctl::MultaPerc, ctl::Multa,       ctl::MoraPerc,
                                      ctl::MoraDiaria,     ctl::Juros,     ctl::DescontoDiario, ctl::Banco,
                                      ctl::NumeroBanco,    ctl::Despesas,  ctl::TaxaBoleto,  ctl::B_Moeda,
                                      ctl::B_Banco};

// Every data control of the header and the document tab, the search buttons included.
const Lista kDocumento = {ctl::Empresa,     ctl::B_Empresa,    ctl::Local,        ctl::B_Local,
                          ctl::Especie,     ctl::B_Especie,    ctl::Fornecedor,   ctl::B_Fornecedor,
                          ctl::Numero,      ctl::Contrato,     ctl::B_Contrato,   ctl::Matricula,
                          ctl::B_Matricula, ctl::Origem,       ctl::Emissao,      ctl::VencimentoOriginal,
                          ctl::Vencimento,  ctl::DataDesconto, ctl::Valor,        ctl::Moeda,
                          ctl::B_Moeda,     ctl::Desconto,     ctl::TipoDesconto, ctl::MultaPerc,
                          ctl::Multa,       ctl::MoraPerc,     ctl::MoraDiaria,   ctl::Juros,
                          ctl::DescontoDiario, ctl::Despesas,  ctl::TaxaBoleto,   ctl::NumeroBanco,
                          ctl::Banco,       ctl::B_Banco,      ctl::Observacao,   ctl::ObservacaoPagFor};

// Sets the controls by the AtivaOuDesativa switch. The active branch opens its controls and
// returns without touching the due dates, value, supplier or discount, so locks put on those by
// step 2 survive it. The inactive branch decides them again through alteraTituloPagar.
void ativaDesativaControle(Passo& p, const EntradaControles& e, MapaControles& m)
{
    if (e.AtivaOuDesativa) {
        p.empresaPorReplicacao(e.replicacaoDados);
        p.habilita({ctl::Local, ctl::B_Local}, true);
        p.leitura({ctl::Origem}, false);
        p.mostra({ctl::B_Novo}, true);
        p.habilita({ctl::Novo1, ctl::Parcela}, true);
        p.distribuicao(true);
        p.habilita(kValoresComplementares, true);
        p.habilita({ctl::O_Adiciona, ctl::O_Exclui}, true);
        p.memos(true);
        p.habilita({ctl::Numero, ctl::B_Matricula, ctl::Anexos}, true);
        return;
    }
    p.habilita({ctl::Local, ctl::B_Local}, false);
    p.leitura({ctl::Origem}, true);
    p.habilita({ctl::Parcela}, true);
    // Read from the map and not from the input, because step 2 may have just replaced the
    // permission.
    p.distribuicao(m.altera_distribuicao);
    p.habilita({ctl::B_Novo, ctl::Novo1, ctl::Adiciona1, ctl::Modifica1, ctl::Exclui1}, false);
    // This closes the currency too, so step 6, which looks just at an enabled currency, has
    // nothing to do for an inactive title.
    p.habilita(kValoresComplementares, false);
    p.empresaPorReplicacao(e.replicacaoDados);
    const bool altera = e.alteraTituloPagar;
    // A single permission decides the kind, supplier, dates, value, discount and number. These
    // assignments replace what steps 1 and 2 chose, in both directions.
    p.habilita({ctl::Especie, ctl::B_Especie, ctl::Fornecedor, ctl::B_Fornecedor, ctl::VencimentoOriginal,
                ctl::Vencimento, ctl::Valor, ctl::Desconto, ctl::TipoDesconto, ctl::DataDesconto, ctl::Numero,
                ctl::B_Matricula},
               altera);
    p.pinta(ctl::TipoDesconto, altera ? Cor::Janela : Cor::Menu);
    // With the permission the general note can be edited while ObservacaoPagFor stays locked;
    // without it both are locked. The emission date closed here is decided again by step 18.
    if (altera) {
        p.leitura({ctl::Observacao}, false);
        p.leitura({ctl::ObservacaoPagFor}, true);
    } else {
        p.habilita({ctl::Emissao}, false);
        p.memos(false);
    }
}

void metodoC(Passo& p, const EntradaControles& e)
{
    // A stored record position opens the local company and the supplier even when the title is not
    // under edit, so this comes before the early return.
    if (e.recnoArmazenado) {
        p.habilita({ctl::Local, ctl::B_Local, ctl::Fornecedor, ctl::B_Fornecedor}, true);
        p.pinta(ctl::Fornecedor, Cor::Janela);
    }
    // Insertion is taken out here so that the rule on days to the due date applies to existing
    // titles alone.
    const bool editando = e.editando && !e.inserindo;
    if (!e.editando && !e.inserindo)
        return;
    // Without a stored record, an existing title keeps its local company open when more than one
    // day is left: 2 days opens it, while 1 day, or no known number of days, closes it. A new
    // title without a stored record is left as it was.
    if (e.recnoArmazenado)
        p.habilita({ctl::Local, ctl::B_Local}, true);
    else if (editando)
        p.habilita({ctl::Local, ctl::B_Local}, e.diasAteVencimento.value_or(0) > 1);
    // Comes after the rule on days so that a stored situation of N opens the local company even
    // for a title that is due.
    if (editando && e.situacaoArmazenada == QLatin1Char('N'))
        p.habilita({ctl::Local, ctl::B_Local}, true);
}

// Takes the colour from the enabled state at the moment of the call, so it must follow the steps
// that enable or disable these controls. A control with no decision is painted as enabled.
void pintaPeloEstado(Passo& p, const MapaControles& m, Lista cs)
{
    for (const QString& c : cs)
        p.pinta(c, m.habilitado(c) ? Cor::Janela : Cor::FaceBotao);
}

// The read-only view of the payment window: what the pass would open stays locked.
void soBloqueia(MapaControles& m, const MapaControles& antes)
{
    // Each property is checked on its own. If the pass enabled a control that was disabled before,
    // it is disabled again; if it disabled one that was enabled, the lock stays. Where there was
    // no previous decision the property becomes undecided again. Visibility is not touched.
    for (auto& [nome, est] : m.controles) {
        const auto a = antes.controles.find(nome);
        const EstadoControle* anterior = a == antes.controles.end() ? nullptr : &a->second;
        if (est.habilitado.value_or(false))
            est.habilitado = anterior ? anterior->habilitado : std::nullopt;
        if (est.somenteLeitura && !*est.somenteLeitura)
            est.somenteLeitura = anterior ? anterior->somenteLeitura : std::nullopt;
        // Just the colour of an open field is taken back; the colours of closed fields agree with
        // a locked view.
        if (est.cor == Cor::Janela)
            est.cor = anterior ? anterior->cor : std::nullopt;
    }
    // The origin does not go back to its previous state: the group, its map entry and each item
    // are locked outright.
    m.origem.grupoHabilitado = false;
    m.controles[ctl::Origem].habilitado = false;
    for (size_t i = 0; i < m.origem.itens.size(); ++i)
        m.origem.itens[i] = false;
}

} // namespace

// Returns a new map and leaves the input as it was. The steps below depend on their order, so
// moving one changes which rule wins.
MapaControles estadoControles(const EntradaControles& e)
{
    MapaControles m;
    m.controles = e.antes.controles;
    m.altera_distribuicao = e.altera_distribuicao;
    // The items of the origin group start afresh, while the group's own flag comes from the
    // previous map, where a missing entry means enabled.
    m.origem = estadoOrigemInicial(e.utilizaAcademico);
    m.origem.grupoHabilitado = e.antes.habilitado(ctl::Origem);
    Passo p(m);
    const QChar o = e.origem;
    const bool aprovadoOuVisado = e.situacaoAprovacao == QLatin1Char('A') || e.situacaoAprovacao == QLatin1Char('V');

    // 1. A new title.
    if (e.inserindo) {
        p.habilita({ctl::Origem, ctl::Empresa, ctl::B_Empresa, ctl::Especie, ctl::B_Especie, ctl::Fornecedor,
                    ctl::B_Fornecedor, ctl::Moeda, ctl::B_Moeda, ctl::Numero, ctl::VencimentoOriginal, ctl::Vencimento,
                    ctl::Valor},
                   true);
        p.mostra({ctl::AbaNotaEntrada, ctl::RotuloEmissao}, notaEntradaPelaOrigem(o));
    }
    // 2. An existing title under the approval workflow.
    if (!e.inserindo && e.aprovacaoPagamento) {
        if (!aprovadoOuVisado) {
            // Still waiting for approval, so the title's main fields are opened, discount
            // included. Step 4 can close them again when the title is inactive.
            p.habilita({ctl::Origem, ctl::Especie, ctl::B_Especie, ctl::Numero, ctl::VencimentoOriginal, ctl::Vencimento,
                        ctl::Moeda, ctl::B_Moeda, ctl::Valor, ctl::Fornecedor, ctl::B_Fornecedor, ctl::Desconto,
                        ctl::TipoDesconto, ctl::DataDesconto},
                       true);
            p.pinta(ctl::TipoDesconto, Cor::Janela);
            p.mostra({ctl::AbaNotaEntrada, ctl::RotuloEmissao}, notaEntradaPelaOrigem(o));
        } else if (o != QLatin1Char('P')) {
            // Approved or endorsed titles are locked, apart from the number and the notes. Part of
            // this is temporary: for an active title, step 4 opens the local company and the
            // currency again but leaves the kind, the dates and the value locked.
            p.habilita({ctl::Local, ctl::B_Local, ctl::Origem, ctl::Especie, ctl::B_Especie, ctl::Emissao,
                        ctl::VencimentoOriginal, ctl::Vencimento, ctl::Moeda, ctl::B_Moeda, ctl::Valor, ctl::Fornecedor,
                        ctl::B_Fornecedor},
                       false);
            p.habilita({ctl::Numero}, true);
            p.mostra({ctl::AbaNotaEntrada}, true);
            p.memos(true);
            p.habilita({ctl::Desconto, ctl::TipoDesconto, ctl::DataDesconto}, false);
            p.pinta(ctl::TipoDesconto, Cor::Menu);
        } else {
            // An approved title of origin P stays open to change. The supplier, local company and
            // discount are not named here, so they keep their previous state.
            p.habilita({ctl::Origem, ctl::Especie, ctl::B_Especie, ctl::Numero, ctl::VencimentoOriginal, ctl::Vencimento,
                        ctl::Moeda, ctl::B_Moeda, ctl::Valor},
                       true);
            p.mostra({ctl::AbaNotaEntrada}, false);
        }
        p.empresaPorReplicacao(e.replicacaoDados);
        // An empty option means no new decision, and the permission received at the start stands.
        // The new one is stored in the map because step 4 reads it from there.
        if (e.alterarDistribuicao) {
            m.altera_distribuicao = *e.alterarDistribuicao;
            p.distribuicao(m.altera_distribuicao);
        }
    }
    // 3. A title integrated from an outside system.
    if (e.integrado)
        p.habilita({ctl::Origem}, true);
    // 4.
    ativaDesativaControle(p, e, m);
    // 5.
    if (e.metodoC)
        metodoC(p, e);
    // 6. A title with payments keeps its currency.
    if (m.habilitado(ctl::Moeda)) {
        // Looks just at a currency that the earlier steps left enabled, so a currency already
        // closed is not opened by the absence of payments.
        p.habilita({ctl::Moeda, ctl::B_Moeda}, !e.temPagamentos);
        p.pinta(ctl::Moeda, e.temPagamentos ? Cor::FaceBotao : Cor::Janela);
    }
    // 7.
    if (e.inserindo) {
        // A new title needs its company chosen, so this undoes the replication lock from step 4,
        // both the disabling and the read-only state. Origins L and M close it again further down.
        p.habilita({ctl::Empresa, ctl::B_Empresa}, true);
        p.leitura({ctl::Empresa}, false);
    }
    // 8. SugereLocalCobranca.
    if (o == QLatin1Char('M')) {
        // For this origin the local company depends on localCobranca alone, replacing what steps 4
        // and 5 decided.
        p.habilita({ctl::Local, ctl::B_Local}, !e.localCobranca);
        p.pinta(ctl::Local, e.localCobranca ? Cor::Menu : Cor::Janela);
    }
    // 9.
    p.mostra({ctl::PainelTabelaContabil}, e.planoContasUnificado);
    m.tituloColunaDistribuicao = e.planoContasUnificado ? QStringLiteral("Conta Contábil") : QStringLiteral("Empenho");
    // 10.
    estadoOrigemControles(m.origem, o, e.editando || e.inserindo, e.utilizaAcademico);
    // The origin rules changed the group's flag directly in m.origem, without going through Passo,
    // so it is copied to the map here.
    p.grupoOrigem();
    // 11. Payroll.
    if (o == QLatin1Char('L')) {
        // Placed after the steps that open fields, because a payroll title must end up locked
        // whatever they decided. ObservacaoPagFor is not in the list and keeps the state it had.
        p.habilita({ctl::Numero, ctl::Fornecedor, ctl::Local, ctl::Especie, ctl::Contrato, ctl::Empresa, ctl::Moeda,
                    ctl::Valor, ctl::MultaPerc, ctl::Multa, ctl::MoraPerc, ctl::MoraDiaria, ctl::Juros,
                    ctl::DescontoDiario, ctl::Despesas, ctl::TaxaBoleto, ctl::NumeroBanco, ctl::Banco, ctl::Matricula,
                    ctl::B_Empresa, ctl::B_Local, ctl::B_Especie, ctl::B_Fornecedor, ctl::B_Contrato, ctl::B_Matricula,
                    ctl::B_Moeda, ctl::B_Banco, ctl::Emissao, ctl::VencimentoOriginal, ctl::Vencimento,
                    ctl::DataDesconto, ctl::Observacao, ctl::TipoDesconto, ctl::Desconto},
                   false);
        p.habilita({ctl::Origem}, false);
    }
    // 12. AtualizaPainelFechamentoCambio; "Adiantamento" is never chosen here.
    p.mostra({ctl::PainelFechamentoCambio}, e.moedaEstrangeira.value_or(false));
    // The position of an origin in the group depends on utilizaAcademico, so the index is looked
    // up and not fixed.
    m.origem.itens[size_t(posicaoOrigem(QLatin1Char('A'), e.utilizaAcademico))] = false;
    // 13. An advance.
    if (o == QLatin1Char('A')) {
        // Closes the installment button, which step 4 enables in both of its branches.
        p.habilita({ctl::Origem, ctl::Fornecedor, ctl::B_Fornecedor, ctl::Parcela}, false);
    }
    // 14.
    desabilitaOrigemAvulso(m.origem, o, e.browseVisivel);
    // 15. Edited from the browse window.
    if (e.editando && !e.inserindo && e.browseVisivel) {
        // Applies to an existing title alone; one being inserted keeps its fields open even with
        // the browse window visible.
        p.habilita({ctl::Empresa, ctl::B_Empresa, ctl::Especie, ctl::B_Especie, ctl::Numero, ctl::Fornecedor,
                    ctl::B_Fornecedor, ctl::VencimentoOriginal, ctl::Vencimento, ctl::Moeda, ctl::B_Moeda, ctl::Valor,
                    ctl::NumeroBanco, ctl::Desconto, ctl::DataDesconto},
                   false);
        p.habilita({ctl::Origem}, false);
    }
    // 16. An entry invoice's tax title.
    if (e.tributo) {
        // The whole document is closed first and the exceptions are opened after it. The two notes
        // are in kDocumento and are enabled again below, so swapping these lines would leave them
        // locked.
        m.bloqueiaTudo = true;
        p.habilita(kDocumento, false);
        p.habilita({ctl::D_Modifica, ctl::D_ModificaItem, ctl::M_Modifica, ctl::M_Exclui}, true);
        p.habilita({ctl::D_Adiciona, ctl::D_AdicionaItem, ctl::D_Exclui, ctl::D_ExcluiItem, ctl::Parcela}, false);
        p.habilita({ctl::Observacao, ctl::ObservacaoPagFor, ctl::AbaOcorrencias, ctl::O_Adiciona, ctl::O_Exclui}, true);
    }
    // 17. habilita_origem_previsao.
    if (habilitaOrigemPrevisao(m.origem, o, e.editando, e.inserindo, e.situacaoAprovacao)) {
        // When the rule answers true, the group's flag is copied to the map and the fields of a
        // forecast are opened, even if an earlier step closed them. They are also painted and the
        // notes made editable, because enabling a control changes neither its colour nor its
        // read-only state.
        p.grupoOrigem();
        p.habilita({ctl::VencimentoOriginal, ctl::Vencimento, ctl::Valor, ctl::Numero, ctl::Especie, ctl::B_Especie,
                    ctl::Observacao, ctl::ObservacaoPagFor},
                   true);
        for (const QString& c : {ctl::VencimentoOriginal, ctl::Vencimento, ctl::Valor, ctl::Numero, ctl::Especie})
            p.pinta(c, Cor::Janela);
        p.memos(true);
        p.distribuicao(true);
    }
    // The show's last steps: a contract title takes no "&Novo"; an entry-invoice title keeps its
    // company and supplier; the edits painted by their state.
    if (o == QLatin1Char('T')) {
        // Hiding comes on top of disabling, because step 4 makes the button visible for an active
        // title.
        p.habilita({ctl::B_Novo, ctl::Novo1}, false);
        p.mostra({ctl::B_Novo, ctl::Novo1}, false);
    }
    // Comes after step 7, so even a new title of this origin has its company locked.
    if (o == QLatin1Char('M'))
        p.habilita({ctl::Empresa, ctl::Fornecedor, ctl::B_Empresa, ctl::B_Fornecedor}, false);
    // The last of these eight controls has been decided by now, so this colour replaces those
    // given in earlier steps, such as the supplier's in metodoC.
    pintaPeloEstado(p, m, {ctl::Empresa, ctl::Especie, ctl::Numero, ctl::VencimentoOriginal, ctl::Vencimento, ctl::Valor,
                           ctl::Fornecedor, ctl::Moeda});
    // 18. AtualizaDataEmissao.
    p.habilita({ctl::Emissao}, e.habilitarDataEmissao);
    // The emission date follows this one input, whatever steps 2, 4, 11 and 16 did to it.
    p.pinta(ctl::Emissao, e.habilitarDataEmissao ? Cor::Janela : Cor::FaceBotao);

    // Must stay last: it compares the finished state with the previous one, and a step placed
    // after it could open a control in a title that is just being viewed.
    if (e.abertura == Abertura::Visualizacao)
        soBloqueia(m, e.antes);
    return m;
}

} // namespace korvo::payables
