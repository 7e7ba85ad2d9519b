// The payment window over a large list: 100,000 approved open titles (a tenth in dollars, a tenth
// late with a fine and daily interest, a tenth with a discount) loaded by the period search (the
// auxiliary query recording each title's currency, then the list), and 1,000 of them ticked and
// taken through "&Baixar" (type, currency, parameters, the transaction, the checks, one priced
// work row each) up to the hand-over to the settlement dialog. Needs the test cluster
// (scripts/pg-cluster, KORVO_TEMPLATE_DB). Prints the best of three runs of each, the cost per title
// and the way back from the dialog, cancelled. The list and the way back are set against their
// floors, each the window's own statement alone (as the list ran it, its values written in; the way
// back's, the same narrowed to the ticked titles) received by libpq on the window's connection, the
// best of three; sizes as arguments (up to 200,000 titles and more):
// bench_pagamento_titulo [TITLES [TICKED]].
#include "piso.h"
#include "residente.h"
#include "banco_pagamento.h"

#include "host/dbroutines.h"
#include "host/dialogs.h"
#include "platform/db/database.h"
#include "settlement/servicos/dialogo_liquidacao.h"
#include "settlement/janela_pagamento/pagamento_titulo.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>

using namespace korvo;

namespace {

// The list against its statement alone (some 800 ms at 100,000 titles), the way back against its
// re-read (some 20 ms); beside them 2.5 s for 100,000 titles (in proportion at other sizes) and
// half a second.
constexpr double kMetaRazaoLista = 3;
constexpr double kMetaRazaoVolta = 20;
constexpr double kMetaMsListaPor100000 = 2500;
constexpr double kMetaMsVolta = 500;

// The list's statement narrowed to the given titles, as the way back from the dialog reads them
// again.
QString relidos(db::Query& lista, const QList<qlonglong>& chaves)
{
    db::Query q;
    q.setSQL(AlternaMacrosTexto(lista.text(), {QStringLiteral("RELIDOS")}, true));
    for (const db::Param& p : lista.Params())
        if (db::Param* n = q.FindParam(p.Name()); n && p.bound())
            *n = p;
    q.ParamByName(QStringLiteral("RELIDOS")).setAsArray(chaves);
    return bench::comoRodou(q);
}

struct Entrega : settlement::DialogoLiquidacao {
    QElapsedTimer* relogio = nullptr;
    qint64 ms = -1;
    qint64 saida = -1;   // when the dialog was left, cancelled
    int linhas = 0;
    int liquida(settlement::PagamentoTitulo& j, double, const QString&) override
    {
        ms = relogio->elapsed();
        linhas = j.Q_Pagamento_Titulo.RecordCount();
        j.Q_TransacaoPag.Cancel();
        saida = relogio->elapsed();
        return mrCancel;
    }
};

} // namespace

