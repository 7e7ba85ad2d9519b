// The remittance run with faults injected: two runs at once, a lost connection, a full folder, a
// crash while writing, folder settings that are no folders and links in the folder. Each ends with
// no lost or doubled file, nothing recorded that was not written whole, and the cause said.
#include "fixture.h"

#include "support/child.h"

#include <QRegularExpression>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace korvo;
using namespace korvo::test;

namespace {

// A run of EscritorMinimo as another workstation would make it: its own windows, dialogs and
// connection; reports what it showed, or "abortada" first when it ended silently.
QString remessaNoFilho(double pagamento, const std::vector<std::optional<QString>>& respostas = {}, int copias = 1)
{
    host::TF_Enviar_Pagamento_Banco janela;
    janela.abrePagamento(pagamento, QStringLiteral("ex_gera_pagamento_eletronico_brasil"));
    host::TF_Enviar_Pagamento_Banco_Senha senha;
    ScriptedDialogs d;
    d.textAnswers = respostas;
    ScopedDialogs escopo(&d);
    EscritorMinimo w;
    w.copias = copias;
    remittance::QtdeTitulosRemessa = 0;
    host::TF_Enviar_Pagamento_Banco* p = &janela;
    QString fim;
    try {
        remittance::executaRemessa(p, &senha, w);
    } catch (const Abort&) {
        fim = QStringLiteral("abortada|");
    }
    return fim + d.texts().join(QLatin1Char('|'));
}

class Gancho {
public:
    explicit Gancho(remittance::GanchoRemessa g) : antes_(remittance::setGanchoRemessa(std::move(g))) {}
    ~Gancho() { remittance::setGanchoRemessa(antes_); }

private:
    remittance::GanchoRemessa antes_;
};

class FalhasRemessa : public RemessaTest {
protected:
    void SetUp() override
    {
        RemessaTest::SetUp();
        // A second payment of the same date: its run proposes the same name.
        exec(conn_, QStringLiteral("INSERT INTO korvo_fin.pagamento_eletronico (sequencial_pagamento, codigo_empresa, sequencial_conta_corrente, data_pagamento, numero_pagamento)"
                                   " VALUES (2, 1, 10, DATE '2030-05-13', 43);"
                                   "INSERT INTO korvo_fin.item_pagamento_transferencia (id_item_pagamento_transf, sequencial_pagamento, sequencial_conta_destino, valor, modalidade_pagamento, finalidade_doc)"
                                   " VALUES (8002, 2, 12, 500, '01', 20)"));
    }
    QString registroDe(int pagamento)
    {
        return valor(QStringLiteral("SELECT COALESCE(nome_arquivo, '-') || '|' || COALESCE(situacao, '-') FROM korvo_fin.pagamento_eletronico"
                                    " WHERE sequencial_pagamento = %1").arg(pagamento));
    }
};

TEST_F(FalhasRemessa, TwoRunsRacingForOneNameKeepBothFiles)
{
    const QString proposto = caminho(nomeProposto(0) + QStringLiteral(".REM"));
    const QString outro = caminho(QStringLiteral("OUTRO.REM"));
    // The other run starts when this one has found the name free, and ends before this one creates it.
    ProcessoFilho b([] { return remessaNoFilho(2); }, true);
    Gancho g([&](remittance::EtapaRemessa e) {
        if (e == remittance::EtapaRemessa::NomeLivre && b.espera() != 0)
            ADD_FAILURE() << "the other run did not end";
    });
    EscritorMinimo w;
    ScriptedDialogs d;
    d.textAnswers = {outro};
    EXPECT_FALSE(executa(w, d));

    EXPECT_EQ(b.relato, QStringLiteral("Arquivo ") + proposto + QStringLiteral(" gerado !"));
    EXPECT_EQ(d.texts(), (QStringList{QStringLiteral("O arquivo ") + proposto + QStringLiteral(" já existe no diretório! Por favor, digite outro nome!"),
                                      proposto, QStringLiteral("Arquivo ") + outro + QStringLiteral(" gerado !")}));
    // Each file holds its own payment's items, each payment its own file.
    EXPECT_TRUE(conteudo(proposto).contains("T8002"));
    EXPECT_FALSE(conteudo(proposto).contains("D7001"));
    EXPECT_TRUE(conteudo(outro).contains("D7001"));
    EXPECT_EQ(todos(), (QStringList{QStringLiteral("OUTRO.REM"), nomeProposto(0) + QStringLiteral(".REM")}));
    EXPECT_EQ(registroDe(1), QStringLiteral("OUTRO|E"));
    EXPECT_EQ(registroDe(2), nomeProposto(0) + QStringLiteral("|E"));
}

TEST_F(FalhasRemessa, SecondRunOfOnePaymentIsRefusedAtOnce)
{
    ProcessoFilho b([] { return remessaNoFilho(1); }, true);
    Gancho g([&](remittance::EtapaRemessa e) {
        if (e == remittance::EtapaRemessa::NomeLivre)
            b.espera();
    });
    EscritorMinimo w;
    ScriptedDialogs d;
    EXPECT_FALSE(executa(w, d));
    EXPECT_TRUE(b.relato.startsWith(QStringLiteral("abortada|O pagamento eletrônico 1 já está sendo enviado"))) << b.relato.toStdString();
    EXPECT_EQ(arquivos(), QStringList{nomeProposto(0) + QStringLiteral(".REM")});
    EXPECT_EQ(registro(), nomeProposto(0) + QStringLiteral("|E|5,7"));
}

TEST_F(FalhasRemessa, ConnectionLostWhileRecordingLeavesNoFileAndSaysWhy)
{
    const int pid = PQbackendPID(db::Database::dataBase().handle());
    Gancho g([&](remittance::EtapaRemessa e) {
        if (e == remittance::EtapaRemessa::AntesDoCommit)
            exec(conn_, QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid));
    });
    EscritorMinimo w;
    ScriptedDialogs d;
    EXPECT_TRUE(executa(w, d));
    bindSharedDatabase();

