/*
 * Decides whether an edited payment row may be saved, and fills or clears some of its columns on
 * the way. validaModalidade runs its steps in a fixed order and returns the first failure as a
 * text, a severity and the control to focus; an empty result means the row passed. Amounts are
 * compared through their decimal text, which Arredonda and formataCentavos share but round
 * differently at a tie. The other public functions stand alone: they edit and check PIX keys,
 * apply a save rule of bank 41, clear columns that a PIX row does not use, and work out the
 * amounts offered when the payment list opens.
 */
#include "payables/editor_modalidade/modalidade_regras.h"

#include "platform/text/checkdigits.h"
#include "platform/text/taxid.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace korvo::payables {

// These texts are UTF-8 and reach the screen through QString::fromUtf8; another conversion would
// break the accents. The e-mail and CPF/CNPJ texts serve both padraoDaChave, on validation, and
// falhaSaidaChave, on leaving the field, so a change shows in both places.
const char* const kChavePixVazia = "O tipo de chave está marcado, necessário informar a chave pix.";
const char* const kChaveEmailIncorreta = "O padrão do Tipo Chave E-mail está incorreto\r\nFavor verificar.";
const char* const kChaveCpfCnpjTamanho = "Tipo Chave CPF/CNPJ precisa conter 11 ou 14 caracteres!\r\nFavor verificar.";
const char* const kBradesco45 = "Os Campos: Tipo de Chave, Chave Pix, Tipo de Conta e Tipo de serviço são obrigatórios para a "
                                "modalidade 45.\r\nFavor Verificar!";
const char* const kBradesco47 =
    "Os Campos: Pix QR-CODE, Tipo de Conta e Tipo de serviço são obrigatórios para a modalidade 47.\r\nFavor Verificar!";
const char* const kItau45 =
    "Os Campos: Tipo de Chave, Chave Pix e Tipo de serviço são obrigatórios para a modalidade 45.\r\nFavor Verificar!";
const char* const kItau47 = "Os Campos: Pix QR-CODE e Tipo de serviço são obrigatórios para a modalidade 47.\r\nFavor Verificar!";
const char* const kValorMaiorQueTitulo = "O valor a pagar não pode ser maior que o valor do título!";
const char* const kValorBoletoDiferente =
    "Atenção! O valor aberto do título é diferente do valor contido na linha digitável do Boleto. Verifique!";
const char* const kInformeBanco = "É necessário informar o Banco! ";
const char* const kMesmoBanco = "Atenção! Esta modalidade de pagamento só é permitida entre contas do mesmo banco";
const char* const kBancosDiferentes = "Atenção! Esta modalidade de pagamento só é permitida entre contas de bancos diferentes";
const char* const kSoUnibanco = "Atenção! Esta modalidade de pagamento só é permitida entre contas do banco 409-Unibanco!.";
const char* const kCodigoBarrasObrigatorio =
    "Atenção! É obrigatório o preenchimento do código de barras. Por favor verique.";
const char* const kVencimentoObrigatorio = "Atenção! É obrigatório o preenchimento da data vencimento Por favor verique.";
const char* const kCnpjFavorecidoInvalido = "CNPJ do Favorecido inválido !";
const char* const kCpfFavorecidoInvalido = "CPF do Favorecido inválido !";
const char* const kSoPixTransferencia =
    "Atenção: Somente é permitido PIX para Forma de Lançamento = \"Transferências via PIX\"";
const char* const kBanrisulTipoPix = "Atenção: para Forma de Lançamento = \"Transferências via PIX\" é obrigatório o campo "
                                     "\"Tipo PIX\" prenchido! Por favor verifique";
const char* const kBanrisulChavePix = "Atenção: para Forma de Lançamento = \"Transferências via PIX\" é obrigatório o campo "
                                      "\"CHAVE PIX\" prenchido! Por favor verifique";
const char* const kOpcaoNaoDisponivel = ".:: Opção Não Disponível ::.";

