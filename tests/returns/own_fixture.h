#pragma once
// The readers of the banks' own layouts against a database of their own: the demo payments of the
// Safra, Unibanco and PAGFOR writers plus a few items of every kind the readers match, records of
// any length written at their positions, and the writers run on their demo payments.
#include "fixture.h"
#include "host/dialogs.h"
#include "platform/text/banktext.h"
#include "platform/text/cp1252.h"
#include "platform/host/objects/payment_window.h"
#include "remittance/problem_report.h"
#include "remittance/run.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <libpq-fe.h>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace korvo::test::ret {

// A record of n characters, blank, written at 1-based positions.
class Linha {
public:
    explicit Linha(int n) : t_(n, QLatin1Char(' ')) {}
    explicit Linha(const QString& base) : t_(base) {}
    Linha& em(int pos, const QString& texto)
    {
        if (t_.size() < pos - 1 + texto.size())
            t_ = t_.leftJustified(pos - 1 + texto.size(), QLatin1Char(' '));
        t_.replace(pos - 1, texto.size(), texto);
        return *this;
    }
    Linha& num(int pos, int tam, qlonglong v) { return em(pos, QStringLiteral("%1").arg(v, tam, 10, QLatin1Char('0'))); }
    Linha& alf(int pos, int tam, const QString& s) { return em(pos, s.leftJustified(tam, QLatin1Char(' '), true)); }
    QString de(int pos, int tam) const { return t_.mid(pos - 1, tam); }
    operator QString() const { return t_; }

private:
    QString t_;
};

// The items the fixture files answer, besides the demo payments (keys 1701xx to 1703xx), all of
// payment 9911, whose file was sent:
//   payment items 1101 (modality 9101, title 601), 1102 rejected before (9102, 602), 1103 already
//   confirmed "O" (9103, 603), 1104 (9104, 604, tracking code "RAST0001"), 1105 (9107, 607),
//   1234567890123456 (9106, 606), and 1111 to 1119 (9111 to 9119, 611 to 619); modality 9105
//   holds tracking code "RAST0002" and has no item;
//   transfer items 2101 and 2103 open, 2102 confirmed.
// Payment 9912 was never written to a file: its item 1106 (9108, 608) and transfer 2104 left
// nothing a bank could answer.
inline const char* kItensProprios = R"SQL(
INSERT INTO korvo_fin.pagamento_eletronico (sequencial_pagamento, nome_arquivo, situacao) VALUES
  (9911, 'PG170001', 'E'), (9912, NULL, NULL);
INSERT INTO korvo_fin.titulo_pagar (sequencial_titulo_pagar, numero_titulo)
  SELECT n, 'T' || n FROM generate_series(601, 619) n;
INSERT INTO korvo_fin.titulo_pagar_modalidade (id_titulo_pagar_modalidade, sequencial_titulo_pagar, codigo_rastreamento)
  SELECT n + 8500, n, CASE n WHEN 604 THEN 'RAST0001' WHEN 605 THEN 'RAST0002' END FROM generate_series(601, 619) n;
INSERT INTO korvo_fin.item_pagamento_eletronico
  (sequencial_item_pagamento, sequencial_pagamento, sequencial_titulo_pagar, id_titulo_pagar_modalidade, retorno) VALUES
  (1101, 9911, 601, 9101, NULL), (1102, 9911, 602, 9102, 'R'), (1103, 9911, 603, 9103, 'O'), (1104, 9911, 604, 9104, NULL),
  (1105, 9911, 607, 9107, NULL), (1234567890123456, 9911, 606, 9106, NULL), (1106, 9912, 608, 9108, NULL);
INSERT INTO korvo_fin.item_pagamento_eletronico
  (sequencial_item_pagamento, sequencial_pagamento, sequencial_titulo_pagar, id_titulo_pagar_modalidade)
  SELECT n + 500, 9911, n, n + 8500 FROM generate_series(611, 619) n;
INSERT INTO korvo_fin.item_pagamento_transferencia (id_item_pagamento_transf, sequencial_pagamento, retorno) VALUES
  (2101, 9911, NULL), (2102, 9911, 'O'), (2103, 9911, NULL), (2104, 9912, NULL);
)SQL";

using Leitor = void (*)(host::TF_Processar_Retorno*&);
using Escritor = void (*)(host::TF_Enviar_Pagamento_Banco*&, host::TF_Enviar_Pagamento_Banco_Senha*);

class LeitorProprio : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        info() = freshDatabase();
        PGconn* c = connect(info());
        loadDemo(c, {QStringLiteral("safra_unibanco_pagfor.sql")});
        exec(c, QString::fromUtf8(kItensProprios));
        PQfinish(c);
        bindSharedDatabase(info());
    }
    static void TearDownTestSuite() { bindSharedDatabase(); }
    static QString& info()
    {
        static QString i;
        return i;
    }

    host::TF_Processar_Retorno janela;
    ScriptedDialogs dlg;
    ScopedDialogs escopo{&dlg};

    void le(Leitor leitor, const QString& nome, const QStringList& registros)
    {
        janela.Edit2.Text = gravaArquivo(nome, registros);
        host::TF_Processar_Retorno* p = &janela;
        leitor(p);
    }
    QStringList linhas(const QStringList& colunas) const { return test::ret::linhas(janela.Q_Retorno, colunas); }

    // The writer on its demo payment: the records of the file it wrote (empty when it wrote none).
    QStringList escreve(Escritor escritor, double pagamento, const QString& exportacao)
    {
        QTemporaryDir dir;
        host::TF_Enviar_Pagamento_Banco pagamentoJanela;
        pagamentoJanela.abrePagamento(pagamento, exportacao, dir.path() + QLatin1Char('/'));
        host::TF_Enviar_Pagamento_Banco_Senha senha;
        host::TF_Enviar_Pagamento_Banco* p = &pagamentoJanela;
        QStringList problemas;
        const auto anterior = remittance::setApresentacaoRelatorio([&](remittance::TF_Relatorio_Log_Remessa_Pagfor& r, const QString&) {
            for (const QStringList& l : r.linhas())
                problemas << l.join(QLatin1Char('|'));
        });
        ScriptedDialogs d;
        d.buttonAnswers = {mrYes};   // a payment an earlier case sent is sent again: the clerk's yes
        {
            ScopedDialogs s(&d);
            try {
                escritor(p, &senha);
            } catch (const Abort&) {
            }
        }
        remittance::setApresentacaoRelatorio(anterior);
        EXPECT_TRUE(problemas.isEmpty()) << problemas.join(QLatin1Char('\n')).toStdString();
        const QStringList arquivos = QDir(dir.path()).entryList(QDir::Files);
        EXPECT_EQ(arquivos.size(), 1) << d.texts().join(QLatin1Char('\n')).toStdString();
        if (arquivos.size() != 1)
            return {};
        QFile f(dir.filePath(arquivos.first()));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList l = fromCp1252(f.readAll()).split(QStringLiteral("\r\n"));
        if (!l.isEmpty() && l.last().isEmpty())
            l.removeLast();
        return l;
    }
};

// Dates as the layouts write them.
inline QString ddmmaa(const QDate& d) { return d.toString(QStringLiteral("ddMMyy")); }
inline QString aammdd(const QDate& d) { return d.toString(QStringLiteral("yyMMdd")); }
inline QString aaaammdd(const QDate& d) { return d.toString(QStringLiteral("yyyyMMdd")); }
inline QString dia(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

} // namespace korvo::test::ret
