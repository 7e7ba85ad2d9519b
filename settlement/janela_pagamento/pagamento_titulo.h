#pragma once
// The payment window without its widgets: its datasets, its state fields and the handlers of its
// three tabs (the open titles and their settlement, the payments made, the reversed settlements).
// TF_Pagamento_Titulo_Novo (settlement/janela_pagamento/pagamento_titulo_janela.h) shows it; tests drive it alone.
// Every message goes through the dialog service; a handler that stops on a refusal the user was
// told of throws korvo::Abort.
//
// The windows that other parts of the module supply (the settlement dialog, the line editor, the
// advance warning, cancellation, reversal, cheque change, the cheque printer, the receipt, the
// title's detail) are reached through their interfaces (settlement/servicos/servico.h) and receive this
// object, never a module-wide variable.
#include "host/dbroutines.h"
#include "host/dialogs.h"
#include "platform/db/dataset.h"
#include "settlement/janela_pagamento/pagamento_regras.h"
#include "settlement/comum/valores_liquidacao.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <functional>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

class QWidget;

namespace korvo::settlement {

// The window's state fields, as the settlement dialog, the line editor and the posting read them.
struct EstadoPagamento {
    QString sql_anterior;              // the design text of Q_Pagamento_Titulo
    QString sql_anterior_titulo;       // the design text of Q_Titulo_Aberto
    QString v_sql_anterior_titulo;     // a second copy of sql_anterior, for the line editor's search
    TParametrizacaoImpressoraCheque vParametrizacaoImpressoraCheque;
    int FBaixarPeloFechamentoViagem = 0;
    qint64 empresa = 0;                // the "Local" company of the last preparation
    qint64 codigo_fornecedor = 0;      // the supplier of the last title prepared
    int imprime_cheque_avulso = 0;
    int permite_cancelar = 0;          // KORVO_RH.FUNCIONARIO.CANCELAR_LIQUIDACAO of the user
    int Agrupa = 0;
    int indice_conta_default = 0;      // the currency the settlement in preparation is paid in
    int indice_titulo = 0;
    int moeda_nacional = 0;
    int moeda_estrangeira1 = 0;
    QString cifra_nacional;
    QString cifra_estrangeira1;
    ChavesLiquidacao chaves;           // multa1 … abatimento2 of the "Local" company
    // The "Local" company's default accounts of the four sides (KORVO_FIS.CONTA_CONTABIL.CONTA),
    // null when the parameters name none.
    QVariant contaAcrescimo1, contaAcrescimo2, contaDesconto1, contaDesconto2;
    qint64 seqTransacaoPag = 0;        // the payment transaction being prepared
    double existe_retencao = 0;
    int V_UtilizaEmpresaLocalConformeContaCorrente = 0;
};

// What the window's controls hold and show, for the handlers to read and set.
struct TelaPagamento {
    enum Pagina { TitulosVencidos = 0, TitulosPagos = 1, BaixasEstornadas = 2 };
    Pagina pagina = TitulosVencidos;

    // ---- criteria panel
    int criterio = Chave;              // ComboBox1
    QDate dataBase;                    // DateEdit3
    QString chave;                     // Edit1
    QString referencia;                // Edit4
    QString fornecedor;                // Edit3: a supplier code or a retention code, as typed
    QString remessa;                   // edtRemessaPagto
    QDate dataInicial, dataFinal;      // DateEdit1, DateEdit2
    QString indice;                    // edtIndice: 0 or empty is every currency
    QString grupoEmpenho;              // EdtGrupoEmpenho: 0 or empty is every group
    QString label2;                    // the supplier's or retention's description
    QString descricaoIndice;           // lblDescricaoIndice
    QString descricaoGrupoEmpenho = QStringLiteral("<Todos>");
    bool localVisivel = true;          // the "Local" label and box, and the panel's height
    int alturaPainelLocal = 38;

