/*
 * Checks that a custom paper size is registered under a name and selected on a printer.
 * AdicionaFormularioPapel does both, FormularioPapel looks the size up by name alone, and the
 * printer's page layout shows what the next job would use. As the lookup takes no printer,
 * registered forms outlive the QPrinter of a test, so each test uses a name of its own.
 */
#include "platform/text/paperform.h"

#include "platform/db/errors.h"

#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include "printers.h"

#include <gtest/gtest.h>

using namespace korvo;

namespace {

TEST(AdicionaFormularioPapel, WithoutAPrinterReturnsAtOnce)
{
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "this machine has printers";
    // Kept to show that the call leaves the current printer's page as it was, besides registering
    // nothing.
    const QPageSize antes = ImpressoraAtual().pageLayout().pageSize();
    AdicionaFormularioPapel(QStringLiteral("SemImpressora"), 18, 18);
    EXPECT_FALSE(FormularioPapel(QStringLiteral("SemImpressora")).has_value());
    EXPECT_TRUE(ImpressoraAtual().pageLayout().pageSize().isEquivalentTo(antes));
}

TEST(AdicionaFormularioPapel, RegistersTheSizeAndSelectsItForTheNextJob)
{
    QPrinter impressora;
    AdicionaFormularioPapel(impressora, QStringLiteral("Custom"), 18, 18);
    const auto form = FormularioPapel(QStringLiteral("Custom"));
    ASSERT_TRUE(form.has_value());
    EXPECT_EQ(form->name(), QStringLiteral("Custom"));
    // The arguments are centimetres and the form is in millimetres: 18 becomes 180.
    EXPECT_EQ(form->size(QPageSize::Millimeter), QSizeF(180, 180));

    const QPageLayout layout = impressora.pageLayout();
    EXPECT_EQ(layout.pageSize().size(QPageSize::Millimeter), QSizeF(180, 180));
    EXPECT_EQ(layout.orientation(), QPageLayout::Portrait);
    EXPECT_EQ(layout.margins(), QMarginsF(0, 0, 0, 0));
}

TEST(AdicionaFormularioPapel, ASecondCallReplacesTheFormOfTheSameName)
{
    QPrinter impressora;
    AdicionaFormularioPapel(impressora, QStringLiteral("Cheque"), 18, 18);
    // The second size is wider than tall, and both the registered form and the printer's page must
    // follow it.
    AdicionaFormularioPapel(impressora, QStringLiteral("Cheque"), 17, 8);
    EXPECT_EQ(FormularioPapel(QStringLiteral("Cheque"))->size(QPageSize::Millimeter), QSizeF(170, 80));
    EXPECT_EQ(impressora.pageLayout().pageSize().size(QPageSize::Millimeter), QSizeF(170, 80));
}

TEST(AdicionaFormularioPapel, RefusesASizeThatIsNotPositive)
{
    QPrinter impressora;
    EXPECT_THROW(AdicionaFormularioPapel(impressora, QStringLiteral("Zero"), 0, 10), Error);
    // The size is refused before anything is registered, so no half-made form stays behind.
    EXPECT_FALSE(FormularioPapel(QStringLiteral("Zero")).has_value());
}

} // namespace
