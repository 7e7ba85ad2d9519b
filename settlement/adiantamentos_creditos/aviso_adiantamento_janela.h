#pragma once
// TF_Pagamento_Titulo_Novo_Mensagem_Adiantamento, ".: Atenção :.": the open advance balances of the
// suppliers of the titles about to be settled (Q_SaldoFornecedorAdiantamento), one fixed-width line
// each, with "&Prosseguir" to go on and "&Sair" to stop.
#include "forms/base_global_form5.h"
#include "platform/db/dataset.h"
#include "settlement/servicos/aviso_adiantamento.h"

#include <QString>

class QLabel;
class QPlainTextEdit;
class QToolButton;

namespace korvo::settlement {

// One line of the warning: two blanks, the supplier's name in 40 characters, "Saldo: R$ " and the
// balance in pt-BR left-padded to 12, so the balances line up.
QString saldoAdiantamentoTexto(double valor);
QString linhaAdiantamento(const QString& razaoSocial, double valor);

class TF_Pagamento_Titulo_Novo_Mensagem_Adiantamento : public TF_Single_Form5 {
    Q_OBJECT
public:
    // Q_SaldoFornecedorAdiantamento belongs to the caller, open or not.
    explicit TF_Pagamento_Titulo_Novo_Mensagem_Adiantamento(db::DataSet& saldos, QWidget* parent = nullptr);

    QToolButton* btnProsseguir = nullptr;
    QLabel* lblMensagem = nullptr;
    QPlainTextEdit* richAdiantamentos = nullptr;

    void btnProsseguirClick();

protected:
    void FormShow() override;

private:
    db::DataSet& saldos_;
};

// Q_SaldoFornecedorAdiantamento, for the tax numbers listed under key 9.
void abreSaldoFornecedorAdiantamento(db::DataSet& saldos);

// The warning "&Baixar" shows through its interface: only with a balance to show.
struct AvisoAdiantamentoJanela : AvisoAdiantamento {
    bool prossegue(PagamentoTitulo& janela) override;
};

} // namespace korvo::settlement
