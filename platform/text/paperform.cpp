/*
 * Keeps one printer object and a table of paper sizes by name for the whole process. Adding a form
 * records it in the table and puts it in the printer's page layout; FormularioPapel reads the
 * table alone. Freeing the printer leaves the table as it is.
 */
#include "platform/text/paperform.h"

#include "platform/db/errors.h"

#include <QHash>
#include <QMarginsF>
#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include <utility>

namespace korvo {

namespace {

// Linux print systems keep no shared table of named forms: the module keeps its own, and the form reaches
// the queue as the custom page size of the job.
QHash<QString, QPageSize>& formularios()
{
    static QHash<QString, QPageSize> f;
    return f;
}

QPrinter*& impressoraAtual()
{
    static QPrinter* impressora = nullptr;
    return impressora;
}

} // namespace

QPrinter& ImpressoraAtual()
{
    QPrinter*& impressora = impressoraAtual();
    if (!impressora)
        impressora = new QPrinter(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
    return *impressora;
}

void LiberaImpressoraAtual()
{
    // The pointer is set to null before the delete, so a second call deletes nothing.
    delete std::exchange(impressoraAtual(), nullptr);
}

void AdicionaFormularioPapel(const QString& Nome, int Largura, int Altura)
{
    QPrinter& impressora = ImpressoraAtual();
    // This return comes before the table is touched, so FormularioPapel will not find the form.
    if (impressora.outputFormat() != QPrinter::NativeFormat || impressora.printerName().isEmpty())
        return;
    AdicionaFormularioPapel(impressora, Nome, Largura, Altura);
}

void AdicionaFormularioPapel(QPrinter& Impressora, const QString& Nome, int Largura, int Altura)
{
    if (Largura <= 0 || Altura <= 0)
        throw Error(QStringLiteral("O parâmetro está incorreto."));
    // Centimetres become millimetres: 18 x 8 is 180 x 80. ExactMatch keeps Qt from swapping the
    // size for a standard one close to it.
    const QPageSize tamanho(QSizeF(Largura * 10.0, Altura * 10.0), QPageSize::Millimeter, Nome,
                            QPageSize::ExactMatch);
    formularios().insert(Nome, tamanho);
    // pageLayout gives a copy; the changes reach the printer only through setPageLayout.
    QPageLayout layout = Impressora.pageLayout();
    layout.setMode(QPageLayout::FullPageMode);
    layout.setPageSize(tamanho, QMarginsF(0, 0, 0, 0));
    layout.setMargins(QMarginsF(0, 0, 0, 0));
    Impressora.setPageLayout(layout);
}

std::optional<QPageSize> FormularioPapel(const QString& Nome)
{
    auto it = formularios().constFind(Nome);
    if (it == formularios().constEnd())
        return std::nullopt;
    return it.value();
}

} // namespace korvo
