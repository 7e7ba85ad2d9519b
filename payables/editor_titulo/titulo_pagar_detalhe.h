#pragma once
// The payable-title detail editor: the modal record editor of one KORVO_FIN.TITULO_PAGAR row that
// the title browse owns. Its data controls are bound to the browse's data source; the browse (or
// the payment window, through a hidden browse) opens it new, for a change, as a view of an approved
// title, or read-only.
#include "forms/detailgrid.h"
#include "payables/editor_titulo/titulo_controles.h"
#include "payables/editor_titulo/titulo_pagar_abas.h"
#include "payables/editor_titulo/titulo_pagar_baixa.h"
#include "payables/comum/titulo_pagar_browse.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"

#include <QVariant>
#include <array>
#include <memory>
#include <optional>

class QLabel;
class QTabWidget;
class QTableView;
class QFrame;
class QGroupBox;

namespace korvo::db {
class DBComboBox;
class DBDateEdit;
class DBEdit;
class DBMemo;
class DBRadioGroup;
class DBText;
class DataSource;
class GridModel;
}

namespace korvo::payables {

class AbaDistribuicao;

extern const char* const kNumeroObrigatorio;   // "Numero do Titulo Precisa Ser Preenchido !"
extern const char* const kEspecieNaoPermitida;  // "Espécie de Título não permitida para o usuário! ..." ("&Grava")

class TF_Titulo_Pagar_Detalhe : public TF_DetailGrid2 {
    Q_OBJECT
public:
    // Created by the browse, which owns the title row; MainTable is its Q_TituloPagar.
    explicit TF_Titulo_Pagar_Detalhe(TituloPagarBrowse& browse, QWidget* parent = nullptr);
    ~TF_Titulo_Pagar_Detalhe() override;

    TituloPagarBrowse& browse;
    db::DataSet& Q_TituloPagar() { return browse.Q_TituloPagar(); }

    // ---- state the callers set and read
    bool AtivaOuDesativa = true;    // set before every showing: true editable, false view only
    int gerou_parcela = 0;          // 1 once installments were generated in the showing
    bool altera_distribuicao = false;
    int plano_contas_unificado = 0;
    bool nao_gravou = false;        // the user answered No to the save question
    bool AdiantamentoFornecedorDetalhe = false;   // opened from the supplier-advance screen (never here)

    // ---- entry points (NovoRegistro and AlteraRegistro are the base's)
    // An approved title shown without edit: the view rules of the control pass, "&Novo" and
    // "&Grava" off; what the user may still change (the distribution) goes through Gravar.
    void ConsultaRegistro(db::DataSet& MTable);
    // The read-only view of the payment window and the advance list: every control locked but
    // "&Sair", the reading tabs; nothing of the showing writes, nothing is asked on closing.
    void VisualizaTitulo(db::DataSet& MTable);

    // ---- routines other windows and the tabs call
    // (Re)generates the title's cost-allocation line (the cost distribution).
    void GeraCustoTituloPagar();
    // Whether the distribution matches the title; false after its message.
    bool Verifica_Rateio();
    // With the browse showing, a loose expense or forecast may only become an expense.
    void desabilita_origem_avulso();
    // The exchange-closing panel by the title's currency.
    void AtualizaPainelFechamentoCambio();
    // The collection-local company of an entry-invoice title from the user's parameter.
    void SugereLocalCobranca();
    // The title's updated value from the server and its net value today, while editing.
    void Calcula_Valor_Liquido();
    double Calcula_Valor_Aberto();
    QString CifraMoeda(const QVariant& indice) const;
    // Stores the title before a tab adds rows that refer to it: post, apply, commit of the cache,
    // back into edit (also when a step fails). No transaction of its own.
    void Gravar(db::DataSet& titulo);
    // The title's origin items rebuilt as the editor's creation leaves them.
    void preencheItensOrigem();

    // ---- components the browse and the tabs touch
    db::DataSet Q_Total;               // the advance balance (the invoice tab)
    db::DataSet Q_Custo_Titulo_Pagar;  // the cost-allocation lines (the distribution tab)
    db::DataSet Q_HistoricoAprovacao;
    db::DataSource DS_HistoricoAprovacao;
    db::Query Q_Parametros;
    db::Query Q_ValorAtualizado;
    db::Query Q_Cotacao;
    // The payment history (Q_Baixa and its designed text): the history tab shows it, the
    // modality tab sums it.
    HistoricoBaixa Baixa;

    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet_Documento = nullptr;
    QWidget* TabSheet_Favorecido = nullptr;
    QWidget* TabSheet_HistoricoAprovacao = nullptr;
    QTabWidget* PageControl2 = nullptr;   // the observation pages
    QToolButton* b_parcela = nullptr;
    QWidget* Divider_Parcela = nullptr;

