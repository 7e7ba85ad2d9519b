/*
 * Converts a collection barcode of 44 digits to and from its typed line of four blocks and decides
 * what leaving a field writes, says and focuses. The functions work on plain values and touch no
 * widget or row: the result carries either a message with a focus or the list of writes for the
 * caller to apply. The exits of a block and of the single field both rebuild the barcode and end
 * in SaidaCodBarArrecadacao, so one conversion produces the writes. The modulus taken from the
 * first block has to be known before any block digit can be checked.
 */
#include "payables/codigo_barras/codbar_arrecadacao.h"

#include "platform/text/checkdigits.h"

#include <algorithm>

namespace korvo::payables {

namespace {

const char* const kQuantidade = "Atenção! Quantidade de dígitos do Código de Barra Incorreta!";
const char* const kDigitoGeral = "Atenção! Dígito Verificador não confere!";
const char* const kBloco12 = "Atenção! O Bloco da Linha digitável deverá conter 12 dígitos. Por favor verifique.";
const char* const kBloco1 = "Atenção! O Bloco 1 deve ser preenchido antes de preencher os demais blocos. Por favor verifique.";
const char* const kDigitoBloco = "Atenção! Dígito Verificardo não confere!";

MensagemCodBar mensagem(MsgKind tipo, const char* texto)
{
    return {tipo, QString::fromUtf8(texto)};
}

} // namespace

int ModuloArrecadacao(const QString& codigoOuBloco1)
{
    // A text shorter than three characters gives a null character and so 11. The barcode and its
    // first block share their first eleven digits, so either one gives the same answer: "836"
    // gives 10 and "848" gives 11.
    const QChar c = codigoOuBloco1.size() >= 3 ? codigoOuBloco1.at(2) : QChar();
    return (c == QLatin1Char('6') || c == QLatin1Char('7')) ? 10 : 11;
}

QDate VencimentoArrecadacao(const QString& CodBarra, const QDate& DataEmissao)
{
    const int inicio = CodBarra.mid(1, 1) == QLatin1String("6") ? 23 : 19;
    const QString t = CodBarra.mid(inicio, 8);
    // mid cuts short at the end of the text, so a short barcode fails on the length here. The
    // digit test comes before toInt, which would also take a sign or spaces.
    if (t.size() != 8 || !SoDigitos(t))
        return {};
    const QDate d(t.mid(0, 4).toInt(), t.mid(4, 2).toInt(), t.mid(6, 2).toInt());
    // A date equal to the issue date is accepted. Digits that form no calendar date, such as
    // "20251399", count as no due date and not as an error.
    if (!d.isValid() || (DataEmissao.isValid() && d < DataEmissao))
        return {};
    return d;
}

bool DataVencimentoDoCodBarra(const QString& CodBarra, const QDate& DataEmissao)
{
    return CodBarra.size() == 44 && VencimentoArrecadacao(CodBarra, DataEmissao).isValid();
}

std::optional<MensagemCodBar> CodBarraArrecadacaoParaLinhaDigitavel(const QString& CodBarra, TCodBarFEBRABAN& Registro,
                                                                    const QDate& DataEmissao)
{
    // The record is emptied before any test, so a refused barcode cannot leave the values of an
    // earlier one behind.
    Registro = TCodBarFEBRABAN{};
    if (CodBarra.size() != 44 || !SoDigitos(CodBarra))
        return mensagem(MsgKind::Error, kQuantidade);
    if (!ValidaDigitoCodigoBarrasArrecadacao(CodBarra))
        return mensagem(MsgKind::Error, kDigitoGeral);
    const int modulo = ModuloArrecadacao(CodBarra);
    // Block i takes the characters from i * 11, that is 0 to 10, 11 to 21, 22 to 32 and 33 to 43,
    // and adds a check digit. Four blocks of 12 make the line of 48.
    auto bloco = [&](int i) {
        const QString b = CodBarra.mid(i * 11, 11);
        return b + QString::number(DigitoModulo(b, modulo));
    };
    Registro.codigoBarra = CodBarra;
    Registro.linhaDigitavelBloco1 = bloco(0);
    Registro.linhaDigitavelBloco2 = bloco(1);
    Registro.linhaDigitavelBloco3 = bloco(2);
    Registro.linhaDigitavelBloco4 = bloco(3);
    // Eleven digits from position 5 are the amount in cents: "00000012345" becomes 12345.
    Registro.Valor = CodBarra.mid(4, 11).toLongLong();
    Registro.DataVencimento = VencimentoArrecadacao(CodBarra, DataEmissao);
    return std::nullopt;
}

QString CodBarraDosBlocos(const std::array<QString, 4>& blocos)
{
    // Dropping each block's check digit leaves 4 * 11 = 44 digits. Shorter blocks give a shorter
    // text, which the conversion then refuses by its length.
    QString c;
    for (const QString& b : blocos)
        c += b.left(11);
    return c;
}

bool ConfereBloco(const QString& bloco, int modulo)
{
    // The order of the tests matters: the length makes at(11) valid, and the digit test makes the
    // subtraction give a number from 0 to 9.
    return bloco.size() == 12 && SoDigitos(bloco) && DigitoModulo(bloco.left(11), modulo) == bloco.at(11).unicode() - u'0';
}

CampoArrecadacao CampoDoBloco(int bloco)
{
    static const CampoArrecadacao campos[4] = {CampoArrecadacao::Bloco1, CampoArrecadacao::Bloco2, CampoArrecadacao::Bloco3,
                                               CampoArrecadacao::Bloco4};
    // An index outside the range goes to the nearest block, so -1 gives block 1 and 9 gives block
    // 4.
    return campos[std::clamp(bloco, 0, 3)];
}

SaidaArrecadacao SaidaCodBarArrecadacao(const QString& CodBarra, const QDate& DataEmissao, bool gravaValorDocumento)
{
    SaidaArrecadacao s;
    if (CodBarra.isEmpty())
        return s;
    TCodBarFEBRABAN r;
    if (auto m = CodBarraArrecadacaoParaLinhaDigitavel(CodBarra, r, DataEmissao)) {
        s.mensagem = m;
        s.foco = CampoArrecadacao::CodBarra;
        return s;
    }
    s.escritas.emplace_back(QStringLiteral("CODIGO_BARRA_BOLETO"), r.codigoBarra);
    // Without a date in the barcode the column is left out of the writes, so a due date already in
    // the row stays.
    if (r.DataVencimento.isValid())
        s.escritas.emplace_back(QStringLiteral("DATA_VENCIMENTO_BOLETO"), r.DataVencimento);
    s.escritas.emplace_back(QStringLiteral("LINHA_DIGITAVEL_BLOCO1"), r.linhaDigitavelBloco1);
    s.escritas.emplace_back(QStringLiteral("LINHA_DIGITAVEL_BLOCO2"), r.linhaDigitavelBloco2);
    s.escritas.emplace_back(QStringLiteral("LINHA_DIGITAVEL_BLOCO3"), r.linhaDigitavelBloco3);
    s.escritas.emplace_back(QStringLiteral("LINHA_DIGITAVEL_BLOCO4"), r.linhaDigitavelBloco4);
    s.escritas.emplace_back(QStringLiteral("LINHA_DIGITAVEL_BOLETO"), r.linhaDigitavelBloco1 + r.linhaDigitavelBloco2
                                                                          + r.linhaDigitavelBloco3 + r.linhaDigitavelBloco4);
    // The row holds the amount in units and not in cents: 12345 becomes 123.45.
    const double valor = double(r.Valor) / 100.0;
    s.escritas.emplace_back(QStringLiteral("VALOR"), valor);
    if (gravaValorDocumento)
        s.escritas.emplace_back(QStringLiteral("VALOR_DOCUMENTO"), valor);
    s.vencimentoSomenteLeitura = r.DataVencimento.isValid();
    return s;
}

SaidaArrecadacao SaidaBlocoArrecadacao(const std::array<QString, 4>& blocos, int bloco, TipoLayoutCodBar tipo, FocoBlocos focos,
                                       const QDate& DataEmissao, bool gravaValorDocumento)
{
    SaidaArrecadacao s;
    if (tipo != TipoLayoutCodBar::LinhaDigitavel || bloco < 0 || bloco > 3)
        return s;
    const QString& b = blocos[size_t(bloco)];
    if (b.isEmpty())
        return s;
    const bool variante = focos == FocoBlocos::CodBarraBloco1;
    if (b.size() != 12 || !SoDigitos(b)) {
        s.mensagem = mensagem(MsgKind::Warning, kBloco12);
        s.foco = CampoDoBloco(bloco);
        return s;
    }
    // This can stop blocks 2 to 4 alone, since block 1 has passed the same test just above. It
    // must precede the digit check, which takes its modulus from block 1.
    if (blocos[0].size() < 12 || !SoDigitos(blocos[0])) {
        s.mensagem = mensagem(MsgKind::Warning, kBloco1);
        s.foco = variante ? CampoArrecadacao::CodBarra : CampoDoBloco(bloco);
        return s;
    }
    if (!ConfereBloco(b, ModuloArrecadacao(blocos[0]))) {
        s.mensagem = mensagem(MsgKind::Error, kDigitoBloco);
        s.foco = variante ? CampoArrecadacao::Bloco1 : CampoDoBloco(bloco);
        return s;
    }
    // An incomplete line is no error at this point: the block just left is good, and the result
    // stays empty until the four blocks together have 48 characters.
    if ((blocos[0] + blocos[1] + blocos[2] + blocos[3]).size() != 48)
        return s;
    s = SaidaCodBarArrecadacao(CodBarraDosBlocos(blocos), DataEmissao, gravaValorDocumento);
    // The conversion puts the focus on the barcode field, but the user was typing in a block, so
    // the focus is moved back to it.
    if (s.mensagem)
        s.foco = CampoDoBloco(bloco);
    return s;
}

MensagemCodBar MensagemLinhaIncompleta()
{
    return mensagem(MsgKind::Warning, "Atenção! A Linha Digitável está incompleta: preencha os quatro blocos ou apague-os. "
                                      "Por favor verifique.");
}

SaidaArrecadacao SaidaCampoUnicoArrecadacao(const QString& texto, TipoLayoutCodBar tipo, const QDate& DataEmissao)
{
    if (tipo == TipoLayoutCodBar::CodigoBarra)
        return SaidaCodBarArrecadacao(texto, DataEmissao, false);
    SaidaArrecadacao s;
    // The focus is set once for both refusals below, the wrong length and the wrong block digit.
    s.foco = CampoArrecadacao::CodBarra;
    if (texto.size() != 48) {
        s.mensagem = mensagem(MsgKind::Error, "Atenção! Quantidade de dígitos da Linha Digitável Incorreta!");
        return s;
    }
    const std::array<QString, 4> blocos = {texto.mid(0, 12), texto.mid(12, 12), texto.mid(24, 12), texto.mid(36, 12)};
    // Nothing has tested the digits yet. A character that is no digit makes ConfereBloco fail, so
    // it is reported as a wrong digit of its block.
    const int modulo = ModuloArrecadacao(blocos[0]);
    for (int i = 0; i < 4; ++i)
        if (!ConfereBloco(blocos[size_t(i)], modulo)) {
            s.mensagem = {MsgKind::Error, QStringLiteral("Atenção! Linha Digitável Incorreta!\nO dígito do bloco %1 não confere!").arg(i + 1)};
            return s;
        }
    SaidaArrecadacao c = SaidaCodBarArrecadacao(CodBarraDosBlocos(blocos), DataEmissao, false);
    // The blocks have passed, so the barcode has 44 digits and just the general digit can still
    // fail. The barcode's own message is replaced by one that speaks of the typed line.
    if (c.mensagem)
        c.mensagem = mensagem(MsgKind::Error, "Atenção! Linha Digitável Incorreta!\n"
                                              "O dígito verificador geral (4º dígito) não confere com os demais dígitos da linha!");
    return c;
}

EdicaoArrecadacao AlternaCodBarraLinhaDigitavel(const QString& modo, const QString& CodigoBarraBoleto, const QDate& DataEmissao)
{
    EdicaoArrecadacao e;
    // The comparison is exact, so a lower-case "b" selects the blocks.
    const bool codBarra = modo == QLatin1String("B");
    e.codBarraSomenteLeitura = !codBarra;
    e.blocosSomenteLeitura = codBarra;
    e.vencimentoSomenteLeitura = DataVencimentoDoCodBarra(CodigoBarraBoleto, DataEmissao);
    e.valorSomenteLeitura = true;
    return e;
}

} // namespace korvo::payables