    // ---- "Títulos Vencidos"
    QString tipoBaixa;                 // Edit2
    QString descricaoTipo = QStringLiteral("-");   // Label5
    bool colunaMarcacao = true;        // the check column and the three mark buttons
    bool baixarHabilitado = false;     // SpeedButton3 "&Baixar"
    bool detalhesHabilitado = false;   // b_detalhes
    QString captionNacional = QStringLiteral("Valor Total");
    QString captionEstrangeira1 = QStringLiteral("Valor Total");
    bool totalEstrangeiraVisivel = true;
    int alturaTotais = 41;             // Panel7

    // ---- "Títulos Pagos" and "Baixas Estornadas"
    QDate pagosInicial, pagosFinal;        // dDataInicial, dDataFinal
    QDate estornoInicial, estornoFinal;    // Edt_DataInicial, Edt_DataFinal
    BotoesPagamento botoes;
    bool detalheEmFatura = false;      // the detail grid shows Q_Pagamento_Fatura (else Q_Titulo)
    bool desfazerHabilitado = false;   // SpdB_DesfazerBaixa
};

// The controls a handler puts the focus on.
enum class Campo {
    ComboBox1, Edit1, Edit2, Edit3, Edit4, DateEdit1, edtRemessaPagto, EdtGrupoEmpenho, edtIndice, GradeTitulos,
    cxGridMovimento, Edt_DataInicial
};

class PagamentoTitulo {
public:
    // Creation: the datasets and the line rules, the local company's settings, the base date.
    explicit PagamentoTitulo(QWidget* janela = nullptr);
    ~PagamentoTitulo();
    PagamentoTitulo(const PagamentoTitulo&) = delete;
    PagamentoTitulo& operator=(const PagamentoTitulo&) = delete;

    // The window that shows this object (the parent of the dialogs it opens); null without one.
    QWidget* janela() const { return janela_; }
    void setJanela(QWidget* janela) { janela_ = janela; }

    EstadoPagamento estado;
    TelaPagamento tela;
    // The focus requests of the handlers; the window moves the focus, tests may record them.
    std::function<void(Campo)> foco;
    // The server's date, which the late days count up to; the server's clock unless a test sets it.
    std::function<QDate()> dataServidor;

    // ---- datasets
    db::DataSet Q_Titulo_Aberto;       // the open titles (cached: the marks never reach the table)
    db::DataSet Q_Titulos_Preparados;  // the whole rows of the titles "&Baixar" prepares, read by key
    db::Query Q_Auxiliar;              // the titles of the next load, recording their payment currency
    db::DataSet Q_Pagamento_Titulo;    // the work rows of the transaction in preparation
    db::UpdateSQL Upd_Pagamento_Titulo;
    db::UpdateSQL Upd_Pagamento_Titulo2;   // a posted line under a bank movement ("&Modifica")
    db::UpdateSQL Upd_Pagamento_Titulo3;   // a posted payment row without a movement ("&Modifica")
    db::DataSet Q_Transacao;           // the work rows copied into KORVO_FIN.TRANSACAO_TITULO_PAGAR
    db::UpdateSQL Upd_Transacao;
    db::DataSet Q_TransacaoPag;        // the transaction's header
    db::UpdateSQL Updt_TransacaoPag;
    db::DataSet Q_Tipo_Baixa;
    db::DataSet Q_Local;
    db::DataSet Q_Empresa;
    db::DataSet Q_ParametrosFinanceiro;
    db::DataSet Q_DescIndice;
    db::DataSet Q_TitulosAdiantamento;
    db::DataSet Q_Cheque;              // the payments of a period
    db::DataSet Q_Titulo;              // the titles of a bank movement
    db::DataSet Q_Pagamento_Fatura;    // the payment rows of a payment without a movement
    db::DataSet Q_ChequeMovimento;     // the received cheques a transaction used
    db::DataSet Qr_Estorno;            // the reversals of a period
    db::DataSet Qr_TitulosEstornos;    // the titles of a reversal

    // ---- start-up, tabs, close
    void FormShow();
    bool mostrada() const { return mostrada_; }
    void PageControl1Change(TelaPagamento::Pagina pagina);
    void FormClose();

