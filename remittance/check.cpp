#include "remittance/check.h"

#include "platform/db/errors.h"
#include "platform/text/cp1252.h"
#include "platform/text/motivo_sistema.h"
#include "platform/text/numfmt.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <optional>

namespace korvo::remittance {

namespace {

// The line break inside the check's messages.
const QString kCR = QStringLiteral("\n");

// What the check needs of the file, read a line at a time: a remittance of a million items is
// never held whole, as bytes or as text.
struct Linhas {
    qsizetype quantas = 0;
    QString primeira;   // the first two lines and the last, as text
    QString segunda;
    QString ultima;
    // The first line whose length is not the one expected (1-based), 0 when there is none.
    qsizetype linhaTamanho = 0;
    qsizetype pay = 0;  // lines that begin with "PAY"
    // The first byte a bank cannot read: its line and position (1-based), 0 when there is none.
    // Records hold printable ASCII only and end with CR LF, so a CR or LF inside a record counts.
    int linhaInvalida = 0;
    int posicaoInvalida = 0;
};

// tamanho: the length every line must have; -1, 600 for a line that begins with "PAY" and 100 for
// one that begins with "TRL" (any other is not measured).
Linhas leLinhas(const QString& caminho, int tamanho)
{
    QFile f(caminho);
    errno = 0;
    if (!f.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(caminho, MotivoArquivo(f, errno)));
    Linhas linhas;
    QByteArray bloco;
    QByteArray resto;   // a line the block cut, carried to the next
    constexpr qint64 kBloco = 1 << 16;
    auto linha = [&](QByteArrayView l, bool comLf) {
        const qsizetype numero = ++linhas.quantas;
        const bool comCrLf = comLf && l.endsWith('\r');
        if (comCrLf)
            l.chop(1);
        if (linhas.linhaInvalida == 0) {
            // A sweep without a branch first (a line is nearly always clean); the position only
            // when it found something.
            const auto* bytes = reinterpret_cast<const unsigned char*>(l.data());
            unsigned fora = 0;
            for (qsizetype i = 0; i < l.size(); ++i)
                fora |= unsigned(static_cast<unsigned char>(bytes[i] - 0x20) > 0x5E);
            for (qsizetype i = 0; fora != 0 && i < l.size(); ++i) {
                if (static_cast<unsigned char>(bytes[i] - 0x20) > 0x5E) {
                    linhas.linhaInvalida = int(numero);
                    linhas.posicaoInvalida = int(i) + 1;
                    break;
                }
            }
            if (linhas.linhaInvalida == 0 && comLf && !comCrLf) {
                linhas.linhaInvalida = int(numero);
                linhas.posicaoInvalida = int(l.size()) + 1;
            }
        }
        const bool pay = l.startsWith("PAY");
        linhas.pay += pay ? 1 : 0;
        if (linhas.linhaTamanho == 0) {
            int esperado = tamanho;
            if (tamanho < 0)
                esperado = pay ? 600 : l.startsWith("TRL") ? 100 : -1;
            // Cp1252 is one character a byte.
            if (esperado >= 0 && l.size() != esperado)
                linhas.linhaTamanho = numero;
        }
        if (numero == 1)
            linhas.primeira = fromCp1252(l);
        else if (numero == 2)
            linhas.segunda = fromCp1252(l);
        // The caller keeps its bytes: the last line is the trailer.
        return l;
    };
    QByteArray ultima;
    auto guarda = [&ultima](QByteArrayView l) {
        ultima.resize(l.size());
        std::memcpy(ultima.data(), l.data(), size_t(l.size()));
    };
    for (;;) {
        errno = 0;
        bloco = f.read(kBloco);
        if (bloco.isEmpty()) {
            if (f.error() != QFileDevice::NoError)
                throw Error(QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(caminho, MotivoArquivo(f, errno)));
            break;
        }
        qsizetype inicio = 0;
        for (;;) {
            const qsizetype fim = bloco.indexOf('\n', inicio);
            if (fim < 0)
                break;
            if (resto.isEmpty()) {
                guarda(linha(QByteArrayView(bloco.constData() + inicio, fim - inicio), true));
            } else {
                resto.append(bloco.constData() + inicio, fim - inicio);
                guarda(linha(resto, true));
                resto.clear();
            }
            inicio = fim + 1;
        }
        resto.append(bloco.constData() + inicio, bloco.size() - inicio);
    }
    if (!resto.isEmpty())
        guarda(linha(resto, false));
    linhas.ultima = fromCp1252(ultima);
    return linhas;
}

// Characters de..ate (1-based) read as a whole number; nothing when they are not one.
std::optional<qlonglong> numeroEm(const QString& linha, int de, int ate)
{
    const QString t = linha.mid(de - 1, ate - de + 1).trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    const qlonglong v = t.toLongLong(&ok);
    return ok ? std::optional<qlonglong>(v) : std::nullopt;
}

QChar caractere(const QString& linha, int pos)
{
    return pos <= linha.size() ? linha.at(pos - 1) : QChar();
}

enum class Familia { Cnab240Testado, Bradesco500, Unibanco320, Citibank, Outro };

} // namespace

QStringList verificaArquivoRemessa(const QString& caminho, int banco, const QString& leiauteBruto, const ContadoresRemessa& c)
{
    const QString leiaute = leiauteBruto.trimmed().toUpper();
    const bool cnab240 = leiaute == QLatin1String("CNAB 240");
    const bool cnab500 = leiaute == QLatin1String("CNAB 500");
    QStringList msgs;
    // 1. Expected record length.
    int tamanho = 0;
    if (banco == 1)
        tamanho = 240;
    else if (banco == 237 && cnab500)
        tamanho = 500;
    else if (banco == 237 && cnab240)
        tamanho = 240;
    else if (banco == 341 || banco == 356 || banco == 399 || banco == 33 || banco == 756)
        tamanho = 240;
    else if (banco == 409)
        tamanho = 320;
    else if (cnab240)
        tamanho = 240;
    else if (banco == 745)
        tamanho = -1;
    else if (leiaute == QLatin1String("CNAB 320"))
        tamanho = 320;
    else if (leiaute == QLatin1String("CNAB 400"))
        tamanho = 400;
    else if (cnab500)
        tamanho = 500;
    else if (leiaute == QLatin1String("CNAB 600"))
        tamanho = 600;

    const Linhas arquivo = leLinhas(caminho, tamanho);

    // 2. Lengths: the first wrong line only.
    if (arquivo.linhaTamanho > 0) {
        // The validation refuses any value too long for its field, so this is the program's
        // fault; the item's reference tells where to look.
        const QString item = c.SeusNumeros.value(arquivo.linhaTamanho - 1);
        msgs << QStringLiteral("Arquivo com erro na linha %1 (Tamanho inválido).").arg(arquivo.linhaTamanho)
                + (item.isEmpty() ? QString() : QStringLiteral(" Registro do item de seu número %1.").arg(item))
                + kCR + QStringLiteral("Tente gerá-lo novamente!");
    }

    // 2a. Characters: a bank reads printable ASCII only; the first other byte is told.
    if (arquivo.linhaInvalida > 0)
        msgs << QStringLiteral("Arquivo com erro na linha %1, posição %2 (caractere inválido).").arg(arquivo.linhaInvalida).arg(arquivo.posicaoInvalida)
                    + kCR + QStringLiteral("Tente gerá-lo novamente!");

    Familia familia = Familia::Outro;
    if (banco == 1 || banco == 341 || banco == 356 || banco == 399 || (banco == 237 && cnab240))
        familia = Familia::Cnab240Testado;
    else if (banco == 237 && cnab500)
        familia = Familia::Bradesco500;
    else if (banco == 409)
        familia = Familia::Unibanco320;
    else if (banco == 745)
        familia = Familia::Citibank;

    // 3. Header.
    const QString& linha1 = arquivo.primeira;
    const QString& ultima = arquivo.ultima;
    double n = 0;
    switch (familia) {
    case Familia::Cnab240Testado: {
        if (numeroEm(linha1, 1, 3) != std::optional<qlonglong>(banco) || caractere(linha1, 8) != QLatin1Char('0')) {
            msgs << QStringLiteral("Problemas com o Header do arquivo, tente gerá-lo novamente!");
            return msgs;
        }
        const QString& linha2 = arquivo.segunda;
        if (arquivo.quantas < 2 || numeroEm(linha2, 1, 3) != std::optional<qlonglong>(banco) || caractere(linha2, 8) != QLatin1Char('1')) {
            msgs << QStringLiteral("Problemas com o Header do Lote, tente gerá-lo novamente!");
            return msgs;
        }
        n = 1;
        break;
    }
    case Familia::Bradesco500:
        if (caractere(linha1, 1) != QLatin1Char('0') || numeroEm(linha1, 495, 500) != std::optional<qlonglong>(1)) {
            msgs << QStringLiteral("Problemas com o Header do arquivo, tente gerá-lo novamente!");
            return msgs;
        }
        n = 1;
        break;
    case Familia::Unibanco320:
        if (caractere(linha1, 1) != QLatin1Char('0') || numeroEm(linha1, 315, 320) != std::optional<qlonglong>(1)) {
            msgs << QStringLiteral("Problemas com o Header do arquivo(linha 1). Tente gerá-lo novamente!");
            return msgs;
        }
        n = 1;
        break;
    default:
        n = 0;
    }

    // 4. Trailer: the last line. The count goes on from the header's last line: the batch header
    // of a CNAB 240 file is not counted.
    if (arquivo.quantas > 0)
        n += double(arquivo.quantas - (familia == Familia::Cnab240Testado ? 2 : 1));
    const QString faltaTrailler = QStringLiteral("Problemas com o final do arquivo, faltando o registro Trailler! Tente gerá-lo novamente!");
    const QString trailerNaLinha = QStringLiteral("Problemas com o registro Trailler(linha %1)! Tente gerá-lo novamente!").arg(qlonglong(n));
    const QString faltamLinhas = QStringLiteral("Faltando linhas no arquivo, tente gerá-lo novamente!");
    if (banco == 1 || banco == 399) {
        if (caractere(ultima, 8) != QLatin1Char('9'))
            msgs << faltaTrailler;
    } else if (familia == Familia::Bradesco500) {
        if (caractere(ultima, 1) != QLatin1Char('9'))
            msgs << faltaTrailler;
        else if (numeroEm(ultima, 495, 500) != std::optional<qlonglong>(qlonglong(n)))
            msgs << faltamLinhas;
    } else if (familia == Familia::Cnab240Testado) {
        if (caractere(ultima, 8) != QLatin1Char('9'))
            msgs << trailerNaLinha;
    } else if (familia == Familia::Unibanco320) {
        if (caractere(ultima, 1) != QLatin1Char('9'))
            msgs << trailerNaLinha;
        else if (numeroEm(ultima, 315, 320) != std::optional<qlonglong>(qlonglong(n)))
            msgs << faltamLinhas;
    } else if (familia == Familia::Citibank) {
        if (!ultima.startsWith(QLatin1String("TRL"))) {
            msgs << trailerNaLinha;
        } else {
            // The trailer counts the PAY records at 4-18; so must the file.
            if (numeroEm(ultima, 4, 18) != std::optional<qlonglong>(arquivo.pay))
                msgs << faltamLinhas;
        }
    }

    // 5. Title count.
    const QString naoConfere = kCR + QStringLiteral("não confere com a quantidade gerada!");
    const QString titulos = QStringLiteral("A quantidade de títulos que deveriam ser enviados ao banco,") + naoConfere;
    if (banco == 1) {
        if (c.QtdeRegistrosDetalhe - c.QtdeRegistrosComplementares != c.QtdeTitulosRemessa)
            msgs << QStringLiteral("A quantidade de títulos/lançamentos que deveriam ser enviados ao banco,") + naoConfere;
    } else if (familia == Familia::Bradesco500) {
        if (n - 2 != c.QtdeTitulosRemessa)
            msgs << titulos;
    } else if (familia == Familia::Cnab240Testado) {
        if (c.QtdeRegistrosDetalhe - c.QtdeRegistrosComplementares != c.QtdeTitulosRemessa)
            msgs << titulos;
    } else if (familia == Familia::Unibanco320) {
        if (c.QtdeRegistrosDetalhe + c.QtdeRegistrosComplementares != c.QtdeTitulosRemessa)
            msgs << titulos;
    }

    // 6. Total, compared as the two amounts are shown.
    if (FormatFloat(QStringLiteral("0.00"), c.ValorGravado) != FormatFloat(QStringLiteral("0.00"), c.ValorTotalPagar))
        msgs << QStringLiteral("O Valor Total a Pagar não confere com a soma ") + kCR + QStringLiteral("dos valores de pagamento de cada título!");
    return msgs;
}

} // namespace korvo::remittance