namespace {

// Control names handed over as the focus of a failure; they must match the names the form gives
// its controls.
const QString kValor = QStringLiteral("DBEdit1");
const QString kFormaLancamento = QStringLiteral("DBComboBox1");

// The shortest decimal that reads back as the value, split: sign, integer digits, fraction digits.
struct Decimal {
    // The sign is kept apart, so inteiro and fracao hold digits alone; fracao is empty for a whole
    // number.
    bool negativo = false;
    QString inteiro, fracao;
};

// Rounding works on this text because the binary value misleads: 1.005 is stored slightly below
// itself and would round down, while its shortest text still shows the 5 that makes it a tie.
std::optional<Decimal> decimalDe(double v)
{
    // NaN and infinity have no digits to split. Below 1e15 the integer digits plus two for the
    // cents stay under 1e17, well inside a qint64.
    if (!std::isfinite(v) || std::fabs(v) >= 1e15)
        return std::nullopt;
    QString s = QString::number(v, 'f', QLocale::FloatingPointShortest);
    Decimal d;
    // Without its sign the number is rounded by magnitude, so -0.125 and 0.125 give results that
    // mirror each other.
    if (s.startsWith(QLatin1Char('-'))) {
        d.negativo = true;
        s.remove(0, 1);
    }
    const qsizetype ponto = s.indexOf(QLatin1Char('.'));
    d.inteiro = ponto < 0 ? s : s.left(ponto);
    d.fracao = ponto < 0 ? QString() : s.mid(ponto + 1);
    return d;
}

// Cents of the decimal, the third fraction digit on deciding by the tie rule.
qint64 centavos(const Decimal& d, bool empateParaPar)
{
    // A short fraction is padded on the right: 12.5 has "5", which becomes "50", and "12" with
    // "50" reads as 1250 cents.
    const QString dois = d.fracao.left(2).leftJustified(2, QLatin1Char('0'));
    qint64 c = (d.inteiro + dois).toLongLong();
    if (d.fracao.size() <= 2)
        return c;
    // From here there are at least three fraction digits. With 0.125 the third is 5 and nothing
    // follows: a tie, giving 12 when ties go to even and 13 when they go up. With 0.1251 the rest
    // holds a nonzero digit, so the value is above the half and goes up under either rule.
    const QChar terceiro = d.fracao.at(2);
    const QString resto = d.fracao.mid(3);
    bool sobe;
    if (terceiro > QLatin1Char('5'))
        sobe = true;
    else if (terceiro < QLatin1Char('5'))
        sobe = false;
    else if (resto.contains(QRegularExpression(QStringLiteral("[1-9]"))))
        sobe = true;
    else
        sobe = empateParaPar ? (c % 2 != 0) : true;
    return sobe ? c + 1 : c;
}

// The comparison is exact, with no trimming: "45 " does not match "45".
bool em(const QString& v, std::initializer_list<const char*> lista)
{
    for (const char* x : lista)
        if (v == QLatin1String(x))
            return true;
    return false;
}

// Both ends count as inside, and a null number is in no range.
bool entre(std::optional<double> v, double de, double ate)
{
    return v && *v >= de && *v <= ate;
}

// Exact comparison of doubles suits whole-number codes. Null equals nothing, so a row without a
// modality number never gains an exemption through this or entre.
bool igual(std::optional<double> v, std::initializer_list<double> lista)
{
    if (!v)
        return false;
    for (double x : lista)
        if (*v == x)
            return true;
    return false;
}

// A date column "empty or 0": null, unreadable or the zero date 30/12/1899.
bool dataVazia(const ModalidadeRow& row, const QString& coluna)
{
    // The zero date is day 0 of the Delphi and OLE calendar, which is how a stored 0 reads as a
    // date.
    const QDate d = row.data(coluna);
    return !d.isValid() || d == QDate(1899, 12, 30);
}

// A warning ends the validation just as an error does; the two differ in the kind of message. An
// empty foco names no control.
FalhaModalidade aviso(const char* texto, const QString& foco = {})
{
    return {QString::fromUtf8(texto), MsgKind::Warning, foco};
}

FalhaModalidade erro(const char* texto, const QString& foco = {})
{
    return {QString::fromUtf8(texto), MsgKind::Error, foco};
}

// TIPO_CONTA "1" or "2" becomes "01" or "02" on a PIX row.
void alargaTipoConta(ModalidadeRow& row)
{
    // Other contents stay as they are, "01", "02" and empty among them, so running it twice
    // changes nothing more.
    const QString t = row.texto(QStringLiteral("TIPO_CONTA")).trimmed();
    if (t == QLatin1String("1") || t == QLatin1String("2"))
        row.escreve(QStringLiteral("TIPO_CONTA"), QStringLiteral("0") + t);
}

// The key checks of a PIX transfer: a type without key, an e-mail without "@", a CPF/CNPJ of the
// wrong length.
std::optional<FalhaModalidade> chaveVaziaComTipo(const ModalidadeRow& row)
{
    // The reverse case, a key without its type, passes here; for modality 45 the required-column
    // lists of both banks catch it.
    if (!row.vazio(QStringLiteral("TIPO_CHAVE")) && row.vazio(QStringLiteral("CHAVE_PIX")))
        return aviso(kChavePixVazia);
    return std::nullopt;
}

// Callers run chaveVaziaComTipo first. Otherwise an empty key of type "02" would be reported as a
// malformed e-mail, for lack of "@", instead of as an absent key.
std::optional<FalhaModalidade> padraoDaChave(const ModalidadeRow& row)
{
    const QString tipo = row.texto(QStringLiteral("TIPO_CHAVE")).trimmed();
    const QString chave = row.texto(QStringLiteral("CHAVE_PIX"));
    if (tipo == QLatin1String("02") && !chave.contains(QLatin1Char('@')))
        return erro(kChaveEmailIncorreta);
    const qsizetype n = chave.trimmed().size();
    if (tipo == QLatin1String("03") && n != 14 && n != 11)
        return erro(kChaveCpfCnpjTamanho);
    return std::nullopt;
}

bool algumVazio(const ModalidadeRow& row, std::initializer_list<const char*> colunas)
{
    for (const char* c : colunas)
        if (row.vazio(QString::fromLatin1(c)))
            return true;
    return false;
}

// The payee's CPF/CNPJ is checked when the installation asks it and the page shows it.
bool validaDocumento(const ContextoValidacao& c)
{
    return c.validarCnpjCpf && c.documentoFavorecidoNaTela;
}

// The order decides which message the user sees: a type without key, then a malformed key, then
// the general list of required columns. A row that passes these, of whatever modality, still has
// its payee's document checked at the end.
std::optional<FalhaModalidade> regrasBradesco(ModalidadeRow& row, const ContextoValidacao& c)
{
    const QString m = row.texto(QStringLiteral("MODALIDADE_PAGAMENTO"));
    if (m == QLatin1String("45")) {
        if (auto f = chaveVaziaComTipo(row))
            return f;
        if (auto f = padraoDaChave(row))
            return f;
        // Widening comes after the key checks, so a row refused for its key keeps TIPO_CONTA as it
        // was.
        alargaTipoConta(row);
        if (algumVazio(row, {"TIPO_CHAVE", "CHAVE_PIX", "TIPO_CONTA", "FINALIDADE_DOC"}))
            return aviso(kBradesco45);
    } else if (m == QLatin1String("47")) {
        alargaTipoConta(row);
        if (algumVazio(row, {"PIX_QRCODE", "TIPO_CONTA", "FINALIDADE_DOC"}))
            return aviso(kBradesco47);
    }
    return ValidaFavorecido(row, validaDocumento(c));
}

// Unlike regrasBradesco, the payee comes before the PIX columns, so a bad document is reported
// ahead of a bad key.
std::optional<FalhaModalidade> regrasItau(ModalidadeRow& row, const ContextoValidacao& c)
{
    // Exempt modalities are matched by number and the PIX ones by text. Modality 17 lies in 16 to
    // 19 and skips the payee check; 45 is outside the list and is checked.
    const std::optional<double> n = row.numero(QStringLiteral("MODALIDADE_PAGAMENTO"));
    if (!(entre(n, 16, 19) || igual(n, {22, 25, 27, 28})))
        if (auto f = ValidaFavorecido(row, validaDocumento(c)))
            return f;
    const QString m = row.texto(QStringLiteral("MODALIDADE_PAGAMENTO"));
    if (m == QLatin1String("45")) {
        if (auto f = chaveVaziaComTipo(row))
            return f;
        alargaTipoConta(row);
        if (auto f = padraoDaChave(row))
            return f;
        // TIPO_CONTA is widened for this bank too but is not required, which is the difference
        // from the Bradesco lists.
        if (algumVazio(row, {"TIPO_CHAVE", "CHAVE_PIX", "FINALIDADE_DOC"}))
            return aviso(kItau45);
    } else if (m == QLatin1String("47")) {
        alargaTipoConta(row);
        if (algumVazio(row, {"PIX_QRCODE", "FINALIDADE_DOC"}))
            return aviso(kItau47);
    }
    return std::nullopt;
}

// Step 1: the bank's own rules.
std::optional<FalhaModalidade> regrasDoBanco(ModalidadeRow& row, const ContextoValidacao& c, std::optional<double> banco)
{
    // A row without a bank passes here and is refused in step 6, so the amount checks between them
    // speak first.
    if (!banco)
        return std::nullopt;
    const std::optional<double> n = row.numero(QStringLiteral("MODALIDADE_PAGAMENTO"));
    // isento is true for modalities that need no payee check; all branches that use it then share
    // the same call.
    auto valida = [&](bool isento) { return isento ? std::nullopt : ValidaFavorecido(row, validaDocumento(c)); };
    switch (qlonglong(*banco)) {
    case 237: return regrasBradesco(row, c);
    // This bank's exemption looks at FINALIDADE_DOC, not at the modality; a null purpose reads as
    // -1 and is therefore checked.
    case 399: return valida(row.numeroOu(QStringLiteral("FINALIDADE_DOC"), -1) == 22);
    case 1: return valida(igual(n, {11}) || entre(n, 16, 18) || entre(n, 21, 24));
    // Banco Real: its page is that of bank 356; 275 is the code the bank had before.
    case 275:
    case 356: return valida(entre(n, 16, 18) || entre(n, 22, 27));
    case 409: return valida(entre(n, 5, 7));
    case 341: return regrasItau(row, c);
    // Banks without a case pass this step. Bank 756 has its payee checked later, in
    // validaModalidade.
    default: return std::nullopt;
    }
}

} // namespace

