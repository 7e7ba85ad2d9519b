#pragma once
// "Estornar Pagamento": the reversal of one title's bank payment (the detail row of a movement on
// "Títulos Pagos"), and the undoing of a reversal listed on "Baixas Estornadas". The database
// package does both; the window gathers the arguments, checks the history and species of the
// reversal entry, asks and refreshes the lists.
#include "forms/base_filter.h"
#include "platform/db/datasource.h"
#include "settlement/servicos/estorno_pagamento.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>

class QLabel;
class QLineEdit;

namespace korvo {
class TNumEdit;
namespace db {
class DBText;
}
} // namespace korvo

namespace korvo::settlement {

class PagamentoTitulo;

// A bank history as the reversal entry reads it, each switch's null read as 0.
struct HistoricoEstorno {
    QString descricao;
    QString especie;              // the history's CODIGO_ESPECIE_MOVIMENTO
    QString tipoEspecie;          // that species' TIPO
    int gerarMovimento = 0;       // GERAR_MOVIMENTO_BANCARIO
    int transferencia = 0;
    int transferenciaAutomatica = 0;
    int contrapartida = 0;        // GERA_MOVIMENTO_CONTRAPARTIDA
    int creditoIndefinido = 0;    // GERA_CREDITO_INDEFINIDO
    int permiteAlterarEspecie = 1;
};

// The history of that code, or nothing.
std::optional<HistoricoEstorno> historicoEstorno(qint64 codigo);
// The first check a history fails as a reversal entry (unknown, not a credit nor a statement, or
// one of its five switches set), as its message; nothing when it passes.
std::optional<QString> recusaHistoricoEstorno(const std::optional<HistoricoEstorno>& h);

// ESTORNAR_PAGAMENTO's seven arguments, in its order.
struct PedidoEstorno {
    qint64 movimento = 0;
    qint64 titulo = 0;
    QDate data;
    qint64 historico = 0;
    double valor = 0;             // the title's net payment
    QVariant idPagamentoTitulo;   // null: the title's payment on the movement
    QString especie;
};
// Reverses in a transaction (the caller's, when one is open) and commits; a failure rolls back
// and goes on. In a transaction of its own, a collision with another clerk is tried once more.
void estornaPagamento(const PedidoEstorno& p);
// DESFAZER_ESTORNO_PAGAMENTO of that reversal, committed, tried once more as the reversal; a
// failure rolls back and goes on.
void desfazEstornoPagamento(qint64 idEstorno);

class TF_Pagamento_Titulo_Novo_Estornar : public TFilter {
    Q_OBJECT
public:
    // The reversal of the current Q_Titulo row of the window's current Q_Cheque movement.
    explicit TF_Pagamento_Titulo_Novo_Estornar(PagamentoTitulo& janela, QWidget* parent = nullptr);
    ~TF_Pagamento_Titulo_Novo_Estornar() override;

    db::DataSource DSQ_Titulo;
    db::DBText* DBText1 = nullptr;   // "Número Título"
    db::DBText* DBText2 = nullptr;   // "Chave"
    db::DBText* DBText3 = nullptr;   // "Valor Líquido"
    QLineEdit* cxDateEdit1 = nullptr;   // "Data", dd/mm/yyyy, empty on opening
    TNumEdit* NumEdit1 = nullptr;       // "Histórico"
    QToolButton* b_historico = nullptr;
    QLabel* lbhistorico = nullptr;
    QLineEdit* EdtEspecie = nullptr;    // "Espécie", upper case
    QToolButton* B_Especie = nullptr;

    // The date typed; invalid when empty or no date.
    QDate data() const;

    // The history's and species' exits; false when they refused (the message shown, the focus back).
    // The history's exit puts its species in EdtEspecie, unless mantemEspecie, the history allows
    // another species and one is typed.
    bool NumEdit1Exit(bool mantemEspecie = false);
    bool EdtEspecieExit();
    void b_historicoClick();
    void B_EspecieClick();
    // Checks, asks, reverses and closes with mrOk (also after No); a refusal keeps the dialog
    // open, a failed reversal too (the error goes on).
    void B_OKClick() override;
    void B_CancelaClick() override;

private:
    PagamentoTitulo& j_;
    bool saindo_ = false;
};

// The reversal and its undoing as the payment window reaches them.
class EstornoJanela : public EstornoPagamento {
public:
    void estorna(PagamentoTitulo& janela) override;
    // Asks with the key of the movement the reversal booked, undoes it, reads the reversals and
    // the open titles again; a failure is reported wrapped, the lists left as they are.
    void desfazEstorno(PagamentoTitulo& janela) override;
};

} // namespace korvo::settlement