    // header
    db::DBEdit* DBEdit20 = nullptr;       // CODIGO_EMPRESA
    QToolButton* b_Empresa = nullptr;
    db::DBEdit* DBEdit13 = nullptr;       // CODIGO_EMPRESA_LOCAL
    QToolButton* B_Local = nullptr;
    db::DBEdit* DBEdit15 = nullptr;       // CODIGO_ESPECIE
    QToolButton* B_Especie = nullptr;
    db::DBEdit* DBEdit2 = nullptr;        // CODIGO_FORNECEDOR
    QToolButton* b_Fornecedor = nullptr;
    db::DBEdit* DBEdit1 = nullptr;        // NUMERO_TITULO
    QLabel* Label_Contrato = nullptr;
    db::DBEdit* DBEdit18 = nullptr;       // ID_CONTRATO
    QToolButton* B_Contrato = nullptr;
    QLabel* Label_Matricula = nullptr;
    db::DBEdit* dbdtDocumento = nullptr;  // DOCUMENTO
    QToolButton* b_Matricula = nullptr;
    QWidget* Label_Emissao = nullptr;     // the header's "Emissão" with the issue date
    db::DBText* DBText_Emissao = nullptr;
    db::DBRadioGroup* RG_Origem = nullptr;

    // "Documento"
    QLabel* Label_DataEmissao = nullptr;  // "Emissão" or "Movimento"
    db::DBDateEdit* DBDateEdit1 = nullptr;   // DATA_EMISSAO
    db::DBDateEdit* DBDateEdit2 = nullptr;   // DATA_VENCIMENTO_ORIGINAL
    db::DBDateEdit* DBDateEdit3 = nullptr;   // DATA_VENCIMENTO
    db::DBDateEdit* DBDateEdit4 = nullptr;   // DATA_DESCONTO
    db::DBEdit* DBEdit7 = nullptr;        // VALOR
    db::DBEdit* DBEdit4 = nullptr;        // CODIGO_INDICE
    QToolButton* b_indice = nullptr;
    QLabel* Label_CotacaoDia = nullptr;
    db::DBText* DBText_CotacaoDia = nullptr;
    db::DBEdit* dbMultaPerc = nullptr;
    db::DBEdit* DBEdit8 = nullptr;        // MULTA
    db::DBEdit* dbMoraPerc = nullptr;
    db::DBEdit* DBEdit9 = nullptr;        // MORA_DIARIA
    db::DBEdit* DBEdit12 = nullptr;       // VALOR_JUROS
    db::DBEdit* DBCalcEdit4 = nullptr;    // DESCONTO
    db::DBComboBox* DBComboBox1 = nullptr;   // DESC_TIPO_DESCONTO
    db::DBEdit* DBEdit16 = nullptr;       // DESCONTO_DIARIO
    db::DBEdit* DBEdit14 = nullptr;       // DESPESAS
    db::DBEdit* DBEdit_Abatimento = nullptr;
    db::DBEdit* dbEdtTaxaBoleto = nullptr;
    db::DBEdit* DBEdit11 = nullptr;       // NUMERO_TITULO_BANCO
    db::DBEdit* DBEdit10 = nullptr;       // CODIGO_BANCO
    QToolButton* b_Banco = nullptr;
    QGroupBox* Panel_FechamentoCambio = nullptr;
    db::DBDateEdit* DBDateEdit_FechamentoCambio = nullptr;
    db::DBEdit* DBEdit_ValorFechamentoCambio = nullptr;
    db::DBMemo* edmObservacao = nullptr;
    db::DBMemo* edmObservacaoPagEletronico = nullptr;

    // "Favorecido"
    db::DBEdit* DBEdit_Favorecido = nullptr;   // CODIGO_FAVORECIDO
    QToolButton* btnFavorecido = nullptr;
    QLabel* Label_CgcFavorecido = nullptr;     // "CNPJ" or "CPF"
    db::DBEdit* DBEdit_CgcFavorecido = nullptr;

    // "Histórico Aprovação"
    QTableView* DBGrid_HistoricoAprovacao = nullptr;
    db::GridModel* GridModel_HistoricoAprovacao = nullptr;

