// The boleto and duplicata exports on the command line. The host lists the titles (or invoices) to
// print in KORVO.CLAUSULA_IN, hands the export its dataset and printer (or its invoicing window) and
// has the pages written to a PDF file or the printer's bytes to a device file.
#include "exports/exports.h"
#include "platform/text/cp1252.h"
#include "platform/text/motivo_sistema.h"
#include "platform/db/errors.h"
#include "platform/db/query.h"
#include "korvo-host/commands.h"
#include "platform/host/objects/nota_faturada.h"
#include "platform/host/objects/titles_dataset.h"
#include "platform/print/escpoutput.h"
#include "platform/print/graphicoutput.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <cstdio>

namespace korvo::host {

namespace {

using Boleto = void (*)(db::Query*&, TRDprint*&);
using Duplicata = void (*)(TF_Nota_Faturada*&);

// The keys given as "--NAME 1,2,3", or those the default query returns.
QList<qlonglong> chaves(HostContext& ctx, const QString& opcao, const QString& padrao)
{
    QList<qlonglong> r;
    const QString dadas = ctx.option(opcao);
    if (!dadas.isEmpty()) {
        for (const QString& s : dadas.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            bool ok = false;
            r << s.trimmed().toLongLong(&ok);
            if (!ok)
                throw Error(QStringLiteral("--%1: \"%2\" não é um número").arg(opcao, s));
        }
        return r;
    }
    db::Query q;
    q.setSQL(padrao);
    q.Open();
    for (q.First(); !q.Eof(); q.Next())
        r << q.FieldAt(0).AsInteger();
    return r;
}

void listaEmClausulaIn(int chave, const QList<qlonglong>& valores)
{
    db::Query q;
    q.setSQL(QStringLiteral("DELETE FROM korvo.clausula_in WHERE chave = :chave"));
    q.ParamByName(QStringLiteral("chave")).setAsInteger(chave);
    q.ExecSQL();
    q.setSQL(QStringLiteral("INSERT INTO korvo.clausula_in (chave, numero) VALUES (:chave, :numero)"));
    for (qlonglong v : valores) {
        q.ParamByName(QStringLiteral("chave")).setAsInteger(chave);
        q.ParamByName(QStringLiteral("numero")).setAsInteger(v);
        q.ExecSQL();
    }
}

// With a screen the stand-in asks where the PDF goes when --pdf is not given; empty when cancelled.
QString pdfPedido(HostContext& ctx, const QString& nome)
{
    if (!ctx.gui)
        return {};
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), QStringLiteral("Salvar a impressão em PDF"),
                                        QDir(ctx.outDir.isEmpty() ? QDir::homePath() : ctx.outDir).filePath(nome),
                                        QStringLiteral("PDF (*.pdf)"));
}

// A stand-in without a screen confirms the print dialog unless told to cancel it.
void dialogoDoHost(HostContext& ctx, TRDprint& impressora)
{
    const bool cancela = ctx.flag(QStringLiteral("cancel"));
    impressora.setDialogo([cancela](print::ImpressoraTexto&) { return !cancela; });
}

int chama(const char* exportacao, const std::function<void()>& f)
{
    try {
        f();
    } catch (const Abort&) {
        return 3;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "korvo-host: %s: %s\n", exportacao, e.what());
        return 1;
    }
    return 0;
}

