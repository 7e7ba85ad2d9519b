#include "platform/print/escpoutput.h"

#include "platform/db/errors.h"
#include "text/printers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

using namespace korvo::print;
using korvo::Error;

namespace {

QByteArray bytes(std::initializer_list<int> b)
{
    QByteArray r;
    for (int x : b)
        r += char(x);
    return r;
}

// Two pages of a 12 cpi form of 24 lines at 8 lines per inch: positions, fonts, accents and the ends
// of lines and pages.
DocumentoTexto pequeno()
{
    DocumentoTexto d;
    d.colunas = 82;
    d.linhas = 24;
    d.lpp = Lpp::Oito;
    d.fontePadrao = TamanhoFonte::S12cpp;
    d.paginas.resize(2);
    d.paginas[0].textos = {
        {3, 67, {negrito, comp12}, "10/05"},
        {1, 2, {}, QString::fromUtf8("APÓS")},
        {3, 1, {comp20}, "NF"},
    };
    d.paginas[1].textos = {{2, 1, {comp17, italico}, "x"}};
    return d;
}

// Reset, then PC 850 assigned to table 1 and selected.
const QByteArray kInicio = bytes({0x1B, '@', 0x1B, '(', 't', 3, 0, 1, 3, 0, 0x1B, 't', 1});

TEST(BytesEscP, ASmallDocumentByteForByte)
{
    QByteArray esperado = kInicio + bytes({0x1B, '0', 0x1B, 'C', 24, 0x1B, 'M', 0x12});
    // page 1, line 1: column 2 is 5/60 inch in; Ó is 0xE0 in PC 850
    esperado += bytes({0x1B, '$', 5, 0}) + "AP" + bytes({0xE0}) + "S" + "\r\n";
    // line 2 is empty
    esperado += "\r\n";
    // line 3, sorted by column: NF at 20 cpi, then the bold date at column 67 (330/60 inch)
    esperado += bytes({0x1B, '$', 0, 0, 0x1B, 'M', 0x0F}) + "NF" + bytes({0x1B, 'M', 0x12});
    esperado += bytes({0x1B, '$', 0x4A, 0x01, 0x1B, 'E'}) + "10/05" + bytes({0x1B, 'F'});
    esperado += "\r\f";
    // page 2: condensed pica and italic on line 2
    esperado += "\r\n";
    esperado += bytes({0x1B, '$', 0, 0, 0x1B, 'P', 0x0F, 0x1B, '4'}) + "x" + bytes({0x1B, '5', 0x1B, 'M', 0x12});
    esperado += "\r\f";
    EXPECT_EQ(BytesEscP(pequeno()), esperado);
}

TEST(BytesEscP, PageSetUpAndExpandedText)
{
    DocumentoTexto d;   // 66 lines of 10 cpi at 6 lines per inch
    d.paginas.resize(2);
    d.paginas[0].textos = {{1, 11, {expandido}, QString::fromUtf8("€1")}};
    // PC 850 has no euro sign
    const QByteArray esperado = kInicio + bytes({0x1B, '2', 0x1B, 'C', 66, 0x1B, 'P', 0x12})
                                + bytes({0x1B, '$', 60, 0, 0x1B, 'W', 1, '?', '1', 0x1B, 'W', 0}) + "\r\f"
                                + "\r\f";   // an empty page is still a form
    EXPECT_EQ(BytesEscP(d), esperado);

    d.linhas = 128;
    EXPECT_THROW(BytesEscP(d), Error);
}

// The printer prints what the job's own table says, whatever its panel left on: each table is selected
// at the start and the accents are written in it.
TEST(BytesEscP, SelectsTheCharacterTableAndWritesTheAccentsInIt)
{
    struct Caso {
        TabelaCaracteres tabela;
        QByteArray selecao;    // ESC ( t 3 0 1 d2 d3, ESC t 1
        QByteArray nome;       // "José Ribeirão Ipeúna"
        QByteArray outros;     // "ÇÃÕÊÍº€"
    };
    const Caso casos[] = {
        {TabelaCaracteres::PC850, bytes({0x1B, '(', 't', 3, 0, 1, 3, 0, 0x1B, 't', 1}),
         "Jos" + bytes({0x82}) + " Ribeir" + bytes({0xC6}) + "o Ipe" + bytes({0xA3}) + "na",
         bytes({0x80, 0xC7, 0xE5, 0xD2, 0xD6, 0xA7, '?'})},
        {TabelaCaracteres::PC858, bytes({0x1B, '(', 't', 3, 0, 1, 44, 0, 0x1B, 't', 1}),
         "Jos" + bytes({0x82}) + " Ribeir" + bytes({0xC6}) + "o Ipe" + bytes({0xA3}) + "na",
         bytes({0x80, 0xC7, 0xE5, 0xD2, 0xD6, 0xA7, 0xD5})},
        {TabelaCaracteres::PC860, bytes({0x1B, '(', 't', 3, 0, 1, 7, 0, 0x1B, 't', 1}),
         "Jos" + bytes({0x82}) + " Ribeir" + bytes({0x84}) + "o Ipe" + bytes({0xA3}) + "na",
         bytes({0x80, 0x8E, 0x99, 0x89, 0x8B, 0xA7, '?'})},
        // PC 437 lacks the tilde letters and Ê, Í: their plain letters are printed instead
        {TabelaCaracteres::PC437, bytes({0x1B, '(', 't', 3, 0, 1, 1, 0, 0x1B, 't', 1}),
         "Jos" + bytes({0x82}) + " Ribeir" + "a" + "o Ipe" + bytes({0xA3}) + "na", bytes({0x80, 'A', 'O', 'E', 'I', 0xA7, '?'})},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(NomeTabela(c.tabela).toStdString());
        EXPECT_EQ(SelecionaTabela(c.tabela), c.selecao);
        EXPECT_EQ(CodificaTabela(QString::fromUtf8("José Ribeirão Ipeúna"), c.tabela), c.nome);
        EXPECT_EQ(CodificaTabela(QString::fromUtf8("ÇÃÕÊÍº€"), c.tabela), c.outros);
        DocumentoTexto d;
        d.paginas.resize(1);
        d.paginas[0].textos = {{1, 1, {}, QString::fromUtf8("José Ribeirão Ipeúna")}};
        const QByteArray b = BytesEscP(d, c.tabela);
        EXPECT_TRUE(b.startsWith(bytes({0x1B, '@'}) + c.selecao));
        EXPECT_TRUE(b.contains(bytes({0x1B, '$', 0, 0}) + c.nome + "\r\f"));
    }
}

TEST(SaidaEscP, TheTableIsTheWorkstationsSetting)
{
    struct Caso { const char* valor; std::optional<TabelaCaracteres> tabela; };
    const Caso casos[] = {
        {"", TabelaCaracteres::PC850}, {"850", TabelaCaracteres::PC850}, {" pc860 ", TabelaCaracteres::PC860},
        {"CP437", TabelaCaracteres::PC437}, {"858", TabelaCaracteres::PC858}, {"1252", std::nullopt},
    };
    const QByteArray antes = qgetenv("KORVO_TABELA_ESCP");
    QTemporaryDir dir;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.valor);
        qputenv("KORVO_TABELA_ESCP", c.valor);
        const QString caminho = dir.filePath("lp0");
        QFile::remove(caminho);   // the device file keeps every document sent to it
        ImpressoraTexto rd(SaidaEscP::Dispositivo(caminho));
        rd.Abrir();
        rd.Imp(1, 1, QString::fromUtf8("Ribeirão"));
        if (!c.tabela) {
            try {
                rd.Fechar();
                ADD_FAILURE() << "no error";
            } catch (const Error& e) {
                EXPECT_TRUE(e.message().contains("437, 850, 858, 860")) << e.message().toStdString();
            }
            continue;
        }
        rd.Fechar();
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        DocumentoTexto d;
        d.paginas.resize(1);
        d.paginas[0].textos = {{1, 1, {}, QString::fromUtf8("Ribeirão")}};
        EXPECT_EQ(f.readAll(), BytesEscP(d, *c.tabela));
    }
    // A table the output was given wins over the setting.
    qputenv("KORVO_TABELA_ESCP", "437");
    auto saida = SaidaEscP::Dispositivo(dir.filePath("lp1"));
    saida->Tabela = TabelaCaracteres::PC860;
    DocumentoTexto d;
    d.paginas.resize(1);
    saida->Envia(d);
    QFile f(dir.filePath("lp1"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), BytesEscP(d, TabelaCaracteres::PC860));
    if (antes.isNull())
        qunsetenv("KORVO_TABELA_ESCP");
    else
        qputenv("KORVO_TABELA_ESCP", antes);
}