    // ---- services of the window
    double ValorIndice(int codigo_indice, const QDateTime& data_base);
    // The rate from indice_titulo into indice_conta at the date: the closed exchange rate when it
    // is above 0, otherwise KORVO_FIN.CONVERSAO_MOEDAS.
    double ConversaoMoedas(int indice_titulo, int indice_conta, const QDateTime& data_base,
                           double valorFechamentoCambio = 0);
    static double Redonda(double VR, unsigned char casas) { return settlement::Redonda(VR, casas); }
    // Records the currency a title is paid in (KORVO_FIN.TEMP_MOEDA_LIQUIDACAO); committed at once
    // unless a transaction is open.
    void AtualizaMoeda(qint64 sequencial_titulo_pagar, const QVariant& moeda);
    // Empties the settlement-currency work table (Q_ExcluiMoeda), committed unless a transaction is open.
    void ExcluiMoeda();
    static bool PossuiParametro(db::DataSet& ds, const QString& nome);
    // VALOR of the current work row with its currency's mask.
    QString FormataValorMascara() const;

    // ---- open-title search
    void b_executaClick();
    void Reativa_Sql();
    // After the settlement dialog: the titles it prepared (and the advances it offered) read again
    // by key, their currencies recorded again; the other rows stay as loaded, their marks cleared.
    void releTitulos(QList<qint64> chaves);
    // The whole rows of these titles into Q_Titulos_Preparados, fresh from the database, under the
    // list's conditions but not its criterion: a title no longer open for settlement is not there.
    void leTitulosPreparados(const QList<qint64>& chaves);
    // Q_Titulos_Preparados on this title's row; a title the settlement took in after "&Baixar" (a
    // line the dialog added) is read then. False when the title is not open for settlement.
    bool localizaPreparado(qint64 chave);
    void preencheFiltroCriterio();
    void ComboBox1Change();
    void DBLookupComboBox1CloseUp();
    void DBLookupComboBox2CloseUp();
    void b_fornecedorClick();
    void Edit3Exit();
    void SpdB_GrupoEmpenhoClick();
    void EdtGrupoEmpenhoExit();
    void btnInidceClick();
    void edtIndiceExit();
    void B_RemessaPagtoClick();
    void edtRemessaPagtoExit();
    // The "Local" and "Empresa" companies chosen (the current rows of Q_Local and Q_Empresa).
    qint64 codigoLocal() const;
    qint64 codigoEmpresaFiltro() const;
    bool escolheLocal(qint64 codigo);
    bool escolheEmpresa(qint64 codigo);

    // ---- adding titles by key or reference
    void Edit1Exit();
    void Edit4Exit();
    void InsereTtulos1Click();
    void VerificaEspecieUsuario(const QString& usuario, qint64 titulo);

    // ---- settlement type, marks, title detail
    void b_bancoClick();
    void Edit2Exit();
    enum Marcacao { MarcaTodos = 0, DesmarcaTodos = 1, InverteSelecao = 2 };
    void MarcaTitulos(int modo);
    void b_detalhesClick();

    // ---- settlement preparation ("&Baixar")
    void SpeedButton3Click();
    // The work rows of Q_Pagamento_Titulo narrowed to some titles, or all of them of the transaction.
    void filtraLinhas(const QList<qint64>& titulos);
    void todasLinhas();
    // Copies every work row of Q_Pagamento_Titulo into KORVO_FIN.TRANSACAO_TITULO_PAGAR (through
    // Q_Transacao), in the caller's transaction.
    void copiaLinhasTransacao();
    // The write-off report of the current work row, as a PDF.
    QByteArray relatorioLiquidacao();
    void Impressao_Cheque(qint64 seqMovimentoBancario);
    void Impressao_Recibo();

    // ---- payment rows
    bool ContaContabilAtiva(double conta);
    void b_modificaClick();