int boleto(HostContext& ctx, const char* exportacao)
{
    QString pdf = ctx.option(QStringLiteral("pdf"));
    if (pdf.isEmpty() && ctx.gui && (pdf = pdfPedido(ctx, QStringLiteral("boletos.pdf"))).isEmpty())
        return 3;
    if (pdf.isEmpty())
        throw Error(QStringLiteral("%1: informe --pdf ARQUIVO").arg(QLatin1String(exportacao)));
    auto fn = reinterpret_cast<Boleto>(ctx.symbol(exportacao));
    listaEmClausulaIn(ChaveTitulosBoleto,
                      chaves(ctx, QStringLiteral("titulos"),
                             QStringLiteral("SELECT sequencial_titulo_receber FROM korvo_fin.titulo_receber"
                                            " WHERE data_baixa IS NULL ORDER BY 1")));
    const QString primeiro = ctx.option(QStringLiteral("primeiro"), QStringLiteral("1000"));
    std::unique_ptr<db::Query> titulos =
        CriaTitulosBoleto(primeiro.isEmpty() ? QVariant() : QVariant(primeiro.toLongLong()));
    auto* impressora = new TRDprint(print::SaidaGrafica::Pdf(pdf));
    // The host's own form set-up, which the Molvena print keeps.
    impressora->TamanhoQteColunas = 80;
    impressora->TamanhoQteLinhas = 24;
    dialogoDoHost(ctx, *impressora);
    db::Query* ds = titulos.get();
    const int status = chama(exportacao, [&] { fn(ds, impressora); });
    delete impressora;
    if (status == 0 && QFile::exists(pdf))
        std::printf("%s\n", qPrintable(pdf));
    return status;
}

// "Dup.txt" on paper: each 36-line block one page, condensed as its first line asks.
void dupParaPdf(const QString& dup, const QString& pdf)
{
    QFile f(dup);
    errno = 0;
    if (!f.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Não foi possível ler \"%1\": %2").arg(dup, MotivoArquivo(f, errno)));
    const QList<QByteArray> linhas = f.readAll().split('\n');
    print::DocumentoTexto d;
    d.colunas = 137;
    d.linhas = 36;
    d.fontePadrao = print::TamanhoFonte::S17cpp;
    for (int i = 0; i + 36 <= linhas.size(); i += 36) {
        print::PaginaTexto p;
        for (int l = 0; l < 36; ++l) {
            QByteArray b = linhas[i + l];
            b.replace('\r', "").replace('\x1b', "").replace('\x0f', "").replace('\x12', "");
            if (!b.trimmed().isEmpty())
                p.textos.push_back({l + 1, 1, {}, fromCp1252(b)});
        }
        d.paginas.push_back(p);
    }
    print::SaidaGrafica::Pdf(pdf)->Envia(d);
}

// Each duplicata is a document of its own: the stand-in gathers their pages into one file, written
// again whole with every document, so that a duplicata is marked printed only once its page is in it.
class PaginasJuntas : public print::SaidaTexto {
public:
    explicit PaginasJuntas(const QString& pdf) : pdf_(pdf) {}
    void Envia(const print::DocumentoTexto& d) override
    {
        print::DocumentoTexto novo = total;
        if (novo.paginas.empty()) {
            novo = d;
            novo.paginas.clear();
        }
        novo.paginas.insert(novo.paginas.end(), d.paginas.begin(), d.paginas.end());
        print::SaidaGrafica::Pdf(pdf_)->Envia(novo);
        total = std::move(novo);
    }
    print::DocumentoTexto total;

private:
    QString pdf_;
};

