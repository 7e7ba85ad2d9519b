// The stop paths of the remittance run and its clean path, through a small CNAB 240 writer.
#include "fixture.h"

#include "platform/text/cp1252.h"

using namespace korvo;
using namespace korvo::test;

namespace {

// The clean path fixes the numbers the other tests compare against: seven records in the file, a
// send count that goes from 4 to 5, and one closing message. A change to the record layout or to
// the counting shows here first.
TEST_F(RemessaTest, CleanRunWritesChecksAndRecordsOnce)
{
    EscritorMinimo w;
    ScriptedDialogs d;
    // In these tests executa gives true when the run is cut short and false when it comes to its
    // own end. False alone does not prove that a file was sent: the failed check and the empty
    // payment below give it too, so the folder and the record are looked at as well.
    EXPECT_FALSE(executa(w, d));

    const QString nome = nomeProposto(0);
    const QString arq = caminho(nome + QStringLiteral(".REM"));
    EXPECT_EQ(d.texts(), QStringList{QStringLiteral("Arquivo ") + arq + QStringLiteral(" gerado !")});
    EXPECT_EQ(arquivos(), QStringList{nome + QStringLiteral(".REM")});
    // Every item, titles and the transfer, was validated and written; records end in CR LF.
    EXPECT_EQ(w.vistos, (std::vector<QString>{QStringLiteral("D7001"), QStringLiteral("D7002"), QStringLiteral("T8001")}));
    const QByteArray bytes = conteudo(arq);
    // A record is 240 characters plus CR LF, 242 bytes, so seven make 1694. Three of them are the
    // items listed above; the other four open and close the file and its batch.
    EXPECT_EQ(bytes.size(), 7 * 242);
    EXPECT_EQ(bytes.count("\r\n"), 7);
    // Offset 3 * 242 = 726 is the start of the fourth record. It holds D7002, the second item, so
    // the details begin at the third record and keep the order in which the items were validated.
    EXPECT_EQ(bytes.mid(3 * 242, 14), QByteArray("00100013D7002 "));
    EXPECT_EQ(bytes.mid(4 * 242 - 2, 2), QByteArray("\r\n"));
    // The count grows on the payment's own account only (10), not on account 11.
    EXPECT_EQ(registro(), nome + QStringLiteral("|E|5,7"));

    // Sent again on the clerk's yes, it takes the date's next number.
    janela_->abrePagamento(1, QStringLiteral("ex_gera_pagamento_eletronico_brasil"));
    // The first run left the payment marked E, so this one meets the question whether to send
    // again. Without the scripted yes it would stop there, as the next test shows.
    ScriptedDialogs d2;
    d2.buttonAnswers = {mrYes};
    EXPECT_FALSE(executa(w, d2));
    // The record reads as file name without extension, situation, then the file counts of accounts
    // 10 and 11. Account 10 goes 4, 5, 6 over the two sends, and the name's number moves from 0 to
    // 1 with it.
    EXPECT_EQ(registro(), nomeProposto(1) + QStringLiteral("|E|6,7"));
}

// A window opened before another clerk sent the payment still offers it: the run reads the
// payment's situation itself, asks, and on No (the default) leaves files, records and log alone.
TEST_F(RemessaTest, APaymentAlreadySentIsSentAgainOnlyOnTheClerksYes)
{
    {
        // Another clerk's window sends it while this one, opened before, stays open.
        host::TF_Enviar_Pagamento_Banco outra;
        outra.abrePagamento(1, QStringLiteral("ex_gera_pagamento_eletronico_brasil"));
        host::TF_Enviar_Pagamento_Banco* p = &outra;
        host::TF_Enviar_Pagamento_Banco_Senha senha;
        ScriptedDialogs d;
        ScopedDialogs escopo(&d);
        EscritorMinimo w;
        // This run goes straight to executaRemessa with the other window, leaving janela_ as it
        // was opened before the send. No Abort is caught here, so a run that stopped would fail
        // the test at this point.
        remittance::executaRemessa(p, &senha, w);
    }
    const QString enviado = nomeProposto(0);
    ASSERT_EQ(registro(), enviado + QStringLiteral("|E|5,7"));

    const QString pergunta = QStringLiteral("O pagamento eletrônico 1 já foi enviado ao banco no arquivo ") + enviado
        + QStringLiteral(".\nEnviá-lo de novo faz o banco pagar cada item outra vez.\n"
                         "Deseja gerar um novo arquivo de remessa deste pagamento?");
    // An empty list leaves the question unanswered and must end like an explicit No. Neither round
    // may change anything, which is why the second can expect the same state as the first.
    for (const std::vector<int>& respostas : {std::vector<int>{}, std::vector<int>{mrNo}}) {
        ScriptedDialogs d;
        d.buttonAnswers = respostas;
        EscritorMinimo w;
        EXPECT_TRUE(executa(w, d));
        ASSERT_EQ(d.shown.size(), 1u);
        EXPECT_EQ(d.shown[0].text, pergunta);
        // No comes first among the buttons and is the default, so a hasty confirmation does not
        // pay the items twice.
        EXPECT_EQ(d.shown[0].buttons, (std::vector<int>{mrNo, mrYes}));
        // No item was seen by the writer: the question is settled before validation starts, so a
        // refused run cannot leave rows in the log either.
        EXPECT_TRUE(w.vistos.empty());
        EXPECT_EQ(arquivos(), QStringList{enviado + QStringLiteral(".REM")});
        EXPECT_EQ(registro(), enviado + QStringLiteral("|E|5,7"));
        EXPECT_EQ(valor(QStringLiteral("SELECT count(*) FROM korvo_fin.log_remessa_pagfor")), QStringLiteral("0"));
    }

    // A payment marked sent without a file name is asked about all the same.
    exec(conn_, QStringLiteral("UPDATE korvo_fin.pagamento_eletronico SET nome_arquivo = NULL WHERE sequencial_pagamento = 1"));
    // The situation alone, still E, triggers the question. With the name gone the text drops the
    // part about the file instead of showing an empty name, and the unanswered dialog again stops
    // the run.
    ScriptedDialogs semNome;
    EscritorMinimo w;
    EXPECT_TRUE(executa(w, semNome));
    ASSERT_EQ(semNome.shown.size(), 1u);
    EXPECT_TRUE(semNome.shown[0].text.startsWith(QStringLiteral("O pagamento eletrônico 1 já consta como enviado ao banco.\n")))
        << semNome.shown[0].text.toStdString();
}

TEST_F(RemessaTest, LoggedProblemCancelsWithTheReportOfThisRunOnly)
{
    // A settled title and an item without service type; a stale row of another run is not shown.
    exec(conn_, QStringLiteral("UPDATE korvo_fin.titulo_pagar SET data_baixa = DATE '2030-01-01' WHERE sequencial_titulo_pagar = 1000;"
                               "UPDATE korvo_fin.titulo_pagar_modalidade SET finalidade_doc = NULL WHERE id_titulo_pagar_modalidade = 6000;"
                               "INSERT INTO korvo_fin.log_remessa_pagfor (chave_execucao, sequencial_titulo_pagar, codigo_fornecedor, observacao)"
                               " VALUES ('outra', 1, 1, 'antiga')"));
    EscritorMinimo w;
    ScriptedDialogs d;
    EXPECT_TRUE(executa(w, d));

    EXPECT_EQ(d.texts(), QStringList{QStringLiteral("Envio do arquivo cancelado !")});
    ASSERT_EQ(relatorios_.size(), 1u);
    // Each row is title number, document, supplier code, supplier name and problem. Both problems
    // come in one report, so validation goes on after the first one it finds. The row of key
    // 'outra' is absent.
    const std::vector<QStringList> esperado{
        {QStringLiteral("1000"), QStringLiteral("NF-1/1"), QStringLiteral("100"), QStringLiteral("Fornecedor Alfa SA"), QStringLiteral("Título já está liquidado!")},
        {QStringLiteral("2000"), QStringLiteral("RC 77"), QStringLiteral("200"), QStringLiteral("José da Silva"), QStringLiteral("Item sem tipo de serviço!")},
    };
    EXPECT_EQ(relatorios_[0], esperado);
    EXPECT_EQ(remittance::ErroArquivoRemessa, 1);
    EXPECT_TRUE(arquivos().isEmpty());
    EXPECT_EQ(registro(), QStringLiteral("-|-|4,7"));
    // The run's rows stay, under its own key, beside the stale one.
    EXPECT_EQ(valor(QStringLiteral("SELECT count(*) FROM korvo_fin.log_remessa_pagfor")), QStringLiteral("3"));
}

// The stale row copies a real problem of a title in this very payment, differing just in its
// execution key. A run that looked up the log by title would cancel; one that reads its own key
// finds nothing and sends.
TEST_F(RemessaTest, StaleRowsOfOtherRunsNeitherBlockNorUnblock)
{
    exec(conn_, QStringLiteral("INSERT INTO korvo_fin.log_remessa_pagfor (chave_execucao, sequencial_titulo_pagar, codigo_fornecedor, observacao)"
                               " VALUES ('outra estação', 1000, 100, 'Título já está liquidado!')"));
    EscritorMinimo w;
    ScriptedDialogs d;
    EXPECT_FALSE(executa(w, d));
    EXPECT_TRUE(relatorios_.empty());
    EXPECT_EQ(registro(), nomeProposto(0) + QStringLiteral("|E|5,7"));
}

TEST_F(RemessaTest, TaxNumberCheckFollowsTheSwitchAndNullIsOff)
{
    exec(conn_, QStringLiteral("UPDATE korvo_mat.fornecedor SET cgc = '11.222.333/0001-00' WHERE codigo_fornecedor = 100;"
                               "UPDATE korvo_mat.fornecedor SET cgc = '111.111.111-11' WHERE codigo_fornecedor = 200;"));
    EscritorMinimo w;
    // The writer's policy asks for the check, but the database switch must be on too. The first
    // run below has the policy alone and lets both bad numbers through.
    w.pol.ValidaCnpjCpf = true;
    {
        ScriptedDialogs d;   // switch null: not checked
        EXPECT_FALSE(executa(w, d));
    }
    // The first run marked the payment as sent. Clearing the situation keeps the second run from
    // stopping at the send-again question before it gets to the tax numbers.
    exec(conn_, QStringLiteral("UPDATE korvo.config_korvo SET validar_cnpj_cpf = 1; UPDATE korvo_fin.pagamento_eletronico SET situacao = NULL"));
    janela_->abrePagamento(1, QStringLiteral("ex_gera_pagamento_eletronico_brasil"));
    ScriptedDialogs d;
    EXPECT_TRUE(executa(w, d));
    // A single report after two runs confirms that the first one, with the switch null, logged
    // nothing.
    ASSERT_EQ(relatorios_.size(), 1u);
    ASSERT_EQ(relatorios_[0].size(), 2u);
    // The check digits for 11.222.333/0001 are 81, so 00 fails the arithmetic.
    EXPECT_EQ(relatorios_[0][0][4], QStringLiteral("CNPJ 11.222.333/0001-00 está inválido!"));
    // Eleven equal digits do satisfy the CPF check-digit arithmetic, so this number is refused by
    // a separate rule against repeated digits. A check reduced to the arithmetic would let it
    // pass.
    EXPECT_EQ(relatorios_[0][1][4], QStringLiteral("CPF 111.111.111-11 está inválido!"));
}

TEST_F(RemessaTest, MissingDirectoryStopsBeforeAnyFile)
{
    // Three spaces, not an empty value: a setting made of blanks has to count as missing, or it
    // would be taken for a folder name.
    exec(conn_, QStringLiteral("UPDATE korvo_fin.parametro_pagamento_eletronico SET diretorio_arquivo_remessa = '   '"));
    // Opening the payment again after the UPDATE keeps the run from relying on what the window
    // read under the former setting.
    janela_->abrePagamento(1, QStringLiteral("ex_gera_pagamento_eletronico_brasil"));
    EscritorMinimo w;
    ScriptedDialogs d;
    EXPECT_TRUE(executa(w, d));
    EXPECT_EQ(d.texts(), QStringList{QStringLiteral("É necessário parametrizar o diretório do arquivo de remessa!")});
    EXPECT_EQ(registro(), QStringLiteral("-|-|4,7"));
}

TEST_F(RemessaTest, ExistingNameAsksUntilFreeAndCancelStops)
{
    const QString proposto = caminho(nomeProposto(0) + QStringLiteral(".REM"));
    const QString outro = caminho(QStringLiteral("OUTRO.REM"));
    for (const QString& p : {proposto, outro}) {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("antigo");
    }
    const QString aviso = QStringLiteral(" já existe no diretório! Por favor, digite outro nome!");
    {
        // Cancel: nothing written, nothing recorded, the existing file untouched.
        EscritorMinimo w;
        ScriptedDialogs d;
        // The empty optional is the clerk's Cancel, which ends the run rather than asking again.
        d.textAnswers = {std::nullopt};
        EXPECT_TRUE(executa(w, d));
        EXPECT_EQ(d.texts(), (QStringList{QStringLiteral("O arquivo ") + proposto + aviso, proposto}));
        EXPECT_EQ(conteudo(proposto), QByteArray("antigo"));
        EXPECT_EQ(registro(), QStringLiteral("-|-|4,7"));
    }
    // An existing choice is refused again; the free one is written and recorded by its name.
    EscritorMinimo w;
    ScriptedDialogs d;
    const QString livre = caminho(QStringLiteral("escolhido.rem"));
    d.textAnswers = {outro, livre};
    EXPECT_FALSE(executa(w, d));
    // Each refusal adds two texts, the warning and then the refused name put up for editing. Two
    // refusals and the success message make five.
    EXPECT_EQ(d.texts(), (QStringList{QStringLiteral("O arquivo ") + proposto + aviso, proposto, QStringLiteral("O arquivo ") + outro + aviso,
                                      outro, QStringLiteral("Arquivo ") + livre + QStringLiteral(" gerado !")}));
    EXPECT_EQ(conteudo(outro), QByteArray("antigo"));
    EXPECT_EQ(conteudo(livre).size(), 7 * 242);
    // The typed name is recorded in its own case and without its extension, here .rem in lower
    // case, and the send counts as usual although the proposed name was not used.
    EXPECT_EQ(registro(), QStringLiteral("escolhido|E|5,7"));
}

TEST_F(RemessaTest, WriteFailureIsReportedLeavesNoFileAndRecordsNothing)
{
    EscritorMinimo w;
    // The failure comes after three of the seven records, when part of the file has been written,
    // so the run has something to clear away.
    w.falhaAposRegistros = 3;
    ScriptedDialogs d;
    EXPECT_TRUE(executa(w, d));
    const QString arq = caminho(nomeProposto(0) + QStringLiteral(".REM"));
    // One dialog carries both the file's path and the cause raised by the writer; the clerk gets
    // no second message.
    ASSERT_EQ(d.shown.size(), 1u);
    EXPECT_EQ(d.shown[0].caption, QStringLiteral("Erro"));
    EXPECT_TRUE(d.shown[0].text.startsWith(QStringLiteral("Erro ao gravar o arquivo ") + arq));
    EXPECT_TRUE(d.shown[0].text.contains(QStringLiteral("falha simulada")));
    EXPECT_TRUE(arquivos().isEmpty());
    EXPECT_EQ(registro(), QStringLiteral("-|-|4,7"));
}

// Here the writing succeeds and the check of the finished file fails. Unlike a write failure, the
// run ends without an abort, and ErroArquivoRemessa is what tells the caller that it went wrong.
TEST_F(RemessaTest, FailedCheckNamesNoFileAndRecordsNothing)
{
    EscritorMinimo w;
    w.detalheCurto = true;
    ScriptedDialogs d;
    EXPECT_FALSE(executa(w, d));
    EXPECT_EQ(d.texts(), QStringList{QStringLiteral("Arquivo com erro na linha 3 (Tamanho inválido).\nTente gerá-lo novamente!")});
    EXPECT_EQ(remittance::ErroArquivoRemessa, 1);
    // Nothing the bank could be sent while the system says nothing was: not the name, not the temporary.
    EXPECT_TRUE(todos().isEmpty()) << todos().join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(registro(), QStringLiteral("-|-|4,7"));
}

TEST_F(RemessaTest, DirectoryWithoutSeparatorIsJoinedAndItsCaseKept)
{
    // The folder has to exist beforehand, since a run refuses a missing one instead of creating
    // it.
    QDir(dir()).mkpath(QStringLiteral("Remessas/Banco"));
    const QString sub = dir() + QStringLiteral("/Remessas/Banco");
    exec(conn_, QStringLiteral("UPDATE korvo_fin.parametro_pagamento_eletronico SET diretorio_arquivo_remessa = '") + sub + QStringLiteral("'"));
    janela_->abrePagamento(1, QStringLiteral("ex_gera_pagamento_eletronico_brasil"));
    EscritorMinimo w;
    // Extension and closing words come from the policy. This suffix has no space before the
    // exclamation mark, unlike the " gerado !" of the other tests, so the exact text matters.
    w.pol.Extensao = QStringLiteral(".TXT");
    w.pol.SufixoSucesso = QStringLiteral(" gerado!");
    ScriptedDialogs d;
    EXPECT_FALSE(executa(w, d));
    // The setting has no final slash, so one must be put in; plain concatenation would give a file
    // beside the folder whose name starts with "Banco". The mixed case must survive, because on a
    // case-sensitive file system a changed path is another folder.
    const QString arq = sub + QLatin1Char('/') + nomeProposto(0) + QStringLiteral(".TXT");
    EXPECT_EQ(d.texts(), QStringList{QStringLiteral("Arquivo ") + arq + QStringLiteral(" gerado!")});
    EXPECT_TRUE(QFileInfo::exists(arq));
}

TEST_F(RemessaTest, EmptyPaymentWritesNothingWhenThePolicySaysSo)
{
    // Titles and transfers sit in separate tables, and the payment is empty only when both are.
    exec(conn_, QStringLiteral("DELETE FROM korvo_fin.item_pagamento_eletronico; DELETE FROM korvo_fin.item_pagamento_transferencia"));
    EscritorMinimo w;
    w.pol.VazioSemArquivo = true;
    ScriptedDialogs d;
    // An empty payment is a normal end, not an abort, and it is silent. The situation stays unset
    // and the count stays at 4, so the payment can still be sent once it has items.
    EXPECT_FALSE(executa(w, d));
    EXPECT_TRUE(d.shown.empty());
    EXPECT_TRUE(arquivos().isEmpty());
    EXPECT_EQ(registro(), QStringLiteral("-|-|4,7"));
}

} // namespace
