#pragma once
// The three small windows the settlement dialog opens over money the supplier already owes the
// company, without their widgets: the advance list (a warning of settled advances, or the choice
// of one open advance to pay with), the list of the suppliers' pending credits, and the picker of
// receivable titles to offset. Each is shown modally through SeletoresBaixa, whose module instance
// is the widgets of settlement/adiantamentos_creditos/baixa_seletores_janela.h; tests install a scripted one.
#include "platform/db/dataset.h"
#include "settlement/servicos/servico.h"

#include <QString>
#include <QtGlobal>

class QWidget;

namespace korvo::settlement {

class PagamentoTitulo;

// TF_Pagamento_Titulo_Novo_Baixa_Adiantamento, "Titulos de Adiantamento".
class ListaAdiantamentos {
public:
    ListaAdiantamentos();

    // The warning list: settled advances of the suppliers of the transaction's titles, without an
    // entry invoice and not yet compensated by the company's advance occurrence.
    db::DataSet Q_Titulo;
    // The choice: open advances of the supplier's head-office group, in the company's group, not
    // yet chosen for this settlement, with a balance above 0.
    db::DataSet Q_TitulosAdiantamento;
    bool CompensacaoDeAdiantamentos = false;

    // Reopens the warning list for the work rows of the payment transaction.
    void abreAviso(qint64 idTransacaoPagamento);
    void abreEscolha(qint64 empresa, const QString& cgcFornecedor);

    // What the window shows after FormShow.
    struct Tela {
        bool DBGrid1 = true, grdAdiantamentos = false, b_detalhes = true, btnAdicionar = false;
    } tela;
    void FormShow();
    // "&Detalhes" and the double click of the warning list: the current advance, read-only.
    void b_detalhesClick(QWidget* dono);
};

// TF_Pagamento_Titulo_Novo_Baixa_Credito, "Créditos".
class ListaCreditos {
public:
    ListaCreditos();

    // The pending credits of the suppliers of the transaction's titles.
    db::DataSet Q_Credito;
    void abre(qint64 idTransacaoPagamento);
    // "&Detalhes": the identification of the current credit; the list is read again afterwards.
    void b_detalhesClick(QWidget* dono);

private:
    qint64 idTransacao_ = 0;
};

// TF_Pagamento_Titulo_Novo_Baixa_Titulos_Compensacao, "Adicionar Títulos a Receber".
class SeletorCompensacao {
public:
    SeletorCompensacao();

    // The open receivable titles of the supplier's customer (the one sharing its entity), not yet
    // chosen; SELECIONADO is a tick in memory only.
    db::DataSet Q_Titulo_Compensacao;
    bool InseriuCompensacao = false;
    double vValorTotalTituloSelecionados = 0;

    // Opens the list for the supplier, the company and the currency (0: any company, any currency).
    void abre(qint64 codigoFornecedor, qint64 empresa, int moeda);

    void b_MarcarTodosClick();
    void b_DesmarcarTodosClick();
    void b_InverterSelecaoClick();
    // "&OK": the ticked titles under key 7 of KORVO.CLAUSULA_IN. False (after the warning) when none
    // is ticked: the picker stays open.
    bool btnAdicionaClick();
    // "&Cancela".
    void B_SairClick() { InseriuCompensacao = false; }

private:
    enum class Marca { Todos, Nenhum, Inverte };
    void marca(Marca m);
};

// How the settlement dialog shows the pickers and the credit identification: each modally, with
// its modal result (mrOk when the user chose).
class IdentificacaoCredito;
class SeletoresBaixa {
public:
    virtual ~SeletoresBaixa() = default;
    virtual int mostra(ListaAdiantamentos& lista, QWidget* dono) = 0;
    virtual int mostra(ListaCreditos& lista, QWidget* dono) = 0;
    virtual int mostra(SeletorCompensacao& seletor, QWidget* dono) = 0;
    virtual void mostra(IdentificacaoCredito& credito, QWidget* dono) = 0;
};

template <>
SeletoresBaixa& Servico<SeletoresBaixa>::substituto();

inline SeletoresBaixa& seletoresBaixa() { return Servico<SeletoresBaixa>::atual(); }

} // namespace korvo::settlement
