// The remittance exports on the command line: the host positions its payment window on a payment,
// gives the export a fresh password window, and reports what was written. "demo" sends every
// unsent payment, each through the writer of its bank and layout.
#include "exports/exports.h"
#include "platform/db/errors.h"
#include "platform/db/query.h"
#include "korvo-host/commands.h"
#include "platform/host/objects/janelas_host.h"
#include "platform/host/objects/payment_window.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

namespace korvo::host {

namespace {

using Remessa = void (*)(TF_Enviar_Pagamento_Banco*&, TF_Enviar_Pagamento_Banco_Senha*);

// Each name here is both a command that Registro registers and a possible result of
// exportacaoPara. enviaUm compares the two as strings, so the spellings in both places must stay
// identical.
const char* const kExportacoes[] = {
    "ex_gera_pagamento_eletronico_bradesco",  "ex_gera_pagamento_eletronico_safra",
    "ex_gera_pagamento_eletronico_brasil",    "ex_gera_pagamento_eletronico_citibank",
    "ex_gera_pagamento_eletronico_hsbc",      "ex_gera_pagamento_eletronico_itau",
    "ex_gera_pagamento_eletronico_real",      "ex_gera_pagamento_eletronico_unibanco",
    "ex_gera_pagamento_eletronico_santander", "ex_gera_pagamento_eletronico_bradescocnab240",
    "ex_gera_pagamento_eletronico_cnab240",
};

// How the host chooses the writer: by the bank and its layout; banks without a layout of their
// own take the generic CNAB 240 writer.
QString exportacaoPara(int banco, const QString& leiaute)
{
    switch (banco) {
    // Only bank 237 looks at the layout. Spaces around it are dropped and the case must match: "
    // CNAB 500 " goes to the bradesco writer, while "cnab 500" or an empty layout goes to
    // bradescocnab240.
    case 237:
        return leiaute.trimmed() == QLatin1String("CNAB 500") ? QStringLiteral("ex_gera_pagamento_eletronico_bradesco")
                                                               : QStringLiteral("ex_gera_pagamento_eletronico_bradescocnab240");
    case 422: return QStringLiteral("ex_gera_pagamento_eletronico_safra");
    case 1: return QStringLiteral("ex_gera_pagamento_eletronico_brasil");
    case 745: return QStringLiteral("ex_gera_pagamento_eletronico_citibank");
    case 399: return QStringLiteral("ex_gera_pagamento_eletronico_hsbc");
    case 341: return QStringLiteral("ex_gera_pagamento_eletronico_itau");
    case 356: return QStringLiteral("ex_gera_pagamento_eletronico_real");
    case 409: return QStringLiteral("ex_gera_pagamento_eletronico_unibanco");
    case 33: return QStringLiteral("ex_gera_pagamento_eletronico_santander");
    default: return QStringLiteral("ex_gera_pagamento_eletronico_cnab240");
    }
}

// The status is 0 when a file was recorded, 1 when the export threw an error, 3 when it aborted
// and 4 when it returned without recording a file. At most one of the two paths is filled: arquivo
// needs status 0 and relatorio needs status 3.
struct Resultado {
    int status = 0;
    QString arquivo;     // the file recorded for the payment, when the run recorded one
    QString relatorio;   // the problem report the run left beside its files, when it refused the payment
};

// Runs one export on one payment. The exports return nothing, so the outcome is pieced together
// from the exception that came out, the payment's row afterwards and the files in the output
// folder. A missing entry point or an unknown payment is thrown as Error, while a failure inside
// the export becomes a status, which lets demo go on to the next payment.
Resultado envia(HostContext& ctx, double pagamento, const QString& exportacao)
{
    Resultado r;
    // The lookup comes before the window is created, so a missing export throws with nothing to
    // free.
    auto fn = reinterpret_cast<Remessa>(ctx.symbol(exportacao.toLatin1().constData()));
    // The window lives on the heap because the export takes the pointer by reference and may
    // change it. The delete after the call acts on whatever pointer the export left there.
    auto* janela = new TF_Enviar_Pagamento_Banco();
    QString diretorio = ctx.outDir;
    // A given folder becomes absolute and ends in a slash: "saida" under /tmp turns into
    // "/tmp/saida/". An empty one stays empty, so abrePagamento can tell that no folder was given.
    if (!diretorio.isEmpty())
        diretorio = QDir(diretorio).absolutePath() + QLatin1Char('/');
    janela->abrePagamento(pagamento, exportacao, diretorio);
    if (janela->Q_Pagamento.IsEmpty()) {
        delete janela;
        throw Error(QStringLiteral("pagamento %1 não encontrado").arg(pagamento));
    }
    // The folder is read from the window's parameter row and copied now, because the window is
    // gone by the time the written files are looked up.
    const QString dirUsado = janela->Q_Parametro.IsEmpty()
        ? QString() : janela->Q_Parametro.FieldByName(QStringLiteral("diretorio_arquivo_remessa")).AsString();
    TF_Enviar_Pagamento_Banco_Senha senha;   // fresh for every run
    try {
        fn(janela, &senha);
    } catch (const Abort&) {
        r.status = 3;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "korvo-host: %s: %s\n", qPrintable(exportacao), e.what());
        r.status = 1;
    } catch (...) {
        std::fprintf(stderr, "korvo-host: %s: erro\n", qPrintable(exportacao));
        r.status = 1;
    }
    delete janela;

