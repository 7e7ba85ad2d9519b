#pragma once
// Which controls of the payable-title editor the user may use at a showing: the ordered pass of
// rules the editor runs each time it opens a title (later rules override earlier ones), as a
// function of what they read. The editor applies the answer to its widgets.
#include "payables/comum/cor.h"
#include "payables/editor_titulo/titulo_regras.h"

#include <QChar>
#include <QString>
#include <QStringList>
#include <map>
#include <optional>

namespace korvo::payables {

// The controls the rules address, by object name.
namespace ctl {
inline const QString Empresa = QStringLiteral("DBEdit20");
inline const QString B_Empresa = QStringLiteral("b_Empresa");
inline const QString Local = QStringLiteral("DBEdit13");
inline const QString B_Local = QStringLiteral("B_Local");
inline const QString Especie = QStringLiteral("DBEdit15");
inline const QString B_Especie = QStringLiteral("B_Especie");
inline const QString Fornecedor = QStringLiteral("DBEdit2");
inline const QString B_Fornecedor = QStringLiteral("b_Fornecedor");
inline const QString Numero = QStringLiteral("DBEdit1");
inline const QString Contrato = QStringLiteral("DBEdit18");
inline const QString B_Contrato = QStringLiteral("B_Contrato");
inline const QString Matricula = QStringLiteral("dbdtDocumento");
inline const QString B_Matricula = QStringLiteral("b_Matricula");
inline const QString Origem = QStringLiteral("RG_Origem");
inline const QString Emissao = QStringLiteral("DBDateEdit1");
inline const QString VencimentoOriginal = QStringLiteral("DBDateEdit2");
inline const QString Vencimento = QStringLiteral("DBDateEdit3");
inline const QString DataDesconto = QStringLiteral("DBDateEdit4");
inline const QString Valor = QStringLiteral("DBEdit7");
inline const QString Moeda = QStringLiteral("DBEdit4");
inline const QString B_Moeda = QStringLiteral("b_indice");
inline const QString Desconto = QStringLiteral("DBCalcEdit4");
inline const QString TipoDesconto = QStringLiteral("DBComboBox1");
inline const QString MultaPerc = QStringLiteral("dbMultaPerc");
inline const QString Multa = QStringLiteral("DBEdit8");
inline const QString MoraPerc = QStringLiteral("dbMoraPerc");
inline const QString MoraDiaria = QStringLiteral("DBEdit9");
inline const QString Juros = QStringLiteral("DBEdit12");
inline const QString DescontoDiario = QStringLiteral("DBEdit16");
inline const QString Despesas = QStringLiteral("DBEdit14");
inline const QString TaxaBoleto = QStringLiteral("dbEdtTaxaBoleto");
inline const QString NumeroBanco = QStringLiteral("DBEdit11");
inline const QString Banco = QStringLiteral("DBEdit10");
inline const QString B_Banco = QStringLiteral("b_Banco");
inline const QString Observacao = QStringLiteral("edmObservacao");
inline const QString ObservacaoPagFor = QStringLiteral("edmObservacaoPagEletronico");
// The distribution tab's buttons and the items of its pop-up menu.
inline const QString D_Adiciona = QStringLiteral("b_adiciona");
inline const QString D_Modifica = QStringLiteral("b_modifica");
inline const QString D_Exclui = QStringLiteral("b_exclui");
inline const QString D_AdicionaItem = QStringLiteral("Adiciona_Distribuicao");
inline const QString D_ModificaItem = QStringLiteral("Modifica_Distribuicao");
inline const QString D_ExcluiItem = QStringLiteral("Exclui_Distribuicao");
// The modality tab's buttons, the occurrence tab's, the attachments grid.
inline const QString M_Adiciona = QStringLiteral("SpeedButton1");
inline const QString M_Modifica = QStringLiteral("SpeedButton2");
inline const QString M_Exclui = QStringLiteral("SpeedButton3");
inline const QString O_Adiciona = QStringLiteral("b_add_ocorrencia");
inline const QString O_Exclui = QStringLiteral("b_del_ocorrencia");
inline const QString Anexos = QStringLiteral("DBGrid_Anexos");
// The tool bar and the editor's pop-up menus.
inline const QString Parcela = QStringLiteral("b_parcela");
inline const QString B_Novo = QStringLiteral("B_Novo");
inline const QString Novo1 = QStringLiteral("Novo1");
inline const QString Adiciona1 = QStringLiteral("Adiciona1");
inline const QString Modifica1 = QStringLiteral("Modifica1");
inline const QString Exclui1 = QStringLiteral("Exclui1");
// Pages, panels and labels whose visibility the rules set.
inline const QString AbaNotaEntrada = QStringLiteral("TabSheet_NotaEntrada");
inline const QString AbaOcorrencias = QStringLiteral("TabSheet_Ocorrencias");
inline const QString RotuloEmissao = QStringLiteral("Label_Emissao");
inline const QString PainelTabelaContabil = QStringLiteral("Panel_TabelaContabil");
inline const QString PainelFechamentoCambio = QStringLiteral("Panel_FechamentoCambio");
// Every name above.
const QStringList& todos();
} // namespace ctl

// What the pass sets of one control; unset: left as it was.
struct EstadoControle {
    std::optional<bool> habilitado;
    std::optional<bool> somenteLeitura;
    std::optional<bool> visivel;
    std::optional<Cor> cor;
};

struct MapaControles {
    std::map<QString, EstadoControle> controles;
    // The origin group's items; the group's own enabled state is grupoHabilitado.
    EstadoOrigem origem;
    // The title is an entry invoice's tax title: every data control of the header and of the
    // pages is locked before the controls of the map are set.
    bool bloqueiaTudo = false;
    bool altera_distribuicao = false;
    QString tituloColunaDistribuicao;   // the third column of the distribution grid

