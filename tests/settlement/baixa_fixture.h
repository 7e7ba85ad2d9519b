#pragma once
// The settlement dialog in a database test: the titles ticked in the payment window's list and
// "&Baixar" pressed, the dialog running the test's script, a handler run as the widget runs it, a
// header field set or read, a title's write-off date.
#include "pagamento_fixture.h"

#include "platform/db/errors.h"
#include "settlement/servicos/dialogo_liquidacao.h"
#include "settlement/dialogo_baixa/pagamento_titulo_baixa.h"

#include <functional>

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

inline QString cab(settlement::PagamentoTituloBaixa& b, const char* campo)
{
    return b.janela().Q_TransacaoPag.FieldByName(QLatin1String(campo)).AsString();
}

// The title's write-off date, "-" while open.
inline QString baixado(qint64 t)
{
    return Janela::v(QStringLiteral("SELECT COALESCE(to_char(data_baixa, 'YYYY-MM-DD'), '-') FROM korvo_fin.titulo_pagar"
                                    " WHERE sequencial_titulo_pagar = %1").arg(t));
}

// The settlement dialog as the payment window opens it: the logic on the hand-over, `antes` before
// it is shown, then the test's script; it returns what "&OK" or "&Cancela" closed it with.
struct DialogoRoteiro : settlement::DialogoLiquidacao {
    std::function<void(settlement::PagamentoTituloBaixa&)> antes;
    std::function<void(settlement::PagamentoTituloBaixa&)> roteiro;
    bool retemAbort = false; // a silent abort of the showing or the script ends the dialog, not "&Baixar"
    int resultado = -1;
    int chamadas = 0;
    int liquida(settlement::PagamentoTitulo& j, double total, const QString& operacao) override
    {
        ++chamadas;
        settlement::PagamentoTituloBaixa b(j);
        b.operacao = operacao;
        b.fecha = [this](int r) { resultado = r; };
        if (antes)
            antes(b);
        try {
            b.FormShow(total);
            if (roteiro)
                roteiro(b);
        } catch (const Abort&) {
            if (!retemAbort)
                throw;
        }
        return resultado;
    }
};

// The titles ticked, type "BCO", "&Baixar", reaching the dialog once; its script runs with the
// fields it gives the focus noted.
template <class Dialogo>
void baixaComFoco(Janela& j, Dialogo& dialogo, QList<settlement::CampoBaixa>& focados, const QList<qint64>& marcados,
                  std::function<void(settlement::PagamentoTituloBaixa&)> roteiro)
{
    dialogo.roteiro = [&focados, roteiro](settlement::PagamentoTituloBaixa& b) {
        b.foco = [&focados](settlement::CampoBaixa c) { focados << c; };
        roteiro(b);
    };
    marcaEBaixa(j, marcados);
    ASSERT_EQ(dialogo.chamadas, 1) << j.mensagens().join(QLatin1Char('\n')).toStdString();
}

} // namespace korvo::test::pagamento