int main(int argc, char** argv)
{
    bench::residenteAoSair("pagamento_titulo");
    QCoreApplication app(argc, argv);
    const int titulos = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int marcados = argc > 2 ? std::atoi(argv[2]) : 1000;
    bench::abreBancoPagamento(QStringLiteral(
        "INSERT INTO korvo_fin.titulo_pagar (codigo_empresa, codigo_empresa_local, codigo_fornecedor, sequencial_especie_titulo,"
        " numero_titulo, origem, valor, codigo_indice, data_emissao, data_vencimento, data_vencimento_original, multa, mora_diaria,"
        " desconto, tipo_desconto, data_desconto, situacao_aprovacao, valor_carteira)"
        " SELECT 1, 1, 1 + g %% 2, 1, 'B-' || g, 'D', 100 + g %% 900, CASE WHEN g %% 10 = 0 THEN 2 ELSE 1 END, DATE '2026-11-01',"
        "        DATE '2026-12-15' + (g %% 40 - 20), DATE '2026-12-15' + (g %% 40 - 20),"
        "        CASE WHEN g %% 10 = 1 THEN 3 ELSE 0 END, CASE WHEN g %% 10 = 1 THEN 0.25 ELSE 0 END,"
        "        CASE WHEN g %% 10 = 2 THEN 2 ELSE 0 END, 'P', CASE WHEN g %% 10 = 2 THEN DATE '2026-12-31' END, 'A', 100 + g %% 900"
        "   FROM generate_series(1, %1) g").arg(titulos).replace(QStringLiteral("%%"), QStringLiteral("%")));
    ScriptedDialogs dialogos;
    ScopedDialogs escopo(&dialogos);
    Entrega entrega;
    settlement::ServicoInstalado<settlement::DialogoLiquidacao> instalado(&entrega);

    qint64 melhorCarga = -1, melhorBaixa = -1, melhorVolta = -1, piorCarga = 0, piorVolta = 0;
    int listados = 0;
    QString sqlLista, sqlRelidos;
    for (int rodada = 0; rodada < 3; ++rodada) {
        settlement::PagamentoTitulo p;
        p.dataServidor = [] { return test::pagamento::kBase; };
        p.FormShow();
        p.tela.dataBase = test::pagamento::kBase;
        p.tela.criterio = settlement::Periodo;
        p.ComboBox1Change();
        p.tela.dataInicial = QDate(2026, 1, 1);
        p.tela.dataFinal = QDate(2027, 12, 31);
        QElapsedTimer t;
        t.start();
        p.b_executaClick();
        const qint64 carga = t.elapsed();
        listados = p.Q_Titulo_Aberto.RecordCount();
        melhorCarga = melhorCarga < 0 ? carga : std::min(melhorCarga, carga);
        piorCarga = std::max(piorCarga, carga);

        db::DataSet& l = p.Q_Titulo_Aberto;
        const int passo = std::max(1, listados / std::max(1, marcados));
        int n = 0;
        QList<qlonglong> chaves;
        for (int r = 0; r < listados && n < marcados; r += passo, ++n) {
            l.setRecNo(r + 1);
            chaves << l.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).AsInteger();
            l.Edit();
            l.FieldByName(QStringLiteral("SELECIONADO")).setValue(1);
            l.Post();
        }
        l.First();
        p.tela.tipoBaixa = QStringLiteral("BCO");
        entrega.relogio = &t;
        entrega.ms = -1;
        t.restart();
        p.SpeedButton3Click();
        if (entrega.ms < 0 || entrega.linhas != n) {
            std::fprintf(stderr, "pagamento_titulo: the hand-over did not happen (%d rows): %s\n", entrega.linhas,
                         qPrintable(dialogos.texts().join(QLatin1Char('\n'))));
            return 1;
        }
        const qint64 volta = t.elapsed() - entrega.saida;
        sqlLista = bench::comoRodou(p.Q_Titulo_Aberto.query());
        sqlRelidos = relidos(p.Q_Titulo_Aberto.query(), chaves);
        melhorBaixa = melhorBaixa < 0 ? entrega.ms : std::min(melhorBaixa, entrega.ms);
        melhorVolta = melhorVolta < 0 ? volta : std::min(melhorVolta, volta);
        piorVolta = std::max(piorVolta, volta);
        std::printf("run %d: list of %d titles %lld ms; %d ticked titles to the hand-over %lld ms; back from the cancelled dialog %lld ms\n",
                    rodada + 1, listados, static_cast<long long>(carga), n, static_cast<long long>(entrega.ms),
                    static_cast<long long>(volta));
    }
    std::printf("best: list %lld ms (%.1f us a title); \"&Baixar\" %lld ms (%.2f ms a title); back from the dialog %lld ms\n",
                static_cast<long long>(melhorCarga), 1000.0 * double(melhorCarga) / std::max(1, listados),
                static_cast<long long>(melhorBaixa), double(melhorBaixa) / std::max(1, marcados), static_cast<long long>(melhorVolta));
    // Judged on the worst run, the first included, against the best of the floor's.
    PGconn* c = db::Database::dataBase().handle();
    test::exec(c, QStringLiteral("SET jit = off"));
    bench::Metas metas("pagamento_titulo");
    metas.ate(QStringLiteral("list, worst"), double(piorCarga), QStringLiteral("its statement alone"), bench::recebe(c, sqlLista),
              kMetaRazaoLista, kMetaMsListaPor100000 * titulos / 100000);
    metas.ate(QStringLiteral("back from the dialog, worst"), double(piorVolta), QStringLiteral("the re-read of the ticked titles alone"),
              bench::recebe(c, sqlRelidos), kMetaRazaoVolta, kMetaMsVolta);
    return metas.status();
}
