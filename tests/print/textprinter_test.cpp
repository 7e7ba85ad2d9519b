/*
 * Exercises the text printer component with a recorder in place of a device. A test opens a
 * document, places text by line and column, may ask the print dialog through a scripted hook, and
 * closes; it then checks the calls the recorder noted and the documents handed over on closing.
 * The final test takes the document type by itself, for how much of a text fits on the page.
 */
#include "platform/print/textprinter.h"

#include "platform/print/escpoutput.h"

#include "platform/db/errors.h"

#include "text/printers.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

using namespace korvo::print;
using korvo::Error;

namespace {

using Op = ChamadaImpressao;

// Members are initialised in declaration order: rd must exist, with its first output, before
// TrocaSaida can replace that output and return the recorder that gravada refers to. The page is
// 82 columns by 24 lines, the limits the position tests rely on.
struct Impressora : ::testing::Test {
    ImpressoraTexto rd{SaidaEscP::Dispositivo("/nonexistent/lp0")};
    SaidaGravada& gravada = rd.TrocaSaida(std::make_unique<SaidaGravada>());
    Impressora()
    {
        rd.TamanhoQteColunas = 82;
        rd.TamanhoQteLinhas = 24;
        rd.FonteTamanhoPadrao = TamanhoFonte::S12cpp;
    }
    void responde(bool r)
    {
        rd.setDialogo([r](ImpressoraTexto&) { return r; });
    }
};

TEST_F(Impressora, RecordsEveryCallWithItsPageLineColumnFontAndText)
{
    responde(true);
    rd.Abrir();
    rd.ImpF(2, 67, "10/05/2024", {negrito, comp12});
    rd.Imp(5, 2, "DM");
    rd.ImpD(6, 80, "1.234,56");
    rd.Novapagina();
    rd.ImpF(12, 1, "Nota Fiscal: 101", {comp20});
    EXPECT_EQ(rd.Pagina(), 2);
    EXPECT_TRUE(rd.Setup());
    rd.Fechar();

    // Each entry gives the call, page, line, column, fonts, text and dialog answer. ImpD ended 8
    // characters at column 80, so its entry starts at 80 - 8 + 1 = 73, and Novapagina is noted
    // with the number of the page it begins, 2.
    const std::vector<ChamadaImpressao> esperado = {
        {Op::Abrir, 1},
        {Op::Texto, 1, 2, 67, {negrito, comp12}, "10/05/2024"},
        {Op::Texto, 1, 5, 2, {}, "DM"},
        {Op::Texto, 1, 6, 73, {}, "1.234,56"},
        {Op::Novapagina, 2},
        {Op::Texto, 2, 12, 1, {comp20}, "Nota Fiscal: 101"},
        {Op::Setup, 2, 0, 0, {}, {}, true},
        {Op::Fechar, 2},
    };
    EXPECT_EQ(gravada.chamadas, esperado);

    ASSERT_EQ(gravada.documentos.size(), 1u);
    const DocumentoTexto& d = gravada.documentos[0];
    EXPECT_EQ(d.colunas, 82);
    EXPECT_EQ(d.linhas, 24);
    EXPECT_EQ(d.fontePadrao, TamanhoFonte::S12cpp);
    ASSERT_EQ(d.paginas.size(), 2u);
    EXPECT_EQ(d.paginas[0].textos.size(), 3u);
    EXPECT_EQ(d.paginas[1].textos.at(0), (TextoPosicionado{12, 1, {comp20}, "Nota Fiscal: 101"}));
    EXPECT_FALSE(rd.Aberto());
}

TEST_F(Impressora, RightAlignedTextEndsAtItsColumn)
{
    struct Caso {
        int fim;
        QString texto;
        int inicio;
    };
    // The start is end - length + 1: 77 - 12 + 1 = 66 for 1.234.567,89, and 41 for an empty text
    // ending at 40. Eight characters ending at column 8 just fit from column 1; ending at 7 they
    // would need column 0, which is the refused call below.
    const Caso casos[] = {
        {80, "1.234,56", 73},
        {77, "1.234.567,89", 66},
        {69, "0,01", 66},
        {8, "12345678", 1},
        {40, "", 41},
    };
    rd.Abrir();
    for (const Caso& c : casos) {
        rd.ImpD(6, c.fim, c.texto);
        EXPECT_EQ(gravada.textos().back().t.coluna, c.inicio) << c.texto.toStdString();
    }
    // Cutting an amount on the left would change it: a text wider than its room is refused.
    EXPECT_THROW(rd.ImpD(6, 7, "12345678"), Error);
}

TEST_F(Impressora, ThePrintDialogDecidesWhetherTheDocumentIsSent)
{
    struct Caso {
        const char* nome;
        std::vector<bool> respostas;   // one Setup per answer, while the document is open
        bool enviado;
    };
    const Caso casos[] = {
        {"confirmed", {true}, true},
        {"cancelled", {false}, false},
        {"never asked", {}, true},
        {"the last answer holds", {false, true}, true},
        {"confirmed then cancelled", {true, false}, false},
    };
    for (const Caso& c : casos) {
        // A new printer for each case keeps the answer of one document out of the next; g stays
        // valid because p lives for the whole iteration.
        ImpressoraTexto p{std::make_unique<SaidaGravada>()};
        auto& g = static_cast<SaidaGravada&>(p.Saida());
        p.Abrir();
        p.Imp(1, 1, "X");
        for (bool r : c.respostas) {
            p.setDialogo([r](ImpressoraTexto&) { return r; });
            EXPECT_EQ(p.Setup(), r) << c.nome;
        }
        p.Fechar();
        EXPECT_EQ(g.documentos.size(), c.enviado ? 1u : 0u) << c.nome;
        EXPECT_FALSE(p.Aberto()) << c.nome;
    }
}

TEST_F(Impressora, ACancelledDocumentDoesNotCancelTheNextOne)
{
    // The hook goes on answering false, but the second document never calls Setup, so only a
    // refusal carried over from the first could stop it.
    responde(false);
    rd.Abrir();
    rd.Imp(1, 1, "primeiro");
    rd.Setup();
    rd.Fechar();
    rd.Abrir();
    rd.Imp(1, 1, "segundo");
    rd.Fechar();
    ASSERT_EQ(gravada.documentos.size(), 1u);
    EXPECT_EQ(gravada.documentos[0].paginas[0].textos[0].texto, "segundo");
}

TEST_F(Impressora, PositionsOutsideThePageAreRefused)
{
    struct Caso {
        int linha, coluna;
        bool aceito;
    };
    // Lines must lie in 1 to 24, while columns have a lower limit only: 90 is accepted on a page
    // of 82.
    const Caso casos[] = {
        {1, 1, true}, {24, 82, true}, {14, 90, true},  // past the right edge: placed, cut on paper
        {0, 1, false}, {25, 1, false}, {3, 0, false}, {-1, 5, false},
    };
    rd.Abrir();
    for (const Caso& c : casos) {
        if (c.aceito)
            EXPECT_NO_THROW(rd.Imp(c.linha, c.coluna, "x")) << c.linha << "," << c.coluna;
        else
            EXPECT_THROW(rd.Imp(c.linha, c.coluna, "x"), Error) << c.linha << "," << c.coluna;
    }
    EXPECT_EQ(gravada.textos().size(), 3u);
}

TEST_F(Impressora, PlacingTextNeedsAnOpenDocument)
{
    EXPECT_THROW(rd.Imp(1, 1, "x"), Error);
    EXPECT_THROW(rd.Novapagina(), Error);
    rd.Abrir();
    rd.Fechar();
    EXPECT_THROW(rd.ImpF(1, 1, "x", {comp17}), Error);
    rd.Fechar();   // closing twice is harmless
    EXPECT_TRUE(gravada.documentos.empty());
    rd.TamanhoQteLinhas = 0;
    EXPECT_THROW(rd.Abrir(), Error);
    EXPECT_FALSE(rd.Aberto());
}

TEST_F(Impressora, DroppedDocumentsAreNeverSent)
{
    rd.Abrir();
    rd.Imp(1, 1, "abandonado");
    rd.Abrir();   // a document left open is dropped
    rd.Imp(2, 1, "novo");
    rd.Fechar();
    ASSERT_EQ(gravada.documentos.size(), 1u);
    EXPECT_EQ(gravada.documentos[0].paginas[0].textos.size(), 1u);

    rd.Abrir();
    rd.Imp(1, 1, "cancelado");
    rd.Cancelar();
    EXPECT_FALSE(rd.Aberto());
    // Closing after Cancelar must send nothing, hence the count of 1 still expected at the end.
    rd.Fechar();
    // A document of blanks only feeds no form.
    rd.Abrir();
    rd.Imp(14, 91, " ");
    rd.Fechar();
    EXPECT_EQ(gravada.documentos.size(), 1u);
}

TEST_F(Impressora, WithoutADialogHookAHeadlessSetupIsNotConfirmed)
{
    ASSERT_EQ(QGuiApplication::platformName(), "offscreen");
    rd.Abrir();
    rd.Imp(1, 1, "x");
    EXPECT_FALSE(rd.Setup());
    rd.Fechar();
    EXPECT_TRUE(gravada.documentos.empty());

    // The host's hook serves every component without one of its own.
    ImpressoraTexto::setDialogoPadrao([](ImpressoraTexto& p) {
        p.Copias = 2;
        return true;
    });
    rd.Abrir();
    rd.Imp(1, 1, "x");
    const bool ok = rd.Setup();
    rd.Fechar();
    // The default hook is static and would serve later tests too, so it is cleared before the
    // assertions, one of which can leave the function early.
    ImpressoraTexto::setDialogoPadrao({});
    EXPECT_TRUE(ok);
    ASSERT_EQ(gravada.documentos.size(), 1u);
    EXPECT_EQ(gravada.documentos[0].copias, 2);
}

TEST(DocumentoTexto, TextGoesOnPaperAsThePageAllows)
{
    struct Caso {
        int colunas;
        TamanhoFonte padrao;
        Acentuacao acentos;
        int coluna;
        Fontes fontes;
        QString texto, visivel;
    };
    // Room is measured in paper width. Ten columns at 10 cpp leave 3 characters from column 8;
    // from column 9 the remaining 2 columns hold 4 characters of comp20, and expandido halves 10
    // to 5. At 12 cpp, 82 columns are 6.83 inches, which take 136 characters at 20 per inch. Each
    // control character, U+0085 included, becomes one blank, so the text after it keeps its
    // column.
    const Caso casos[] = {
        {10, TamanhoFonte::S10cpp, Acentuacao::Normal, 8, {}, "ABCDE", "ABC"},
        {10, TamanhoFonte::S10cpp, Acentuacao::Normal, 9, {comp20}, "ABCDEFG", "ABCD"},
        {10, TamanhoFonte::S10cpp, Acentuacao::Normal, 1, {expandido}, "ABCDEFG", "ABCDE"},
        {10, TamanhoFonte::S10cpp, Acentuacao::Normal, 11, {}, "A", ""},
        {82, TamanhoFonte::S12cpp, Acentuacao::Normal, 1, {comp20}, QString(140, 'x'), QString(136, 'x')},
        {82, TamanhoFonte::S12cpp, Acentuacao::Normal, 73, {}, "1.234,56", "1.234,56"},
        {80, TamanhoFonte::S10cpp, Acentuacao::Normal, 1, {}, "A\x1b@B\fC\tD\r\n", "A @B C D  "},
        {80, TamanhoFonte::S10cpp, Acentuacao::Normal, 1, {}, QString::fromUtf8("APÓS\u0085"), QString::fromUtf8("APÓS ")},
        {80, TamanhoFonte::S10cpp, Acentuacao::SemAcento, 1, {}, QString::fromUtf8("APÓS Março"), "APOS Marco"},
    };
    for (const Caso& c : casos) {
        DocumentoTexto d;
        d.colunas = c.colunas;
        d.fontePadrao = c.padrao;
        d.acentuacao = c.acentos;
        EXPECT_EQ(d.visivel({1, c.coluna, c.fontes, c.texto}), c.visivel) << c.texto.toStdString();
    }
}

} // namespace
