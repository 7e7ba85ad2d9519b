// The settlement dialog over 1,000 prepared lines: "&Baixar" hands them over, the account changed
// to one in dollars prices every line again, then "&OK" posts the settlement through the ledger up
// to the commit. Needs the test cluster (scripts/pg-cluster, KORVO_TEMPLATE_DB). Prints each of
// three runs and the best of each beside its floor: for the account change, the dialog's lines
// written back a statement a line and read again by its own statement, alone on its connection in a
// transaction undone; for "&OK", the ledger's posting of as many lines by its own calls
// (bench/lancamento.h); each the best of three. The number of lines as argument: bench_settlement [LINES].
#include "banco_pagamento.h"
#include "lancamento.h"
#include "residente.h"

#include "host/dialogs.h"
#include "platform/db/database.h"
#include "platform/db/errors.h"
#include "settlement/servicos/dialogo_liquidacao.h"
#include "settlement/janela_pagamento/pagamento_titulo.h"
#include "settlement/dialogo_baixa/pagamento_titulo_baixa.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <vector>

using namespace korvo;

namespace {

// The account change against its lines written back and read again (some 160 ms), "&OK" against
// the ledger's own posting (0.85 s and more); beside them a second and three.
constexpr double kMetaRazaoConta = 6;
constexpr double kMetaRazaoOk = 3;
constexpr double kMetaMsConta = 1000;
constexpr double kMetaMsOk = 3000;

// The floor of the account change: the dialog's lines written back a statement a line, as its
// update object writes them, and read again by its own statement, alone, in a transaction undone.
double linhasReescritas(db::DataSet& w)
{
    PGconn* c = w.database().handle();
    const QString ler = bench::comoRodou(w.query());
    std::vector<QByteArray> chaves;
    for (int r = 0, k = w.FieldIndex(QStringLiteral("ID_TRANSACAO_TITULO_PAGAR")); r < w.RecordCount(); ++r)
        chaves.push_back(QByteArray::number(w.valueAt(r, k).toLongLong()));
    const auto manda = [c](const char* sql) { PQclear(PQexec(c, sql)); };
    manda("PREPARE piso_linha (numeric) AS UPDATE korvo_fin.temp_transacao_titulo_pagar SET valor_liquido = valor_liquido"
          " WHERE id_transacao_titulo_pagar = $1");
    const double ms = bench::cronometra([&] {
        manda("BEGIN");
        for (const QByteArray& k : chaves) {
            const char* v = k.constData();
            PGresult* r = PQexecPrepared(c, "piso_linha", 1, &v, nullptr, nullptr, 0);
            const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK && std::atoi(PQcmdTuples(r)) == 1;
            PQclear(r);
            if (!ok)
                throw std::runtime_error("the floor's line was not written back");
        }
        bench::recebe(c, ler, 1);
        manda("ROLLBACK");
    });
    manda("DEALLOCATE piso_linha");
    return ms;
}

struct Relogio : settlement::DialogoLiquidacao {
    qint64 conta = -1, ok = -1;
    double pisoConta = -1;
    int linhas = 0;
    QString falha;
    int liquida(settlement::PagamentoTitulo& j, double total, const QString& operacao) override
    {
        settlement::PagamentoTituloBaixa b(j);
        b.operacao = operacao;
        b.FormShow(total);
        linhas = j.Q_Pagamento_Titulo.RecordCount();
        try {
            QElapsedTimer t;
            t.start();
            b.editaCabecalho();
            j.Q_TransacaoPag.FieldByName(QStringLiteral("NUMERO_CONTA")).setAsString(QStringLiteral("5555"));
            b.dbNumeroContaExit(true);
            conta = t.elapsed();
            const double piso = linhasReescritas(j.Q_Pagamento_Titulo);
            pisoConta = pisoConta < 0 ? piso : std::min(pisoConta, piso);
            j.Q_TransacaoPag.FieldByName(QStringLiteral("DOCUMENTO")).setAsString(QStringLiteral("BENCH"));
            t.restart();
            b.B_OKClick();
            ok = b.baixou ? t.elapsed() : -1;
        } catch (const Abort&) {
            falha = QStringLiteral("stopped");
        } catch (const std::exception& e) {
            falha = QString::fromUtf8(e.what());
        }
        return mrOk;
    }
};

} // namespace

