/*
 * Checks, converts and takes apart the barcode or typed line of a boleto and turns the result into
 * writes for the modality row. Leaving the field goes through SaidaCodBarBoleto, which picks one
 * of three ways: the bill or tax rules, the strict boleto checks, or a request to slice the text
 * by the bank's layout. Slicing and the field grid both convert every value before a write is
 * made, and AplicaEscritas undoes a partly applied list. The functions return messages and focus
 * as values, and MostraMensagem is the one that opens a dialog.
 */
#include "payables/codigo_barras/codbar_boleto.h"

#include "payables/codigo_barras/codbar_arrecadacao.h"
#include "platform/text/checkdigits.h"
#include "platform/text/numfmt.h"
#include "payables/cadastro_bancos/banco_regras.h"

#include <QDate>
#include <algorithm>
#include <map>

namespace korvo::payables {

namespace {

MensagemCodBar erro(const QString& texto)
{
    return {MsgKind::Error, texto};
}

const QString kBancoFornecedor = QStringLiteral("Informe o banco do fornecedor/pagamento para continuar!");

// The strict checks of a boleto modality; the routines' conversion error never reaches the user,
// a character that is no digit being refused here first. Answers the barcode of the text.
std::optional<MensagemCodBar> confereTexto(const QString& t, TipoLayoutCodBar tipo, QString& codBarra)
{
    // The 47 digits are fields of 9, 10 and 10 digits with a check digit each, then the general
    // digit and 14 digits of factor and amount: 10 + 11 + 11 + 1 + 14. The barcode is already
    // assigned when the general digit is tested, so a caller must look at the message before using
    // it.
    if (tipo == TipoLayoutCodBar::LinhaDigitavel) {
        if (t.size() != 47)
            return erro(QStringLiteral("Atenção! Quantidade de dígitos da Linha Digitável Incorreta!"));
        if (!SoDigitos(t) || !ValidaLinhaDigitavel(t))
            return erro(QStringLiteral("Atenção! Linha Digitável Incorreta!\nDac´s da Linha Digitável não conferem!"));
        // The field digits cover the free field only: a mistyped bank, currency, factor or amount
        // shows in the general digit of the barcode the line stands for.
        codBarra = LinhaDigitavelParaCodBarra(t);
        if (!ValidaDigitoCodigoBarras(codBarra))
            return erro(QStringLiteral("Atenção! Linha Digitável Incorreta!\nO dígito verificador geral (posição 33) não confere "
                                       "com o banco, a moeda, o vencimento, o valor e o campo livre digitados!"));
        return std::nullopt;
    }
    if (t.size() != 44)
        return erro(QStringLiteral("Atenção! Quantidade de dígitos do Código de Barra Incorreta!"));
    // The digit test runs first, so the check digit routine is not called on a text with letters.
    if (!SoDigitos(t) || !ValidaDigitoCodigoBarras(t))
        return erro(QStringLiteral("Atenção! Código de Barra Incorreto!\nDígito verificador do Código de Barras não confere!"));
    codBarra = t;
    return std::nullopt;
}

// The boleto's bank against the row's: the file rebuilds the barcode with the row's bank.
std::optional<MensagemCodBar> confereBanco(int banco, const QVariant& bancoBoleto, SaidaCodBar::Foco& foco)
{
    const QString doBoleto = bancoBoleto.isNull() ? QString() : bancoBoleto.toString().trimmed();
    bool ok = false;
    // The banks are compared as numbers, so "1", "001" and a numeric 1 all match bank 1. Empty or
    // unreadable text counts as no bank informed and sends the focus to the bank field, while a
    // different bank sends it to the barcode.
    const double informado = doBoleto.toDouble(&ok);
    if (doBoleto.isEmpty() || !ok) {
        foco = SaidaCodBar::Foco::BancoFornecedor;
        return MensagemCodBar{MsgKind::Warning, QStringLiteral("Atenção! Informe o Banco do Boleto: o código de barras é do banco %1!")
                                                    .arg(banco, 3, 10, QLatin1Char('0'))};
    }
    if (informado != banco) {
        foco = SaidaCodBar::Foco::CampoCodBar;
        return erro(QStringLiteral("Atenção! O código de barras é do banco %1 e o Banco do Boleto informado é o %2!\n"
                                   "Corrija o Banco do Boleto ou o código de barras.")
                        .arg(banco, 3, 10, QLatin1Char('0'))
                        .arg(FormatFloat(QStringLiteral("000"), informado)));
    }
    return std::nullopt;
}

QString textoDoNumero(double v)
{
    // The mask drops decimals that are zero, so a whole number comes out as digits alone and
    // another piece can be appended to it.
    return FormatFloat(QStringLiteral("0.##"), v);
}

// A piece of a barcode as cents: digits only.
std::optional<qint64> centavosDoTrecho(const QString& trecho)
{
    const QString t = trecho.trimmed();
    // Eighteen digits always fit in a qint64, whose largest value has nineteen, so the conversion
    // cannot overflow.
    if (t.isEmpty() || t.size() > 18 || !SoDigitos(t))
        return std::nullopt;
    return t.toLongLong();
}

std::optional<QDate> dataDoTexto(const QString& texto)
{
    // The format is strict: day and month need two digits and the year four, and a day that does
    // not exist, such as "31/02/2025", gives no date.
    const QDate d = QDate::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid())
        return std::nullopt;
    return d;
}

MensagemCodBar trechoInvalido(const CampoLayoutCodBar& c, const QString& trecho, const char* oQue)
{
    // The column name is put in parentheses after the description, or stands alone when the
    // description is blank.
    const QString nome = c.DESCRICAO.trimmed().isEmpty() ? c.NOME_CAMPO.trimmed()
                                                         : c.DESCRICAO.trimmed() + QStringLiteral(" (") + c.NOME_CAMPO.trimmed() + QLatin1Char(')');
    return erro(QStringLiteral("Atenção! O trecho \"%1\" do código de barras (posição %2, %3 posições) não é %4 para o campo %5!\n"
                               "Nenhum campo foi preenchido.")
                    .arg(trecho)
                    .arg(c.POSICAO)
                    .arg(c.TAMANHO)
                    .arg(QString::fromUtf8(oQue), nome));
}

} // namespace