// Rounds to cents with ties to even: 0.125 gives 0.12 and 0.135 gives 0.14. A value that decimalDe
// refuses comes back unchanged.
double Arredonda(double valor)
{
    const std::optional<Decimal> d = decimalDe(valor);
    if (!d)
        return valor;
    const double r = double(centavos(*d, true)) / 100.0;
    return d->negativo ? -r : r;
}

// Rounds ties away from zero, so 0.125 gives "0.13" where Arredonda gives 0.12; the two must not
// be mixed in one comparison. The separator is a point in any locale, which keeps the texts
// comparable.
QString formataCentavos(double valor)
{
    const std::optional<Decimal> d = decimalDe(valor);
    if (!d)
        return QString::number(valor, 'f', 2);
    const qint64 c = centavos(*d, false);
    // The cents are padded to two digits: 1205 becomes "12.05", not "12.5".
    const QString s = QStringLiteral("%1.%2").arg(c / 100).arg(c % 100, 2, 10, QLatin1Char('0'));
    // An amount that rounds to nothing loses its sign, so -0.001 gives "0.00" and equals a plain
    // zero.
    return d->negativo && c != 0 ? QStringLiteral("-") + s : s;
}

// With both name and number empty there is no payee to check and the row passes. A name alone is
// enough to make the number count.
std::optional<FalhaModalidade> ValidaFavorecido(const ModalidadeRow& row, bool validarCnpjCpf)
{
    if (!validarCnpjCpf)
        return std::nullopt;
    const QString razao = row.texto(QStringLiteral("RAZAO_SOCIAL_FAVORECIDO")).trimmed();
    const QString numero = row.texto(QStringLiteral("CNPJ_CPF_FAVORECIDO")).trimmed();
    if (razao.isEmpty() && numero.isEmpty())
        return std::nullopt;
    // Only "J" leads to the CNPJ check; any other person type, an empty one too, is held to the
    // CPF rule.
    if (row.texto(QStringLiteral("TIPO_PESSOA_FAVORECIDO")).trimmed() == QLatin1String("J")) {
        if (numero.isEmpty() || !CNPJValido(numero))
            return erro(kCnpjFavorecidoInvalido);
        return std::nullopt;
    }
    if (!CPFValido(numero))
        return erro(kCpfFavorecidoInvalido);
    return std::nullopt;
}