int main(int argc, char** argv)
{
    bench::residenteAoSair("settlement");
    QCoreApplication app(argc, argv);
    const int linhas = argc > 1 ? std::atoi(argv[1]) : 1000;
    bench::abreBancoPagamento(QStringLiteral(
        "INSERT INTO korvo_fin.conta_corrente (sequencial_conta_corrente, codigo_empresa, codigo_banco, numero_conta, codigo_indice,"
        " sequencial_agencia, nome) VALUES (5, 1, 1, '5555', 2, 1, 'Conta em dólares');"
        "INSERT INTO korvo_fin.titulo_pagar (codigo_empresa, codigo_empresa_local, codigo_fornecedor, sequencial_especie_titulo,"
        " numero_titulo, origem, valor, codigo_indice, data_emissao, data_vencimento, data_vencimento_original, multa, mora_diaria,"
        " taxa_boleto, situacao_aprovacao, valor_carteira)"
        " SELECT 1, 1, 1, 1, 'B-' || g, 'D', 100 + g %% 900, 1, DATE '2026-11-01', DATE '2026-12-15' - (g %% 3),"
        "        DATE '2026-12-15' - (g %% 3), CASE WHEN g %% 3 = 1 THEN 2 ELSE 0 END, CASE WHEN g %% 3 = 1 THEN 0.1 ELSE 0 END,"
        "        CASE WHEN g %% 5 = 0 THEN 3.5 ELSE 0 END, 'A', 100 + g %% 900"
        "   FROM generate_series(1, %1) g").arg(3 * linhas).replace(QStringLiteral("%%"), QStringLiteral("%")));
    ScriptedDialogs dialogos;
    ScopedDialogs escopo(&dialogos);
    Relogio relogio;
    settlement::ServicoInstalado<settlement::DialogoLiquidacao> instalado(&relogio);

    qint64 melhorConta = -1, melhorOk = -1;
    for (int rodada = 0; rodada < 3; ++rodada) {
        settlement::PagamentoTitulo p;
        p.dataServidor = [] { return test::pagamento::kBase; };
        p.FormShow();
        p.tela.dataBase = test::pagamento::kBase;
        p.tela.criterio = settlement::Periodo;
        p.ComboBox1Change();
        p.tela.dataInicial = QDate(2026, 1, 1);
        p.tela.dataFinal = QDate(2027, 12, 31);
        p.b_executaClick();
        db::DataSet& l = p.Q_Titulo_Aberto;
        int n = 0;
        for (l.First(); !l.Eof() && n < linhas; l.Next(), ++n) {
            l.Edit();
            l.FieldByName(QStringLiteral("SELECIONADO")).setValue(1);
            l.Post();
        }
        p.tela.tipoBaixa = QStringLiteral("BCO");
        relogio.conta = relogio.ok = -1;
        relogio.falha.clear();
        p.SpeedButton3Click();
        if (relogio.ok < 0 || relogio.linhas != n) {
            std::fprintf(stderr, "settlement: the settlement was not posted (%d lines): %s %s\n", relogio.linhas,
                         qPrintable(relogio.falha), qPrintable(dialogos.texts().join(QLatin1Char('\n'))));
            return 1;
        }
        melhorConta = melhorConta < 0 ? relogio.conta : std::min(melhorConta, relogio.conta);
        melhorOk = melhorOk < 0 ? relogio.ok : std::min(melhorOk, relogio.ok);
        std::printf("run %d: %d lines; account change %lld ms; \"&OK\" to committed %lld ms\n", rodada + 1, n,
                    static_cast<long long>(relogio.conta), static_cast<long long>(relogio.ok));
    }
    test::ledger::Livro livro(db::Database::dataBase().handle());
    double pisoOk = -1;
    for (int i = 0; i < 3; ++i) {
        const double ms = bench::postaTransacao(livro, bench::preparaTransacao(livro, linhas, false));
        pisoOk = pisoOk < 0 ? ms : std::min(pisoOk, ms);
    }
    bench::Metas metas("settlement");
    metas.ate(QStringLiteral("account change of %1 lines, best").arg(linhas), double(melhorConta), QStringLiteral("its lines written back and read again alone"),
              relogio.pisoConta, kMetaRazaoConta, kMetaMsConta);
    metas.ate(QStringLiteral("\"&OK\" to committed, best"), double(melhorOk), QStringLiteral("the ledger's posting of as many lines"), pisoOk,
              kMetaRazaoOk, kMetaMsOk);
    return metas.status();
}
