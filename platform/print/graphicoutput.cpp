#include "platform/print/graphicoutput.h"

#include "platform/text/gravacao.h"
#include "platform/db/errors.h"

#include <QFont>
#include <QFontMetricsF>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <algorithm>
#include <cmath>

namespace korvo::print {

SaidaGrafica::SaidaGrafica(QPrinter& Impressora) : impressora_(&Impressora) {}

SaidaGrafica::SaidaGrafica(std::unique_ptr<QPrinter> propria)
    : propria_(std::move(propria)), impressora_(propria_.get())
{
}

SaidaGrafica::~SaidaGrafica() = default;

std::unique_ptr<SaidaGrafica> SaidaGrafica::Pdf(const QString& Arquivo)
{
    // The printer stays for the print dialog; the pages go to the file through QPdfWriter, whose
    // device reports a write that failed.
    auto impressora = std::make_unique<QPrinter>(QPrinter::HighResolution);
    impressora->setOutputFormat(QPrinter::PdfFormat);
    impressora->setOutputFileName(Arquivo);
    auto saida = std::unique_ptr<SaidaGrafica>(new SaidaGrafica(std::move(impressora)));
    saida->arquivoPdf_ = Arquivo;
    return saida;
}

bool SaidaGrafica::Dialogo(ImpressoraTexto& Impressora)
{
    impressora_->setCopyCount(Impressora.Copias);
    QPrintDialog dialogo(impressora_);
    if (dialogo.exec() != QDialog::Accepted)
        return false;
    Impressora.Copias = impressora_->copyCount();
    return true;
}

namespace {

// Every page on the device, or an error; the caller drops what was begun.
void pintaDocumento(QPagedPaintDevice& dispositivo, const DocumentoTexto& Documento, const QString& nome)
{
    QPainter pintor;
    if (!pintor.begin(&dispositivo))
        throw Error(QStringLiteral("Não foi possível iniciar a impressão em \"%1\".").arg(nome));
    const double ppp = dispositivo.logicalDpiY();
    for (int i = 0; i < int(Documento.paginas.size()); ++i) {
        if (i > 0 && !dispositivo.newPage())
            throw Error(QStringLiteral("A impressora não aceitou a página %1.").arg(i + 1));
        SaidaGrafica::PintaPagina(pintor, Documento, i, ppp);
    }
    if (!pintor.end())
        throw Error(QStringLiteral("A impressão não pôde ser concluída."));
}

} // namespace

void SaidaGrafica::Envia(const DocumentoTexto& Documento)
{
    const QPageSize folha(QSizeF(Documento.larguraPolegadas(), Documento.alturaPolegadas()), QPageSize::Inch,
                          QStringLiteral("Formulário %1x%2").arg(Documento.colunas).arg(Documento.linhas),
                          QPageSize::ExactMatch);
    QPageLayout layout(folha, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
    layout.setMode(QPageLayout::FullPageMode);

    if (!arquivoPdf_.isEmpty()) {
        gravaArquivoInteiro(arquivoPdf_, [&](QIODevice& arquivo) {
            QPdfWriter pdf(&arquivo);
            pdf.setResolution(impressora_->resolution());
            pdf.setPageLayout(layout);
            pdf.setTitle(Documento.titulo);
            pintaDocumento(pdf, Documento, arquivoPdf_);
        });
        return;
    }

    // The printer may be the module's shared one: the form's sheet is lent to this job only.
    struct Devolve {
        QPrinter* p;
        QPageLayout layout = p->pageLayout();
        bool inteira = p->fullPage();
        QString nome = p->docName();
        int copias = p->copyCount();
        ~Devolve()
        {
            p->setFullPage(inteira);
            p->setPageLayout(layout);
            p->setDocName(nome);
            p->setCopyCount(copias);
        }
    } devolve{impressora_};
    impressora_->setFullPage(true);
    impressora_->setPageLayout(layout);
    impressora_->setDocName(Documento.titulo);
    impressora_->setCopyCount(Documento.copias);
    try {
        const QString nome =
            impressora_->outputFormat() == QPrinter::PdfFormat ? impressora_->outputFileName() : impressora_->printerName();
        imprimeInteiro(*impressora_, [&] {
            pintaDocumento(*impressora_, Documento, nome);
            return true;
        });
    } catch (...) {
        impressora_->abort();   // no half document goes out
        throw;
    }
}

void SaidaGrafica::PintaPagina(QPainter& Pintor, const DocumentoTexto& Documento, int Indice, double Ppp)
{
    const double coluna = Ppp / cpi(Documento.fontePadrao);
    const double linha = Ppp / lpi(Documento.lpp);
    const double dpiDispositivo = Pintor.device()->logicalDpiY();
    Pintor.save();
    Pintor.setPen(Qt::black);
    for (const TextoPosicionado& t : Documento.paginas.at(Indice).textos) {
        const QString s = Documento.visivel(t);
        if (s.isEmpty())
            continue;
        // Every character is placed in its own cell, so the pitch is exact whatever the font's advance.
        const double passo = Ppp / cpi(t.fontes, Documento.fontePadrao);
        // Dot-matrix glyphs keep their height at every pitch: a pica em, or the line when that is less,
        // narrowed or widened to the cell (a monospace glyph is about 0.6 em wide).
        const double em = std::min(Ppp / 6.0, linha);
        QFont f(QStringLiteral("Monospace"));
        f.setStyleHint(QFont::TypeWriter);
        f.setFixedPitch(true);
        f.setPointSizeF(em * 72.0 / dpiDispositivo);
        f.setStretch(std::clamp(int(std::lround(100 * passo / (0.6 * em))), 1, 4000));
        f.setBold(t.fontes.contem(negrito));
        f.setItalic(t.fontes.contem(italico));
        Pintor.setFont(f);
        const QFontMetricsF m(f, Pintor.device());
        const double topo = (t.linha - 1) * linha;
        const double base = topo + (linha + m.ascent() - m.descent()) / 2;
        const double x0 = (t.coluna - 1) * coluna;
        for (qsizetype i = 0; i < s.size(); ++i)
            if (s.at(i) != QLatin1Char(' '))
                Pintor.drawText(QPointF(x0 + i * passo, base), QString(s.at(i)));
    }
    Pintor.restore();
}

} // namespace korvo::print
