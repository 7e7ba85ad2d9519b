// The own layouts without batches: a payment whose records their record number cannot carry is
// refused before anything is written.
#include "own_layout_fixture.h"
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

} // namespace
