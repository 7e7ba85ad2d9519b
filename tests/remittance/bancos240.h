/*
 * Runs a payment writer against a fresh demo database and compares the lines it writes, position
 * by position. The fixture loads the data, points the program at that database and installs two
 * hooks that collect the written bytes and the logged problems. A test may first alter rows, then
 * calls executa, and after that reads the lines or the collected problems; small helpers build
 * expected fields padded to width. TearDown puts the former hooks and the shared binding back.
 */
#pragma once
// The demo payments of the banks' CNAB 240 arrangements run as the host would, and the record
// comparison their tests share.
#include "fixture.h"

#include "platform/text/cp1252.h"

#include <functional>

namespace korvo::test::bancos240 {

struct CampoEsperado {
    int de;
    int ate;
    QString valor;
};

// Every field of a record, in order and covering positions 1..240, against the line as written.
inline void confere(const QString& linha, const std::vector<CampoEsperado>& campos, const char* nome)
{
    SCOPED_TRACE(nome);
    ASSERT_EQ(linha.size(), 240);
    // Next position the table has to cover: after fields 1-3 and 4-7 it is 8. A mistake in the
    // table is thus told apart from a mistake in the line.
    int proxima = 1;
    for (const CampoEsperado& c : campos) {
        ASSERT_EQ(c.de, proxima) << "table gap or overlap at " << c.de;
        ASSERT_EQ(c.valor.size(), c.ate - c.de + 1) << "expected value of " << c.de << "-" << c.ate;
        EXPECT_EQ(linha.mid(c.de - 1, c.ate - c.de + 1), c.valor)
            << "positions " << c.de << "-" << c.ate << ": \"" << linha.mid(c.de - 1, c.ate - c.de + 1).toStdString() << "\"";
        proxima = c.ate + 1;
    }
    // 241 proves that the last field ended at 240; a table that stops early would otherwise pass.
    EXPECT_EQ(proxima, 241);
}

inline QString b(int n) { return QString(n, QLatin1Char(' ')); }
inline QString z(int n) { return QString(n, QLatin1Char('0')); }
// A value wider than the field comes back uncut, here and in n, since a negative count gives an
// empty QString; the width check in confere then catches it.
inline QString x(const QString& v, int n) { return v + b(n - v.size()); }
inline QString n(const QString& v, int w) { return z(w - v.size()) + v; }
inline QString d8(const QDate& d) { return d.toString(QStringLiteral("ddMMyyyy")); }
inline qlonglong num(const QString& linha, int de, int ate) { return linha.mid(de - 1, ate - de + 1).toLongLong(); }

using Gerador = void (*)(host::TF_Enviar_Pagamento_Banco*&, host::TF_Enviar_Pagamento_Banco_Senha*);

class Banco240Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        info_ = test::freshDatabase();
        conn_ = test::connect(info_);
        test::loadDemo(conn_, {QStringLiteral("remessa.sql"), QStringLiteral("z15_hsbc_real_santander.sql")});
        test::bindSharedDatabase(info_);
        // A file that fails its check is never named: its records are kept here to be looked at.
        ganchoAnterior_ = remittance::setGanchoRemessa([this](remittance::EtapaRemessa e) {
            if (e != remittance::EtapaRemessa::ArquivoGravado)
                return;
            // Each file written replaces the bytes kept before, and one that cannot be opened
            // leaves them empty.
            QFile f(remittance::ArquivoRemessa.gravado());
            gravado_ = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        });
        anterior_ = remittance::setApresentacaoRelatorio([this](remittance::TF_Relatorio_Log_Remessa_Pagfor& r, const QString&) {
            for (const QStringList& l : r.linhas())
                problemas_ << l.value(1) + QLatin1Char('|') + l.value(4);
        });
    }
    void TearDown() override
    {
        // Both hooks capture this, so they have to be replaced before the fixture is destroyed.
        remittance::setApresentacaoRelatorio(anterior_);
        remittance::setGanchoRemessa(ganchoAnterior_);
        PQfinish(conn_);
        test::bindSharedDatabase();
    }

    void sql(const QString& s) { test::exec(conn_, s); }
    QString valor(const QString& s) { return test::scalar(conn_, s); }
    // Sets columns of the modality of the payment's title numero.
    void modalidade(const QString& numero, const QString& set)
    {
        // Both values are substituted in one arg call, so a placeholder inside set is not expanded
        // again. set goes in as SQL text, quotes included.
        sql(QStringLiteral("UPDATE korvo_fin.titulo_pagar_modalidade m SET %2 FROM korvo_fin.titulo_pagar t"
                           " WHERE t.sequencial_titulo_pagar = m.sequencial_titulo_pagar AND t.numero_titulo = '%1';").arg(numero, set));
    }
    void titulo(const QString& numero, const QString& set)
    {
        sql(QStringLiteral("UPDATE korvo_fin.titulo_pagar SET %2 WHERE numero_titulo = '%1';").arg(numero, set));
    }
    QString item(const QString& numero)
    {
        return valor(QStringLiteral("SELECT i.sequencial_item_pagamento FROM korvo_fin.item_pagamento_eletronico i"
                                    " JOIN korvo_fin.titulo_pagar t USING (sequencial_titulo_pagar) WHERE t.numero_titulo = '%1'").arg(numero));
    }
    QString codigoBarras(const QString& numero)
    {
        return valor(QStringLiteral("SELECT m.codigo_barra_boleto FROM korvo_fin.titulo_pagar_modalidade m"
                                    " JOIN korvo_fin.titulo_pagar t USING (sequencial_titulo_pagar) WHERE t.numero_titulo = '%1'").arg(numero));
    }

    // Runs the writer on the payment as the host would; true when it ended normally.
    bool executa(Gerador g, double pagamento, const char* exportacao)
    {
        host::TF_Enviar_Pagamento_Banco janela;
        janela.abrePagamento(pagamento, QString::fromLatin1(exportacao), dir_.path() + QLatin1Char('/'));
        // The writer takes a reference to a pointer, so it needs a named variable; the window
        // itself lives on the stack until executa returns.
        host::TF_Enviar_Pagamento_Banco* p = &janela;
        ScopedDialogs escopo(&dialogos_);
        try {
            // Only Abort counts as a cancelled run; any other exception passes through and fails
            // the test.
            g(p, &senha_);
        } catch (const Abort&) {
            return false;
        }
        return true;
    }

    QString arquivo(const char* extensao = ".REM") const
    {
        return dir_.path() + QStringLiteral("/PG") + QDate::currentDate().toString(QStringLiteral("ddMM")) + QStringLiteral("00")
            + QString::fromLatin1(extensao);
    }
    QStringList linhas(const char* extensao = ".REM")
    {
        QFile f(arquivo(extensao));
        const QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : gravado_;
        EXPECT_FALSE(bytes.isEmpty());
        EXPECT_TRUE(bytes.endsWith("\r\n"));
        EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n"));
        QStringList l = fromCp1252(bytes).split(QStringLiteral("\r\n"));
        // The text ends with a line break, so splitting leaves an empty last element: two records
        // give three parts.
        l.removeLast();
        return l;
    }
    // The record kinds in order: 0, 1, 5, 9 for headers and trailers, the segment letter for details.
    static std::string forma(const QStringList& l)
    {
        QString f;
        // A detail record, kind 3, is shown by its segment letter at position 14: a file of one
        // batch with segments A and B gives 01AB59.
        for (const QString& r : l)
            f += r.at(7) == QLatin1Char('3') ? r.at(13) : r.at(7);
        return f.toStdString();
    }
    // The first detail line of the segment whose text at pos starts with ref.
    static QString detalhe(const QStringList& l, QChar segmento, const QString& ref, int pos)
    {
        // pos counts from 1. Only ref.size() characters are compared, so an unpadded 12 would also
        // match 123; pad ref to the field width for an exact match.
        for (const QString& r : l)
            if (r.at(7) == QLatin1Char('3') && r.at(13) == segmento && r.mid(pos - 1, ref.size()) == ref)
                return r;
        ADD_FAILURE() << "no segment " << QString(segmento).toStdString() << " for " << ref.toStdString();
        return QString(240, QLatin1Char('?'));
    }

    QString info_;
    PGconn* conn_ = nullptr;
    QTemporaryDir dir_;
    ScriptedDialogs dialogos_;
    host::TF_Enviar_Pagamento_Banco_Senha senha_;
    QStringList problemas_;
    remittance::ApresentacaoRelatorio anterior_;
    remittance::GanchoRemessa ganchoAnterior_;
    QByteArray gravado_;   // the records of the last file written, named or not
};

} // namespace korvo::test::bancos240