// The row is changed as the steps go and nothing is undone on failure: the check digits of step 5
// stay written even if step 6 then finds no bank. Step 2 gets the row before VALOR and
// VALOR_DOCUMENTO are read, so whatever it writes there is what steps 3 and 4 compare.
std::optional<FalhaModalidade> validaModalidade(ModalidadeRow& row, const ContextoValidacao& c)
{
    const std::optional<double> banco = row.numero(QStringLiteral("CODIGO_BANCO_MODALIDADE"));
    const QString m = row.texto(QStringLiteral("MODALIDADE_PAGAMENTO"));
    // 1.
    if (auto f = regrasDoBanco(row, c, banco))
        return f;
    // 2.
    if (c.SetaValorCampoBoleto)
        c.SetaValorCampoBoleto(row);
    // 3. What the live, unsettled rows would cover with this one.
    const double valor = row.numeroOu(QStringLiteral("VALOR"));
    // With 1000 launched, 300 of it settled, and a live row changed from 200 to 250, the sum is
    // 1000 - 300 + 250 - 200 = 750.
    double total = c.VALOR_TOTAL - c.VALOR_MODALIDADE_BAIXADA + valor;
    // The old amount of a live row is already inside VALOR_TOTAL and would count twice. A row
    // being inserted, or one that is not live, is not taken out.
    if (!row.inserindo() && c.linhaViva)
        total -= row.valorAntigo(QStringLiteral("VALOR")).toDouble();
    // Rounding both sides keeps binary residue from refusing an exact match: 0.1 + 0.2 exceeds 0.3
    // as doubles but not in cents. An equal amount passes.
    if (Arredonda(total) > Arredonda(c.VALOR_LIQUIDO))
        return aviso(kValorMaiorQueTitulo, kValor);
    // 4.
    const double documento = row.numeroOu(QStringLiteral("VALOR_DOCUMENTO"));
    // A null payee bank reads as -1 and is checked like the others; a document amount of zero or
    // less means there is nothing to compare.
    if (row.numeroOu(QStringLiteral("CODIGO_BANCO_FORNECEDOR"), -1) != 33 && documento > 0) {
        const QString doc = formataCentavos(documento);
        // Matching one of the three amounts is enough: a boleto of 80.00 passes on a title of
        // 100.00 that has 80.00 open.
        if (formataCentavos(c.VALOR) != doc && formataCentavos(c.VALOR_ABERTO) != doc
            && formataCentavos(c.VALOR_ATUALIZADO) != doc)
            return aviso(kValorBoletoDiferente, kFormaLancamento);
    }
    // 5.
    if (row.numeroOu(QStringLiteral("CODIGO_BANCO_FORNECEDOR"), -1) == 237 && m == QLatin1String("31")) {
        // The digits are worked out from the agency and account texts and replace what the row
        // held. The account is tested first because the same text, separators included, would go
        // into the calculation.
        const QString conta = row.texto(QStringLiteral("CONTA_CORRENTE_FORNECEDOR"));
        if (conta.contains(QLatin1Char('.')) || conta.contains(QLatin1Char('-')))
            return FalhaModalidade{QStringLiteral("Atenção! A Conta Corrente informada(") + conta
                                       + QStringLiteral(") possui caracteres especiais. Verifique o cadastro de Entidades!"),
                                   MsgKind::Warning, {}};
        row.escreve(QStringLiteral("DIGITO_AGENCIA_FORNECEDOR"),
                    DigitoAgenciaConta(row.texto(QStringLiteral("CODIGO_AGENCIA_FORNECEDOR"))));
        row.escreve(QStringLiteral("DIGITO_CONTA_FORNECEDOR"), DigitoAgenciaConta(conta));
    }
    // 6.
    if (!banco)
        return erro(kInformeBanco);
    // From here banco is known to hold a value. A null payee bank becomes -1, which differs from
    // any bank tested below: same-bank modalities are refused, and different-bank ones pass.
    const double fornecedor = row.numeroOu(QStringLiteral("CODIGO_BANCO_FORNECEDOR"), -1);
    // 7.
    if (*banco == 399) {
        if (em(m, {"01", "02", "05", "07", "34", "30"}) && fornecedor != *banco)
            return aviso(kMesmoBanco);
        if (em(m, {"03", "31"}) && fornecedor == *banco)
            return aviso(kBancosDiferentes);
    } else if (*banco == 409) {
        if (em(m, {"02", "03", "04"}) && fornecedor != 409)
            return aviso(kSoUnibanco);
    }
    // 8.
    if (*banco == 33 && !em(m, {"11", "30", "31"}))
        row.limpa(QStringLiteral("CODIGO_BARRA_BOLETO"));
    // 9, 10. The boleto bank defaults to the modality bank; a barcode payment needs its barcode and
    // its due date, which its page holds. The page has no payment date: the bill is paid on the
    // remittance's.
    auto boleto = [&]() -> std::optional<FalhaModalidade> {
        // The default is written before the modality is looked at, so rows other than 11 receive
        // it too.
        if (row.vazio(QStringLiteral("CODIGO_BANCO")))
            row.escreve(QStringLiteral("CODIGO_BANCO"), *banco);
        if (m != QLatin1String("11"))
            return std::nullopt;
        if (row.vazio(QStringLiteral("CODIGO_BARRA_BOLETO")))
            return erro(kCodigoBarrasObrigatorio);
        if (dataVazia(row, QStringLiteral("DATA_VENCIMENTO_BOLETO")))
            return erro(kVencimentoObrigatorio);
        return std::nullopt;
    };
    // Bank 237 goes through the boleto step under this layout alone; bank 756 goes through it
    // whatever the layout.
    if (*banco == 237 && c.leiaute_pagfor == QLatin1String("CNAB 240"))
        if (auto f = boleto())
            return f;
    if (*banco == 756) {
        // regrasDoBanco has no case for this bank, so this is where its payee is checked.
        if (auto f = ValidaFavorecido(row, validaDocumento(c)))
            return f;
        if (auto f = boleto())
            return f;
        // A row moved from modality 16 to another would otherwise keep the tax reference and INSS
        // parameters of its former kind.
        if (m != QLatin1String("16"))
            for (const char* col : {"NUMERO_REFERENCIA_TRIBUTO", "CODIGO_PARAMETRO_PAG_INSS", "DESCRICAO_PARAMETRO_PAG_INSS",
                                    "ID_PARAMETRO_PAGAMENTO_INSS"})
                row.limpa(QString::fromLatin1(col));
    }
    return std::nullopt;
}