    // This query runs after the export has ended, so it sees the state the run left in the
    // payment's row. A normal return counts as a success only when situacao is "E".
    db::Query q;
    q.setSQL(QStringLiteral("SELECT nome_arquivo, situacao FROM korvo_fin.pagamento_eletronico WHERE sequencial_pagamento = :p"));
    q.ParamByName(QStringLiteral("p")).setAsFloat(pagamento);
    q.Open();
    if (r.status == 0 && q.FieldByName(QStringLiteral("situacao")).AsString() == QLatin1String("E")) {
        const QString nome = q.FieldByName(QStringLiteral("nome_arquivo")).AsString();
        // The file is searched for as the recorded name plus an extension, so "PG01" finds
        // "PG01.REM". With several matches the first one listed is taken; with none the bare name
        // in that folder is reported.
        const QFileInfoList achados = QDir(dirUsado).entryInfoList({nome + QStringLiteral(".*")}, QDir::Files);
        r.arquivo = achados.isEmpty() ? QDir(dirUsado).filePath(nome) : achados.first().absoluteFilePath();
    } else if (r.status == 0) {
        r.status = 4;   // the run ended without recording a file (its check failed)
    }
    const QString relatorio = QDir(dirUsado).filePath(QStringLiteral("Inconsistencias_Pagamento_%1.pdf").arg(pagamento));
    // An empty path would make QDir mean the current directory, so the folder must be known before
    // a report found there is credited to this run.
    if (r.status == 3 && !dirUsado.isEmpty() && QFileInfo::exists(relatorio))
        r.relatorio = relatorio;
    return r;
}

int enviaUm(HostContext& ctx, const QString& exportacao)
{
    bool ok = false;
    double pagamento = ctx.option(QStringLiteral("pagamento")).toDouble(&ok);
    if (!ok && !ctx.gui)
        throw Error(QStringLiteral("%1: informe --pagamento N").arg(exportacao));
    // The picker opens only in a window session and only when --pagamento is absent or not a
    // number. Dismissing it returns 3, the same status as an abort inside the export.
    if (!ok) {
        // The host's window: the clerk picks the payment, one of this writer's bank first.
        TF_Escolhe_Pagamento janela(QApplication::activeWindow());
        // The filter goes through exportacaoPara, so the picker and demo agree on which payments
        // belong to a writer.
        janela.carrega([&](int banco, const QString& leiaute) { return exportacaoPara(banco, leiaute) == exportacao; });
        if (janela.exec() != QDialog::Accepted || !janela.pagamento())
            return 3;
        pagamento = *janela.pagamento();
    }
    const Resultado r = envia(ctx, pagamento, exportacao);
    if (!r.arquivo.isEmpty())
        std::printf("%s\n", qPrintable(r.arquivo));
    return r.status;
}

int demo(HostContext& ctx)
{
    db::Query q;
    // COALESCE keeps the rows whose situacao is null: a plain comparison with 'E' would yield null
    // and drop them from the unsent ones.
    q.setSQL(QStringLiteral("SELECT v.sequencial_pagamento, v.codigo_banco, v.leiaute_pagfor, p.observacao"
                            "  FROM korvo_fin.v_pagamento_eletronico v"
                            "  JOIN korvo_fin.pagamento_eletronico p ON p.sequencial_pagamento = v.sequencial_pagamento"
                            " WHERE COALESCE(v.situacao, ' ') <> 'E'"
                            " ORDER BY v.sequencial_pagamento"));
    q.Open();
    struct Linha { double pagamento; QString exportacao, descricao; };
    // The whole list is copied and the query closed before the first send, since envia runs
    // queries of its own and the exports may change the very rows being selected.
    std::vector<Linha> linhas;
    for (; !q.Eof(); q.Next())
        linhas.push_back({q.FieldByName(QStringLiteral("sequencial_pagamento")).AsFloat(),
                          exportacaoPara(int(q.FieldByName(QStringLiteral("codigo_banco")).AsInteger()),
                                         q.FieldByName(QStringLiteral("leiaute_pagfor")).AsString()),
                          q.FieldByName(QStringLiteral("observacao")).AsString()});
    q.Close();
    int escritos = 0, indisponiveis = 0, recusadas = 0, falhas = 0;
    for (const Linha& l : linhas) {
        std::printf("== pagamento %g (%s): %s\n", l.pagamento, qPrintable(l.descricao), qPrintable(l.exportacao));
        // Flushing puts the heading out before anything the export or envia writes to stderr,
        // which matters when stdout is buffered into a file or pipe.
        std::fflush(stdout);
        const Resultado r = envia(ctx, l.pagamento, l.exportacao);
        // The order of the tests sorts the outcomes: a file counts as written, status 1 as
        // unavailable (envia has already printed the error), and an abort with a report as
        // refused. An abort without a report and status 4 both fall through to the last branch.
        if (!r.arquivo.isEmpty()) {
            std::printf("   gravado: %s\n", qPrintable(r.arquivo));
            ++escritos;
        } else if (r.status == 1) {
            ++indisponiveis;
        } else if (!r.relatorio.isEmpty()) {
            std::printf("   recusado pelas suas inconsistências: %s\n", qPrintable(r.relatorio));
            ++recusadas;
        } else {
            std::printf("   nenhum arquivo registrado\n");
            ++falhas;
        }
        std::fflush(stdout);
    }
    std::printf("demo: %d arquivo(s) gravado(s), %d pagamento(s) recusado(s) pelas suas inconsistências, %d remessa(s) sem "
                "arquivo, %d leiaute(s) não disponíveis nesta versão\n",
                escritos, recusadas, falhas, indisponiveis);
    // The status is 0 whatever the counts say; the summary line is where failures show.
    return 0;
}

struct Registro {
    Registro()
    {
        // This runs while static objects are being built, before main. The lambda holds its own
        // copy of the name because it is called long after the loop has ended.
        for (const char* e : kExportacoes) {
            const QString nome = QString::fromLatin1(e);
            registerCommand({nome, QStringLiteral("--pagamento N [--out DIR]"), [nome](HostContext& ctx) { return enviaUm(ctx, nome); }});
        }
        registerCommand({QStringLiteral("demo"), QStringLiteral("[--out DIR]  (envia cada pagamento ainda não enviado, pelo escritor do seu banco)"), demo});
    }
} registro;

} // namespace
} // namespace korvo::host
