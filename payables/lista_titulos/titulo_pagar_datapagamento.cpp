/*
 * Turns a request for payment receipts into a preview. imprimeRecibo reads the installed layout,
 * lists the titles, settles the list flag and the date on a dialog of its own and calls imprime
 * without showing that dialog; when the dialog is shown, B_OKClick checks the typed date before it
 * closes. Either way the date travels as the text of data_pagamento, and imprime reads it back
 * from there.
 */
#include "payables/lista_titulos/titulo_pagar_datapagamento.h"

#include "host/dbroutines.h"
#include "host/dialogs.h"
#include "payables/comum/controles.h"
#include "payables/lista_titulos/imprime_recibo.h"
#include "payables/lista_titulos/titulo_pagar_pesquisa.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace korvo::payables {

LeiauteRecibo leiauteInstalado()
{
    return leiauteRecibo(LeConfiguracao(QStringLiteral("IMPRIME_RECIBO_PAGAR")));
}

TF_Titulo_Pagar_DataPagamento::TF_Titulo_Pagar_DataPagamento(QWidget* parent) : TFilter(parent)
{
    setObjectName(QStringLiteral("F_Titulo_Pagar_DataPagamento"));
    setWindowTitle(QStringLiteral("Informe a data"));
    resize(300, 110);
    auto* cliente = new QWidget(this);
    auto* g = new QGridLayout(cliente);
    g->setContentsMargins(12, 10, 12, 10);
    data_pagamento = new QLineEdit(cliente);
    data_pagamento->setObjectName(QStringLiteral("data_pagamento"));
    // text() drops the blanks of the mask, so an untouched field reads "//", which leDataBr
    // refuses: dataPagamento then gives an invalid date.
    data_pagamento->setInputMask(QStringLiteral("00/00/0000;_"));
    data_pagamento->setMaximumWidth(110);
    g->addWidget(Rotulo(QStringLiteral("Data Pagamento"), cliente, data_pagamento), 0, 0);
    g->addWidget(data_pagamento, 0, 1);
    g->setColumnStretch(2, 1);
    alignClient(cliente);
}

QDate TF_Titulo_Pagar_DataPagamento::dataPagamento() const
{
    return leDataBr(data_pagamento->text()).value_or(QDate());
}

void TF_Titulo_Pagar_DataPagamento::setDataPagamento(const QDate& d)
{
    data_pagamento->setText(d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString());
}

void TF_Titulo_Pagar_DataPagamento::B_OKClick()
{
    if (!dataReciboValida(dataPagamento(), DataHoraServidor().date())) {
        dialogs().error(QStringLiteral("Informe uma data válida !"));
        data_pagamento->setFocus();
        return;
    }
    setModalResult(mrOk);
}

bool TF_Titulo_Pagar_DataPagamento::imprime(LeiauteRecibo leiaute, const QVariant& empresa, QWidget* dono)
{
    const DadosRecibo d = carregaRecibos(leiaute, v_lista_valor_liquidado == QLatin1String("S"),
                                         dataReciboValida(dataPagamento(), DataHoraServidor().date()), empresa, EmpresaAtual());
    // A message ends the print before v_valor_titulo is set, so the amount of an earlier print
    // stays.
    if (const std::optional<QString> m = faltaPagamento(d)) {
        dialogs().warning(*m);
        return false;
    }
    v_valor_titulo = d.recibos.empty() ? 0 : d.recibos.back().valorHistorico;
    const std::unique_ptr<report::Report> r = relatorioRecibo(d);
    saidaRecibo().mostra(*r, dono);
    return true;
}

bool imprimeRecibo(const PedidoRecibo& pedido)
{
    const LeiauteRecibo leiaute = leiauteInstalado();
    // imprime is not handed the titles; it prints what is listed here, so this call has to come
    // first.
    listaRecibo(pedido.titulos, pedido.linhasTrabalho, pedido.transacoes);
    // A dialog made for this one receipt, released after it.
    TF_Titulo_Pagar_DataPagamento dialogo(pedido.dono);
    // PorLeiaute leaves the choice to the layout, where F alone gives "S"; EstePagamento gives "S"
    // whatever the layout.
    const bool este = pedido.lista == PedidoRecibo::Lista::EstePagamento
                      || (pedido.lista == PedidoRecibo::Lista::PorLeiaute && leiaute == LeiauteRecibo::F);
    dialogo.v_lista_valor_liquidado = este ? QStringLiteral("S") : QStringLiteral("N");
    QDate data = pedido.data;
    // A layout by date without a valid date takes the last payment of the last title in the
    // request; with no title or no payment found, nothing prints. The other layouts go on with the
    // date as it came, an invalid one becoming an empty field.
    if (leiautePorData(leiaute) && !data.isValid()) {
        const std::optional<QDate> ultimo =
            pedido.titulos.isEmpty() ? std::nullopt : ultimoPagamento(pedido.titulos.constLast());
        if (!ultimo) {
            dialogs().warning(QStringLiteral("Não existe Pagamento nesta data!"));
            return false;
        }
        data = *ultimo;
    }
    dialogo.setDataPagamento(data);
    return dialogo.imprime(leiaute, pedido.empresa, pedido.dono);
}

} // namespace korvo::payables
