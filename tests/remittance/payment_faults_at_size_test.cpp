// Every writer on a payment of more than a thousand items, well past any block of rows or of file,
// with a problem at its first item, at its middle, at its last, and at every item: the run ends
// with the report of exactly those problems and "Envio do arquivo cancelado !", no file at all (no
// temporary either) and the payment's row as it was; the items mended, the same payment is written
// and recorded. The host's window works on a Database of the host's own, holding the connection the
// module adopted, as the host does: the module's statements meet the window's item rows arriving.
#include "fixture.h"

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

#include <algorithm>

namespace korvo::test_faltas_em_tamanho {
namespace {

using namespace korvo::remittance;

constexpr int kItens = 1100;

enum class Falta { Zero, Negativo, Liquidado, NumeroTitulo, CnpjCpf, Campo };

// A writer's demo payment made of copies of one of its items; the checks the writer has besides
// those of every writer, and a value of the item's modality that its layout cannot carry.
struct Escritor {
    const char* nome;
    test::EscritorDoHost gera;
    const char* exportacao;
    int pagamento;
    int item;                // the demo item copied
    bool cnpjCpf;            // honours "validar_cnpj_cpf"
    bool numeroTitulo;       // refuses a title number that is no number (modality 01, document 01 or 03)
    const char* coluna;      // of korvo_fin.titulo_pagar_modalidade
    const char* longo;       // one character more than its field
    const char* rotulo;
};

const Escritor kEscritores[] = {
    {"pagfor", gera_pagamento_eletronico_bradesco, "ex_gera_pagamento_eletronico_bradesco", 1703, 170301, true, true,
     "tipo_documento", "777", "Tipo de Documento"},
    {"safra", gera_pagamento_eletronico_safra, "ex_gera_pagamento_eletronico_safra", 1701, 170101, true, false,
     "codigo_banco_fornecedor", "4220", "Banco do favorecido"},
    {"brasil", gera_pagamento_eletronico_brasil, "ex_gera_pagamento_eletronico_brasil", 3, 1, false, false,
     "conta_corrente_fornecedor", "1234567890123", "Conta do favorecido"},
    {"citibank", gera_pagamento_eletronico_citibank, "ex_gera_pagamento_eletronico_citibank", 1602, 16101, true, false,
     "tipo_documento", "777", "Tipo de Documento"},
    {"hsbc", gera_pagamento_eletronico_hsbc, "ex_gera_pagamento_eletronico_hsbc", 5, 7, true, false,
     "codigo_banco_fornecedor", "3990", "Banco do favorecido"},
    {"itau", gera_pagamento_eletronico_itau, "ex_gera_pagamento_eletronico_itau", 1601, 16001, true, false,
     "conta_corrente_fornecedor", "123456", "Conta do favorecido"},
    {"real", gera_pagamento_eletronico_real, "ex_gera_pagamento_eletronico_real", 7, 18, true, false,
     "codigo_banco_fornecedor", "3560", "Banco do favorecido"},
    {"unibanco", gera_pagamento_eletronico_unibanco, "ex_gera_pagamento_eletronico_unibanco", 1702, 170209, true, false,
     "codigo_banco_fornecedor", "2370", "Banco do boleto"},
    {"santander", gera_pagamento_eletronico_santander, "ex_gera_pagamento_eletronico_santander", 9, 24, true, false,
     "codigo_banco_fornecedor", "3330", "Banco do favorecido"},
    {"bradesco240", gera_pagamento_eletronico_bradescocnab240, "ex_gera_pagamento_eletronico_bradescocnab240", 10, 30, false, true,
     "codigo_banco_fornecedor", "2370", "Banco do favorecido"},
    {"cnab240", gera_pagamento_eletronico_cnab240, "ex_gera_pagamento_eletronico_cnab240", 11, 36, false, true,
     "codigo_banco_fornecedor", "7560", "Banco do favorecido"},
};

void PrintTo(const Escritor& e, std::ostream* os) { *os << e.nome; }

// The copies' keys: a range of each writer's own, apart from the demo's. Key `base` itself is a
// title and a modality outside the payment, as the item was: what mends the copies.
qint64 baseDe(const Escritor& e) { return 5000000 + 10000 * qint64(e.pagamento); }

class DemoDatabase {
public:
    static const QString& info()
    {
        static const QString i = [] {
            const QString info = test::freshDemoDatabase();
            PGconn* c = test::connect(info);
            for (const Escritor& e : kEscritores)
                copiaItem(c, e);
            PQfinish(c);
            test::execSuperuser(QStringLiteral("ANALYZE"), info);
            return info;
        }();
        return i;
    }

private:
    // The payment down to its one item, then that item copied until the payment has kItens.
    static void copiaItem(PGconn* c, const Escritor& e)
    {
        test::exec(c, QStringLiteral(R"SQL(
BEGIN;
DELETE FROM korvo_fin.item_pagamento_transferencia WHERE sequencial_pagamento = %1;
DELETE FROM korvo_fin.item_pagamento_eletronico WHERE sequencial_pagamento = %1 AND sequencial_item_pagamento <> %2;
CREATE TEMP TABLE copia ON COMMIT DROP AS
SELECT i.*, %3 + g AS chave FROM korvo_fin.item_pagamento_eletronico i CROSS JOIN generate_series(0, %4 - 1) g
 WHERE i.sequencial_item_pagamento = %2;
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
                               'id_titulo_pagar_modalidade', k.chave)) r
 WHERE k.chave > %3;
DELETE FROM korvo_fin.item_pagamento_eletronico WHERE sequencial_item_pagamento = %2;
-- A supplier like the item's, its tax number one check digit off.
INSERT INTO korvo_mat.fornecedor
SELECT r.* FROM korvo_fin.titulo_pagar t JOIN korvo_mat.fornecedor f ON f.codigo_fornecedor = t.codigo_fornecedor,
       jsonb_populate_record(NULL::korvo_mat.fornecedor, to_jsonb(f) || jsonb_build_object('codigo_fornecedor', %3,
         'cgc', LEFT(f.cgc, LENGTH(f.cgc) - 1) || CASE WHEN RIGHT(f.cgc, 1) = '9' THEN '0' ELSE CHR(ASCII(RIGHT(f.cgc, 1)) + 1) END)) r
 WHERE t.sequencial_titulo_pagar = %3;
COMMIT;
)SQL").arg(e.pagamento).arg(e.item).arg(baseDe(e)).arg(kItens + 1));
    }
};

class FaltasEmTamanhoTest : public ::testing::TestWithParam<Escritor> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        const QString info = DemoDatabase::info();
        conn_ = test::connect(info);
        test::bindSharedDatabase(info);
        host_ = std::make_unique<db::Database>(QStringLiteral("Host_Base"));
        host_->adopt(db::Database::dataBase().handle());
        anterior_ = setApresentacaoRelatorio([this](TF_Relatorio_Log_Remessa_Pagfor& r, const QString&) {
            for (const QStringList& l : r.linhas())
                problemas_ << l.value(0) + QLatin1Char('|') + l.value(4);
        });
    }
    void TearDown() override
    {
        setApresentacaoRelatorio(anterior_);
        host_->close();
        host_.reset();
        PQfinish(conn_);
        test::bindSharedDatabase();
    }

    QString valor(const QString& sql) { return test::scalar(conn_, sql); }

    // The payment's items in their order: each one's own title and modality keys are its own key.
    std::vector<qint64> itens()
    {
        std::vector<qint64> r;
        PGresult* res = PQexec(conn_, QStringLiteral("SELECT sequencial_item_pagamento FROM korvo_fin.item_pagamento_eletronico"
                                                     " WHERE sequencial_pagamento = %1 ORDER BY 1").arg(GetParam().pagamento).toUtf8().constData());
        for (int k = 0; k < PQntuples(res); ++k)
            r.push_back(QByteArray(PQgetvalue(res, k, 0)).toLongLong());
        PQclear(res);
        return r;
    }

    std::vector<Falta> faltas() const
    {
        std::vector<Falta> f{Falta::Zero, Falta::Negativo, Falta::Liquidado, Falta::Campo};
        if (GetParam().numeroTitulo)
            f.push_back(Falta::NumeroTitulo);
        if (GetParam().cnpjCpf)
            f.push_back(Falta::CnpjCpf);
        return f;
    }

    // The fault into the item, and what the report says of it.
    QString injeta(Falta f, qint64 item)
    {
        const Escritor& e = GetParam();
        const qint64 base = baseDe(e);
        switch (f) {
        case Falta::Zero:
            test::exec(conn_, QStringLiteral("UPDATE korvo_fin.item_pagamento_eletronico SET valor = 0 WHERE sequencial_item_pagamento = %1").arg(item));
            return QStringLiteral("Valor a pagar zerado (0,00): o banco não aceita um pagamento sem valor!");
        case Falta::Negativo:
            test::exec(conn_, QStringLiteral("UPDATE korvo_fin.item_pagamento_eletronico SET valor = -10.5 WHERE sequencial_item_pagamento = %1").arg(item));
            return QStringLiteral("Valor a pagar negativo (-10,50) não pode ser enviado ao banco!");
        case Falta::Liquidado:
            test::exec(conn_, QStringLiteral("UPDATE korvo_fin.titulo_pagar SET data_baixa = DATE '2026-01-05' WHERE sequencial_titulo_pagar = %1").arg(item));
            return QStringLiteral("Título já está liquidado!");
        case Falta::NumeroTitulo:
            test::exec(conn_, QStringLiteral("UPDATE korvo_fin.titulo_pagar SET numero_titulo = 'NF-A/1' WHERE sequencial_titulo_pagar = %1").arg(item));
            return QStringLiteral("Para a modalidade de pagamento 01 e tipo de documento 01 ou 03, este número de título não é válido!");
        case Falta::CnpjCpf: {
            test::exec(conn_, QStringLiteral("UPDATE korvo_fin.titulo_pagar SET codigo_fornecedor = %1 WHERE sequencial_titulo_pagar = %2").arg(base).arg(item));
            const QString tipo = valor(QStringLiteral("SELECT tipo_pessoa FROM korvo_mat.fornecedor WHERE codigo_fornecedor = %1").arg(base));
            return (tipo == QLatin1String("F") ? QStringLiteral("CPF ") : QStringLiteral("CNPJ "))
                + valor(QStringLiteral("SELECT cgc FROM korvo_mat.fornecedor WHERE codigo_fornecedor = %1").arg(base)) + QStringLiteral(" está inválido!");
        }
        case Falta::Campo: {
            test::exec(conn_, QStringLiteral("UPDATE korvo_fin.titulo_pagar_modalidade SET %1 = '%2' WHERE id_titulo_pagar_modalidade = %3")
                                  .arg(QString::fromLatin1(e.coluna), QString::fromLatin1(e.longo)).arg(item));
            const int n = int(qstrlen(e.longo));
            return QStringLiteral("O campo %1 do item %2 (título %3) tem %4 caracteres; o leiaute do banco aceita %5.")
                .arg(QString::fromUtf8(e.rotulo)).arg(item)
                .arg(valor(QStringLiteral("SELECT numero_titulo FROM korvo_fin.titulo_pagar WHERE sequencial_titulo_pagar = %1").arg(item)))
                .arg(n).arg(n - 1);
        }
        }
        return {};
    }

    // Every item as it was copied: its amount, its title and its modality.
    void conserta(const QString& valorItem)
    {
        const Escritor& e = GetParam();
        const qint64 base = baseDe(e);
        test::exec(conn_, QStringLiteral(R"SQL(
UPDATE korvo_fin.item_pagamento_eletronico SET valor = %4 WHERE sequencial_pagamento = %2;
UPDATE korvo_fin.titulo_pagar t SET data_baixa = r.data_baixa, numero_titulo = r.numero_titulo, codigo_fornecedor = r.codigo_fornecedor
  FROM korvo_fin.titulo_pagar r WHERE r.sequencial_titulo_pagar = %1 AND t.sequencial_titulo_pagar > %1 AND t.sequencial_titulo_pagar < %1 + 10000;
UPDATE korvo_fin.titulo_pagar_modalidade m SET %3 = r.%3
  FROM korvo_fin.titulo_pagar_modalidade r WHERE r.id_titulo_pagar_modalidade = %1 AND m.id_titulo_pagar_modalidade > %1
   AND m.id_titulo_pagar_modalidade < %1 + 10000;
)SQL").arg(base).arg(e.pagamento).arg(QString::fromLatin1(e.coluna), valorItem));
    }

    // The payment's row and its account's settings, as the run may change them.
    QString registro()
    {
        return valor(QStringLiteral("SELECT to_jsonb(p)::text || '|' || to_jsonb(a)::text FROM korvo_fin.pagamento_eletronico p"
                                    " JOIN korvo_fin.parametro_pagamento_eletronico a USING (sequencial_conta_corrente)"
                                    " WHERE p.sequencial_pagamento = %1").arg(GetParam().pagamento));
    }

    QStringList noDiretorio() const { return QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot); }

    // The run as the host starts it, on the host's own Database; true when it ended normally.
    bool executa(ScriptedDialogs& d)
    {
        const Escritor& e = GetParam();
        problemas_.clear();
        host::TF_Enviar_Pagamento_Banco janela(*host_);
        janela.abrePagamento(e.pagamento, QString::fromLatin1(e.exportacao), dir_.path() + QLatin1Char('/'));
        host::TF_Enviar_Pagamento_Banco_Senha senha;
        host::TF_Enviar_Pagamento_Banco* p = &janela;
        ScopedDialogs escopo(&d);
        try {
            e.gera(p, &senha);
        } catch (const Abort&) {
            return false;
        }
        return true;
    }

    QTemporaryDir dir_;
    PGconn* conn_ = nullptr;
    std::unique_ptr<db::Database> host_;
    ApresentacaoRelatorio anterior_;
    QStringList problemas_;
};