TEST(SaidaEscP, WritesEachCopyToTheDeviceFile)
{
    QTemporaryDir dir;
    const QString caminho = dir.filePath("lp0");
    ImpressoraTexto rd(SaidaEscP::Dispositivo(caminho));
    rd.TamanhoQteColunas = 82;
    rd.TamanhoQteLinhas = 24;
    rd.TamanhoQteLPP = Lpp::Oito;
    rd.FonteTamanhoPadrao = TamanhoFonte::S12cpp;
    rd.Copias = 2;
    rd.Abrir();
    rd.Imp(1, 2, QString::fromUtf8("APÓS"));
    rd.ImpF(3, 1, "NF", {comp20});
    rd.ImpF(3, 67, "10/05", {negrito, comp12});
    rd.Novapagina();
    rd.ImpF(2, 1, "x", {comp17, italico});
    rd.Fechar();

    // The next document follows, as a printer receives it.
    rd.Copias = 1;
    rd.Abrir();
    rd.Imp(1, 1, "fim");
    rd.Fechar();

    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray umaCopia = BytesEscP(pequeno());
    DocumentoTexto fim = pequeno();   // the same page set-up
    fim.paginas.resize(1);
    fim.paginas[0].textos = {{1, 1, {}, QStringLiteral("fim")}};
    EXPECT_EQ(f.readAll(), umaCopia + umaCopia + BytesEscP(fim));

    ImpressoraTexto semDispositivo(SaidaEscP::Dispositivo(dir.filePath("nao/existe")));
    semDispositivo.Abrir();
    semDispositivo.Imp(1, 1, "x");
    EXPECT_THROW(semDispositivo.Fechar(), Error);
    EXPECT_FALSE(semDispositivo.Aberto());
}

