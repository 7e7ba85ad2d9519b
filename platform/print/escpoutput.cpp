#include "platform/print/escpoutput.h"

#include "platform/text/banktext.h"
#include "platform/text/motivo_sistema.h"
#include "platform/db/errors.h"

#include <QFile>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <map>

namespace korvo::print {

namespace {

constexpr char ESC = 0x1B;

// The pitch as the printer selects it: pica or elite, condensed or not.
QByteArray passo(double c)
{
    if (c >= 19.5)
        return QByteArray("\x1bM\x0f", 3);
    if (c >= 16.5)
        return QByteArray("\x1bP\x0f", 3);
    if (c >= 11.5)
        return QByteArray("\x1bM\x12", 3);
    return QByteArray("\x1bP\x12", 3);
}

double passoSemExpansao(const Fontes& f, TamanhoFonte padrao)
{
    const double c = cpi(f, padrao);
    return f.contem(expandido) ? c * 2 : c;
}

// The characters of bytes 0x80 to 0xFF of each table.
const char16_t kPC437[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};
const char16_t kPC850[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0,
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE,
    0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4,
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,
};
const char16_t kPC858[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0,
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x20AC, 0x00CD, 0x00CE,
    0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4,
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,
};
const char16_t kPC860[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E3, 0x00E0, 0x00C1, 0x00E7,
    0x00EA, 0x00CA, 0x00E8, 0x00CD, 0x00D4, 0x00EC, 0x00C3, 0x00C2,
    0x00C9, 0x00C0, 0x00C8, 0x00F4, 0x00F5, 0x00F2, 0x00DA, 0x00F9,
    0x00CC, 0x00D5, 0x00DC, 0x00A2, 0x00A3, 0x00D9, 0x20A7, 0x00D3,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x00D2, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

struct DadosTabela {
    TabelaCaracteres tabela;
    const char* nome;
    const char16_t* caracteres;
    char d2, d3;   // the table's number in ESC ( t
};
const DadosTabela kTabelas[] = {
    {TabelaCaracteres::PC437, "PC437", kPC437, 1, 0},
    {TabelaCaracteres::PC850, "PC850", kPC850, 3, 0},
    {TabelaCaracteres::PC858, "PC858", kPC858, 44, 0},
    {TabelaCaracteres::PC860, "PC860", kPC860, 7, 0},
};

const DadosTabela& dados(TabelaCaracteres t)
{
    for (const DadosTabela& d : kTabelas)
        if (d.tabela == t)
            return d;
    return kTabelas[1];
}

int byteDe(char16_t c, const char16_t* caracteres)
{
    if (c < 0x80)
        return c;
    for (int i = 0; i < 128; ++i)
        if (caracteres[i] == c)
            return 0x80 + i;
    return -1;
}

} // namespace

std::optional<TabelaCaracteres> TabelaPorNome(const QString& Nome)
{
    QString n = Nome.trimmed().toUpper();
    if (n.startsWith(QLatin1String("PC")) || n.startsWith(QLatin1String("CP")))
        n = n.mid(2);
    for (const DadosTabela& d : kTabelas)
        if (n == QLatin1String(d.nome + 2))
            return d.tabela;
    return std::nullopt;
}

QString NomeTabela(TabelaCaracteres Tabela)
{
    return QString::fromLatin1(dados(Tabela).nome);
}

TabelaCaracteres TabelaConfigurada()
{
    const QString valor = qEnvironmentVariable("KORVO_TABELA_ESCP");
    if (valor.trimmed().isEmpty())
        return TabelaCaracteres::PC850;
    if (const auto t = TabelaPorNome(valor))
        return *t;
    QStringList nomes;
    for (const DadosTabela& d : kTabelas)
        nomes << QString::fromLatin1(d.nome + 2);
    throw Error(QStringLiteral("KORVO_TABELA_ESCP=\"%1\": tabela de caracteres desconhecida da impressora matricial; use %2.")
                    .arg(valor, nomes.join(QStringLiteral(", "))));
}

QByteArray CodificaTabela(const QString& Texto, TabelaCaracteres Tabela)
{
    const char16_t* caracteres = dados(Tabela).caracteres;
    QByteArray b;
    b.reserve(Texto.size());
    for (QChar ch : Texto) {
        int x = byteDe(ch.unicode(), caracteres);
        if (x < 0)
            x = byteDe(RemoveAcentos(QString(ch)).at(0).unicode(), caracteres);
        b += x < 0 ? '?' : char(x);
    }
    return b;
}

QByteArray SelecionaTabela(TabelaCaracteres Tabela)
{
    const DadosTabela& d = dados(Tabela);
    QByteArray b("\x1b(t\x03\x00\x01", 6);
    b += d.d2;
    b += d.d3;
    b += QByteArray("\x1bt\x01", 3);
    return b;
}

QByteArray BytesEscP(const DocumentoTexto& Documento, TabelaCaracteres Tabela)
{
    // ESC C takes the page length in lines from 1 to 127.
    if (Documento.linhas < 1 || Documento.linhas > 127)
        throw Error(QStringLiteral("A impressora matricial aceita páginas de 1 a 127 linhas, não %1.")
                        .arg(Documento.linhas));
    const double padrao = cpi(Documento.fontePadrao);
    QByteArray b;
    b += ESC;
    b += '@';
    b += SelecionaTabela(Tabela);
    b += ESC;
    b += Documento.lpp == Lpp::Oito ? '0' : '2';
    b += ESC;
    b += 'C';
    b += char(Documento.linhas);
    b += passo(padrao);

    for (const PaginaTexto& pagina : Documento.paginas) {
        std::map<int, std::vector<const TextoPosicionado*>> porLinha;
        for (const TextoPosicionado& t : pagina.textos)
            porLinha[t.linha].push_back(&t);
        const int ultima = porLinha.empty() ? 0 : porLinha.rbegin()->first;
        for (int l = 1; l <= ultima; ++l) {
            auto it = porLinha.find(l);
            if (it != porLinha.end()) {
                auto& textos = it->second;
                std::stable_sort(textos.begin(), textos.end(),
                                 [](auto* a, auto* c) { return a->coluna < c->coluna; });
                for (const TextoPosicionado* t : textos) {
                    const QString s = Documento.visivel(*t);
                    if (s.isEmpty())
                        continue;
                    const int x = int(std::lround((t->coluna - 1) * 60.0 / padrao));
                    b += ESC;
                    b += '$';
                    b += char(x & 0xFF);
                    b += char(x >> 8);
                    const double p = passoSemExpansao(t->fontes, Documento.fontePadrao);
                    if (p != padrao)
                        b += passo(p);
                    if (t->fontes.contem(negrito))
                        b += QByteArray("\x1b" "E");
                    if (t->fontes.contem(italico))
                        b += QByteArray("\x1b" "4");
                    if (t->fontes.contem(expandido))
                        b += QByteArray("\x1bW\x01", 3);
                    b += CodificaTabela(s, Tabela);
                    if (t->fontes.contem(expandido))
                        b += QByteArray("\x1bW\x00", 3);
                    if (t->fontes.contem(italico))
                        b += QByteArray("\x1b" "5");
                    if (t->fontes.contem(negrito))
                        b += QByteArray("\x1b" "F");
                    if (p != padrao)
                        b += passo(padrao);
                }
            }
            if (l < ultima)
                b += "\r\n";
        }
        b += "\r\f";
    }
    return b;
}

std::unique_ptr<SaidaEscP> SaidaEscP::Fila(const QString& Fila, const QString& Programa)
{
    return std::unique_ptr<SaidaEscP>(new SaidaEscP(true, Fila, Programa));
}

std::unique_ptr<SaidaEscP> SaidaEscP::Dispositivo(const QString& Caminho)
{
    return std::unique_ptr<SaidaEscP>(new SaidaEscP(false, Caminho, {}));
}

bool SaidaEscP::Dialogo(ImpressoraTexto& Impressora)
{
    QPrinter impressora;
    if (fila_ && !destino_.isEmpty())
        impressora.setPrinterName(destino_);
    impressora.setCopyCount(Impressora.Copias);
    QPrintDialog dialogo(&impressora);
    if (dialogo.exec() != QDialog::Accepted)
        return false;
    if (fila_ && impressora.outputFormat() == QPrinter::NativeFormat && !impressora.printerName().isEmpty())
        destino_ = impressora.printerName();
    Impressora.Copias = impressora.copyCount();
    return true;
}

void SaidaEscP::Envia(const DocumentoTexto& Documento)
{
    const QByteArray bytes = BytesEscP(Documento, Tabela ? *Tabela : TabelaConfigurada());
    if (fila_)
        enviaFila(bytes, Documento);
    else
        enviaDispositivo(bytes, Documento);
}

void SaidaEscP::enviaFila(const QByteArray& bytes, const DocumentoTexto& d)
{
    QStringList argumentos;
    if (!destino_.isEmpty())
        argumentos << QStringLiteral("-d") << destino_;
    argumentos << QStringLiteral("-o") << QStringLiteral("raw") << QStringLiteral("-n") << QString::number(d.copias);
    if (!d.titulo.isEmpty())
        argumentos << QStringLiteral("-t") << d.titulo;

    QProcess lp;
    lp.start(programa_, argumentos);
    if (!lp.waitForStarted(10000))
        throw Error(QStringLiteral("Não foi possível executar \"%1\": %2").arg(programa_, MotivoProcesso(lp)));
    lp.write(bytes);
    lp.closeWriteChannel();
    if (!lp.waitForFinished(60000)) {
        lp.kill();
        lp.waitForFinished(1000);
        throw Error(QStringLiteral("\"%1\" não terminou de receber a impressão.").arg(programa_));
    }
    if (lp.exitStatus() != QProcess::NormalExit || lp.exitCode() != 0) {
        const QString erro = QString::fromLocal8Bit(lp.readAllStandardError()).trimmed();
        throw Error(QStringLiteral("A impressão não foi aceita pela fila \"%1\": %2")
                        .arg(destino_, erro.isEmpty() ? QStringLiteral("código %1").arg(lp.exitCode()) : erro));
    }
}

void SaidaEscP::enviaDispositivo(const QByteArray& bytes, const DocumentoTexto& d)
{
    // A printer takes one document after another: a file standing for its device keeps them all.
    QFile f(destino_);
    errno = 0;
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        throw Error(QStringLiteral("Não foi possível abrir a impressora \"%1\": %2").arg(destino_, MotivoArquivo(f, errno)));
    for (int i = 0; i < d.copias; ++i)
        if (f.write(bytes) != bytes.size())
            throw Error(QStringLiteral("Não foi possível gravar na impressora \"%1\": %2").arg(destino_, MotivoArquivo(f, errno)));
    if (!f.flush())
        throw Error(QStringLiteral("Não foi possível gravar na impressora \"%1\": %2").arg(destino_, MotivoArquivo(f, errno)));
    f.close();
}

} // namespace korvo::print