    ASSERT_EQ(d.shown.size(), 1u);
    EXPECT_EQ(d.shown[0].caption, QStringLiteral("Erro"));
    const QString& m = d.shown[0].text;
    EXPECT_TRUE(m.startsWith(QStringLiteral("O envio do arquivo ") + caminho(nomeProposto(0) + QStringLiteral(".REM"))
                             + QStringLiteral(" não pôde ser registrado no banco de dados:\n"))) << m.toStdString();
    // The server's own words, and what became of the file.
    EXPECT_TRUE(m.contains(QRegularExpression(QStringLiteral("terminat|closed|connection"), QRegularExpression::CaseInsensitiveOption)))
        << m.toStdString();
    EXPECT_TRUE(m.endsWith(QStringLiteral("O arquivo foi removido; nada foi enviado."))) << m.toStdString();
    EXPECT_TRUE(todos().isEmpty()) << todos().join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(registro(), QStringLiteral("-|-|4,7"));
}

TEST_F(FalhasRemessa, ConnectionLostWhileWritingIsToldAsTheDatabasesFault)
{
    const int pid = PQbackendPID(db::Database::dataBase().handle());
    EscritorMinimo w;
    w.aoGravar = [&] {
        if (remittance::ArquivoRemessa.registros() == 3)
            exec(conn_, QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid));
        db::Query q;
        q.setSQL(QStringLiteral("SELECT 1"));
        q.Open();
    };
    ScriptedDialogs d;
    EXPECT_TRUE(executa(w, d));
    bindSharedDatabase();
    ASSERT_EQ(d.shown.size(), 1u);
    const QString& m = d.shown[0].text;
    EXPECT_TRUE(m.startsWith(QStringLiteral("Erro do banco de dados ao gerar o arquivo ") + caminho(nomeProposto(0) + QStringLiteral(".REM"))
                             + QStringLiteral(":\n"))) << m.toStdString();
    EXPECT_TRUE(m.contains(QRegularExpression(QStringLiteral("terminat|closed|connection"), QRegularExpression::CaseInsensitiveOption)))
        << m.toStdString();
    EXPECT_TRUE(todos().isEmpty()) << todos().join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(registro(), QStringLiteral("-|-|4,7"));
}

// A full disk, met by a small file's fourth record or, the records going out in blocks, by a large
// file's later block while its details are still being written: told with its cause, nothing kept.
TEST_F(FalhasRemessa, FullFolderIsReportedWithItsCauseAndNothingIsKept)
{
    struct Caso {
        const char* nome;
        rlim_t limite;
        int copias;
    };
    for (const Caso& k : {Caso{"three records through", 3 * 242 + 100, 1}, Caso{"past the first block", 100000, 1000}}) {
        SCOPED_TRACE(k.nome);
        ProcessoFilho filho([k] {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limite{k.limite, k.limite};
            setrlimit(RLIMIT_FSIZE, &limite);
            return remessaNoFilho(1, {}, k.copias);
        });
        ASSERT_EQ(filho.espera(), 0);
        const QString arq = caminho(nomeProposto(0) + QStringLiteral(".REM"));
        EXPECT_EQ(filho.relato, QStringLiteral("abortada|Erro ao gravar o arquivo ") + arq + QStringLiteral(":\nErro de gravação no arquivo ") + arq
                                    + QStringLiteral(": ") + QStringLiteral("o arquivo passou do tamanho máximo permitido") + QStringLiteral("\nO arquivo não foi gerado."));
        EXPECT_TRUE(todos().isEmpty()) << todos().join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(registro(), QStringLiteral("-|-|4,7"));
    }
}

