// The payable-title browse from its creation to the first rows shown: the default search ("Abertos",
// every company) over 100,000 titles (unless another number is given) of 500 suppliers in two
// companies, a third of them settled or overdue, with payments, approvals and modalities on some,
// every computed column included. Needs the test cluster (scripts/pg-cluster, its env sourced).
// Prints each of three runs, the best, its cost per listed title, and psql's COPY of the same
// listing (the statement as the window ran it, its values written in) to the client in the same run.
//   build/bench/bench_titulo_pagar [TITULOS]
#include "residente.h"
#include "payables/lista_titulos/titulo_pagar.h"
#include "support/testdb.h"

#include <libpq-fe.h>

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryFile>
#include <cstdio>
#include <cstdlib>

using namespace korvo;

namespace {

// The window's statement with its bound values written in as literals, for psql's COPY (which
// takes no parameters). Only the bench's own values go in.
QString comValores(QString sql, const std::vector<db::Param>& params)
{
    for (const db::Param& p : params) {
        QString literal;
        const QVariant& v = p.value();
        if (p.IsNull())
            literal = QStringLiteral("NULL");
        else if (p.type() == db::FieldType::Date || p.type() == db::FieldType::DateTime)
            literal = QLatin1Char('\'') + v.toDate().toString(Qt::ISODate) + QLatin1Char('\'');
        else if (p.type() == db::FieldType::Integer || p.type() == db::FieldType::Float)
            literal = v.toString();
        else
            literal = QLatin1Char('\'') + v.toString().replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
        sql.replace(QRegularExpression(QStringLiteral("(?<!:):%1\\b").arg(p.Name())), literal);
    }
    return sql;
}

// psql's COPY of the statement to the client, its output thrown away: milliseconds, -1 on failure.
qint64 copiaPsql(const QString& sql)
{
    QTemporaryFile f;
    if (!f.open())
        return -1;
    f.write("SET jit = off;\nCOPY (");
    f.write(sql.toUtf8());
    f.write(") TO STDOUT;\n");
    f.flush();
    const QByteArray comando = "psql -X -q -v ON_ERROR_STOP=1 -d '" + test::conninfo().toUtf8() + "' -f '"
                               + f.fileName().toUtf8() + "' > /dev/null";
    QElapsedTimer t;
    t.start();
    return std::system(comando.constData()) == 0 ? t.elapsed() : -1;
}

} // namespace