// ---- PIX keys ------------------------------------------------------------------------------

QString tipoChaveDoItem(int item)
{
    // Items count from 0 and codes from 1: item 0 is "01" and item 4 is "05". An index outside the
    // list, such as -1 for no selection, gives an empty code.
    return item >= 0 && item <= 4 ? QStringLiteral("0%1").arg(item + 1) : QString();
}

// Inverse of tipoChaveDoItem, found by trying each item so the two cannot drift apart. Empty or
// unpadded codes such as "1" give -1.
int itemDoTipoChave(const QString& tipo)
{
    const QString t = tipo.trimmed();
    for (int i = 0; i <= 4; ++i)
        if (t == tipoChaveDoItem(i))
            return i;
    return -1;
}

// For type "01" the 14 places hold "+55" and eleven digits, which insereNaChave relies on when it
// adds the prefix. A type without a case, an empty one too, gets 40.
int tamanhoMaximoChave(const QString& tipo)
{
    const QString t = tipo.trimmed();
    if (t == QLatin1String("01") || t == QLatin1String("03"))
        return 14;
    if (t == QLatin1String("02"))
        return 77;
    return 40;
}

// Type "01" still takes one leading plus sign, which insereNaChave lets through itself.
bool chaveSoDigitos(const QString& tipo)
{
    const QString t = tipo.trimmed();
    return t == QLatin1String("01") || t == QLatin1String("03");
}