// A run killed while writing leaves only its temporary file; the next run in that folder, of the
// same account or of another account whose files go to the same folder, is not blocked by it, is
// not taken for it, and clears it away.
TEST_F(FalhasRemessa, CrashWhileWritingLeavesOnlyATemporaryThatTheNextRunCleans)
{
    // A payment of the other account of the folder, of the same date.
    exec(conn_, QStringLiteral("INSERT INTO korvo_fin.pagamento_eletronico (sequencial_pagamento, codigo_empresa, sequencial_conta_corrente, data_pagamento, numero_pagamento)"
                               " VALUES (3, 1, 11, DATE '2030-05-13', 44);"
                               "INSERT INTO korvo_fin.item_pagamento_transferencia (id_item_pagamento_transf, sequencial_pagamento, sequencial_conta_destino, valor, modalidade_pagamento, finalidade_doc)"
                               " VALUES (8003, 3, 12, 70, '01', 20)"));
    struct Caso {
        const char* nome;
        int proximo;        // the payment of the next run
        int numero;         // the number its file's name takes
        const char* conta;  // the file counts of the two accounts afterwards
    };
    for (const Caso& k : {Caso{"the same account", 1, 0, "5,7"}, Caso{"another account of the folder", 3, 1, "5,8"}}) {
        SCOPED_TRACE(k.nome);
        for (const QString& f : todos())
            QFile::remove(caminho(f));
        ProcessoFilho filho([] {
            Gancho g([](remittance::EtapaRemessa e) {
                if (e == remittance::EtapaRemessa::RegistroGravado && remittance::ArquivoRemessa.registros() == 3)
                    ::raise(SIGKILL);
            });
            return remessaNoFilho(2);
        });
        EXPECT_EQ(filho.espera(), 128 + SIGKILL);
        const QStringList sobras = todos();
        ASSERT_EQ(sobras.size(), 1);
        EXPECT_TRUE(sobras[0].startsWith(QStringLiteral(".korvo-remessa-")) && sobras[0].endsWith(QStringLiteral(".tmp"))) << sobras[0].toStdString();
        EXPECT_EQ(conteudo(caminho(sobras[0])).size(), 3 * 242);
        EXPECT_EQ(registroDe(2), QStringLiteral("-|-"));

        janela_->abrePagamento(k.proximo, QStringLiteral("ex_gera_pagamento_eletronico_brasil"));
        EscritorMinimo w;
        ScriptedDialogs d;
        EXPECT_FALSE(executa(w, d));
        const QString nome = nomeProposto(k.numero) + QStringLiteral(".REM");
        EXPECT_EQ(d.texts(), QStringList{QStringLiteral("Arquivo ") + caminho(nome) + QStringLiteral(" gerado !")});
        EXPECT_EQ(todos(), QStringList{nome});
        EXPECT_EQ(registroDe(k.proximo), nomeProposto(k.numero) + QStringLiteral("|E"));
        EXPECT_TRUE(registro().endsWith(QString::fromLatin1(k.conta))) << registro().toStdString();
    }
}

// Killed at the very commit, a run leaves its whole file under its name and nothing recorded. The
// next run proposes that name again and tells the clerk what the file is (no payment records it),
// not merely that the name is taken.
TEST_F(FalhasRemessa, AFileLeftByARunKilledAtItsCommitIsRecognised)
{
    ProcessoFilho filho([] {
        Gancho g([](remittance::EtapaRemessa e) {
            if (e == remittance::EtapaRemessa::AntesDoCommit)
                ::raise(SIGKILL);
        });
        return remessaNoFilho(1);
    });
    EXPECT_EQ(filho.espera(), 128 + SIGKILL);
    const QString proposto = caminho(nomeProposto(0) + QStringLiteral(".REM"));
    EXPECT_EQ(todos(), QStringList{nomeProposto(0) + QStringLiteral(".REM")});
    EXPECT_EQ(conteudo(proposto).size(), 7 * 242);
    EXPECT_EQ(registro(), QStringLiteral("-|-|4,7"));

    const QString outro = caminho(QStringLiteral("OUTRO.REM"));
    EscritorMinimo w;
    ScriptedDialogs d;
    d.textAnswers = {outro};
    EXPECT_FALSE(executa(w, d));
    EXPECT_EQ(d.texts(), (QStringList{QStringLiteral("O arquivo ") + proposto
                                          + QStringLiteral(" já existe no diretório, mas nenhum pagamento eletrônico registra esse nome: é"
                                                           " provavelmente o arquivo de um envio interrompido antes de ser registrado, que"
                                                           " não deve ser mandado ao banco. Remova-o ou digite outro nome!"),
                                      proposto, QStringLiteral("Arquivo ") + outro + QStringLiteral(" gerado !")}));
    EXPECT_EQ(registro(), QStringLiteral("OUTRO|E|5,7"));

}

