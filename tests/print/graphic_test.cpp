/*
 * Checks the graphic output of text documents at three levels: one page painted straight into an
 * image, a whole job written to PDF and rasterised again, and a job run on a printer that belongs
 * to the caller. The image test calls PintaPagina directly and measures the ink, while the other
 * two go through ImpressoraTexto, whose Abrir comes before the text calls and whose Fechar comes
 * before the results are read. Positions are given in lines and columns, and the expected sizes
 * are worked out from characters and lines per inch.
 */
#include "platform/print/graphicoutput.h"

#include "support/testdb.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace korvo::print;

namespace {

// The box holding every dark pixel of an image, in pixels.
QRect tinta(const QImage& img)
{
    // Starts null, and uniting a null QRect with a pixel gives that pixel, so a blank image
    // returns an empty rectangle. Pale antialiased edges of 128 or more do not count as ink.
    QRect r;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < 128)
                r |= QRect(x, y, 1, 1);
    return r;
}

// Columns are counted in the form's default pitch, but the text advances in its own. With column
// 44 at 12 cpi and comp17 text at 300 dots per inch, the left edge is 43 * 25 = 1075 and ten
// characters take 175 dots, so the ink must end by 1250.
TEST(SaidaGrafica, EachTextSitsInTheCellsOfItsLineAndColumns)
{
    struct Caso {
        Lpp lpp;
        TamanhoFonte padrao;
        int linha, coluna;
        Fontes fontes;
        double cpiTexto;
    };
    const Caso casos[] = {
        {Lpp::Seis, TamanhoFonte::S10cpp, 5, 11, {}, 10},
        {Lpp::Seis, TamanhoFonte::S12cpp, 2, 67, {negrito, comp12}, 12},
        {Lpp::Oito, TamanhoFonte::S12cpp, 15, 1, {comp20}, 20},
        {Lpp::Oito, TamanhoFonte::S12cpp, 7, 44, {comp17}, 120.0 / 7},
        {Lpp::Seis, TamanhoFonte::S10cpp, 3, 5, {expandido}, 5},
    };
    const double ppp = 300;
    for (const Caso& c : casos) {
        DocumentoTexto d;
        d.colunas = 82;
        d.linhas = 32;
        d.lpp = c.lpp;
        d.fontePadrao = c.padrao;
        d.paginas.resize(1);
        d.paginas[0].textos = {{c.linha, c.coluna, c.fontes, "HHHHHHHHHH"}};

        QImage img(int(d.larguraPolegadas() * ppp), int(d.alturaPolegadas() * ppp), QImage::Format_RGB32);
        // Gives the image the same resolution as ppp, 11811 dots per metre for 300 per inch, since
        // Qt sizes fonts given in points by the device's resolution.
        img.setDotsPerMeterX(int(ppp / 0.0254 + 0.5));
        img.setDotsPerMeterY(int(ppp / 0.0254 + 0.5));
        img.fill(Qt::white);
        {
            // The inner scope ends the painter before the pixels are read.
            QPainter p(&img);
            SaidaGrafica::PintaPagina(p, d, 0, ppp);
        }
        const QRect r = tinta(img);
        const double esquerda = (c.coluna - 1) * ppp / cpi(c.padrao);
        const double direita = esquerda + 10 * ppp / c.cpiTexto;
        const double topo = (c.linha - 1) * ppp / lpi(c.lpp);
        const double fundo = topo + ppp / lpi(c.lpp);
        const std::string nome = std::to_string(c.linha) + "," + std::to_string(c.coluna);
        ASSERT_FALSE(r.isEmpty()) << nome;
        // The ink starts in the first cell and ends in the last, inside the line's band.
        EXPECT_GE(r.left(), esquerda) << nome;
        // Half a cell of slack at each end catches a wrong pitch as well as a wrong start: at 12
        // cpi that is 12.5 dots.
        EXPECT_LT(r.left(), esquerda + ppp / c.cpiTexto / 2) << nome;
        EXPECT_LE(r.right(), direita) << nome;
        EXPECT_GT(r.right(), direita - ppp / c.cpiTexto / 2) << nome;
        EXPECT_GE(r.top(), topo) << nome;
        EXPECT_LE(r.bottom(), fundo) << nome;
    }
}