    // ---- payments and reversals tabs
    void b_ExecutaTitClick();
    void SpB_BaixasEstornadasClick();
    bool PermissaoTipoBaixa(const QString& codigo);
    // The buttons of the current payments row, read again.
    void atualizaBotoesPagamento();
    void b_DetalheLiquidacaoClick();
    void SpeedButton2Click();
    void SpeedButton4Click();
    void b_estornarClick();
    void b_trocarClick();
    void SpdB_DesfazerBaixaClick();
    // The detail dataset of the current payment (Q_Titulo or Q_Pagamento_Fatura).
    db::DataSet& detalhePagamento() { return tela.detalheEmFatura ? Q_Pagamento_Fatura : Q_Titulo; }

    // ---- automation entry points; none throws
    bool InicializaDados(double empresaLocal, double empresa, double sequencialTitulo, const QString& codigoTipoBaixa,
                         double Desconto, const QDate& dataBase, const QString& Tipo);
    bool executarBaixa(double sequencialTitulo);
    bool executarCancelamento(double sequencialTitulo);
    void validaSelecaoTitulosExterior() {}
    int BaixarPeloFechamentoViagem() const { return estado.FBaixarPeloFechamentoViagem; }
    void SetBaixarPeloFechamentoViagem(int valor) { estado.FBaixarPeloFechamentoViagem = valor; }

    // Runs after a handler changed what the window shows (the widget reads tela again).
    std::function<void()> aoMudar;

private:
    void criaDatasets();
    void instalaRegrasLinhas();
    void Q_Titulo_AbertoBeforeOpen();
    void Q_Titulo_AbertoAfterOpen();
    void Q_Pagamento_TituloBeforePost();
    void Q_ChequeAfterScroll();
    void ligaParametrosLista(db::Query& q, bool comIndiceUsuario, bool porChave);
    void carregaAuxiliar(bool porChave);
    // Runs the auxiliary statement (Q_Auxiliar or a copy of its text): the currencies of its titles
    // recorded, each title once.
    void gravaMoedas(db::Query& auxiliar);
    void carregaLista(bool porChave);
    void umaCarga();
    void habilitaAposCarga();
    void focaliza(Campo c) const;
    [[noreturn]] void para(MsgKind tipo, const QString& texto, std::optional<Campo> campo = std::nullopt) const;
    void abreParametrosFinanceiro();
    std::vector<int> titulosMarcados() const;
    // Ticks the listed titles of these keys, the current row kept.
    void marcaChaves(const QList<qint64>& chaves);
    void preparaBaixaCancelamento(const QDate& base);
    void linhaDoTitulo(const QDate& base, bool baixaCancelamento, int destino);
    void baixaDireta();
    void baixaParaAprovacao();
    void abrePagamentoTitulo();
    // The work rows' query back on its design text, closed, whatever ended the operation.
    void restauraPagamentoTitulo() noexcept;
    void atualizaTotaisMoedas();
    void mudou() const
    {
        if (aoMudar)
            aoMudar();
    }

    QWidget* janela_ = nullptr;
    bool mostrada_ = false;
    bool buscando_ = false;
    bool preparando_ = false;
    // The account checks of one preparation, by number: the key, or why the account is refused.
    struct ContaVerificada {
        bool ultimoNivel = true;
        bool ativa = false;
        QVariant chave;
    };
    std::map<double, ContaVerificada> contasVerificadas_;
    QString sqlAuxiliar_;
    // Rates fetched during one preparation, by (from, to, date).
    std::map<std::tuple<int, int, QDate>, double> taxas_;
};

// The settlement amounts written to a work row in edit: gross, surcharges, discounts, net, open value,
// payment currency and rate.
void poeValoresLiquidacao(db::DataSet& linha, const ValoresLiquidacao& v);

// The amounts' inputs of the current row of a dataset of titles' whole rows (Q_Titulos_Preparados,
// the line editor's one title). An open value shown as 0 because of an unanswered
// electronic-payment item is the title's real open value, never its face value.
TituloLiquidacao tituloDaLista(const db::DataSet& l);

} // namespace korvo::settlement