TEST_F(FalhasRemessa, CleanUpLeavesTheFileOfALiveRunAlone)
{
    remittance::TArquivoRemessa vivo;
    vivo.assign(caminho(QStringLiteral("PGVIVO.REM")));
    vivo.rewrite();
    vivo.grava(QStringLiteral("registro"));
    const QString morto = caminho(QStringLiteral(".korvo-remessa-0000000000000000.tmp"));
    {
        QFile f(morto);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("sobra");
    }
    remittance::limpaSobrasRemessa(dir());
    EXPECT_TRUE(QFileInfo::exists(vivo.gravado()));
    EXPECT_FALSE(QFileInfo::exists(morto));
    EXPECT_TRUE(vivo.remove());
    EXPECT_TRUE(todos().isEmpty());
}

TEST_F(FalhasRemessa, FolderSettingsThatAreNoFoldersAreRefusedBeforeWriting)
{
    {
        QFile f(caminho(QStringLiteral("arquivo")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    struct Caso {
        QString pasta;
        QString motivo;
    };
    const std::vector<Caso> casos = {
        {QStringLiteral("C:\\KORVO\\REMESSA\\"), QStringLiteral("não é um caminho completo desta estação (deve começar por \"/\")")},
        {QStringLiteral("remessas/"), QStringLiteral("não é um caminho completo desta estação (deve começar por \"/\")")},
        {dir() + QStringLiteral("/nao/existe/"), QStringLiteral("arquivo ou pasta inexistente")},
        {dir() + QStringLiteral("/arquivo"), QStringLiteral("não é uma pasta")},
    };
    const QStringList antes = QDir::current().entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.pasta.toStdString());
        QString sql = c.pasta;
        sql.replace(QLatin1Char('\''), QStringLiteral("''"));
        exec(conn_, QStringLiteral("UPDATE korvo_fin.parametro_pagamento_eletronico SET diretorio_arquivo_remessa = '") + sql + QStringLiteral("'"));
        janela_->abrePagamento(1, QStringLiteral("ex_gera_pagamento_eletronico_brasil"));
        EscritorMinimo w;
        ScriptedDialogs d;
        EXPECT_TRUE(executa(w, d));
        EXPECT_EQ(d.texts(), QStringList{QStringLiteral("O diretório do arquivo de remessa \"") + c.pasta
                                         + QStringLiteral("\" (diretorio_arquivo_remessa da conta) não pode ser usado: ") + c.motivo + QLatin1Char('.')});
        EXPECT_EQ(registro(), QStringLiteral("-|-|4,7"));
    }
    // Nothing was written anywhere, the current folder of the program included.
    EXPECT_EQ(todos(), QStringList{QStringLiteral("arquivo")});
    EXPECT_EQ(QDir::current().entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), antes);
}

TEST_F(FalhasRemessa, LinksInTheFolderAreNeverFollowed)
{
    // A dangling link with the proposed name, and one with the chosen name to a file elsewhere.
    QTemporaryDir fora;
    const QString alvo = fora.filePath(QStringLiteral("alvo.REM"));
    const QString proposto = caminho(nomeProposto(0) + QStringLiteral(".REM"));
    ASSERT_EQ(::symlink(QFile::encodeName(alvo).constData(), QFile::encodeName(proposto).constData()), 0);
    const QString existente = fora.filePath(QStringLiteral("existente.txt"));
    {
        QFile f(existente);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("de outro sistema");
    }
    const QString escolhido = caminho(QStringLiteral("ESCOLHIDO.REM"));
    ASSERT_EQ(::symlink(QFile::encodeName(existente).constData(), QFile::encodeName(escolhido).constData()), 0);
    const QString livre = caminho(QStringLiteral("LIVRE.REM"));

    EscritorMinimo w;
    ScriptedDialogs d;
    d.textAnswers = {escolhido, livre};
    EXPECT_FALSE(executa(w, d));
    const QString aviso = QStringLiteral(" já existe no diretório! Por favor, digite outro nome!");
    EXPECT_EQ(d.texts(), (QStringList{QStringLiteral("O arquivo ") + proposto + aviso, proposto, QStringLiteral("O arquivo ") + escolhido + aviso,
                                      escolhido, QStringLiteral("Arquivo ") + livre + QStringLiteral(" gerado !")}));
    EXPECT_FALSE(QFileInfo::exists(alvo));
    EXPECT_EQ(conteudo(existente), QByteArray("de outro sistema"));
    EXPECT_EQ(conteudo(livre).size(), 7 * 242);
    EXPECT_EQ(registro(), QStringLiteral("LIVRE|E|5,7"));
}

} // namespace