    // The tabs the title's other parts fill.
    AbaTitulo& aba(Aba a) const { return *abas_[size_t(a)]; }
    AbaHistoricoPagamento* Aba_HistoricoPagamento() const;
    AbaDistribuicao* Aba_Distribuicao() const;
    // Puts another tab object in the slot, its page where the old one stood.
    void instalaAba(Aba a, std::unique_ptr<AbaTitulo> nova);

    // ---- handlers
    void PageControl1Change();
    void B_NovoClick() override;
    void B_GravaClick() override;
    void Grava() override;
    void b_parcelaClick();
    void FormClose(CloseAction& Action) override;

    // field exits and searches (a refused exit shows its message, puts the focus back and aborts)
    void DBEdit20Exit();
    void DBEdit13Exit();
    void DBEdit15Exit();
    void DBEdit2Exit();
    void DBEdit1Exit();
    void DBEdit10Exit();
    void DBEdit4Exit();
    void DBEdit7Exit();
    void DBEdit18Exit();
    void DBDateEdit2Exit();
    void DBDateEdit3Exit();
    void CampoValorExit(CampoValor campo);
    void DBEdit_FavorecidoExit();
    void b_EmpresaClick();
    void B_LocalClick();
    void B_EspecieClick();
    void b_FornecedorClick();
    void b_BancoClick();
    void b_indiceClick();
    void B_ContratoClick();
    void b_MatriculaClick();
    void btnFavorecidoClick();
    // The origin group: entering, a new value, a click on an item, leaving.
    void RG_OrigemEnter();
    void RG_OrigemChange();
    void RG_OrigemClick(int item);
    void RG_OrigemExit();

    // The state the last control pass gave the controls (for the tests and the tabs).
    const MapaControles& estadoAtual() const { return estado_; }
    // Whether the invoice unlink waits for the next save.
    bool desvinculoPendente() const { return desvincularNotas_; }
    // The payment window's read-only view is showing.
    bool somenteVisualizacao() const;
    // The exchange query of the title: its rate and its index value at the issue date.
    void abreCotacao();

protected:
    void FormShow() override;

private:
    void FormCreate();
    void FormDestroy();
    void criaCabecalho(QWidget* client);
    void criaDocumento();
    void criaFavorecido();
    void criaHistoricoAprovacao();
    void criaAbas();
    void ligaRegras();

    db::DataSource& fonte() { return browse.DS_TituloPagar(); }
    db::DataField& campo(const char* nome) { return Q_TituloPagar().FieldByName(QString::fromLatin1(nome)); }
    bool editando() { return Q_TituloPagar().Active() && Q_TituloPagar().editing(); }
    bool inserindo() { return Q_TituloPagar().Active() && Q_TituloPagar().State() == db::DataSetState::Insert; }
    // Writes a column while the title is edited; a shown title is never written.
    void grava(const char* coluna, const QVariant& valor);
    QVariant chave();
    QChar origem();

    // FormShow's steps.
    void legendasMoedaDoTitulo();
    void cotacaoDiaVisivel();
    void abreAbas();
    void cabemAsAbas();
    void aplicaPassoControles();
    MapaControles capturaEstado() const;
    void aplicaEstado(const MapaControles& m);
    void reorganizaBarra();
    void habilitaDocumento();
    // The due-term check of the title: the message, or nothing when it holds.
    std::optional<QString> falhaPrazo(bool pendente);
    void verificaGravacao();
    void tipoFavorecido();
    // Whether a search's choice can go into the row: it is edited, or typing may put it into edit.
    bool podeEscrever();
    // Runs a search result into a field as the user's typing would, then the field's exit.
    bool escreveResultado(QWidget* campo, const char* coluna, const QVariant& valor, bool saida);
    void buscaEmpresa(QWidget* campo, const char* coluna);
    LinhaAcrescimos linhaAcrescimos();
    void aplicaSaida(const SaidaCampo& s);
    bool tituloEstrangeiro();
    // The title's currency against the configuration's national one; unset when unreadable.
    std::optional<bool> moedaEstrangeira();
    struct LocalCobranca {
        QVariant empresa;
        QString razaoSocial;
    };
    std::optional<LocalCobranca> leLocalCobranca();
    void empresaPorReplicacao();

    std::array<std::unique_ptr<AbaTitulo>, 10> abas_;
    MapaControles estado_;
    bool visualizacao_ = false;
    bool desvincularNotas_ = false;
    int oldOrigem = -1;
    bool utilizaAcademico_ = false;
    bool metodoC_ = false;
};

} // namespace korvo::payables
