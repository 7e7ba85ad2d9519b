// Every bank writer's whole run (validate, write, check, record) over N items (10,000 unless
// given): each writer's demo payment, its items copied over and over (credits, boletos, bills and
// taxes as the demo holds them) until the payment has N; the time of each run and its cost per
// item beside its floor, the COPY of the writer's own item statement (as the run last ran it, its
// values written in) received by libpq in the same run; the target is their ratio, the absolute
// goal shown beside it. Needs the test cluster (scripts/pg-cluster, KORVO_TEMPLATE_DB).
//   build/bench/bench_writers [N] [--out DIR] [WRITER]...   (WRITER: pagfor safra brasil citibank hsbc itau
//                                                real unibanco santander bradesco240 cnab240; all by default)
// With --out each writer's file is kept as DIR/WRITER.REM, to compare the files of two builds.
#include "piso.h"
#include "residente.h"
#include "host/dialogs.h"
#include "platform/host/objects/payment_window.h"
#include "remittance/bancobrasil.h"
#include "remittance/bradesco240.h"
#include "remittance/citibank.h"
#include "remittance/cnab240.h"
#include "remittance/hsbc.h"
#include "remittance/itau.h"
#include "remittance/pagfor.h"
#include "remittance/real.h"
#include "remittance/safra.h"
#include "remittance/santander.h"
#include "remittance/unibanco.h"
#include "support/testdb.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <libpq-fe.h>

using namespace korvo;
using namespace korvo::remittance;