TEST_P(FaltasEmTamanhoTest, EveryProblemReportedNothingWrittenThenMendedWritten)
{
    const std::vector<qint64> itens = this->itens();
    ASSERT_EQ(itens.size(), size_t(kItens));
    const std::vector<Falta> faltas = this->faltas();
    const QString antes = registro();
    const QString valorItem = valor(QStringLiteral("SELECT valor FROM korvo_fin.item_pagamento_eletronico WHERE sequencial_item_pagamento = %1").arg(itens[0]));

    struct Caso {
        const char* nome;
        std::vector<size_t> posicoes;
    };
    std::vector<size_t> todas(itens.size());
    for (size_t k = 0; k < todas.size(); ++k)
        todas[k] = k;
    const Caso casos[] = {{"first", {0}}, {"middle", {itens.size() / 2}}, {"last", {itens.size() - 1}}, {"every item", todas}};
    size_t proxima = 0;   // the kinds of fault go round the cases and the items
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        QStringList esperados;
        for (const size_t k : caso.posicoes) {
            const qint64 item = itens[k];
            esperados << QString::number(item) + QLatin1Char('|') + injeta(faltas[proxima++ % faltas.size()], item);
        }
        ScriptedDialogs d;
        EXPECT_FALSE(executa(d));
        QStringList vistos = problemas_;
        std::sort(esperados.begin(), esperados.end());
        std::sort(vistos.begin(), vistos.end());
        EXPECT_EQ(vistos, esperados);
        EXPECT_EQ(d.texts(), QStringList{QStringLiteral("Envio do arquivo cancelado !")});
        EXPECT_TRUE(noDiretorio().isEmpty()) << noDiretorio().join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(registro(), antes);
        conserta(valorItem);
    }

    ScriptedDialogs d;
    ASSERT_TRUE(executa(d)) << d.texts().join(QLatin1Char('\n')).toStdString() << "\n" << problemas_.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(problemas_.isEmpty()) << problemas_.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(d.texts().size(), 1) << d.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(QString(d.texts().first()).remove(QLatin1Char(' ')).endsWith(QStringLiteral("gerado!"))) << d.texts().first().toStdString();
    const QStringList arquivos = noDiretorio();
    ASSERT_EQ(arquivos.size(), 1) << arquivos.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(valor(QStringLiteral("SELECT nome_arquivo || '|' || situacao FROM korvo_fin.pagamento_eletronico WHERE sequencial_pagamento = %1")
                        .arg(GetParam().pagamento)),
              QFileInfo(arquivos.first()).completeBaseName() + QStringLiteral("|E"));
    // Every item went out, in a record of its own at least.
    EXPECT_GE(test::conteudo(dir_.filePath(arquivos.first())).count("\r\n"), kItens + 1);
}

INSTANTIATE_TEST_SUITE_P(Escritores, FaltasEmTamanhoTest, ::testing::ValuesIn(kEscritores),
                         [](const ::testing::TestParamInfo<Escritor>& i) { return std::string(i.param.nome); });

} // namespace
} // namespace korvo::test_faltas_em_tamanho
