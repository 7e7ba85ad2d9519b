#pragma once
// The settlement dialog in a database test: the titles ticked in the payment window's list and
// "&Baixar" pressed, a handler run as the widget runs it, a header field set.
#include "pagamento_fixture.h"

#include "platform/db/errors.h"
#include "settlement/pagamento_titulo_baixa.h"

namespace korvo::test::pagamento {

// The titles ticked in the period list, the settlement type, "&Baixar" (a refusal the user was told of ends it).
inline void marcaEBaixa(Janela& j, const QList<qint64>& titulos, const QString& tipo = QStringLiteral("BCO"))
{
    j.listaPeriodo();
    db::DataSet& l = j.p->Q_Titulo_Aberto;
    for (qint64 t : titulos) {
        ASSERT_TRUE(l.Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), double(t))) << t;
        l.Edit();
        l.FieldByName(QStringLiteral("SELECIONADO")).setValue(1);
        l.Post();
    }
    j.p->tela.tipoBaixa = tipo;
    try {
        j.p->SpeedButton3Click();
    } catch (const Abort&) {
    }
}

// A handler run as the widget runs it: a silent abort ends it.
template <class F>
bool roda(F&& f)
{
    try {
        f();
        return true;
    } catch (const Abort&) {
        return false;
    }
}

inline void poe(settlement::PagamentoTituloBaixa& b, const char* campo, const QVariant& valor)
{
    b.editaCabecalho();
    b.janela().Q_TransacaoPag.FieldByName(QLatin1String(campo)).setValue(valor);
}

} // namespace korvo::test::pagamento