// Works out what the field would hold after the selection from inicio to fim is replaced by the
// typed or pasted text, and where the cursor lands. It changes no control; the caller applies the
// result.
EdicaoChave insereNaChave(const QString& tipo, const QString& texto, int inicio, int fim, const QString& inserido)
{
    // inicio is clamped first because it is the lower bound for fim; a reversed or overlong
    // selection becomes an empty or shortened one.
    inicio = std::clamp(inicio, 0, int(texto.size()));
    fim = std::clamp(fim, inicio, int(texto.size()));
    const bool telefone = tipo.trimmed() == QLatin1String("01");
    QString novo = inserido;
    // Pasting "123.456" leaves "123456". isDigit also accepts digits of other scripts, hence the
    // ASCII limit. A plus sign passes only at the very start of a phone key, before any digit.
    if (chaveSoDigitos(tipo)) {
        QString so;
        for (qsizetype i = 0; i < inserido.size(); ++i) {
            const QChar ch = inserido.at(i);
            if (ch.isDigit() && ch.unicode() < 128)
                so += ch;
            else if (telefone && ch == QLatin1Char('+') && inicio == 0 && so.isEmpty())
                so += ch;
        }
        novo = so;
    }
    const QString antes = texto.left(inicio), depois = texto.mid(fim);
    const int maximo = tamanhoMaximoChave(tipo);
    // Room is counted without the selected text, which is being replaced. Too long a paste loses
    // its own end and never pushes out what follows the cursor; if the field is already over the
    // limit the room is negative and nothing goes in.
    int cabe = maximo - int(antes.size() + depois.size());
    QString resultado = antes + novo.left(std::max(cabe, 0)) + depois;
    int cursor = int(antes.size()) + std::min(int(novo.size()), std::max(cabe, 0));
    // The prefix waits for the second character: "1" stays, and "11" becomes "+5511". Twelve
    // pasted digits are cut to "+55" and the first eleven. The cursor moves to the end because the
    // prefix has shifted the text.
    if (telefone && resultado.size() > 1 && !resultado.startsWith(QLatin1Char('+'))) {
        resultado = (QStringLiteral("+55") + resultado).left(maximo);
        cursor = int(resultado.size());
    }
    return {resultado, cursor};
}