int main(int argc, char** argv)
{
    bench::residenteAoSair("titulo_pagar");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int titulos = argc > 1 ? std::atoi(argv[1]) : 100000;
    if (titulos <= 0) {
        std::fprintf(stderr, "usage: bench_titulo_pagar [TITULOS]\n");
        return 2;
    }
    PGconn* c = test::connect(test::conninfo());
    test::exec(c, QStringLiteral(R"SQL(
INSERT INTO korvo_fin.indice (codigo_indice, descricao, cifra) VALUES (1, 'REAL', 'R$'), (2, 'DOLAR', 'US$');
UPDATE korvo.config_korvo SET moeda_nacional = 1;
INSERT INTO korvo_fis.empresa (codigo_empresa, razao_social, cidade, codigo_indice) VALUES (1, 'Korvo', 'São Paulo', 1),
  (2, 'Korvo Logística', 'Santos', 1);
INSERT INTO korvo.usuario_empresa (usuario, codigo_empresa) VALUES (upper(current_user), 1), (upper(current_user), 2);
INSERT INTO korvo_rh.funcionario (codigo_funcionario, username, visualizar_titulo_pagar) VALUES (1, upper(current_user), 1);
INSERT INTO korvo_fin.especie_titulo (sequencial_especie_titulo, codigo_especie, descricao) VALUES (1, 'DUP', 'Duplicata'),
  (2, 'BOL', 'Boleto');
INSERT INTO korvo_fin.especie_titulo_usuario (id_especie_titulo, usuario) VALUES (1, upper(current_user)), (2, upper(current_user));
INSERT INTO korvo_mat.fornecedor (codigo_fornecedor, razao_social, nome_fantasia, tipo_pessoa, cgc)
  SELECT g, 'Fornecedor ' || g, 'F' || g, 'J', lpad(g::text, 14, '0') FROM generate_series(1, 500) g;
INSERT INTO korvo_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_empresa_local, codigo_fornecedor,
                                    sequencial_especie_titulo, numero_titulo, origem, data_emissao, data_vencimento,
                                    data_vencimento_original, valor, codigo_indice, multa, mora_diaria, desconto, abatimento,
                                    despesas, situacao_aprovacao, usuario_criacao, data_baixa, valor_pago)
  SELECT g, 1 + g % 2, 1 + g % 2, 1 + g % 500, 1 + g % 2, 'T-' || g, 'D', current_date - 30 - g % 60,
         current_date - 20 + g % 180, current_date - 20 + g % 180, 100 + g % 9000, CASE WHEN g % 50 = 0 THEN 2 ELSE 1 END,
         2, 0.1, 0, 0, 0, CASE WHEN g % 7 = 0 THEN 'A' ELSE 'N' END, 'FINANCEIRO',
         CASE WHEN g % 3 = 0 THEN current_date - g % 20 END, CASE WHEN g % 3 = 0 THEN 100 + g % 9000 ELSE 0 END
    FROM generate_series(1, %1) g;
INSERT INTO korvo_fin.titulo_pagar_aprovacao (sequencial_titulo_pagar, tipo, usuario, data)
  SELECT g, 'A', 'APROVADOR', now() FROM generate_series(7, %1, 7) g;
INSERT INTO korvo_fin.titulo_pagar_modalidade (sequencial_titulo_pagar, valor, modalidade_pagamento, descricao_modalidade)
  SELECT g, 100, '01', 'CREDITO EM CONTA' FROM generate_series(5, %1, 5) g;
)SQL")
                     .arg(titulos));
    // Statistics are taken by the tables' owner.
    test::execSuperuser(QStringLiteral("ANALYZE"));
    test::bindSharedDatabase();

    qint64 melhor = -1;
    int listados = 0;
    QString listagem;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        payables::TF_Titulo_Pagar janela;
        janela.show();
        QApplication::processEvents();
        const qint64 ms = t.elapsed();
        listados = janela.DBGrid1->model()->rowCount();
        listagem = comValores(janela.Q_Lista.SQL().join(QLatin1Char('\n')), janela.Q_Lista.query().Params());
        std::printf("titulo_pagar: run %d: %d titles, %d listed: %lld ms\n", i + 1, titulos, listados, static_cast<long long>(ms));
        if (melhor < 0 || ms < melhor)
            melhor = ms;
    }
    qint64 copia = -1;
    for (int i = 0; i < 3; ++i) {
        const qint64 ms = copiaPsql(listagem);
        std::printf("titulo_pagar: psql COPY of the same listing, run %d: %lld ms\n", i + 1, static_cast<long long>(ms));
        if (ms >= 0 && (copia < 0 || ms < copia))
            copia = ms;
    }
    PQfinish(c);
    // 1.5 s for 100,000 titles, in proportion at other sizes; within 1.2 times psql's COPY at any.
    const double meta = 1500.0 * titulos / 100000;
    const double razao = copia > 0 ? double(melhor) / double(copia) : 0;
    const bool ok = listados > 0 && melhor < meta && copia > 0 && razao <= 1.2;
    std::printf("titulo_pagar: browse created to its first rows: best %lld ms (target %.0f ms)\n", static_cast<long long>(melhor),
                meta);
    if (listados > 0)
        std::printf("titulo_pagar: cost per listed title %.1f us\n", double(melhor) * 1000.0 / listados);
    if (copia > 0)
        std::printf("titulo_pagar: best psql COPY %lld ms (floor); browse / COPY %.2f (target 1.2)\n", static_cast<long long>(copia),
                    razao);
    if (!ok)
        std::printf("titulo_pagar: MISSED\n");
    return ok ? 0 : 1;
}