    // The state as the pass left it; a control it did not set counts enabled, editable, shown.
    bool habilitado(const QString& c) const;
    bool somenteLeitura(const QString& c) const;
    bool visivel(const QString& c) const;
    std::optional<Cor> cor(const QString& c) const;
};

// How the editor was opened.
enum class Abertura {
    Novo,          // the browse's "&Novo": the title is being inserted
    Edicao,        // the browse's "&Altera": the title is being edited
    Consulta,      // an approved title shown without edit
    Visualizacao,  // the payment window's read-only view: nothing is re-enabled
};

struct EntradaControles {
    Abertura abertura = Abertura::Edicao;
    bool AtivaOuDesativa = true;
    // The title query: inserting, or editing an existing title.
    bool inserindo = false;
    bool editando = false;
    // Installation switches.
    bool aprovacaoPagamento = false;     // APROVACAO_PAGAMENTO = 1
    bool replicacaoDados = false;        // utiliza_replicacao_dados = 1
    bool metodoC = false;                // CALCULO_FATURAMENTO = "METODO_C"
    bool planoContasUnificado = false;   // plano_contas_unificado = 1
    bool utilizaAcademico = false;       // utiliza_academico = 1
    // The title row.
    QChar origem;
    QChar situacaoAprovacao;
    bool integrado = false;              // DATA_INTEGRACAO set and NUMERO_RECNO_DATAFLEX not 0
    bool tributo = false;                // SEQUENCIAL_TRIBUTACAO_ENTRADA set
    // The title as stored (METODO_C rule): a record number, its approval state, and the days from
    // the server's date to the original due date in the edit.
    bool recnoArmazenado = false;
    QChar situacaoArmazenada;
    std::optional<int> diasAteVencimento;
    bool temPagamentos = false;          // the payment history has rows
    // The user: ALTERAR_DISTRIBUICAO of the user's KORVO_RH.FUNCIONARIO row (none: no row), and
    // altera_distribuicao as the last showing left it.
    std::optional<bool> alterarDistribuicao;
    bool altera_distribuicao = false;
    // Neighbours.
    bool localCobranca = false;          // a collection-local row for the company and user (origin "M")
    std::optional<bool> moedaEstrangeira; // the title's currency is not the national one; unset: unreadable
    bool browseVisivel = true;
    bool alteraTituloPagar = false;      // ALTERA_TITULO_PAGAR not 0
    bool habilitarDataEmissao = false;
    // The controls as they stand before the pass (what it reads of earlier states).
    MapaControles antes;
};

// The pass: the eighteen rules in order, AtivaDesativaControle among them, and the editor's last
// show steps that set controls (origin "T" drops "&Novo", origin "M" locks company and supplier,
// the edits painted by their state) before AtualizaDataEmissao. Under Visualizacao nothing is
// enabled, made editable or painted editable.
MapaControles estadoControles(const EntradaControles& e);

} // namespace korvo::payables