// An empty key passes so that the user can leave the field; a type without key is refused later,
// by the rules for saving. The tests are those of padraoDaChave, here on the typed text instead of
// the row.
std::optional<QString> falhaSaidaChave(const QString& tipo, const QString& texto)
{
    const QString t = tipo.trimmed();
    const QString chave = texto.trimmed();
    if (chave.isEmpty())
        return std::nullopt;
    if (t == QLatin1String("02") && !chave.contains(QLatin1Char('@')))
        return QString::fromUtf8(kChaveEmailIncorreta);
    if (t == QLatin1String("03") && chave.size() != 14 && chave.size() != 11)
        return QString::fromUtf8(kChaveCpfCnpjTamanho);
    return std::nullopt;
}

// Applies to bank 41 alone. Compensation code "009" demands modality 45, but 45 does not demand
// "009".
std::optional<QString> falhaGravaBanrisul(const ModalidadeRow& row)
{
    if (row.numeroOu(QStringLiteral("CODIGO_BANCO_MODALIDADE"), -1) != 41)
        return std::nullopt;
    const bool pix = row.texto(QStringLiteral("MODALIDADE_PAGAMENTO")) == QLatin1String("45");
    if (row.texto(QStringLiteral("CODIGO_COMPENSACAO")).trimmed() == QLatin1String("009") && !pix)
        return QString::fromUtf8(kSoPixTransferencia);
    if (!pix)
        return std::nullopt;
    const int item = itemDoTipoChave(row.texto(QStringLiteral("TIPO_CHAVE")));
    if (item < 0)
        return QString::fromUtf8(kBanrisulTipoPix);
    // Items 0 to 3 need a key; item 4, code "05", may be saved without one.
    if (item < 4 && row.texto(QStringLiteral("CHAVE_PIX")).trimmed().isEmpty())
        return QString::fromUtf8(kBanrisulChavePix);
    return std::nullopt;
}