// A stand-in for the spooler's submit command that keeps its arguments (one a line) and its input.
struct Fila : ::testing::Test {
    QTemporaryDir dir;
    QString programa(const QString& corpo)
    {
        const QString p = dir.filePath("lp");
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        f.write(("#!/bin/sh\n" + corpo + "\n").toUtf8());
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return p;
    }
    QByteArray le(const QString& nome)
    {
        QFile f(dir.filePath(nome));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
};

TEST_F(Fila, SendsTheStreamRawToTheQueueWithoutAShell)
{
    const QString lp = programa(QStringLiteral("for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '%1'; cat > '%2'")
                                    .arg(dir.filePath("args"), dir.filePath("dados")));
    ImpressoraTexto rd(SaidaEscP::Fila("boletos", lp));
    rd.Titulo = "Boletos; rm -rf $HOME";
    rd.Abrir();
    rd.Imp(1, 1, "A");
    rd.Fechar();
    EXPECT_EQ(le("args"), "-d\nboletos\n-o\nraw\n-n\n1\n-t\nBoletos; rm -rf $HOME\n");
    DocumentoTexto d;
    d.paginas.resize(1);
    d.paginas[0].textos = {{1, 1, {}, "A"}};
    EXPECT_EQ(le("dados"), BytesEscP(d));
}

TEST_F(Fila, ARefusedJobIsAnError)
{
    struct Caso {
        const char* nome;
        QString programa;
        QString mensagem;
    };
    const Caso casos[] = {
        {"refused", programa("cat > /dev/null; echo 'lp: The printer or class does not exist.' >&2; exit 1"),
         "lp: The printer or class does not exist."},
        {"missing program", dir.filePath("nao-existe"), "Não foi possível executar"},
    };
    for (const Caso& c : casos) {
        ImpressoraTexto rd(SaidaEscP::Fila("boletos", c.programa));
        rd.Abrir();
        rd.Imp(1, 1, "A");
        try {
            rd.Fechar();
            ADD_FAILURE() << c.nome << ": no error";
        } catch (const Error& e) {
            EXPECT_TRUE(e.message().contains(c.mensagem)) << c.nome << ": " << e.message().toStdString();
        }
        EXPECT_FALSE(rd.Aberto()) << c.nome;
    }
}

} // namespace
