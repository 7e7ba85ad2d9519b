// The barcode pages as data: which page a row's bank shows, and where a reader's line lands.
#include "codbar_teste.h"

#include "payables/codigo_barras/codbar_paginas.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

namespace korvo::payables {
namespace {

// Both tables are walked in full, and each entry must hold under the lookups that the screen uses.
// The null checks are fatal and come before the text comparisons, so a missing name stops the test
// instead of reaching a string function.
TEST(CodBarPaginas, ThirteenBoletoPagesAndFiveBillPagesEachWithItsOwnControls)
{
    ASSERT_EQ(PaginasBoletoCodBar().size(), 13u);
    ASSERT_EQ(PaginasContaCodBar().size(), 5u);
    std::set<std::string> nomes;
    // One set serves the boleto and the bill pages together, so a control name used on a boleto
    // page may not come back on a bill page either. A null is skipped here because the loops
    // report it themselves.
    auto unico = [&](const char* n) {
        if (n)
            EXPECT_TRUE(nomes.insert(n).second) << n << " twice";
    };
    for (const PaginaBoletoCodBar& p : PaginasBoletoCodBar()) {
        SCOPED_TRACE(p.pagina);
        for (const char* n : {p.pagina, p.campoCodBar, p.grupoTipoLayout, p.rotuloCodBar, p.botaoLimpa, p.campoTipoCodBar,
                              p.botaoPesquisaTipo, p.rotuloTipoCodBar, p.grid, p.valorGrid})
            ASSERT_NE(n, nullptr);
        for (const char* n : {p.pagina, p.campoCodBar, p.grupoTipoLayout, p.rotuloCodBar, p.botaoLimpa, p.campoTipoCodBar,
                              p.botaoPesquisaTipo, p.rotuloTipoCodBar, p.grid, p.valorGrid})
            unico(n);
        EXPECT_FALSE(p.modalidades.isEmpty());
        // The pages that keep a supplier bank first are the ones that test the codes as one text.
        EXPECT_EQ(p.bancoFornecedorExigido != nullptr, p.modalidadesComoTexto);
        // Together with the check above, this makes three facts agree on each page: variant B,
        // codes compared as text, and a supplier bank required. A new page has to set all three or
        // none.
        EXPECT_EQ(p.variante == VarianteTipoCodBar::B, p.modalidadesComoTexto);
        // Looking a page up by its own bank and layout must lead back to the same barcode field.
        // The layout is passed only for a CNAB 240 page; the others must be found with an empty
        // layout.
        ASSERT_NE(PaginaBoletoDoBanco(p.banco, p.cnab240 ? QStringLiteral("CNAB 240") : QString()), nullptr);
        EXPECT_EQ(PaginaBoletoDoBanco(p.banco, p.cnab240 ? QStringLiteral("CNAB 240") : QString())->campoCodBar, p.campoCodBar);
    }
    for (const PaginaContaCodBar& p : PaginasContaCodBar()) {
        SCOPED_TRACE(p.pagina);
        for (const char* n : {p.pagina, p.campoCodBar, p.vencimento, p.valor, p.grupoTipoLayout, p.blocos[0], p.blocos[1], p.blocos[2], p.blocos[3]}) {
            ASSERT_NE(n, nullptr);
            unico(n);
        }
        EXPECT_FALSE(p.botoesLimpaLinha.isEmpty());
        // Both sides are booleans, so the check works in both directions: banks 41 and 637 must
        // have this focus order and no other bill page may have it.
        EXPECT_EQ(p.focos == FocoBlocos::CodBarraBloco1, p.banco == 41 || p.banco == 637);
        EXPECT_EQ(p.gravaValorDocumento, p.banco == 33);
    }
    // Bank 237 has two boleto pages and the layout text picks one. Its PAGFOR layout has no bill
    // page, which is why the lookup further down expects null.
    EXPECT_STREQ(PaginaBoletoDoBanco(237, QStringLiteral("CNAB 240"))->campoCodBar, "edtCodBarBradesco");
    EXPECT_STREQ(PaginaBoletoDoBanco(237, QStringLiteral("PAGFOR"))->campoCodBar, "ed_Codigo_Barra");
    EXPECT_EQ(PaginaBoletoDoBanco(104, QString()), nullptr);
    EXPECT_EQ(PaginaContaDoBanco(237, QStringLiteral("PAGFOR")), nullptr);
    EXPECT_EQ(PaginaContaDoBanco(1, QString()), nullptr);
    EXPECT_TRUE(PaginaBoletoDoBanco(745, QString())->aparaTexto);
    // The bills sharing a boleto page, and the one page whose file takes a boleto's issuer account.
    EXPECT_EQ(PaginaBoletoDoBanco(1, QString())->modalidadesConta, QStringList{QStringLiteral("11")});
    EXPECT_EQ(PaginaBoletoDoBanco(341, QString())->modalidadesConta.size(), 3);
    // The condition groups as (bank 237 and not CNAB 240) ? 237 : 0, so the PAGFOR page must carry
    // 237 and the other pages 0.
    for (const PaginaBoletoCodBar& p : PaginasBoletoCodBar())
        EXPECT_EQ(p.contaBeneficiario, p.banco == 237 && !p.cnab240 ? 237 : 0) << p.pagina;
    EXPECT_EQ(PaginaBoletoDoBanco(422, QString())->modalidades, (QStringList{QStringLiteral("CAB"), QStringLiteral("COB")}));
}

TEST(CodBarPaginas, AReadersLineLandsInTheFieldOfTheRowsBankAndModality)
{
    struct Caso {
        int banco;
        const char* modalidade;
        const char* leiaute;
        const char* campo;
    };
    // The modality can move the field within one bank: for bank 33, "11" goes to the bill page and
    // "30" to the boleto page. Bank 1 uses one field for both. Bank 237 with "11" depends on the
    // layout too: CNAB 240 has a bill field, while PAGFOR falls to the boleto field.
    const Caso casos[] = {
        {1, "11", "", "edtCodBarBB"},
        {1, "31", "", "edtCodBarBB"},
        {33, "11", "", "edtCodBarraSantanderCtaTriComCodigoBarra"},
        {33, "30", "", "edtCodBarSantander"},
        {41, "11", "", "EdtCodBarraBanrisulCtaTriComCodigoBarra"},
        {41, "31", "", "edtBanrisulCodBarraTT"},
        {237, "11", "CNAB 240", "edtCodBarraBradescoCtaTriComCodigoBarra"},
        {237, "11", "PAGFOR", "ed_Codigo_Barra"},
        {237, "31", "PAGFOR", "ed_Codigo_Barra"},
        {237, "31", "CNAB 240", "edtCodBarBradesco"},
        {341, "11", "", "edtCodBarItau"},
        {356, "30", "", "edtCodBarReal"},
        {399, "31", "", "edtCodBarHSBC"},
        {409, "30", "", "edtCodBarUnb"},
        {422, "11", "", "edtSafraCodBarraTT"},
        {637, "11", "", "EdtCodBarraSofisaCtaTriComCodigoBarra"},
        {637, "30", "", "edtSofisaCodBarraTT"},
        {745, "081", "", "edtCodBarCtb"},
        {756, "11", "", "EdtCodBarraSicoobCtaTriComCodigoBarra"},
        {756, "30", "", "EdtCodBarraSicoob"},
    };
    // The string comparison accepts a null pointer and counts it as a mismatch, so a row without a
    // field fails with its bank and modality printed.
    for (const Caso& c : casos)
        EXPECT_STREQ(CampoLeitorCodBar(c.banco, QString::fromLatin1(c.modalidade), QString::fromLatin1(c.leiaute)), c.campo)
            << c.banco << " " << c.modalidade;
    // Without a bank, or with one that has no page, the answer is null and not an empty name, so a
    // caller has to test it before use.
    EXPECT_EQ(CampoLeitorCodBar(0, QStringLiteral("30"), QString()), nullptr);
    EXPECT_EQ(CampoLeitorCodBar(104, QStringLiteral("30"), QString()), nullptr);
    EXPECT_EQ(MensagemLeitorSemBanco().texto, QStringLiteral("Atenção!\nInforme o Banco da Modalidade para Ler o Codbar!"));
    EXPECT_EQ(RotuloLeitorCodBar(true), QStringLiteral("Leitor CodBar ativado"));
    EXPECT_EQ(RotuloLeitorCodBar(false), QStringLiteral("Leitor CodBar desativado"));
    // Names that repeat collapse in a set, so the sizes below count distinct lights and distinct
    // labels.
    std::set<std::string> luzes, rotulos;
    for (const LuzLeitorCodBar& l : LuzesLeitorCodBar()) {
        luzes.insert(l.luz);
        rotulos.insert(l.rotulo);
    }
    EXPECT_EQ(luzes.size(), 16u);
    EXPECT_EQ(rotulos.size(), 16u);
}

} // namespace
} // namespace korvo::payables