// Keeps the row to one way of naming the payee: modality 45 keeps the key and drops the QR code,
// 47 does the reverse, and both drop the bank account. Other modalities are left alone.
void limpaContaPix(ModalidadeRow& row)
{
    if (!row.editando())
        return;
    const QString m = row.texto(QStringLiteral("MODALIDADE_PAGAMENTO"));
    const bool pix = m == QLatin1String("45");
    // Modality 47 is cleared in the Edicao state alone, while 45 is cleared in any state that
    // editando accepts.
    const bool qrcode = m == QLatin1String("47") && row.estado() == EstadoLinha::Edicao;
    if (!pix && !qrcode)
        return;
    for (const char* c : {"CODIGO_BANCO_FORNECEDOR", "BANCO_CREDITO", "CODIGO_AGENCIA_FORNECEDOR", "DIGITO_AGENCIA_FORNECEDOR",
                          "CONTA_CORRENTE_FORNECEDOR", "DIGITO_CONTA_FORNECEDOR"})
        row.limpa(QString::fromLatin1(c));
    if (pix) {
        row.limpa(QStringLiteral("PIX_QRCODE"));
    } else {
        row.limpa(QStringLiteral("TIPO_CHAVE"));
        row.limpa(QStringLiteral("CHAVE_PIX"));
    }
}

// Answers whether the supplier's key should be updated and writes nothing itself. A null bank
// reads as -1 and gives false.
bool atualizaChavePixDoFornecedor(const ModalidadeRow& row)
{
    const double banco = row.numeroOu(QStringLiteral("CODIGO_BANCO_MODALIDADE"), -1);
    const QString m = row.texto(QStringLiteral("MODALIDADE_PAGAMENTO"));
    return (banco == 341 || banco == 237 || banco == 41 || banco == 637) && (m == QLatin1String("45") || m == QLatin1String("47"));
}

AberturaModalidades aberturaModalidades(const EntradaAberturaModalidades& e)
{
    AberturaModalidades a;
    // Rejected payments free their amount again: 500 open, 300 launched and 100 of that rejected
    // leave 500 - 200 = 300. The result may be negative, which disables adding.
    a.disponivel = e.aberto - (e.VALOR_TOTAL_LANCADO - e.VALOR_TOTAL_REJEITADO);
    a.adicionaHabilitado = a.disponivel > 0;
    // The first row is offered the whole open amount and later ones what remains, never less than
    // zero. For a settled title, or one with rows and nothing open, valorCarteira keeps its
    // initial value.
    if (!e.tituloBaixado) {
        if (e.linhas == 0)
            a.valorCarteira = std::max(e.aberto, 0.0);
        else if (e.aberto > 0)
            a.valorCarteira = std::max(a.disponivel, 0.0);
    }
    // The payee can be changed only while the title has no payment rows.
    a.favorecidoHabilitado = e.linhas == 0;
    return a;
}

} // namespace korvo::payables