TEST(SaidaGrafica, APdfPageHasTheSizeOfTheForm)
{
    const QString pasta = korvo::test::artifactDir("screenshots");
    const QString pdf = QDir(pasta).filePath("textprinter_boleto.pdf");
    // A PDF left by an earlier run would satisfy the existence check below.
    QFile::remove(pdf);

    ImpressoraTexto rd(SaidaGrafica::Pdf(pdf));
    rd.TamanhoQteColunas = 82;
    rd.TamanhoQteLinhas = 24;
    rd.FonteTamanhoPadrao = TamanhoFonte::S12cpp;
    rd.Titulo = "Boletos";
    rd.Abrir();
    rd.ImpF(2, 67, "10/06/2024", {negrito, comp12});
    rd.Imp(5, 2, "02/05/2024");
    rd.Imp(5, 14, "000123-1");
    rd.Imp(5, 38, "DM");
    rd.Imp(5, 47, "N");
    rd.Imp(5, 51, "02/05/2024");
    rd.ImpD(6, 80, "1.234,56");
    rd.Imp(8, 2, "1.000");
    rd.Imp(9, 2, "Permanencia por dia: R$ 0,41");
    rd.Imp(10, 2, "Apos o vencimento pagar somente no Banco do Brasil.");
    rd.Imp(11, 2, "CNPJ cedente : 12.345.678/0001-95");
    rd.Imp(12, 2, QString::fromUtf8("PROTESTAR 05 DIAS APÓS O VENCIMENTO"));
    rd.ImpF(13, 2, "Nota Fiscal: 101/102/103 (20 cpi)", {comp20});
    rd.ImpF(14, 2, "Linha a 17 cpi", {comp17});
    rd.Imp(15, 6, "COMERCIAL EXEMPLO LTDA - 98.765.432/0001-10");
    rd.Imp(16, 6, "RUA DAS FLORES, 100 - CENTRO");
    rd.Imp(17, 6, "89000-000 - BLUMENAU");
    rd.ImpD(17, 80, "1234/56");
    rd.Novapagina();
    rd.Imp(1, 1, "1234567890123456789012345678901234567890123456789012345678901234567890123456789012");
    rd.Imp(24, 1, "ultima linha");
    rd.setDialogo([](ImpressoraTexto&) { return true; });
    ASSERT_TRUE(rd.Setup());
    rd.Fechar();
    ASSERT_TRUE(QFile::exists(pdf));

    if (QStandardPaths::findExecutable("pdftoppm").isEmpty())
        GTEST_SKIP() << "pdftoppm is not installed";
    const QString raiz = QDir(pasta).filePath("textprinter_boleto");
    // At 60 dots per inch a page should measure 410 by 240 pixels; pdftoppm adds the page number
    // to the root name.
    ASSERT_EQ(QProcess::execute("pdftoppm", {"-png", "-r", "60", pdf, raiz}), 0);
    for (const char* n : {"-1.png", "-2.png"}) {
        const QImage img(raiz + n);
        ASSERT_FALSE(img.isNull()) << n;
        // 82 columns at 12 cpi by 24 lines at 6 lpi: 6.83 x 4 inches.
        EXPECT_NEAR(img.width(), 82.0 / 12 * 60, 1.5) << n;
        EXPECT_NEAR(img.height(), 24.0 / 6 * 60, 1.5) << n;
    }
}

} // namespace

namespace {

// The printer is declared before rd and so outlives it. The 80 by 36 form is not A4, so paper or a
// document name left over from the job would show in the last two checks.
TEST(SaidaGrafica, ASharedPrinterGetsItsPaperBack)
{
    QTemporaryDir dir;
    QPrinter impressora(QPrinter::HighResolution);
    impressora.setOutputFormat(QPrinter::PdfFormat);
    impressora.setOutputFileName(dir.filePath("compartilhada.pdf"));
    impressora.setPageSize(QPageSize(QPageSize::A4));
    impressora.setDocName("relatorio");

    ImpressoraTexto rd(std::make_unique<SaidaGrafica>(impressora));
    rd.TamanhoQteColunas = 80;
    rd.TamanhoQteLinhas = 36;
    rd.Abrir();
    rd.Imp(7, 56, "02 DE MAIO DE 2024");
    rd.Fechar();

    EXPECT_TRUE(QFile::exists(dir.filePath("compartilhada.pdf")));
    EXPECT_EQ(impressora.pageLayout().pageSize().id(), QPageSize::A4);
    EXPECT_EQ(impressora.docName(), "relatorio");
}

} // namespace
