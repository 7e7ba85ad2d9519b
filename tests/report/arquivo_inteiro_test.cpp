// Every file handed over is whole or not there: small, medium and large outputs, written in one
// piece, in many, as a PDF through QPdfWriter or by a printer that writes its own PDF file, each
// aimed at a full disk (a file-size limit in a child process). The limits are taken from each
// output's own size, so whatever fonts the machine has the cut falls inside the file.
#include "platform/text/gravacao.h"
#include "platform/db/errors.h"
#include "platform/print/graphicoutput.h"
#include "platform/report/document.h"
#include "support/child.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

using namespace korvo;

namespace {

using Grava = std::function<void(const QString&)>;

Grava bytes(qsizetype tamanho, qsizetype pedaco)
{
    return [=](const QString& caminho) {
        gravaArquivoInteiro(caminho, [&](QIODevice& f) {
            const QByteArray b(pedaco, 'k');
            for (qsizetype feito = 0; feito < tamanho; feito += pedaco)
                f.write(b.constData(), std::min(pedaco, tamanho - feito));
        });
    };
}

// A report of text, or of a picture that does not compress (its size owes nothing to fonts).
report::Document documento(bool figura)
{
    report::Document d;
    d.title = QStringLiteral("Relatório");
    for (int p = 0; p < 2; ++p) {
        report::Page pagina;
        for (int l = 0; l < 40; ++l) {
            report::Primitive t;
            t.rect = QRectF(40, 40 + l * 20, 600, 18);
            t.text = QStringLiteral("Linha %1 da página %2: pagamento eletrônico, título, fornecedor").arg(l).arg(p);
            t.font = QFont(QStringLiteral("Sans"), 9);
            pagina.items.push_back(t);
        }
        if (figura) {
            QImage img(240, 240, QImage::Format_RGB32);
            QRandomGenerator r(7 + p);
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    img.setPixel(x, y, r.generate() | 0xff000000u);
            report::Primitive i;
            i.kind = report::Primitive::Image;
            i.rect = QRectF(40, 40, 480, 480);
            i.image = img;
            pagina.items.push_back(i);
        }
        d.pages.push_back(pagina);
    }
    return d;
}

Grava exporta(bool figura)
{
    return [=](const QString& caminho) {
        QString erro;
        if (!documento(figura).exportPdf(caminho, &erro))
            throw Error(erro);
    };
}

// The printer's own PDF file (the print dialog's "print to file").
Grava impressora(bool figura)
{
    return [=](const QString& caminho) {
        QPrinter p(QPrinter::HighResolution);
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(caminho);
        if (!documento(figura).print(p))
            throw Error(QStringLiteral("a impressora recusou"));
        EXPECT_EQ(p.outputFileName(), caminho) << "the printer keeps its file name";
    };
}

print::DocumentoTexto formulario()
{
    print::DocumentoTexto d;
    d.colunas = 80;
    d.linhas = 33;
    d.titulo = QStringLiteral("Boletos");
    print::PaginaTexto p;
    for (int l = 1; l <= 30; ++l)
        p.textos.push_back({l, 1, {}, QStringLiteral("%1 SACADO MERCADO TESTE LTDA  VENCIMENTO 04/04/2024  R$ 1.234,56").arg(l)});
    d.paginas.push_back(p);
    return d;
}

struct Saida {
    const char* nome;
    Grava grava;
    bool causaDoSistema;   // the system's own words for the cause
};

TEST(ArquivoInteiro, AnOutputCutShortLeavesNothingUnderItsNameAndSaysWhy)
{
    const std::vector<Saida> saidas = {
        {"3 KB de uma vez", bytes(3000, 3000), true},
        {"10 KB em pedaços de 100 bytes", bytes(10000, 100), true},
        {"100 KB em pedaços de 4 KB", bytes(100000, 4096), true},
        {"cópia privada de 3 KB", [](const QString& c) { gravaArquivoPrivado(c, QByteArray(3000, 'p')); }, true},
        {"relatório exportado", exporta(false), true},
        {"relatório com figura exportado", exporta(true), true},
        {"formulário em PDF", [](const QString& c) { print::SaidaGrafica::Pdf(c)->Envia(formulario()); }, true},
        {"relatório na impressora PDF", impressora(false), false},
        {"relatório com figura na impressora PDF", impressora(true), false},
        {"formulário na impressora PDF",
         [](const QString& c) {
             QPrinter p(QPrinter::HighResolution);
             p.setOutputFormat(QPrinter::PdfFormat);
             p.setOutputFileName(c);
             print::SaidaGrafica(p).Envia(formulario());
         },
         false},
    };
    qint64 maior = 0;
    for (const Saida& s : saidas) {
        SCOPED_TRACE(s.nome);
        QTemporaryDir pasta;
        const QString arquivo = pasta.filePath(QStringLiteral("saida.pdf"));
        s.grava(arquivo);
        const qint64 tamanho = QFileInfo(arquivo).size();
        ASSERT_GT(tamanho, 1000);
        maior = std::max(maior, tamanho);
        ASSERT_TRUE(QFile::remove(arquivo));
        // Cut early, and cut by the last bytes only (what the last flush writes).
        for (const qint64 limite : {tamanho / 2, tamanho - 1}) {
            SCOPED_TRACE(limite);
            test::ProcessoFilho filho([&] {
                std::signal(SIGXFSZ, SIG_IGN);
                const rlimit r{rlim_t(limite), rlim_t(limite)};
                setrlimit(RLIMIT_FSIZE, &r);
                try {
                    s.grava(arquivo);
                } catch (const Error& e) {
                    return e.message();
                }
                return QStringLiteral("gravado");
            });
            ASSERT_EQ(filho.espera(), 0);
            const QString inicio = QStringLiteral("Não foi possível gravar o arquivo \"") + arquivo + QStringLiteral("\": ");
            EXPECT_TRUE(filho.relato.startsWith(inicio) && filho.relato.size() > inicio.size() + 5) << filho.relato.toStdString();
            if (s.causaDoSistema)
                EXPECT_TRUE(filho.relato.endsWith(QStringLiteral("o arquivo passou do tamanho máximo permitido"))) << filho.relato.toStdString();
            EXPECT_EQ(QDir(pasta.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        }
    }
    EXPECT_GT(maior, 64 * 1024) << "a large output among them";
}

// An output already there stays as it was when the new one cannot be written whole.
TEST(ArquivoInteiro, TheFileBeforeStaysWhenTheNewOneIsCut)
{
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("relatorio.pdf"));
    impressora(false)(arquivo);
    QFile antes(arquivo);
    ASSERT_TRUE(antes.open(QIODevice::ReadOnly));
    const QByteArray conteudo = antes.readAll();
    test::ProcessoFilho filho([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit r{rlim_t(conteudo.size()), rlim_t(conteudo.size())};
        setrlimit(RLIMIT_FSIZE, &r);
        try {
            impressora(true)(arquivo);
        } catch (const Error& e) {
            return e.message();
        }
        return QStringLiteral("gravado");
    });
    ASSERT_EQ(filho.espera(), 0);
    EXPECT_TRUE(filho.relato.startsWith(QStringLiteral("Não foi possível gravar o arquivo \""))) << filho.relato.toStdString();
    QFile depois(arquivo);
    ASSERT_TRUE(depois.open(QIODevice::ReadOnly));
    EXPECT_EQ(depois.readAll(), conteudo);
    EXPECT_EQ(QDir(pasta.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("relatorio.pdf")});
}

} // namespace
