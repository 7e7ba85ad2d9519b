#pragma once
// TF_Pagamento_Titulo_Novo_Baixa_Detalhe, "Detalhes Pagamento Título": the record editor of one
// work row of the payment window's Q_Pagamento_Titulo, over PagamentoTituloBaixaDetalhe
// (settlement/editor_linha/baixa_detalhe.h). Each handler runs the model's handler and shows its state again.
#include "forms/detailgrid.h"
#include "platform/db/datasource.h"
#include "settlement/editor_linha/baixa_detalhe.h"
#include "settlement/servicos/editor_linha_pagamento.h"

#include <array>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QToolButton;

namespace korvo::db {
class DBDateEdit;
class DBEdit;
class DBMemo;
class DBText;
}

namespace korvo::settlement {

class TF_Pagamento_Titulo_Novo_Baixa_Detalhe : public TF_DetailGrid2 {
    Q_OBJECT
public:
    explicit TF_Pagamento_Titulo_Novo_Baixa_Detalhe(PagamentoTitulo& janela, QWidget* parent = nullptr);
    ~TF_Pagamento_Titulo_Novo_Baixa_Detalhe() override;

    PagamentoTituloBaixaDetalhe detalhe;
    db::DataSource DS_Pagamento_Titulo;

    QFrame* Pn_Criterio = nullptr;
    QComboBox* CBox_Criterio = nullptr;
    QLineEdit* Edt_Criterio = nullptr;
    db::DBText *DBText1 = nullptr, *DBText2 = nullptr, *DBText3 = nullptr, *DBText4 = nullptr;
    QLineEdit* DBEdit4 = nullptr;           // "Valor", with its currency's mask
    db::DBEdit* DBEdit5 = nullptr;          // "Valor em Aberto"
    db::DBEdit* DBEdit1 = nullptr;          // "Documento"
    db::DBDateEdit* DBDateTimeEdit1 = nullptr;
    db::DBEdit* DBEdit6 = nullptr;          // "Bruto"
    // By side (surcharge 1, 2, discount 1, 2): the amount, the account, its search and description.
    std::array<db::DBEdit*, 4> valores{};   // DBEdit7, DBEdit8, DBEdit9, DBEdit10
    std::array<db::DBEdit*, 4> contas{};    // DBEdit11 … DBEdit14
    std::array<QToolButton*, 4> botoesConta{};   // b_ca1, b_ca2, b_cd1, b_cd2
    std::array<db::DBText*, 4> descricoes{};     // DBText6 … DBText9
    db::DBEdit* DBEdit19 = nullptr;         // "Líquido"
    db::DBMemo* DBMemo1 = nullptr;
    QLabel* Label45 = nullptr;
    QLabel* Label1 = nullptr;

    void Grava() override;
    void B_SairClick() override;

protected:
    void FormShow() override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void criaControles();
    void roda(const std::function<void()>& fn);
    void mostra();
    QWidget* campo(CampoDetalhe c) const;
    PagamentoTitulo& j_;
    QWidget* cliente_ = nullptr;
};

// The line editor the payment window and the settlement dialog open through its interface: one
// editor a call, released when it closes.
struct EditorLinhaJanela : EditorLinhaPagamento {
    bool altera(PagamentoTitulo& janela, const Preparo& preparo) override;
    bool exclui(PagamentoTitulo& janela) override;
    bool adiciona(PagamentoTitulo& janela, const Adicao& adicao) override;
};

} // namespace korvo::settlement
