// The return-reader exports on the command line: the host names the file in its return window,
// calls the export and lists the rows it was left with, tab-separated under a header line, then
// the caption, the scheduling flag and the process button.
#include "exports/exports.h"
#include "platform/text/terminal.h"
#include "platform/db/errors.h"
#include "korvo-host/commands.h"
#include "platform/host/objects/janelas_host.h"
#include "platform/host/objects/return_window.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>

namespace korvo::host {

namespace {

using Retorno = void (*)(TF_Processar_Retorno*&);

const char* const kExportacoes[] = {
    "ex_processar_retorno_cnab240",   "ex_processar_retorno_brasil", "ex_processar_retorno_bradescocnab240",
    "ex_processar_retorno_real",      "ex_processar_retorno_santander", "ex_processar_retorno_itau",
    "ex_processar_retorno_hsbc",      "ex_processar_retorno_bradesco", "ex_processar_retorno_unibanco",
    "ex_processar_retorno_safra",
};

void lista(const TF_Processar_Retorno& janela)
{
    const TabelaRetorno& q = janela.Q_Retorno;
    QStringList cabecalho;
    for (const ColunaRetorno& c : q.colunas())
        cabecalho << escapaControles(c.Nome);
    std::printf("%s\n", qPrintable(cabecalho.join(QLatin1Char('\t'))));
    // A large file lists as many rows as it has details: each cell's text goes into the line from
    // where it lies, escaped on the way.
    QByteArray linha;
    linha.reserve(1024);
    char lugar[32];
    for (int i = 0; i < q.RecordCount(); ++i) {
        linha.resize(0);   // its room kept
        for (int c = 0; c < q.FieldCount(); ++c) {
            if (c)
                linha += '\t';
            const TabelaRetorno::VistaTexto v = q.vistaTexto(i, c, lugar);
            if (v.ehLargo)
                acrescentaEscapado(linha, v.largo);
            else
                acrescentaEscapado(linha, v.latino);
        }
        linha += '\n';
        std::fwrite(linha.constData(), 1, size_t(linha.size()), stdout);
    }
    std::printf("Label8\t%s\n", qPrintable(escapaControles(janela.Label8.Caption)));
    std::printf("ConfirmacaoAgendamento\t%d\n", janela.ConfirmacaoAgendamento);
    std::printf("b_processa\t%s\n", janela.b_processa.Enabled ? "habilitado" : "desabilitado");
}

int processa(HostContext& ctx, const char* exportacao)
{
    QString arquivo = ctx.option(QStringLiteral("file"));
    if (arquivo.isEmpty() && ctx.gui) {
        arquivo = QFileDialog::getOpenFileName(QApplication::activeWindow(), QStringLiteral("Arquivo de retorno do banco"),
                                               ctx.outDir.isEmpty() ? QDir::homePath() : ctx.outDir,
                                               QStringLiteral("Arquivos de retorno (*.RET *.ret *.TXT *.txt);;Todos os arquivos (*)"));
        if (arquivo.isEmpty())
            return 3;
    }
    if (arquivo.isEmpty())
        throw Error(QStringLiteral("%1: informe --file ARQUIVO").arg(QLatin1String(exportacao)));
    auto fn = reinterpret_cast<Retorno>(ctx.symbol(exportacao));
    TF_Processar_Retorno janela;
    janela.Edit2.Text = QFileInfo(arquivo).absoluteFilePath();
    // The Unibanco and Safra readers leave the flag as they find it (Safra's end rule reads it):
    // the host stands for a payment confirmation unless a reader says otherwise.
    janela.ConfirmacaoAgendamento = 0;
    TF_Processar_Retorno* p = &janela;
    int status = 0;
    try {
        fn(p);
    } catch (const Abort&) {
        status = 3;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "korvo-host: %s: %s\n", exportacao, excecaoNoTerminal(e).constData());
        status = 1;
    } catch (...) {
        std::fprintf(stderr, "korvo-host: %s: erro\n", exportacao);
        status = 1;
    }
    if (ctx.gui) {
        TF_Mostra_Retorno resultado(janela, QFileInfo(arquivo).fileName(), QApplication::activeWindow());
        resultado.exec();
    } else {
        lista(janela);
    }
    return status;
}

struct Registro {
    Registro()
    {
        for (const char* e : kExportacoes)
            registerCommand({QString::fromLatin1(e), QStringLiteral("--file ARQUIVO"),
                             [e](HostContext& ctx) { return processa(ctx, e); }});
    }
} registro;

} // namespace

} // namespace korvo::host
