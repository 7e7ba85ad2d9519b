#pragma once
// The received-cheque picker "Adicionar Cheques" without its widgets: the open received cheques
// found by key, cheque number, customer, due-date period or bar code, ticked in memory and handed to
// the settlement in preparation through CLAUSULA_IN key 9. Key 1 holds the cheques found one by one
// under the key, number and bar-code criteria. TF_Pagamento_Titulo_Novo_Baixa_ChequePagamentoTerceiro
// (settlement/cheques/cheque_pagamento_terceiro_janela.h) shows it; tests drive it alone. A lookup that
// finds nothing tells the user and throws korvo::Abort.
#include "platform/db/dataset.h"

#include <QDate>
#include <QString>
#include <functional>

namespace korvo::settlement {

enum class CriterioChequeTerceiro { Chave, NumeroCheque, Cliente, Periodo, CodigoBarras };

// The list's text under a criterion (fixed texts; every value bound).
QString sqlChequesTerceiro(CriterioChequeTerceiro c);
// Under key, number and bar code the list shows the cheques found so far, all ticked, the tick
// column hidden; under customer and period every match, none ticked.
bool listaMarcada(CriterioChequeTerceiro c);

// A bar code as typed or read, without "!", ":", "<", ">", "?", "Ç" and "ç".
QString limpaCodigoBarras(const QString& texto);

enum class CampoChequeTerceiro { Nenhum, Edit1, Edt_Banco, Edt_Cheque, Edt_Cliente, Edt_DataInicio, Edit8 };

struct TelaChequeTerceiro {
    CriterioChequeTerceiro criterio = CriterioChequeTerceiro::Chave;
    QString Edit1;                                     // the cheque key
    QString Edt_Banco, Edt_Agencia, Edt_Conta, Edt_Cheque;
    QString Edt_Cliente, Lbl_Cliente;
    QDate Edt_DataInicio, Edt_DataFinal;
    QString Edit8;                                     // the bar code
    bool colunaFlag = false;                           // the tick column shown
    bool okHabilitado = false;
    bool leitor = false;                               // "&Leitor" and the lamp shown
};

class ChequePagamentoTerceiro {
public:
    ChequePagamentoTerceiro();

    double codigo_empresa = 0;                         // 0: every company
    double codigo_empresa_local = 0;
    int utiliza_leitor_cheque = 0;

    db::DataSet Q_ChequesTerceiro;                     // ticks stay in memory
    TelaChequeTerceiro tela;
    std::function<void(CampoChequeTerceiro)> foco;
    std::function<void(int)> fecha;
    // The reader set up and opened for the picker's company (the widget's reader component).
    std::function<void()> configuraLeitor;
    std::function<void()> fechaLeitor;

    void FormShow();
    void FormClose();
    // A click on any criterion's radio button.
    void rbChaveClick(CriterioChequeTerceiro c);
    void validarRadiosGroup();
    void LimpaCampos();

    void Edit1Exit();
    void Edt_ChequeExit();
    void Edt_ClienteExit();
    void b_clienteClick();
    void Edt_DataFinalExit();
    void Edit8Exit();
    // The tick of the current row turned over.
    void View_ChequesFLAGPropertiesEditValueChanged();
    void B_OKClick();
    // A code line read while the picker is active.
    void ComDataPacket1Packet(const QString& Str);

private:
    void abreLista(const std::vector<std::pair<QString, QVariant>>& valores = {});
    void focaliza(CampoChequeTerceiro c) const
    {
        if (foco)
            foco(c);
    }
    [[noreturn]] void recusa(const QString& texto, CampoChequeTerceiro c) const;
};

} // namespace korvo::settlement
