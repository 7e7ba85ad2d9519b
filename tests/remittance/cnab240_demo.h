#pragma once
// A bank's CNAB 240 writer run on a demo payment of db/demo/remessa.sql in a fresh database, the
// file read back as lines, and field tables checked against those lines.
#include "fixture.h"

#include "platform/text/cp1252.h"

#include <QRegularExpression>

namespace korvo::test::cnab240demo {

struct CampoEsperado {
    int de;
    int ate;
    QString valor;
};

// The fields of a record at their positions (a partial table: only the fields given).
inline void confere(const QString& linha, const std::vector<CampoEsperado>& campos, const char* nome)
{
    SCOPED_TRACE(nome);
    ASSERT_EQ(linha.size(), 240);
    for (const CampoEsperado& c : campos) {
        ASSERT_EQ(c.valor.size(), c.ate - c.de + 1) << "expected value of " << c.de << "-" << c.ate;
        EXPECT_EQ(linha.mid(c.de - 1, c.ate - c.de + 1), c.valor)
            << "positions " << c.de << "-" << c.ate << ": \"" << linha.mid(c.de - 1, c.ate - c.de + 1).toStdString() << "\"";
    }
}

inline QString b(int n) { return QString(n, QLatin1Char(' ')); }
inline QString z(int n) { return QString(n, QLatin1Char('0')); }
inline QString x(const QString& v, int n) { return v + b(n - v.size()); }
inline QString n(const QString& v, int w) { return z(w - v.size()) + v; }
inline QString d8(const QDate& d) { return d.toString(QStringLiteral("ddMMyyyy")); }
inline qlonglong num(const QString& linha, int de, int ate) { return linha.mid(de - 1, ate - de + 1).toLongLong(); }

// The shape of a file: the record type of each frame record and the segment letter of each detail.
inline QString forma(const QStringList& linhas)
{
    QString f;
    for (const QString& r : linhas)
        f += r.size() > 13 && r.at(7) == QLatin1Char('3') ? r.at(13) : (r.size() > 7 ? r.at(7) : QLatin1Char('?'));
    return f;
}

// The frame agrees with the details: batch numbers, sequences 1, 2, 3... in every batch, the
// batch trailers' record counts, the file trailer's batch and record counts, the bank code on
// every record.
inline void confereMoldura(const QStringList& l, const QString& banco, int lotes)
{
    int lote = 0, detalhes = 0;
    for (const QString& r : l) {
        ASSERT_EQ(r.size(), 240) << r.toStdString();
        EXPECT_EQ(r.left(3), banco);
        switch (r.at(7).toLatin1()) {
        case '1':
            ++lote;
            detalhes = 0;
            EXPECT_EQ(num(r, 4, 7), lote);
            break;
        case '3':
            EXPECT_EQ(num(r, 4, 7), lote);
            EXPECT_EQ(num(r, 9, 13), ++detalhes) << "batch " << lote;
            break;
        case '5':
            EXPECT_EQ(num(r, 4, 7), lote);
            EXPECT_EQ(num(r, 18, 23), detalhes + 2) << "batch " << lote;
            break;
        default:
            break;
        }
    }
    EXPECT_EQ(lote, lotes);
    EXPECT_EQ(num(l.last(), 18, 23), lotes);
    EXPECT_EQ(num(l.last(), 24, 29), l.size());
}

using Escritor = void (*)(host::TF_Enviar_Pagamento_Banco*&, host::TF_Enviar_Pagamento_Banco_Senha*);

class DemoCnab240Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        info_ = test::freshDatabase();
        conn_ = test::connect(info_);
        test::loadDemo(conn_, demos());
        test::bindSharedDatabase(info_);
        anterior_ = remittance::setApresentacaoRelatorio([this](remittance::TF_Relatorio_Log_Remessa_Pagfor& r, const QString&) {
            for (const QStringList& l : r.linhas())
                problemas_ << l.value(1) + QLatin1Char('|') + l.value(4);
        });
    }
    void TearDown() override
    {
        remittance::setApresentacaoRelatorio(anterior_);
        PQfinish(conn_);
        test::bindSharedDatabase();
    }

    // The demo files the database is loaded with.
    virtual QStringList demos() const { return {QStringLiteral("remessa.sql")}; }

    void sql(const QString& s) { test::exec(conn_, s); }
    QString valor(const QString& s) { return test::scalar(conn_, s); }
    // Sets columns of the modality row of the payment's title numero.
    void modalidade(const QString& numero, const QString& set)
    {
        sql(QStringLiteral("UPDATE korvo_fin.titulo_pagar_modalidade m SET %2 FROM korvo_fin.titulo_pagar t, korvo_fin.item_pagamento_eletronico i"
                           " WHERE t.sequencial_titulo_pagar = m.sequencial_titulo_pagar AND i.id_titulo_pagar_modalidade = m.id_titulo_pagar_modalidade"
                           "   AND i.sequencial_pagamento = %3 AND t.numero_titulo = '%1'")
                .arg(numero, set).arg(pagamento_));
    }
    // The item number of the payment's title numero.
    QString item(const QString& numero)
    {
        return valor(QStringLiteral("SELECT i.sequencial_item_pagamento FROM korvo_fin.item_pagamento_eletronico i"
                                    " JOIN korvo_fin.titulo_pagar t USING (sequencial_titulo_pagar)"
                                    " WHERE i.sequencial_pagamento = %2 AND t.numero_titulo = '%1'").arg(numero).arg(pagamento_));
    }
    QString colunaModalidade(const QString& numero, const QString& coluna)
    {
        return valor(QStringLiteral("SELECT m.%2 FROM korvo_fin.titulo_pagar_modalidade m JOIN korvo_fin.item_pagamento_eletronico i"
                                    " USING (id_titulo_pagar_modalidade) JOIN korvo_fin.titulo_pagar t ON t.sequencial_titulo_pagar = i.sequencial_titulo_pagar"
                                    " WHERE i.sequencial_pagamento = %3 AND t.numero_titulo = '%1'").arg(numero, coluna).arg(pagamento_));
    }

    // Runs the writer on the payment as the host would; true when it ended normally.
    bool executa(Escritor escritor, const char* exportacao)
    {
        host::TF_Enviar_Pagamento_Banco janela;
        janela.abrePagamento(pagamento_, QString::fromLatin1(exportacao), dir_.path() + QLatin1Char('/'));
        host::TF_Enviar_Pagamento_Banco_Senha senha;
        host::TF_Enviar_Pagamento_Banco* p = &janela;
        ScopedDialogs escopo(&dialogos_);
        try {
            escritor(p, &senha);
        } catch (const Abort&) {
            return false;
        }
        return true;
    }

    QString arquivo() const
    {
        return dir_.path() + QStringLiteral("/PG") + QDate::currentDate().toString(QStringLiteral("ddMM")) + QStringLiteral("00.REM");
    }
    QStringList linhas()
    {
        QFile f(arquivo());
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        EXPECT_TRUE(bytes.endsWith("\r\n"));
        EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n"));
        QStringList l = fromCp1252(bytes).split(QStringLiteral("\r\n"));
        l.removeLast();
        return l;
    }
    QString situacao()
    {
        return valor(QStringLiteral("SELECT COALESCE(situacao, '-') FROM korvo_fin.pagamento_eletronico WHERE sequencial_pagamento = %1").arg(pagamento_));
    }

    // The detail line of segment s whose text at de.. starts with chave.
    static QString detalhe(const QStringList& linhas, QChar s, const QString& chave, int de)
    {
        for (const QString& l : linhas)
            if (l.size() == 240 && l.at(7) == QLatin1Char('3') && l.at(13) == s && l.mid(de - 1, chave.size()) == chave)
                return l;
        ADD_FAILURE() << "no segment " << QString(s).toStdString() << " with " << chave.toStdString() << " at " << de;
        return QString(240, QLatin1Char('?'));
    }

    int pagamento_ = 0;
    QString info_;
    PGconn* conn_ = nullptr;
    QTemporaryDir dir_;
    ScriptedDialogs dialogos_;
    QStringList problemas_;
    remittance::ApresentacaoRelatorio anterior_;
};

} // namespace korvo::test::cnab240demo