bool SoDigitos(const QString& t)
{
    // An empty text passes, so callers test the length or emptiness themselves. Just the
    // characters 0 to 9 count, whereas QChar::isDigit would also take the digits of other scripts.
    return std::all_of(t.begin(), t.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

void MostraMensagem(const MensagemCodBar& m)
{
    // A kind that is neither warning nor information is shown as an error.
    if (m.tipo == MsgKind::Warning)
        dialogs().warning(m.texto);
    else if (m.tipo == MsgKind::Information)
        dialogs().information(m.texto);
    else
        dialogs().error(m.texto);
}

// Applies the writes in order, all or none: a refusal puts the earlier values back, names the
// refused column when the caller asks for it and answers false.
bool AplicaEscritas(LinhaCodBar& linha, const EscritasCodBar& escritas, QString* recusada)
{
    EscritasCodBar antes;
    for (const auto& [coluna, valor] : escritas) {
        // The old value has to be read before the write, or there would be nothing to restore.
        const QVariant anterior = linha.valor(coluna);
        if (!linha.escreve(coluna, valor)) {
            // The values go back in reverse so that a column written twice ends with its first
            // value. If it went from 1 to 2 and then to 3, the list holds 1 and 2, and restoring 2
            // and then 1 leaves 1.
            for (auto it = antes.rbegin(); it != antes.rend(); ++it)
                linha.escreve(it->first, it->second);
            if (recusada)
                *recusada = coluna;
            return false;
        }
        antes.emplace_back(coluna, anterior);
    }
    return true;
}

MensagemCodBar MensagemEscritaRecusada(const QString& coluna)
{
    return erro(QStringLiteral("Atenção! O campo %1 da modalidade não pôde ser preenchido!\nNenhum campo foi preenchido.").arg(coluna));
}

std::optional<double> NumeroDoTexto(const QString& texto)
{
    QString t = texto.trimmed();
    // A comma marks the decimals, and the points are then thousands separators: "1.234,56" becomes
    // 1234.56. Without a comma the point is the decimal mark, so "1.234" is 1.234. A second comma
    // becomes a second point and is refused below.
    if (t.contains(QLatin1Char(','))) {
        t.remove(QLatin1Char('.'));
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    }
    if (t.isEmpty())
        return std::nullopt;
    qsizetype i = (t.at(0) == QLatin1Char('-') || t.at(0) == QLatin1Char('+')) ? 1 : 0;
    bool digitos = false, ponto = false;
    for (; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digitos = true;
        else if (c == QLatin1Char('.') && !ponto)
            ponto = true;
        else
            return std::nullopt;
    }
    // A lone sign or point has passed the loop but is no number.
    if (!digitos)
        return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

// ---- typed line and barcode

QString LinhaDigitavelParaCodBarra(const QString& Linha)
{
    // The check digits at indexes 9, 20 and 31 are left out, and the general digit at 32 moves up
    // behind bank and currency. The pieces add up to 3 + 1 + 1 + 14 + 5 + 10 + 10 = 44. Neither
    // length nor digits are tested here, so a short line gives a short barcode.
    return Linha.mid(0, 3) + Linha.mid(3, 1) + Linha.mid(32, 1) + Linha.mid(33, 14) + Linha.mid(4, 5) + Linha.mid(10, 10)
        + Linha.mid(21, 10);
}

QString CodBarraParaLinhaDigitavel(const QString& CodBarra)
{
    if (CodBarra.size() != 44 || !SoDigitos(CodBarra))
        return {};
    // The first field joins bank and currency with the first 5 of the 25 free-field digits; the
    // next two fields take 10 each.
    const QString campo1 = CodBarra.mid(0, 4) + CodBarra.mid(19, 5);
    const QString campo2 = CodBarra.mid(24, 10);
    const QString campo3 = CodBarra.mid(34, 10);
    // The three field digits are computed, while the general digit is copied from the barcode as
    // it is. A wrong one therefore passes into the line unnoticed.
    auto comDigito = [](const QString& c) { return c + QString::number(DigitoModulo(c, 10)); };
    return comDigito(campo1) + comDigito(campo2) + comDigito(campo3) + CodBarra.mid(4, 1) + CodBarra.mid(5, 14);
}

// ---- a boleto read from its barcode

std::optional<BoletoFEBRABAN> LeBoleto(const QString& CodBarra)
{
    // Just length and digits are tested; the check digit is the business of confereTexto, which
    // runs first when a field is left.
    if (CodBarra.size() != 44 || !SoDigitos(CodBarra))
        return std::nullopt;
    BoletoFEBRABAN b;
    b.codigoBarra = CodBarra;
    b.linhaDigitavel = CodBarraParaLinhaDigitavel(CodBarra);
    b.banco = CodBarra.mid(0, 3).toInt();
    b.moeda = CodBarra.mid(3, 1).toInt();
    b.digito = CodBarra.mid(4, 1).toInt();
    b.fator = CodBarra.mid(5, 4).toInt();
    // Ten digits from position 10 are the amount in cents, so "0000012345" becomes 12345.
    // EscritasDoBoleto divides it by 100 for the row, giving 123.45.
    b.valor = CodBarra.mid(9, 10).toLongLong();
    b.campoLivre = CodBarra.mid(19, 25);
    return b;
}

EscritasCodBar EscritasDoBoleto(const BoletoFEBRABAN& b)
{
    // Numbers go out as double. The currency digit 9 is written as index 1, and any other digit is
    // written unchanged.
    return {
        {QStringLiteral("CODIGO_BARRA_BOLETO"), b.codigoBarra},
        {QStringLiteral("LINHA_DIGITAVEL_BOLETO"), b.linhaDigitavel},
        {QStringLiteral("CODIGO_BANCO"), double(b.banco)},
        {QStringLiteral("CODIGO_INDICE"), double(b.moeda == 9 ? 1 : b.moeda)},
        {QStringLiteral("DIGITO_CODIGO_BARRA"), double(b.digito)},
        {QStringLiteral("FATOR_VENCIMENTO"), double(b.fator)},
        {QStringLiteral("VALOR_DOCUMENTO"), double(b.valor) / 100.0},
        {QStringLiteral("CAMPO_LIVRE"), b.campoLivre},
    };
}

bool ColunaContaFornecedor(const QString& coluna)
{
    static const QStringList conta = {QStringLiteral("CODIGO_BANCO_FORNECEDOR"), QStringLiteral("CODIGO_AGENCIA_FORNECEDOR"),
                                      QStringLiteral("DIGITO_AGENCIA_FORNECEDOR"), QStringLiteral("CONTA_CORRENTE_FORNECEDOR"),
                                      QStringLiteral("DIGITO_CONTA_FORNECEDOR")};
    // The name is trimmed and put in upper case first, so the spelling used by the caller does not
    // matter.
    return conta.contains(coluna.trimmed().toUpper());
}

// ---- leaving the barcode field

bool ModalidadeValidada(const QString& modalidade, const QStringList& codigos, bool comoTexto)
{
    // Needed for the text form: an empty text is contained in every text, so an empty modality
    // would count as validated.
    if (modalidade.isEmpty())
        return false;
    // The text form looks for a part of the joined list. With the codes "30" and "31" the list
    // reads "30, 31", so "3" is found there, while the exact form below refuses it.
    if (comoTexto)
        return codigos.join(QStringLiteral(", ")).contains(modalidade);
    return codigos.contains(modalidade);
}

bool EnterFatia(const QString& texto, bool aparaTexto)
{
    const QString t = aparaTexto ? texto.trimmed() : texto;
    // A lone "!" asks for no slicing. With trimming "! " counts as that mark too; without trimming
    // it is sliced like any other text.
    return !t.isEmpty() && t != QLatin1String("!");
}

SaidaCodBar SaidaCodBarBoleto(const EntradaSaidaCodBar& e)
{
    SaidaCodBar s;
    // The missing bank is reported before the text is examined, but not for a blank text, so a
    // user can pass through an empty field.
    if (e.exigeBancoFornecedor && e.bancoFornecedor.trimmed().isEmpty() && !e.texto.trimmed().isEmpty()) {
        s.foco = SaidaCodBar::Foco::BancoFornecedor;
        s.mensagem = MensagemCodBar{MsgKind::Warning, kBancoFornecedor};
        return s;
    }
    if (e.texto.isEmpty())
        return s;
    // This test comes first, so a bill or tax modality gets its own rules even when it is also
    // marked as validated. From the result the message or the writes are kept; the focus is this
    // field's own.
    if (e.modalidadeConta) {
        SaidaArrecadacao a = SaidaCampoUnicoArrecadacao(e.texto, e.tipo, e.dataEmissao);
        if (a.mensagem) {
            s.foco = SaidaCodBar::Foco::CampoCodBar;
            s.mensagem = a.mensagem;
        } else {
            s.escritas = std::move(a.escritas);
        }
        return s;
    }
    if (e.modalidadeValidada) {
        QString codBarra;
        if (auto m = confereTexto(e.texto, e.tipo, codBarra)) {
            s.foco = SaidaCodBar::Foco::CampoCodBar;
            s.mensagem = m;
            return s;
        }
        // The value is present because the text has passed: a good barcode or typed line always
        // yields 44 digits here.
        s.boleto = LeBoleto(codBarra);
        if (auto m = confereBanco(s.boleto->banco, e.bancoBoleto, s.foco)) {
            s.mensagem = m;
            // The boleto is dropped so that a result with a message carries no data for the caller
            // to write.
            s.boleto.reset();
        }
        return s;
    }
    // The other modalities get no check of digits or length here; the flag asks the caller to
    // slice the text.
    s.fatia = EnterFatia(e.texto, e.aparaTexto);
    return s;
}

// ---- slicing

int PosicaoMaxima(const std::vector<CampoLayoutCodBar>& layout)
{
    // Positions count from 1 and the end is included: position 20 with size 25 reaches 44. An
    // empty layout gives 0.
    int m = 0;
    for (const CampoLayoutCodBar& c : layout)
        m = std::max(m, c.POSICAO + c.TAMANHO - 1);
    return m;
}

bool ColunaProtegida(const QString& coluna)
{
    const QString u = coluna.trimmed().toUpper();
    return u == QLatin1String(kCamposRecusados[0]) || u == QLatin1String(kCamposRecusados[1]);
}

// Cuts the text into column values by the layout. The writes are filled in after the last piece
// has converted, so a result with a message has none.
FatiamentoCodBar FatiaCodBarBoleto(const QString& texto, std::vector<CampoLayoutCodBar> layout, const LinhaCodBar& linha)
{
    FatiamentoCodBar f;
    if (layout.empty())
        return f;
    // The sort is stable because pieces of one column are joined in this order; entries with an
    // equal ORDEM keep the order in which they were given.
    std::stable_sort(layout.begin(), layout.end(),
                     [](const CampoLayoutCodBar& a, const CampoLayoutCodBar& b) { return a.ORDEM < b.ORDEM; });
    const int maxima = PosicaoMaxima(layout);
    if (texto.size() < maxima) {
        f.mensagem = erro(QStringLiteral("Atenção! Quantidade de dígitos do Código de Barra é insuficiente para a parametrização desse banco!\n"
                                         "Existem campos parametrizados que vão até a posição %1 e o código de barras informado possui apenas %2 posições.")
                              .arg(maxima)
                              .arg(texto.size()));
        return f;
    }

    struct Valor {
        TipoColunaCodBar tipo;
        QVariant v;
    };
    std::map<QString, Valor> valores;   // by column, upper-case
    // The map sorts by name, so this list keeps the order in which the columns first appear, and
    // the writes follow it.
    QStringList ordem;
    for (const CampoLayoutCodBar& c : layout) {
        const QString coluna = c.NOME_CAMPO.trimmed().toUpper();
        if (ColunaProtegida(coluna))
            continue;
        const TipoColunaCodBar tipo = linha.tipo(coluna);
        if (tipo == TipoColunaCodBar::Desconhecida) {
            f.mensagem = erro(QStringLiteral("Atenção! O campo %1 da parametrização desse banco não é um campo da modalidade de pagamento!\n"
                                             "Nenhum campo foi preenchido.")
                                  .arg(c.NOME_CAMPO.trimmed()));
            return f;
        }
        // Position 1 is index 0. The size is held at zero or more because mid takes a negative
        // length as the whole rest of the text.
        const QString trecho = texto.mid(std::max(0, c.POSICAO - 1), std::max(0, c.TAMANHO));
        auto it = valores.find(coluna);
        // Must be worked out before the column is inserted below, though a column whose pieces so
        // far were blank still counts as empty.
        const bool vazia = it == valores.end() || it->second.v.isNull();
        if (it == valores.end()) {
            it = valores.emplace(coluna, Valor{tipo, QVariant()}).first;
            ordem << coluna;
        }
        QVariant& v = it->second.v;

        // The first piece of this column is read as cents, so "0000012345" gives 123.45. Later
        // pieces take the general path, which appends them to the value as text.
        if (vazia && coluna == QLatin1String("VALOR_DOCUMENTO") && tipo == TipoColunaCodBar::Numero) {
            const auto cents = centavosDoTrecho(trecho);
            if (!cents) {
                f.mensagem = trechoInvalido(c, trecho, "um número");
                return f;
            }
            v = double(*cents) / 100.0;
            continue;
        }
        QString junto = trecho;
        // A column given in several pieces is joined as text and converted again: 12 followed by
        // "34" gives "1234" and so 1234. Zeros that lead a later piece survive, so 5 followed by
        // "07" gives 507.
        if (!vazia)
            junto = (tipo == TipoColunaCodBar::Numero ? textoDoNumero(v.toDouble())
                     : tipo == TipoColunaCodBar::Data ? v.toDate().toString(QStringLiteral("dd/MM/yyyy"))
                                                      : v.toString())
                + trecho;
        if (junto.trimmed().isEmpty()) {
            // A blank piece leaves the column null but still listed, so the write clears what the
            // row held.
            v = QVariant();
            continue;
        }
        switch (tipo) {
        case TipoColunaCodBar::Numero: {
            const auto n = NumeroDoTexto(junto);
            if (!n) {
                f.mensagem = trechoInvalido(c, trecho, "um número");
                return f;
            }
            v = *n;
            break;
        }
        case TipoColunaCodBar::Data: {
            // Conversion happens at each piece and not at the end, so a piece has to complete a
            // full date by itself.
            const auto d = dataDoTexto(junto);
            if (!d) {
                f.mensagem = trechoInvalido(c, trecho, "uma data");
                return f;
            }
            v = *d;
            break;
        }
        default:
            v = junto;
        }
    }
    for (const QString& coluna : ordem)
        f.escritas.emplace_back(coluna, valores.at(coluna).v);
    return f;
}

// ---- the field grid

QString GridCamposBoleto::textoDoValor(const QVariant& valor, TipoColunaCodBar tipo)
{
    if (valor.isNull())
        return {};
    switch (tipo) {
    case TipoColunaCodBar::Numero: {
        bool ok = false;
        const double d = valor.toDouble(&ok);
        // A value that does not convert is shown as its own text and not hidden.
        return ok ? textoDoNumero(d) : valor.toString();
    }
    case TipoColunaCodBar::Data: {
        const QDate d = valor.toDate();
        return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : valor.toString();
    }
    default:
        return valor.toString();
    }
}

void GridCamposBoleto::monta(const QVariant& idTipoCodBar, const std::vector<std::pair<QString, QString>>& camposDescricaoNome,
                             const LinhaCodBar& linha)
{
    // Emptying comes first, so an absent type leaves a grid without rows and not the rows of the
    // former type.
    limpa();
    if (idTipoCodBar.isNull() || idTipoCodBar.toString().trimmed().isEmpty())
        return;
    for (const auto& [descricao, nome] : camposDescricaoNome) {
        if (ColunaProtegida(nome))
            continue;
        linhas_.push_back({descricao, textoDoValor(linha.valor(nome), linha.tipo(nome)), nome});
    }
    // The current index is -1 without rows and otherwise a valid row; setAtual and limpa keep it
    // so, and editaValor and setaValores index by it.
    if (!linhas_.empty())
        atual_ = 0;
}

void GridCamposBoleto::limpa()
{
    linhas_.clear();
    atual_ = -1;
}

void GridCamposBoleto::setAtual(int i)
{
    // An index outside the rows is ignored and the current row stays.
    if (i >= 0 && i < int(linhas_.size()))
        atual_ = i;
}

void GridCamposBoleto::editaValor(const QString& valor)
{
    // Just the grid's text changes; the row receives it when setaValores runs.
    if (atual_ >= 0)
        linhas_[size_t(atual_)].VALOR_CAMPO = valor;
}

std::optional<MensagemCodBar> GridCamposBoleto::setaValores(LinhaCodBar& linha, bool todosCampos)
{
    // Outside an edit, or without a current row, nothing is written and no message is given.
    if (!linha.editando() || atual_ < 0)
        return std::nullopt;
    const int de = todosCampos ? 0 : atual_;
    const int ate = todosCampos ? int(linhas_.size()) - 1 : atual_;
    // The values are gathered first and written after the loop, so one unreadable text stops the
    // whole set before the row is touched.
    EscritasCodBar escritas;
    for (int i = de; i <= ate; ++i) {
        const Linha& l = linhas_[size_t(i)];
        if (l.NOME_CAMPO.trimmed().isEmpty() || ColunaProtegida(l.NOME_CAMPO))
            continue;
        const TipoColunaCodBar tipo = linha.tipo(l.NOME_CAMPO);
        // A blank text leaves this null, and the write then clears the column.
        QVariant v;
        if (!l.VALOR_CAMPO.trimmed().isEmpty()) {
            if (tipo == TipoColunaCodBar::Numero) {
                const auto n = NumeroDoTexto(l.VALOR_CAMPO);
                if (!n)
                    return erro(QStringLiteral("Atenção! O valor \"%1\" não é um número para o campo %2!").arg(l.VALOR_CAMPO, l.DESCRICAO_CAMPO));
                v = *n;
            } else if (tipo == TipoColunaCodBar::Data) {
                const auto d = dataDoTexto(l.VALOR_CAMPO);
                if (!d)
                    return erro(QStringLiteral("Atenção! O valor \"%1\" não é uma data para o campo %2!").arg(l.VALOR_CAMPO, l.DESCRICAO_CAMPO));
                v = *d;
            } else {
                v = l.VALOR_CAMPO;
            }
        }
        escritas.emplace_back(l.NOME_CAMPO.trimmed().toUpper(), v);
    }
    // After writing all fields the last row becomes the current one, index 4 of five. This happens
    // before the writes, so it holds even when one is refused, but not after a conversion error.
    if (todosCampos)
        atual_ = int(linhas_.size()) - 1;
    QString recusada;
    if (!AplicaEscritas(linha, escritas, &recusada))
        return MensagemEscritaRecusada(recusada);
    return std::nullopt;
}

} // namespace korvo::payables
