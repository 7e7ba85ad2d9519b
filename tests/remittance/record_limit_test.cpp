// A payment whose records its layout's record count or number cannot carry is refused before
// anything is written: from its count of items alone where that tells (before they are read), from
// its records counted otherwise.
#include "own_layout_fixture.h"
#include "remittance/citibank.h"
#include "remittance/cnab240.h"
#include "remittance/itau.h"
#include "remittance/pagfor.h"
#include "remittance/safra.h"
#include "remittance/unibanco.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <libpq-fe.h>

using namespace korvo;

namespace {
using namespace korvo::test_own_layouts;

using Gera = void (*)(host::TF_Enviar_Pagamento_Banco*&, host::TF_Enviar_Pagamento_Banco_Senha*, qint64);

struct Leiaute {
    const char* nome;
    double pagamento;
    const char* exportacao;
    Gera gera;
    qint64 maximo;          // the writer's default
    int de, ate;            // where the trailer carries its record number
};

const Leiaute kLeiautes[] = {
    {"safra", 1701, "ex_gera_pagamento_eletronico_safra", remittance::safra::geraComLimite, remittance::safra::kMaximoRegistros, 395, 400},
    {"unibanco", 1702, "ex_gera_pagamento_eletronico_unibanco", remittance::unibanco::geraComLimite,
     remittance::unibanco::kMaximoRegistros, 315, 320},
    {"pagfor", 1703, "ex_gera_pagamento_eletronico_bradesco", remittance::pagfor::geraComLimite, remittance::pagfor::kMaximoRegistros,
     495, 500},
};

void PrintTo(const Leiaute& l, std::ostream* os) { *os << l.nome; }

class LimiteRegistrosTest : public OwnLayoutTest, public ::testing::WithParamInterface<Leiaute> {
protected:
    double pagamentoDemo() const override { return GetParam().pagamento; }
    QString nomeExport() const override { return QString::fromLatin1(GetParam().exportacao); }
    void escreve(host::TF_Enviar_Pagamento_Banco*& janela, host::TF_Enviar_Pagamento_Banco_Senha* senha) override
    {
        GetParam().gera(janela, senha, limite_);
    }
    QString nomeArquivo()
    {
        PGresult* r = PQexec(conn_, QStringLiteral("SELECT COALESCE(nome_arquivo, '-') FROM korvo_fin.pagamento_eletronico"
                                                   " WHERE sequencial_pagamento = %1").arg(GetParam().pagamento).toUtf8().constData());
        const QString v = PQntuples(r) == 1 ? QString::fromUtf8(PQgetvalue(r, 0, 0)) : QString();
        PQclear(r);
        return v;
    }
    qint64 limite_ = 0;
};

TEST_P(LimiteRegistrosTest, APaymentBeyondTheRecordNumberIsRefusedBeforeWriting)
{
    const Leiaute& l = GetParam();
    // The default is what the trailer's record number holds.
    const int largura = l.ate - l.de + 1;
    qint64 capacidade = 1;
    for (int k = 0; k < largura; ++k)
        capacidade *= 10;
    EXPECT_EQ(l.maximo, capacidade - 1);

    // The demo payment has a header, a detail per item and a trailer.
    PGresult* r = PQexec(conn_, QStringLiteral("SELECT count(*) FROM korvo_fin.item_pagamento_eletronico WHERE sequencial_pagamento = %1")
                                    .arg(l.pagamento).toUtf8().constData());
    const qint64 registros = QString::fromLatin1(PQgetvalue(r, 0, 0)).toLongLong() + 2;
    PQclear(r);

    limite_ = registros - 1;
    EXPECT_FALSE(executa());
    EXPECT_EQ(problemas_, QStringList{QStringLiteral("0||0||O pagamento tem %1 registros; o leiaute do banco aceita no máximo %2.")
                                          .arg(registros).arg(registros - 1)});
    EXPECT_EQ(dialogos_.texts(), QStringList{QStringLiteral("Envio do arquivo cancelado !")});
    EXPECT_TRUE(QDir(dir_.path()).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(nomeArquivo(), QStringLiteral("-"));

    // Exactly at the limit the file is written, its trailer numbered with the limit.
    problemas_.clear();
    dialogos_ = ScriptedDialogs();
    limite_ = registros;
    ASSERT_TRUE(executa()) << problemas_.join(QLatin1Char('\n')).toStdString();
    const QStringList ls = linhas(nomeProposto());
    ASSERT_EQ(ls.size(), registros);
    EXPECT_EQ(ls.last().mid(l.de - 1, largura).toLongLong(), registros);
    EXPECT_NE(nomeArquivo(), QStringLiteral("-"));
}

INSTANTIATE_TEST_SUITE_P(LeiautesProprios, LimiteRegistrosTest, ::testing::ValuesIn(kLeiautes),
                         [](const ::testing::TestParamInfo<Leiaute>& i) { return std::string(i.param.nome); });

// Every layout with a record limit, the limit one record short of what the payment's count of
// items alone gives (the file's own count where an item takes one record, the fewest it could have
// where an item may take several): refused with that count before its items are read, so that an
// item's own problem is not even looked for.
struct Contagem {
    const char* nome;
    const char* demos;
    double pagamento;
    const char* exportacao;
    void (*gera)(host::TF_Enviar_Pagamento_Banco*&, host::TF_Enviar_Pagamento_Banco_Senha*, qint64 limite);
    int alemDosItens;   // the records besides one an item
    bool exato;
};

const Contagem kContagens[] = {
    {"safra", "safra_unibanco_pagfor.sql", 1701, "ex_gera_pagamento_eletronico_safra", remittance::safra::geraComLimite, 2, true},
    {"unibanco", "safra_unibanco_pagfor.sql", 1702, "ex_gera_pagamento_eletronico_unibanco", remittance::unibanco::geraComLimite, 2, true},
    {"pagfor", "safra_unibanco_pagfor.sql", 1703, "ex_gera_pagamento_eletronico_bradesco", remittance::pagfor::geraComLimite, 2, true},
    {"citibank", "z16_itau_citibank.sql", 1602, "ex_gera_pagamento_eletronico_citibank", remittance::citibank::geraComLimite, 1, true},
    {"itau", "z16_itau_citibank.sql", 1601, "ex_gera_pagamento_eletronico_itau",
     [](host::TF_Enviar_Pagamento_Banco*& j, host::TF_Enviar_Pagamento_Banco_Senha* s, qint64 limite) {
         remittance::itau::geraComLimite(j, s, remittance::cnab240::EscritorCnab240::kMaximoRegistrosLote, limite);
     },
     4, false},
    {"cnab240", "remessa.sql", 11, "ex_gera_pagamento_eletronico_cnab240",
     [](host::TF_Enviar_Pagamento_Banco*& j, host::TF_Enviar_Pagamento_Banco_Senha* s, qint64 limite) {
         remittance::cnab240::EscritorCnab240 escritor;
         escritor.limiteRegistrosArquivo = limite;
         remittance::executaRemessa(j, s, escritor);
     },
     4, false},
};

void PrintTo(const Contagem& c, std::ostream* os) { *os << c.nome; }

class ContagemDeItensTest : public ::testing::TestWithParam<Contagem> {};

TEST_P(ContagemDeItensTest, APaymentPastTheLimitByItsCountIsRefusedBeforeItsItemsAreRead)
{
    const Contagem& k = GetParam();
    QTemporaryDir dir;
    const QString info = test::freshDatabase();
    PGconn* c = test::connect(info);
    test::loadDemo(c, QString::fromLatin1(k.demos).split(QLatin1Char(',')));
    const qint64 itens = test::scalar(c, QStringLiteral("SELECT (SELECT count(*) FROM korvo_fin.item_pagamento_eletronico WHERE sequencial_pagamento = %1)"
                                                        " + (SELECT count(*) FROM korvo_fin.item_pagamento_transferencia WHERE sequencial_pagamento = %1)")
                                             .arg(k.pagamento)).toLongLong();
    ASSERT_GT(itens, 1);
    // An item's own problem, which a run that read the items would report.
    test::exec(c, QStringLiteral("UPDATE korvo_fin.item_pagamento_eletronico SET valor = 0 WHERE sequencial_item_pagamento ="
                                 " (SELECT min(sequencial_item_pagamento) FROM korvo_fin.item_pagamento_eletronico WHERE sequencial_pagamento = %1)")
                      .arg(k.pagamento));
    test::bindSharedDatabase(info);
    QStringList problemas;
    const auto anterior = remittance::setApresentacaoRelatorio([&](remittance::TF_Relatorio_Log_Remessa_Pagfor& r, const QString&) {
        for (const QStringList& l : r.linhas())
            problemas << l.join(QLatin1Char('|'));
    });

    const qint64 registros = itens + k.alemDosItens;
    host::TF_Enviar_Pagamento_Banco janela;
    janela.abrePagamento(k.pagamento, QString::fromLatin1(k.exportacao), dir.path() + QLatin1Char('/'));
    host::TF_Enviar_Pagamento_Banco_Senha senha;
    host::TF_Enviar_Pagamento_Banco* p = &janela;
    ScriptedDialogs d;
    {
        ScopedDialogs escopo(&d);
        EXPECT_THROW(k.gera(p, &senha, registros - 1), Abort);
    }
    EXPECT_EQ(problemas, QStringList{QStringLiteral("0||0||O pagamento tem %1%2 registros; o leiaute do banco aceita no máximo %3.")
                                         .arg(k.exato ? QString() : QStringLiteral("pelo menos ")).arg(registros).arg(registros - 1)});
    EXPECT_EQ(d.texts(), QStringList{QStringLiteral("Envio do arquivo cancelado !")});
    EXPECT_FALSE(janela.Q_Arquivo.Active());
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_EQ(test::scalar(c, QStringLiteral("SELECT COALESCE(nome_arquivo, '-') FROM korvo_fin.pagamento_eletronico WHERE sequencial_pagamento = %1")
                                  .arg(k.pagamento)),
              QStringLiteral("-"));
    remittance::setApresentacaoRelatorio(anterior);
    PQfinish(c);
    test::bindSharedDatabase();
}

INSTANTIATE_TEST_SUITE_P(Leiautes, ContagemDeItensTest, ::testing::ValuesIn(kContagens),
                         [](const ::testing::TestParamInfo<Contagem>& i) { return std::string(i.param.nome); });

} // namespace