int duplicata(HostContext& ctx, const char* exportacao, bool quandorill)
{
    QString pdf = ctx.option(QStringLiteral("pdf"));
    const QString dispositivo = ctx.option(QStringLiteral("device"));
    if (pdf.isEmpty() && dispositivo.isEmpty() && ctx.gui && (pdf = pdfPedido(ctx, QStringLiteral("duplicatas.pdf"))).isEmpty())
        return 3;
    if (pdf.isEmpty() == dispositivo.isEmpty())
        throw Error(QStringLiteral("%1: informe --pdf ARQUIVO ou --device ARQUIVO").arg(QLatin1String(exportacao)));
    auto fn = reinterpret_cast<Duplicata>(ctx.symbol(exportacao));
    // A printer receives the run's documents one after another: a file standing for it starts
    // empty and is given each of them in turn.
    if (!dispositivo.isEmpty() && QFileInfo(dispositivo).isFile()) {
        QFile f(dispositivo);
        errno = 0;
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw Error(QStringLiteral("Não foi possível esvaziar \"%1\": %2").arg(dispositivo, MotivoArquivo(f, errno)));
    }
    auto* janela = new TF_Nota_Faturada();
    QTemporaryDir temporaria;
    if (quandorill) {
        listaEmClausulaIn(0, chaves(ctx, QStringLiteral("notas"),
                                    QStringLiteral("SELECT sequencial_nota_saida FROM korvo_mat.nota_saida ORDER BY nota_saida")));
        janela->Q_Nota_Fiscal.Open();
        janela->ImpressoraDuplicata.Fila = false;
        janela->ImpressoraDuplicata.Destino = pdf.isEmpty() ? dispositivo : temporaria.filePath(QStringLiteral("prn"));
    } else {
        listaEmClausulaIn(2, chaves(ctx, QStringLiteral("titulos"),
                                    QStringLiteral("SELECT sequencial_titulo_receber FROM korvo_fin.titulo_receber"
                                                   " WHERE data_baixa IS NULL ORDER BY 1")));
        if (pdf.isEmpty())
            janela->RDPrintDup.TrocaSaida(print::SaidaEscP::Dispositivo(dispositivo));
        else
            janela->RDPrintDup.TrocaSaida(std::make_unique<PaginasJuntas>(pdf));
        dialogoDoHost(ctx, janela->RDPrintDup);
    }
    int status = chama(exportacao, [&] { fn(janela); });
    delete janela;
    if (status == 0 && quandorill && !pdf.isEmpty())
        status = chama(exportacao, [&] { dupParaPdf(temporaria.filePath(QStringLiteral("prn")), pdf); });
    const QString saida = pdf.isEmpty() ? dispositivo : pdf;
    if (status == 0 && QFile::exists(saida))
        std::printf("%s\n", qPrintable(saida));
    return status;
}

const QString usoBoleto = QStringLiteral("--pdf FILE [--titulos K,K...] [--primeiro N] [--cancel]");

CommandRegistrar molvena{{QStringLiteral("ex_impressao_boleto_molvena"), usoBoleto,
                          [](HostContext& c) { return boleto(c, "ex_impressao_boleto_molvena"); }}};
CommandRegistrar brasil{{QStringLiteral("ex_imprime_boletos_nota_saida_banco_do_brasil"), usoBoleto,
                         [](HostContext& c) { return boleto(c, "ex_imprime_boletos_nota_saida_banco_do_brasil"); }}};
CommandRegistrar bradesco{{QStringLiteral("ex_imprime_boletos_nota_saida_bradesco"), usoBoleto,
                           [](HostContext& c) { return boleto(c, "ex_imprime_boletos_nota_saida_bradesco"); }}};
CommandRegistrar credinosp{{QStringLiteral("ex_imprime_boletos_nota_saida_credinosp"), usoBoleto,
                            [](HostContext& c) { return boleto(c, "ex_imprime_boletos_nota_saida_credinosp"); }}};
CommandRegistrar real{{QStringLiteral("ex_imprime_boletos_nota_saida_real"), usoBoleto,
                       [](HostContext& c) { return boleto(c, "ex_imprime_boletos_nota_saida_real"); }}};
CommandRegistrar quandorill{{QStringLiteral("ex_impressao_duplicata_quandorill"),
                             QStringLiteral("(--pdf FILE | --device FILE) [--notas K,K...]"),
                             [](HostContext& c) { return duplicata(c, "ex_impressao_duplicata_quandorill", true); }}};
CommandRegistrar brumetova{{QStringLiteral("ex_impressao_duplicata_brumetova"),
                            QStringLiteral("(--pdf FILE | --device FILE) [--titulos K,K...] [--cancel]"),
                            [](HostContext& c) { return duplicata(c, "ex_impressao_duplicata_brumetova", false); }}};

} // namespace
} // namespace korvo::host
