#pragma once
// The settlement dialog without its widgets: the state of one settlement that "&Baixar" prepared,
// the handlers of its account, species, history and document, of its lines and check boxes, and
// the posting ("&OK") and undoing ("&Cancela") of the transaction. It edits the datasets of the
// payment window it was given; TF_Pagamento_Titulo_Novo_Baixa (settlement/dialogo_baixa/pagamento_titulo_baixa_janela.h)
// shows it, tests drive it alone. Messages go through the dialog service; a handler that stops
// on a refusal the user was told of throws korvo::Abort.
//
// The other means of payment (own and received cheques and the reader, advances, credits and
// offsets, the IVA retention receipt) are extension points: their panels stay hidden and their
// totals are 0 until their pieces fill them.
#include "host/dialogs.h"
#include "platform/db/dataset.h"
#include "settlement/dialogo_baixa/baixa_cheques.h"
#include "settlement/dialogo_baixa/baixa_adiantamentos.h"
#include "settlement/dialogo_baixa/baixa_compensacao.h"
#include "settlement/dialogo_baixa/baixa_regras.h"
#include "settlement/dialogo_baixa/comprovante_retencao.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <functional>

namespace korvo::settlement {

class PagamentoTitulo;

// What the dialog's controls show, for the widget to read after each handler.
struct TelaBaixa {
    PaineisBaixa paineis;
    QString Label16, Label17, Label22, Label11;   // bank code, agency code, bank name, agency name
    bool taxaVisivel = true;                      // dbTcValor and Label18
    bool taxaHabilitada = true;
    QString Label18 = QStringLiteral("Valor Câmbio");
    bool okHabilitado = true;
    bool PanelChequePre = false;
    bool CbDtVencimento = false;                  // "Cheque Pré-Datado Para"
    bool CheckNumRecibo = false;                  // "Número Recibo"
    bool especieEditavel = true;
    bool gbLiqChequeFracionada = false;
    bool cbLiqChequeFracionada = false;
    QString EdtValor;                             // amount per own cheque
    QString lblQtdCheques;
    bool grpCheques = false;
    QString richAdiantamentos;
};

class PagamentoTituloBaixa {
public:
    explicit PagamentoTituloBaixa(PagamentoTitulo& janela);

    PagamentoTitulo& janela() { return j_; }

    TelaBaixa tela;
    TotaisBaixa totais;
    ChequesBaixa chequesProprios{*this};          // the own cheques of the split
    // The IVA retention receipt of country 5860 (its panel: tela.paineis.pnlComprovanteRetencao).
    ComprovanteRetencao comprovante;
    // The focus requests of the handlers; the widget moves the focus.
    std::function<void(CampoBaixa)> foco;
    // Runs when a handler ends the dialog (its modal result: mrOk after a posting or a No, mrCancel).
    std::function<void(int)> fecha;

    // ---- state fields
    int utiliza_leitor_cheque = 0;
    bool liquidacao_cheque_fracionada = false;
    int v_codigo_indice = 0;
    double valor_limite_cobranca = 0;
    QString operacao = QStringLiteral("N");
    QString new_value;
    double liquida_varios_cheques = 0;
    qint64 codigo_fornecedor = 0;
    double existe_retencao = 0;
    double valor_retencao = 0;
    QVariant v_sequencialConta;
    bool baixou = false;                          // the posted flag of the last "&OK"

    // The hand-over: "Total" and the header as the payment window left them, then FormShow.
    void FormShow(double totalLiquido);

    // ---- pickers: each focuses its field and does nothing when the user chose nothing
    void b_contaClick();
    void b_especieClick();
    void b_historicoClick();

    // ---- account and exchange rate. doUsuario: the user left the field (false: from code, the reader).
    void dbNumeroContaExit(bool doUsuario);
    void dbTcValorExit();

    // ---- species, history and document
    bool ValidaHistorico();
    bool ValidaEspecie();
    // The history code as typed: a code that is no number is refused as an unknown history.
    void defineHistorico(const QString& texto);
    void dbHistBancExit(bool doUsuario);
    void dbEspMovExit(bool doUsuario);
    void dbDocumentoExit();

    // ---- lines, check boxes
    void b_modificaClick();
    void b_excluiClick();
    // "Adiciona": a title named in the line editor's criterion strip joins the settlement.
    void b_adicionaClick();
    void CbDtVencimentoClick(bool marcado);
    void CheckNumReciboClick(bool marcado);
    void AtualizaLiquidacaoFracionada();
    double TotalLiquidoTitulos();
    // "Total a Compensar": the receivable titles to offset.
    double TotalCompensar() { return compensacao.TotalCompensar(); }
    // "Total" from the lines' nets, then "Total a Compensar", "Líquido" and the "CD" rule of "&OK".
    void atualizaTotais(double total);

    // The advances, the hints and the offset.
    AdiantamentosBaixa adiantamentos{*this};
    CompensacaoBaixa compensacao{*this};

    // ---- posting
    void B_OKClick();
    void B_CancelaClick();

    // ---- received cheques (type "T") and the CMC-7 reader: settlement/dialogo_baixa/baixa_cheques_terceiros.cpp
    // The cheques chosen for the settlement (CLAUSULA_IN key 9), open, of the payment's companies.
    db::DataSet Q_ChequesSelecionados;
    double v_id_transacao_liquidacao = 0;
    // The received-cheque picker shown modally for the payment's company and local company.
    std::function<void(double codigoEmpresa, double codigoEmpresaLocal)> seletorCheques;
    void abreChequesSelecionados();
    // TOTAL_VALOR: the updated values of the listed cheques.
    double totalChequesSelecionados();
    void btn_AdicionaChequeClick();
    void btn_ExcluiChequeClick();
    // A code line of the reader (or typed): the account of the cheque's bank and agency.
    void ComDataPacket1Packet(const QString& Str);
    void b_CodBarManualClick();

    // The settlement type's TIPO ("B", "A", "T", "CD").
    QString tipo() const;
    // The header's field, the dataset in edit first.
    void editaCabecalho();

private:
    void recalculaLinhas(int K);
    void gravaLinhas(double total);
    void postaCompensacao();
    bool adiantamento() const { return tela.paineis.gbAdiantamentos; }
    GruposBaixa grupos() const;
    void chamaLedger(const QString& funcao);
    [[noreturn]] void para(MsgKind, const QString& texto, CampoBaixa campo) const;
    void focaliza(CampoBaixa c) const
    {
        if (foco)
            foco(c);
    }
    void fechaCom(int resultado)
    {
        if (fecha)
            fecha(resultado);
    }
    void verificaLinhas();
    void confirmaDataAntesDaEmissao(const QDate& data);
    void verificaNumerosCheques();
    bool pais5860() const;
    void postaPadrao();
    void imprimeCheques(const std::vector<ChequeMovimento>& cheques);
    void verificaChequesTerceiros();
    void postaChequesTerceiros();

    PagamentoTitulo& j_;
};

} // namespace korvo::settlement
