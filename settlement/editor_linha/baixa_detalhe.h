#pragma once
// The payment-line editor without its widgets: the current work row of the payment window's
// Q_Pagamento_Titulo, its show, the criterion search that adds a title to the settlement in
// preparation, the account descriptions and searches, the gross and net rules and the checks of
// the save. TF_Pagamento_Titulo_Novo_Baixa_Detalhe (settlement/editor_linha/baixa_detalhe_janela.h) shows it
// and runs the record editor's save; tests drive it alone. Messages go through the dialog service;
// a handler that stops on a refusal the user was told of throws korvo::Abort.
#include "host/dialogs.h"
#include "settlement/servicos/editor_linha_pagamento.h"
#include "settlement/comum/valores_liquidacao.h"

#include <QChar>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <array>
#include <functional>

namespace korvo::db {
class DataSet;
}

namespace korvo::settlement {

class PagamentoTitulo;

// What the editor tells its caller when it closes (the form's Tag).
enum class ResultadoDetalhe {
    Saiu = 0,           // left through "&Sair"
    Gravou = 1,         // saved
    Pesquisando = 8,    // a criterion search started and added nothing
    Adicionou = 9,      // a search added a line (also set by the caller of the adding mode)
};

// CBox_Criterio: no choice, "Chave", "Número Título".
enum class CriterioDetalhe { Nenhum = -1, Chave = 0, NumeroTitulo = 1 };

// The four sides of a line, each with its amount, account and default account.
enum class Lado { Acrescimo1 = 0, Acrescimo2 = 1, Desconto1 = 2, Desconto2 = 3 };

// The controls a handler puts the focus on.
enum class CampoDetalhe { Edt_Criterio, Documento, Data, Bruto, Conta1, Conta2, Conta3, Conta4, Valor1, Valor2, Valor3, Valor4 };

// What the editor's controls show, for the widget to read after each handler.
struct TelaDetalhe {
    // Pn_Criterio: 31 pixels high and shown while adding, else 6 and hidden.
    bool criterioVisivel = false;
    int alturaCriterio = 6;
    CriterioDetalhe criterio = CriterioDetalhe::Nenhum;
    QString Edt_Criterio;
    bool B_Novo = false;
    bool dataHabilitada = false;        // DBDateTimeEdit1
    bool brutoHabilitado = true;        // DBEdit6
    bool valoresSomenteLeitura = false; // DBEdit6 to DBEdit10
    // DBEdit7 … DBEdit10 (the amounts) and DBEdit11 … DBEdit14 with their buttons (the accounts),
    // by side: enabled with the window colour, else disabled with the button-face colour.
    std::array<bool, 4> valor{};
    std::array<bool, 4> conta{};
    // Label45 and Label1: the line's exchange rate, when its currency is not the settlement's.
    bool cotacaoVisivel = false;
    QString Label45, Label1;
    QString DBEdit4;                    // the text of "Valor" set by the search
    CampoDetalhe primeiroCampo = CampoDetalhe::Documento;
};

// The key filter of Edt_Criterio: under "Chave" only digits and Backspace pass.
bool teclaAceitaCriterio(CriterioDetalhe criterio, QChar tecla);

// The exchange-rate caption and value of a line. indiceConta is the settlement currency (0: none
// chosen, nothing shown); valorIndice the server's rate of the title's currency into it.
struct RotulosCotacao {
    bool visivel = false;
    QString Label45, Label1;
};
struct CotacaoLinha {
    int indiceTitulo = 0;
    int indiceConta = 0;
    int moedaNacional = 0;
    QString cifraNacional, cifraEstrangeira1;
    QDateTime data;                     // the line's settlement date
    QDate dataBase;                     // the window's base date
    double valorIndice = 0;
    double fechamento = 0;              // the title's closed exchange rate
    QDate dataFechamento;
};
RotulosCotacao rotulosCotacao(const CotacaoLinha& c);

// The twelve settlement-amount switches of a company's parameters, read from a row by column name
// (PAG_ACRESCIMO1_MULTA …).
ChavesLiquidacao chavesDosParametros(const std::function<int(const char* coluna)>& valor);

// What "Adiciona" of the settlement dialog hands the editor: every line's title, and the current
// line's supplier tax number, currency and supplier. The lines keep their position.
EditorLinhaPagamento::Adicao adicaoDasLinhas(db::DataSet& linhas);

class PagamentoTituloBaixaDetalhe {
public:
    explicit PagamentoTituloBaixaDetalhe(PagamentoTitulo& janela);

    PagamentoTitulo& janela() { return j_; }
    db::DataSet& linha();

    TelaDetalhe tela;
    ResultadoDetalhe Tag = ResultadoDetalhe::Saiu;
    std::function<void(CampoDetalhe)> foco;

    // ---- state fields
    // The company's default accounts of the four sides (KORVO_FIS.CONTA_CONTABIL.CONTA), 0 for none.
    std::array<double, 4> v_conta{};
    QString sql_anterior;
    // The keys the lines are reopened on once the added title is saved (empty: nothing added).
    QList<qint64> v_titulo_pagar;
    // Set by the caller of the adding mode: the lines already in the payment, the current line's
    // supplier tax number, currency and supplier.
    QList<qint64> v_filtro_titulo_pagar;
    QString v_cgc_fornecedor;
    int v_Indice_titulo = 0;
    double v_codigo_indice = 0;
    double v_codigoFornecedorAnterior = 0;

    // ---- how each caller prepares the editor before it shows
    void preparaAlteracao(const EditorLinhaPagamento::Preparo& preparo);
    void preparaAdicao(const EditorLinhaPagamento::Adicao& adicao);
    bool adicionando() const { return adicao_; }

    // ---- handlers
    void FormShow();
    void Edt_CriterioExit();
    void CBox_CriterioChange(CriterioDetalhe criterio);
    // The account search of a side; nothing changes when the user chooses nothing.
    void b_contaClick(Lado lado);
    // Leaving an account field: its description.
    void contaExit(Lado lado);
    // Leaving "Bruto" or "Documento".
    void DBEdit6Exit();
    // Leaving a surcharge or discount.
    void Atualiza_Valor();
    // What every save checks first (the net, the accounts of the amounts, a title found when
    // adding); refuses with its message and the silent abort.
    void verificaGravacao();
    // After the record editor's save: the lines reopened on the earlier keys and the added one.
    void aposGravar();
    // "&Sair" before the record editor's leave; Tag 0 once it has left.
    void antesDeSair();
    void aposSair() { Tag = ResultadoDetalhe::Saiu; }

    // Empties what the criterion search filled of the line.
    void LimpaLinha();
    void recalculaLiquido();

private:
    void leParametros();
    void atualizaCotacao(const QDateTime& data, int indice, double fechamento, const QDate& dataFechamento);
    void descricaoConta(Lado lado);
    [[noreturn]] void recusa(MsgKind tipo, const QString& texto);
    void focaliza(CampoDetalhe c) const
    {
        if (foco)
            foco(c);
    }

    PagamentoTitulo& j_;
    bool adicao_ = false;
    bool encontrado_ = false;   // the line holds the title the last search found
};

} // namespace korvo::settlement
