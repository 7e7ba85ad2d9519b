#include "platform/print/escpoutput.h"

#include "host/text/cp1252.h"
#include "platform/db/errors.h"

#include <QFile>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <algorithm>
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

} // namespace

QByteArray BytesEscP(const DocumentoTexto& Documento)
{
    // ESC C takes the page length in lines from 1 to 127.
    if (Documento.linhas < 1 || Documento.linhas > 127)
        throw Error(QStringLiteral("A impressora matricial aceita páginas de 1 a 127 linhas, não %1.")
                        .arg(Documento.linhas));
    const double padrao = cpi(Documento.fontePadrao);
    QByteArray b;
    b += ESC;
    b += '@';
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
                    b += toCp1252(s);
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
    const QByteArray bytes = BytesEscP(Documento);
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
        throw Error(QStringLiteral("Não foi possível executar \"%1\": %2").arg(programa_, lp.errorString()));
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
    QFile f(destino_);
    if (!f.open(QIODevice::WriteOnly))
        throw Error(QStringLiteral("Não foi possível abrir a impressora \"%1\": %2").arg(destino_, f.errorString()));
    for (int i = 0; i < d.copias; ++i)
        if (f.write(bytes) != bytes.size())
            throw Error(QStringLiteral("Não foi possível gravar na impressora \"%1\": %2").arg(destino_, f.errorString()));
    if (!f.flush())
        throw Error(QStringLiteral("Não foi possível gravar na impressora \"%1\": %2").arg(destino_, f.errorString()));
    f.close();
}

} // namespace korvo::print