namespace {

using Gerador = void (*)(host::TF_Enviar_Pagamento_Banco*&, host::TF_Enviar_Pagamento_Banco_Senha*);

struct Escritor {
    const char* nome;
    int pagamento;   // the writer's demo payment
    Gerador gera;
    const char* exportacao;
};

const Escritor kEscritores[] = {
    {"pagfor", 1703, gera_pagamento_eletronico_bradesco, "ex_gera_pagamento_eletronico_bradesco"},
    {"safra", 1701, gera_pagamento_eletronico_safra, "ex_gera_pagamento_eletronico_safra"},
    {"brasil", 3, gera_pagamento_eletronico_brasil, "ex_gera_pagamento_eletronico_brasil"},
    {"citibank", 1602, gera_pagamento_eletronico_citibank, "ex_gera_pagamento_eletronico_citibank"},
    {"hsbc", 5, gera_pagamento_eletronico_hsbc, "ex_gera_pagamento_eletronico_hsbc"},
    {"itau", 1601, gera_pagamento_eletronico_itau, "ex_gera_pagamento_eletronico_itau"},
    {"real", 7, gera_pagamento_eletronico_real, "ex_gera_pagamento_eletronico_real"},
    {"unibanco", 1702, gera_pagamento_eletronico_unibanco, "ex_gera_pagamento_eletronico_unibanco"},
    {"santander", 9, gera_pagamento_eletronico_santander, "ex_gera_pagamento_eletronico_santander"},
    {"bradesco240", 10, gera_pagamento_eletronico_bradescocnab240, "ex_gera_pagamento_eletronico_bradescocnab240"},
    {"cnab240", 11, gera_pagamento_eletronico_cnab240, "ex_gera_pagamento_eletronico_cnab240"},
};

// The run against its statement's COPY (some 200 ms at 10,000 items); beside it, half a second
// at 10,000 items.
constexpr double kMetaRazao = 2.5;
constexpr double kMetaMsPorItem = 0.05;

// The payment's items copied, each copy a title, modality and item of its own, until it has n.
// Copies of one payment take keys of their own range, apart from the demo's and the other payments'.
// (A record function in the FROM list: "(f(x)).*" would call f once per column.)
void multiplicaItens(PGconn* c, int pagamento, int faixa, int n)
{
    test::exec(c, QStringLiteral(R"SQL(
CREATE TEMP TABLE copia ON COMMIT DROP AS
SELECT i.*, 1000000 + %3 * 300000 + row_number() OVER (ORDER BY g, i.sequencial_item_pagamento) AS chave
  FROM korvo_fin.item_pagamento_eletronico i
 CROSS JOIN generate_series(1, (SELECT (%2 + count(*) - 1) / count(*) FROM korvo_fin.item_pagamento_eletronico
                                  WHERE sequencial_pagamento = %1)) g
 WHERE i.sequencial_pagamento = %1;
DELETE FROM copia WHERE chave > 1000000 + %3 * 300000
  + %2 - (SELECT count(*) FROM korvo_fin.item_pagamento_eletronico WHERE sequencial_pagamento = %1);
INSERT INTO korvo_fin.titulo_pagar
SELECT r.* FROM copia k JOIN korvo_fin.titulo_pagar t ON t.sequencial_titulo_pagar = k.sequencial_titulo_pagar,
       jsonb_populate_record(NULL::korvo_fin.titulo_pagar, to_jsonb(t) || jsonb_build_object('sequencial_titulo_pagar', k.chave)) r;
INSERT INTO korvo_fin.titulo_pagar_modalidade
SELECT r.* FROM copia k JOIN korvo_fin.titulo_pagar_modalidade m ON m.id_titulo_pagar_modalidade = k.id_titulo_pagar_modalidade,
       jsonb_populate_record(NULL::korvo_fin.titulo_pagar_modalidade, to_jsonb(m)
         || jsonb_build_object('id_titulo_pagar_modalidade', k.chave, 'sequencial_titulo_pagar', k.chave)) r;
INSERT INTO korvo_fin.item_pagamento_eletronico
SELECT r.* FROM copia k,
       jsonb_populate_record(NULL::korvo_fin.item_pagamento_eletronico, to_jsonb(k) - 'chave'
         || jsonb_build_object('sequencial_item_pagamento', k.chave, 'sequencial_titulo_pagar', k.chave,
                               'id_titulo_pagar_modalidade', CASE WHEN k.id_titulo_pagar_modalidade IS NOT NULL THEN k.chave END)) r;
)SQL").arg(pagamento).arg(n).arg(faixa));
}

} // namespace

int main(int argc, char** argv)
{
    bench::residenteAoSair("writers");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int itens = 10000;
    std::vector<const Escritor*> escolhidos;
    QString saida;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) {
            saida = QString::fromLocal8Bit(argv[++i]);
            continue;
        }
        if (const int n = std::atoi(argv[i]); n > 0) {
            itens = n;
            continue;
        }
        const Escritor* e = nullptr;
        for (const Escritor& k : kEscritores)
            if (std::strcmp(k.nome, argv[i]) == 0)
                e = &k;
        if (!e) {
            std::fprintf(stderr, "usage: bench_writers [ITEMS] [--out DIR] [pagfor|safra|brasil|citibank|hsbc|itau|real|unibanco|santander|bradesco240|cnab240]...\n");
            return 2;
        }
        escolhidos.push_back(e);
    }
    if (escolhidos.empty())
        for (const Escritor& k : kEscritores)
            escolhidos.push_back(&k);

    const QString info = test::freshDemoDatabase();
    PGconn* c = test::connect(info);
    for (const Escritor* e : escolhidos) {
        test::exec(c, QStringLiteral("BEGIN"));
        multiplicaItens(c, e->pagamento, int(e - kEscritores), itens);
        test::exec(c, QStringLiteral("COMMIT"));
    }
    PQfinish(c);
    // Statistics are taken by the tables' owner.
    test::execSuperuser(QStringLiteral("ANALYZE"), info);
    test::bindSharedDatabase(info);

    PGconn* piso = test::connect(info);
    bench::Metas metas("writers");
    for (const Escritor* e : escolhidos) {
        QTemporaryDir dir;
        ScriptedDialogs d;
        ScopedDialogs s(&d);
        double ms = 0, copia = 0;
        {
            host::TF_Enviar_Pagamento_Banco janela;
            janela.abrePagamento(e->pagamento, QString::fromLatin1(e->exportacao), dir.path() + QLatin1Char('/'));
            host::TF_Enviar_Pagamento_Banco* p = &janela;
            host::TF_Enviar_Pagamento_Banco_Senha senha;
            ms = bench::cronometra([&] {
                try {
                    e->gera(p, &senha);
                } catch (const Abort&) {
                }
            });
            copia = bench::copia(piso, bench::comoRodou(janela.Q_Arquivo), 1);
        }
        // "gerado !", or "gerado!" as one writer says it.
        const bool gerado = !d.texts().isEmpty() && d.texts().last().remove(QLatin1Char(' ')).endsWith(QStringLiteral("gerado!"));
        metas.ate(QStringLiteral("%1 %2 items (%3 us/item)").arg(QLatin1String(e->nome), -11).arg(itens).arg(ms * 1000.0 / itens, 0, 'f', 1), ms,
                  QStringLiteral("COPY of its item statement"), copia, kMetaRazao, kMetaMsPorItem * itens);
        if (!gerado) {
            std::printf("writers: %s NOT WRITTEN: %s\n", e->nome, qPrintable(d.texts().join(QStringLiteral(" | ")).left(300)));
            metas.falha();
        }
        if (!saida.isEmpty())
            for (const QFileInfo& f : QDir(dir.path()).entryInfoList(QDir::Files)) {
                const QString destino = saida + QLatin1Char('/') + QString::fromLatin1(e->nome) + QStringLiteral(".REM");
                QFile::remove(destino);
                QFile::copy(f.filePath(), destino);
            }
    }
    PQfinish(piso);
    return metas.status();
}
