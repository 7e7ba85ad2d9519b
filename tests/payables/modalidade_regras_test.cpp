// The rules of a payment modality row without windows: the typed row, rounding, the checks every
// saved row passes, the PIX key fields and the Banrisul save, what the editor's show clears and
// what the tab sets when the rows are read.
#include "payables/editor_modalidade/modalidade_regras.h"
#include "payables/editor_titulo/titulo_modalidade.h"
#include "platform/text/checkdigits.h"

#include <gtest/gtest.h>

#include <map>

namespace korvo::payables {
namespace {

using Valores = std::map<QString, QVariant>;

// Runs the rules of a payment-modality row on rows held in memory and reads back the verdict and
// the columns each rule changed. Most cases for validaModalidade go through verifica, which builds
// a new row and compares message, kind and focus under a ContextoValidacao; contexto supplies one
// where the title's amounts are all 1000. validaModalidade also writes to the row it judges, so
// tests of widened, defaulted or cleared columns keep the row and call it directly. The remaining
// tests call the smaller rules one by one: rounding, PIX keys, the Banrisul save, clearing on
// show, opening totals and the values of a new row.
ModalidadeRow linha(const Valores& v, EstadoLinha estado = EstadoLinha::Edicao)
{
    return ModalidadeRow::emMemoria(estado, v);
}

TEST(ModalidadeRow, ConversoesExplicitasERecusas)
{
    ModalidadeRow r = linha({{"valor", 10.0}, {"MODALIDADE_PAGAMENTO", "01"}});
    EXPECT_EQ(r.numeroOu("Valor"), 10) << "names without regard to case";
    // The column was not among the values given, yet it exists: the row knows its columns apart
    // from what was put into them.
    EXPECT_TRUE(r.existe("pix_qrcode"));

    struct Caso {
        const char* coluna;
        QVariant valor;
        bool aceita;
        QVariant lido;
    };
    // A comma makes the dot a thousands mark, so "1.234,56" is 1234.56, while "12.5" without one
    // is read with a decimal point. Blank text is accepted and stores null. A number going into a
    // text column loses its decimals, 45.0 becoming "45", and a date gets midnight as its time.
    const Caso casos[] = {
        {"VALOR", QStringLiteral("1.234,56"), true, 1234.56},
        {"VALOR", QStringLiteral("12.5"), true, 12.5},
        {"VALOR", QStringLiteral("  "), true, QVariant()},
        {"VALOR", QStringLiteral("doze"), false, 10.0},
        {"CODIGO_BANCO_MODALIDADE", 341.0, true, 341.0},
        {"MODALIDADE_PAGAMENTO", 45.0, true, QStringLiteral("45")},
        {"CODIGO_AGENCIA_FORNECEDOR", 445.0, true, QStringLiteral("445")},
        {"MODALIDADE_PAGAMENTO", QString(), true, QVariant()},
        {"DATA_VENCIMENTO_BOLETO", QStringLiteral("31/12/2026"), true, QDateTime(QDate(2026, 12, 31), QTime(0, 0))},
        {"DATA_VENCIMENTO_BOLETO", QStringLiteral("amanhã"), false, QVariant()},
        {"COLUNA_QUE_NAO_HA", 1, false, QVariant()},
    };
    for (const Caso& c : casos) {
        ModalidadeRow x = linha({{"VALOR", 10.0}});
        EXPECT_EQ(x.escreve(c.coluna, c.valor), c.aceita) << c.coluna << " " << c.valor.toString().toStdString();
        // After a refusal lido is what the row held before: 10 for VALOR, null for the date never
        // set and for the column that does not exist.
        EXPECT_EQ(x.valor(c.coluna), c.lido) << c.coluna;
        EXPECT_EQ(x.recusas().size(), c.aceita ? 0u : 1u) << c.coluna;
    }

    ModalidadeRow x = linha({{"VALOR", 10.0}});
    x.escreve("VALOR", QStringLiteral("doze"));
    ASSERT_EQ(x.recusas().size(), 1u);
    EXPECT_EQ(x.recusas()[0].coluna, QStringLiteral("VALOR"));
    EXPECT_EQ(x.recusas()[0].motivo, QStringLiteral("não é um número"));
    EXPECT_TRUE(x.escreve("VALOR", 10.0));
    EXPECT_TRUE(x.escritas().isEmpty()) << "the value it held changes nothing";
    // Lower case on purpose: the lock must hold for "VALOR" as well, since names are matched
    // without regard to case.
    x.setSomenteLeitura("valor", true);
    EXPECT_FALSE(x.escreve("VALOR", 11.0));
    EXPECT_EQ(x.numeroOu("VALOR"), 10);

    ModalidadeRow consulta = linha({{"VALOR", 10.0}}, EstadoLinha::Consulta);
    EXPECT_FALSE(consulta.escreve("VALOR", 11.0)) << "a row only shown is never written";
    EXPECT_EQ(consulta.valorAntigo("VALOR"), 10.0);
    // An inserted row has no earlier value, so a rule that takes the old value off a total finds
    // nothing to subtract.
    EXPECT_TRUE(linha({}, EstadoLinha::Insercao).valorAntigo("VALOR").isNull());

    EXPECT_EQ(linha({{"CODIGO_BANCO_MODALIDADE", 237.0}}).texto("CODIGO_BANCO_MODALIDADE"), QStringLiteral("237"));
    // Values handed to linha are not converted or refused, so the text really sits in the numeric
    // column; numero then answers with nothing instead of 0.
    EXPECT_FALSE(linha({{"VALOR", QStringLiteral("x")}}).numero("VALOR"));
}

TEST(Arredonda, CentavosEmpateParaOPar)
{
    // Ties are judged on the decimal figure, not on its binary form: 2.675 is stored slightly
    // below the tie but still counts as one and goes to the even 2.68, as 1.005 goes to 1.00.
    // 0.1251 lies past the tie and simply goes up to 0.13.
    const std::pair<double, double> casos[] = {{0.125, 0.12}, {0.135, 0.14}, {2.675, 2.68}, {1.005, 1.0},
                                               {-0.125, -0.12}, {10.0, 10.0}, {0.1251, 0.13}, {1499.995, 1500.0}};
    for (const auto& [v, esperado] : casos)
        EXPECT_DOUBLE_EQ(Arredonda(v), esperado) << v;
    // The same 0.125 gives 0.12 in Arredonda, so the two must not be swapped for one another where
    // amounts are compared.
    EXPECT_EQ(formataCentavos(0.125), QStringLiteral("0.13")) << "the boleto step formats half away from zero";
    EXPECT_EQ(formataCentavos(2.675), QStringLiteral("2.68"));
    EXPECT_EQ(formataCentavos(-1.5), QStringLiteral("-1.50"));
}

// ---- the before-post checks ------------------------------------------------------------------

ContextoValidacao contexto()
{
    ContextoValidacao c;
    // With the title's amounts equal and no totals set, the small values in the case tables cannot
    // reach the limit. Tests about amounts set their own figures.
    c.VALOR_LIQUIDO = 1000;
    c.VALOR = 1000;
    c.VALOR_ABERTO = 1000;
    c.VALOR_ATUALIZADO = 1000;
    c.validarCnpjCpf = true;
    return c;
}

// One row and the verdict expected for it. foco is compared even when left at its default, so a
// failure that moves the focus must name the control or the case fails.
struct CasoRegra {
    const char* nome;
    Valores valores;
    const char* falha;   // the message, or null: the row passes
    MsgKind tipo = MsgKind::Warning;
    const char* foco = "";
};

// Judges the row as a newly inserted one, so its whole VALOR counts on top of the context's
// totals. The row is dropped at the end: what the check wrote into it has to be tested elsewhere.
void verifica(const CasoRegra& c, const ContextoValidacao& ctx = contexto())
{
    ModalidadeRow r = linha(c.valores, EstadoLinha::Insercao);
    const std::optional<FalhaModalidade> f = validaModalidade(r, ctx);
    if (!c.falha) {
        EXPECT_FALSE(f) << c.nome << ": " << (f ? f->mensagem.toStdString() : std::string());
        return;
    }
    // Stops this case before f is read when there was no failure. The macro returns from the
    // function, which is why verifica has to be void.
    ASSERT_TRUE(f) << c.nome;
    EXPECT_EQ(f->mensagem, QString::fromUtf8(c.falha)) << c.nome;
    EXPECT_EQ(f->tipo, c.tipo) << c.nome;
    EXPECT_EQ(f->foco, QString::fromLatin1(c.foco)) << c.nome;
}

// Eleven and fourteen digits, the two lengths accepted for a key of type "03". kCpf also serves as
// the wrong number for a payee of type "J".
const QString kCpf = QStringLiteral("52998224725");
const QString kCnpj = QStringLiteral("11222333000181");

TEST(ValidaModalidade, BradescoPix)
{
    // A complete row that passes; the cases built from it spoil one thing at a time, so a message
    // can be traced to a single column.
    const Valores pix45 = {{"CODIGO_BANCO_MODALIDADE", 237.0}, {"MODALIDADE_PAGAMENTO", "45"}, {"VALOR", 100.0},
                           {"TIPO_CHAVE", "03"}, {"CHAVE_PIX", kCpf}, {"TIPO_CONTA", "1"}, {"FINALIDADE_DOC", 20.0}};
    // Takes the map by value, so pix45 itself stays complete for the next case. A null QVariant as
    // the new value empties the column.
    auto com = [](Valores v, std::initializer_list<std::pair<const char*, QVariant>> mais) {
        for (const auto& [k, x] : mais)
            v[QString::fromLatin1(k)] = x;
        return v;
    };
    // Code 45 asks for account kind, service kind and a key that suits its type; code 47 asks for
    // the QR code text and passes without a key. Twelve digits match neither a CPF nor a CNPJ. The
    // last case shows that a valid key does not excuse the payee's own number, which is checked as
    // a CPF when no person type is set.
    const CasoRegra casos[] = {
        {"completa", pix45, nullptr},
        {"sem tipo de conta", com(pix45, {{"TIPO_CONTA", QVariant()}}), kBradesco45},
        {"sem tipo de serviço", com(pix45, {{"FINALIDADE_DOC", QVariant()}}), kBradesco45},
        {"tipo sem chave", com(pix45, {{"CHAVE_PIX", QVariant()}}), kChavePixVazia},
        {"e-mail sem arroba", com(pix45, {{"TIPO_CHAVE", "02"}, {"CHAVE_PIX", "PAGAR.EMPRESA.COM"}}), kChaveEmailIncorreta,
         MsgKind::Error},
        {"CPF/CNPJ de 12", com(pix45, {{"CHAVE_PIX", "123456789012"}}), kChaveCpfCnpjTamanho, MsgKind::Error},
        {"CNPJ de 14", com(pix45, {{"CHAVE_PIX", kCnpj}}), nullptr},
        {"QR code sem o texto", {{"CODIGO_BANCO_MODALIDADE", 237.0}, {"MODALIDADE_PAGAMENTO", "47"}, {"VALOR", 1.0},
                                 {"TIPO_CONTA", "01"}, {"FINALIDADE_DOC", 20.0}}, kBradesco47},
        {"QR code completo", {{"CODIGO_BANCO_MODALIDADE", 237.0}, {"MODALIDADE_PAGAMENTO", "47"}, {"VALOR", 1.0},
                              {"TIPO_CONTA", "2"}, {"FINALIDADE_DOC", 20.0}, {"PIX_QRCODE", "000201"}}, nullptr},
        {"favorecido com CPF inválido", com(pix45, {{"RAZAO_SOCIAL_FAVORECIDO", "JOSE"}, {"CNPJ_CPF_FAVORECIDO", "11111111112"}}),
         kCpfFavorecidoInvalido, MsgKind::Error},
    };
    for (const CasoRegra& c : casos)
        verifica(c);

    // The account kind is widened and stays so, the check passing or not.
    ModalidadeRow r = linha(com(pix45, {{"FINALIDADE_DOC", QVariant()}, {"TIPO_CONTA", "2"}}), EstadoLinha::Insercao);
    EXPECT_TRUE(validaModalidade(r, contexto()));
    EXPECT_EQ(r.texto("TIPO_CONTA"), QStringLiteral("02"));
}

TEST(ValidaModalidade, Itau)
{
    // Has no TIPO_CONTA, unlike the Bradesco row: for bank 341 code 45 must pass without it.
    const Valores pix45 = {{"CODIGO_BANCO_MODALIDADE", 341.0}, {"MODALIDADE_PAGAMENTO", "45"}, {"VALOR", 100.0},
                           {"TIPO_CHAVE", "02"}, {"CHAVE_PIX", "A@B.COM"}, {"FINALIDADE_DOC", 20.0}};
    // The column is taken out of the map here, where the Bradesco cases set it to null; the check
    // has to treat both as not filled.
    Valores semServico = pix45;
    semServico.erase("FINALIDADE_DOC");
    Valores semChave = pix45;
    semChave.erase("CHAVE_PIX");
    // Code 22 skips the payee check, so the number "1" passes. With code 01 and type "J" the
    // eleven digits of kCpf are judged as a CNPJ and fail.
    const CasoRegra casos[] = {
        {"45 sem tipo de conta passa", pix45, nullptr},
        {"45 sem tipo de serviço", semServico, kItau45},
        {"45 tipo sem chave", semChave, kChavePixVazia},
        {"47 sem QR code", {{"CODIGO_BANCO_MODALIDADE", 341.0}, {"MODALIDADE_PAGAMENTO", "47"}, {"VALOR", 1.0},
                            {"FINALIDADE_DOC", 20.0}}, kItau47},
        {"tributo isento do favorecido", {{"CODIGO_BANCO_MODALIDADE", 341.0}, {"MODALIDADE_PAGAMENTO", "22"}, {"VALOR", 1.0},
                                          {"RAZAO_SOCIAL_FAVORECIDO", "X"}, {"CNPJ_CPF_FAVORECIDO", "1"}}, nullptr},
        {"crédito com favorecido inválido", {{"CODIGO_BANCO_MODALIDADE", 341.0}, {"MODALIDADE_PAGAMENTO", "01"}, {"VALOR", 1.0},
                                             {"TIPO_PESSOA_FAVORECIDO", "J"}, {"CNPJ_CPF_FAVORECIDO", kCpf}},
         kCnpjFavorecidoInvalido, MsgKind::Error},
    };
    for (const CasoRegra& c : casos)
        verifica(c);
}

TEST(ValidaModalidade, MesmoBancoOuOutroHsbcUnibancoEIsencoes)
{
    // For bank 399, "03" wants another payee bank and "01" the same one; for 409, "02" wants 409
    // itself. The exempt codes, 34, 11 and 22, carry a number that would fail if it were checked.
    // A blank name without a number counts as no payee, but a name with type "J" and no number
    // fails.
    const CasoRegra casos[] = {
        {"HSBC DOC para o HSBC", {{"CODIGO_BANCO_MODALIDADE", 399.0}, {"MODALIDADE_PAGAMENTO", "03"}, {"VALOR", 1.0},
                                  {"CODIGO_BANCO_FORNECEDOR", 399.0}}, kBancosDiferentes},
        {"HSBC DOC para outro", {{"CODIGO_BANCO_MODALIDADE", 399.0}, {"MODALIDADE_PAGAMENTO", "03"}, {"VALOR", 1.0},
                                 {"CODIGO_BANCO_FORNECEDOR", 341.0}}, nullptr},
        {"HSBC crédito em outro banco", {{"CODIGO_BANCO_MODALIDADE", 399.0}, {"MODALIDADE_PAGAMENTO", "01"}, {"VALOR", 1.0},
                                         {"CODIGO_BANCO_FORNECEDOR", 341.0}}, kMesmoBanco},
        {"HSBC tributo sem favorecido válido", {{"CODIGO_BANCO_MODALIDADE", 399.0}, {"MODALIDADE_PAGAMENTO", "34"}, {"VALOR", 1.0},
                                                {"CODIGO_BANCO_FORNECEDOR", 399.0}, {"FINALIDADE_DOC", 22.0},
                                                {"CNPJ_CPF_FAVORECIDO", "1"}}, nullptr},
        {"Unibanco 02 para outro banco", {{"CODIGO_BANCO_MODALIDADE", 409.0}, {"MODALIDADE_PAGAMENTO", "02"}, {"VALOR", 1.0},
                                          {"CODIGO_BANCO_FORNECEDOR", 237.0}}, kSoUnibanco},
        {"Unibanco 02 no Unibanco", {{"CODIGO_BANCO_MODALIDADE", 409.0}, {"MODALIDADE_PAGAMENTO", "02"}, {"VALOR", 1.0},
                                     {"CODIGO_BANCO_FORNECEDOR", 409.0}}, nullptr},
        {"Brasil 11 isento", {{"CODIGO_BANCO_MODALIDADE", 1.0}, {"MODALIDADE_PAGAMENTO", "11"}, {"VALOR", 1.0},
                              {"CNPJ_CPF_FAVORECIDO", "1"}}, nullptr},
        {"Brasil 01 valida", {{"CODIGO_BANCO_MODALIDADE", 1.0}, {"MODALIDADE_PAGAMENTO", "01"}, {"VALOR", 1.0},
                              {"CNPJ_CPF_FAVORECIDO", "1"}}, kCpfFavorecidoInvalido, MsgKind::Error},
        // Banco Real: the page's code 356 as well as 275.
        {"Real 356 valida", {{"CODIGO_BANCO_MODALIDADE", 356.0}, {"MODALIDADE_PAGAMENTO", "01"}, {"VALOR", 1.0},
                             {"CNPJ_CPF_FAVORECIDO", "123"}}, kCpfFavorecidoInvalido, MsgKind::Error},
        {"Real 275 valida", {{"CODIGO_BANCO_MODALIDADE", 275.0}, {"MODALIDADE_PAGAMENTO", "01"}, {"VALOR", 1.0},
                             {"CNPJ_CPF_FAVORECIDO", "123"}}, kCpfFavorecidoInvalido, MsgKind::Error},
        {"Real 22 isento", {{"CODIGO_BANCO_MODALIDADE", 356.0}, {"MODALIDADE_PAGAMENTO", "22"}, {"VALOR", 1.0},
                            {"CNPJ_CPF_FAVORECIDO", "123"}}, nullptr},
        {"sem favorecido nada se valida", {{"CODIGO_BANCO_MODALIDADE", 1.0}, {"MODALIDADE_PAGAMENTO", "01"}, {"VALOR", 1.0},
                                           {"RAZAO_SOCIAL_FAVORECIDO", "  "}}, nullptr},
        {"CNPJ vazio de pessoa jurídica", {{"CODIGO_BANCO_MODALIDADE", 1.0}, {"MODALIDADE_PAGAMENTO", "01"}, {"VALOR", 1.0},
                                           {"RAZAO_SOCIAL_FAVORECIDO", "ACME"}, {"TIPO_PESSOA_FAVORECIDO", "J"}},
         kCnpjFavorecidoInvalido, MsgKind::Error},
        {"sem banco", {{"MODALIDADE_PAGAMENTO", "01"}, {"VALOR", 1.0}}, kInformeBanco, MsgKind::Error},
    };
    for (const CasoRegra& c : casos)
        verifica(c);

    // validar_cnpj_cpf off: no number is checked.
    ContextoValidacao semValidar = contexto();
    // The same row as "Brasil 01 valida" above, so the switch alone decides between failure and
    // pass.
    semValidar.validarCnpjCpf = false;
    verifica({"Brasil 01 sem validar", {{"CODIGO_BANCO_MODALIDADE", 1.0}, {"MODALIDADE_PAGAMENTO", "01"}, {"VALOR", 1.0},
                                        {"CNPJ_CPF_FAVORECIDO", "1"}}, nullptr},
             semValidar);
    // A page without the payee's number: nothing the clerk could mend is demanded, for any bank
    // that checks it.
    ContextoValidacao semCampo = contexto();
    // Differs from the switch above: the checks stay on, but the number has no field on the page,
    // so its absence must not block the save.
    semCampo.documentoFavorecidoNaTela = false;
    // The payee bank is set to the modality's own bank, so that a same-bank rule such as the one
    // of 399 for "01" cannot fail first.
    for (double banco : {1.0, 237.0, 341.0, 356.0, 399.0, 409.0, 756.0})
        verifica({"número fora da página", {{"CODIGO_BANCO_MODALIDADE", banco}, {"MODALIDADE_PAGAMENTO", "01"}, {"VALOR", 1.0},
                                            {"CODIGO_BANCO_FORNECEDOR", banco}, {"RAZAO_SOCIAL_FAVORECIDO", "ACME"}}, nullptr},
                 semCampo);
    EXPECT_FALSE(ValidaFavorecido(linha({{"CNPJ_CPF_FAVORECIDO", "1"}}), false));
    // The CNPJ is accepted with its dots, slash and dash, so the check must look at the digits
    // alone.
    EXPECT_FALSE(ValidaFavorecido(linha({{"TIPO_PESSOA_FAVORECIDO", "J"}, {"CNPJ_CPF_FAVORECIDO", "11.222.333/0001-81"}}), true));
}

TEST(ValidaModalidade, LimiteContaALinhaAlteradaUmaVez)
{
    ContextoValidacao c = contexto();
    c.VALOR_TOTAL = 700;              // this row's 300 among them
    // The settled part is taken off the total: 700 - 100 leaves 600 in use before this row's
    // change is counted.
    c.VALOR_MODALIDADE_BAIXADA = 100;
    // Bank 33 with "11" passes without further columns here, so a failure can come from the limit
    // alone.
    const Valores base = {{"CODIGO_BANCO_MODALIDADE", 33.0}, {"MODALIDADE_PAGAMENTO", "11"}};
    // Builds the row with the old value and then writes the new one, so that both are known to the
    // check. A row built with the new value at once would have that as its old value too, and the
    // difference would be lost.
    auto alterada = [&](double antigo, double novo) {
        Valores v = base;
        v["VALOR"] = antigo;
        ModalidadeRow r = linha(v, EstadoLinha::Edicao);
        r.escreve("VALOR", novo);
        return r;
    };
    // 600 - 300 + 700 = 1000: exactly the title.
    ModalidadeRow r = alterada(300, 700);
    EXPECT_FALSE(validaModalidade(r, c));
    // 600 - 300 + 700.01 is 1000.01, one cent over the title.
    r = alterada(300, 700.01);
    std::optional<FalhaModalidade> f = validaModalidade(r, c);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->mensagem, QString::fromUtf8(kValorMaiorQueTitulo));
    EXPECT_EQ(f->foco, QStringLiteral("DBEdit1"));
    // A rejected or settled row is not among the totals: nothing of it is taken off.
    c.linhaViva = false;
    // With linhaViva off the sum is 600 + 500 = 1100, which is over. Taking the old 300 off here
    // would give 800 and wrongly let the row through.
    r = alterada(300, 500);
    EXPECT_TRUE(validaModalidade(r, c));
    // Inserted: the whole value on top.
    c.linhaViva = true;
    Valores v = base;
    // 600 + 400 is exactly 1000 and passes. 400.004 gives 1000.004, which rounds to the title's
    // amount, while 400.01 is a cent too much.
    v["VALOR"] = 400.0;
    verifica({"nova no limite", v, nullptr}, c);
    v["VALOR"] = 400.004;
    verifica({"nova abaixo de meio centavo", v, nullptr}, c);
    v["VALOR"] = 400.01;
    verifica({"nova acima", v, kValorMaiorQueTitulo, MsgKind::Warning, "DBEdit1"}, c);
}

TEST(ValidaModalidade, ValorDoBoletoECodigoDeBarras)
{
    ContextoValidacao c = contexto();
    // The three amounts a boleto may equal are set apart, so that each can match on its own.
    c.VALOR = 1000;
    c.VALOR_ABERTO = 900;
    c.VALOR_ATUALIZADO = 1010.5;
    c.VALOR_LIQUIDO = 5000;
    const Valores boleto = {{"CODIGO_BANCO_MODALIDADE", 237.0}, {"MODALIDADE_PAGAMENTO", "31"}, {"VALOR", 10.0},
                            {"CODIGO_BANCO_FORNECEDOR", 341.0}};
    // The payee bank defaults to 341 because the comparison is not made for 33, as the last of
    // these cases shows.
    auto com = [&](double documento, double bancoFornecedor = 341) {
        Valores v = boleto;
        v["VALOR_DOCUMENTO"] = documento;
        v["CODIGO_BANCO_FORNECEDOR"] = bancoFornecedor;
        return v;
    };
    // 1010.499 must match 1010.5: both are compared in cents, as 1010.50. 950 is none of the three
    // amounts.
    for (double igual : {1000.0, 900.0, 1010.5, 1010.499})
        verifica({"igual a um dos três", com(igual), nullptr}, c);
    verifica({"diferente dos três", com(950), kValorBoletoDiferente, MsgKind::Warning, "DBComboBox1"}, c);
    verifica({"favorecido no 33 isento", com(950, 33), nullptr}, c);

    // Bradesco "31": the payee's digits from the numbers, or a warning for a formatted account.
    Valores b31 = {{"CODIGO_BANCO_MODALIDADE", 237.0}, {"MODALIDADE_PAGAMENTO", "31"}, {"VALOR", 10.0},
                   {"CODIGO_BANCO_FORNECEDOR", 237.0}, {"CODIGO_AGENCIA_FORNECEDOR", "1234"}, {"CONTA_CORRENTE_FORNECEDOR", "56789"}};
    ModalidadeRow r = linha(b31, EstadoLinha::Insercao);
    EXPECT_FALSE(validaModalidade(r, c));
    // The expected digit comes from the same function the rule relies on, so this checks that it
    // is filled in from the right column, not how it is worked out.
    EXPECT_EQ(r.texto("DIGITO_AGENCIA_FORNECEDOR"), DigitoAgenciaConta(QStringLiteral("1234")));
    EXPECT_EQ(r.texto("DIGITO_CONTA_FORNECEDOR"), DigitoAgenciaConta(QStringLiteral("56789")));
    // A dot or a dash is enough to stop the row, and the message repeats the account just as it
    // was entered.
    for (const char* conta : {"56.789", "5678-9"}) {
        b31["CONTA_CORRENTE_FORNECEDOR"] = QString::fromLatin1(conta);
        // The message is built in place because CasoRegra keeps a bare pointer: the temporary byte
        // array lives until the end of this statement, so verifica can still read it. Storing the
        // case in a variable first would leave the pointer dangling.
        verifica({"conta com caracteres",
                  b31,
                  QStringLiteral("Atenção! A Conta Corrente informada(%1) possui caracteres especiais. Verifique o cadastro de Entidades!")
                      .arg(QLatin1String(conta))
                      .toUtf8()
                      .constData()},
                 c);
    }

    // Santander keeps a barcode only for "11", "30" and "31".
    for (const auto& [modalidade, fica] : {std::pair{"01", false}, std::pair{"11", true}, std::pair{"30", true}}) {
        // Dropping the barcode is no failure: the check passes for each of the three codes, and
        // just the column tells them apart.
        ModalidadeRow s = linha({{"CODIGO_BANCO_MODALIDADE", 33.0}, {"MODALIDADE_PAGAMENTO", modalidade}, {"VALOR", 1.0},
                                 {"CODIGO_BARRA_BOLETO", "23791"}},
                                EstadoLinha::Insercao);
        EXPECT_FALSE(validaModalidade(s, c));
        EXPECT_EQ(s.vazio("CODIGO_BARRA_BOLETO"), !fica) << modalidade;
    }

    // Bradesco CNAB 240 and Sicoob "11": barcode and due date, which their bill pages hold (the
    // payment date is the remittance's); the boleto bank defaults.
    ContextoValidacao cnab = c;
    // For Bradesco the barcode and due date are demanded under this layout. The context c keeps
    // its own layout and serves below to show that the same missing barcode passes there.
    cnab.leiaute_pagfor = QStringLiteral("CNAB 240");
    const Valores completo = {{"MODALIDADE_PAGAMENTO", "11"}, {"VALOR", 1.0}, {"CODIGO_BARRA_BOLETO", "2379"},
                              {"DATA_VENCIMENTO_BOLETO", QDate(2026, 12, 31)}, {"DATA_PAGAMENTO_BOLETO", QDate(2026, 12, 30)}};
    for (double banco : {237.0, 756.0}) {
        // Gives the complete row for this bank with one column taken out. Erasing a name that is
        // not in the map changes nothing, so the same lambda also yields the complete row.
        auto sem = [&](const char* coluna) {
            Valores v = completo;
            v["CODIGO_BANCO_MODALIDADE"] = banco;
            v.erase(QString::fromLatin1(coluna));
            return v;
        };
        verifica({"sem código de barras", sem("CODIGO_BARRA_BOLETO"), kCodigoBarrasObrigatorio, MsgKind::Error}, cnab);
        verifica({"sem vencimento", sem("DATA_VENCIMENTO_BOLETO"), kVencimentoObrigatorio, MsgKind::Error}, cnab);
        Valores zero = sem("");
        // 30 December 1899 is day zero in OLE dates, so it stands for a date that was never filled
        // and must fail like a missing one.
        zero["DATA_VENCIMENTO_BOLETO"] = QDate(1899, 12, 30);
        verifica({"vencimento zero", zero, kVencimentoObrigatorio, MsgKind::Error}, cnab);
        verifica({"sem pagamento", sem("DATA_PAGAMENTO_BOLETO"), nullptr}, cnab);
        ModalidadeRow ok = linha(sem(""), EstadoLinha::Insercao);
        EXPECT_FALSE(validaModalidade(ok, cnab));
        // The row came without a boleto bank, so the check itself filled it with the modality's
        // bank.
        EXPECT_EQ(ok.numeroOu("CODIGO_BANCO"), banco);
    }
    Valores proprio = completo;
    proprio["CODIGO_BANCO_MODALIDADE"] = 237.0;
    proprio.erase("CODIGO_BARRA_BOLETO");
    verifica({"Bradesco leiaute próprio não exige", proprio, nullptr}, c);

    // Sicoob clears the tax fields but for "16".
    for (const auto& [modalidade, limpa] : {std::pair{"01", true}, std::pair{"16", false}}) {
        // Both columns hold leftovers from a tax payment. For "01" they are dropped without a
        // message, while "16" still needs them.
        ModalidadeRow s = linha({{"CODIGO_BANCO_MODALIDADE", 756.0}, {"MODALIDADE_PAGAMENTO", modalidade}, {"VALOR", 1.0},
                                 {"NUMERO_REFERENCIA_TRIBUTO", "REF"}, {"ID_PARAMETRO_PAGAMENTO_INSS", 3.0}},
                                EstadoLinha::Insercao);
        EXPECT_FALSE(validaModalidade(s, c));
        EXPECT_EQ(s.vazio("NUMERO_REFERENCIA_TRIBUTO"), limpa) << modalidade;
        EXPECT_EQ(s.vazio("ID_PARAMETRO_PAGAMENTO_INSS"), limpa) << modalidade;
    }
}

TEST(ValidaModalidade, CamposDoBoletoAntesDoLimite)
{
    ContextoValidacao c = contexto();
    int chamadas = 0;
    // Plays the barcode grid, which writes its value into the row during the check. The row starts
    // at 1, which would pass; 2000 is over the title's 1000. Called after the limit, this would
    // let the row through with a value nobody had compared.
    c.SetaValorCampoBoleto = [&](ModalidadeRow& r) {
        ++chamadas;
        r.escreve("VALOR", 2000.0);
    };
    ModalidadeRow r = linha({{"CODIGO_BANCO_MODALIDADE", 1.0}, {"MODALIDADE_PAGAMENTO", "11"}, {"VALOR", 1.0}}, EstadoLinha::Insercao);
    const std::optional<FalhaModalidade> f = validaModalidade(r, c);
    // Exactly one call is expected, since the callback changes the row each time it runs.
    EXPECT_EQ(chamadas, 1);
    ASSERT_TRUE(f) << "the barcode grid's value is the one the limit sees";
    EXPECT_EQ(f->mensagem, QString::fromUtf8(kValorMaiorQueTitulo));
}

// ---- PIX keys ----------------------------------------------------------------------------------

TEST(ChavePix, TamanhosFiltrosESaida)
{
    // A phone has room for "+55" and eleven digits, a type "03" key for the fourteen of a CNPJ. A
    // type that is empty gets the same 40 as "04" and "05".
    EXPECT_EQ(tamanhoMaximoChave("01"), 14);
    EXPECT_EQ(tamanhoMaximoChave("02"), 77);
    EXPECT_EQ(tamanhoMaximoChave("03"), 14);
    EXPECT_EQ(tamanhoMaximoChave("04"), 40);
    EXPECT_EQ(tamanhoMaximoChave("05"), 40);
    EXPECT_EQ(tamanhoMaximoChave(""), 40);
    // List positions start at 0 and key types at "01", so position 2 is "03" and "05" is position
    // 4. No type gives -1, the usual index for nothing selected.
    EXPECT_EQ(tipoChaveDoItem(2), QStringLiteral("03"));
    EXPECT_EQ(itemDoTipoChave("05"), 4);
    EXPECT_EQ(itemDoTipoChave(""), -1);

    // inicio and fim bound the selected text that the insertion replaces; when they are equal it
    // is a plain cursor.
    struct Caso {
        const char* nome;
        const char* tipo;
        const char* antes;
        int inicio, fim;
        const char* inserido;
        const char* depois;
        int cursor;
    };
    // A single phone digit stays bare; the second brings the prefix, so "1" and "1" become "+5511"
    // with the cursor at 5. A pasted number that already has +55 does not get it twice. Text
    // beyond the maximum is cut after filtering: thirteen characters plus "19" keep just the "1".
    // In the last case "34" gives way to "9", and the cursor stands after it, at 3.
    const Caso casos[] = {
        {"telefone: o primeiro dígito leva +55", "01", "", 0, 0, "1", "1", 1},
        {"telefone: o segundo dígito", "01", "1", 1, 1, "1", "+5511", 5},
        {"telefone: letra descartada", "01", "+5511", 5, 5, "a", "+5511", 5},
        {"telefone colado", "01", "", 0, 0, "(11) 98765-4321", "+5511987654321", 14},
        {"telefone colado com +55", "01", "", 0, 0, "+55 11 98765-4321", "+5511987654321", 14},
        {"telefone além do tamanho", "01", "+551198765432", 13, 13, "19", "+5511987654321", 14},
        {"CPF/CNPJ só dígitos", "03", "", 0, 0, "529.982.247-25", "52998224725", 11},
        {"CNPJ colado além de 14", "03", "", 0, 0, "11.222.333/0001-81999", "11222333000181", 14},
        {"e-mail aceita tudo", "02", "A", 1, 1, "@b.com", "A@b.com", 7},
        {"aleatória até 40", "04", "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", 39, 39, "yz", "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxy", 40},
        {"substitui a seleção", "03", "123456", 2, 4, "9", "12956", 3},
    };
    for (const Caso& c : casos) {
        const EdicaoChave e = insereNaChave(c.tipo, c.antes, c.inicio, c.fim, c.inserido);
        EXPECT_EQ(e.texto, QString::fromLatin1(c.depois)) << c.nome;
        EXPECT_EQ(e.cursor, c.cursor) << c.nome;
    }

    // Leaving the field and saving the row report these two faults with the same messages, so the
    // clerk reads one wording for both.
    EXPECT_EQ(falhaSaidaChave("02", "PAGAR.COM"), QString::fromUtf8(kChaveEmailIncorreta));
    EXPECT_FALSE(falhaSaidaChave("02", "A@B"));
    EXPECT_EQ(falhaSaidaChave("03", "123456789012"), QString::fromUtf8(kChaveCpfCnpjTamanho));
    EXPECT_FALSE(falhaSaidaChave("03", kCpf));
    EXPECT_FALSE(falhaSaidaChave("03", kCnpj));
    EXPECT_FALSE(falhaSaidaChave("03", "   ")) << "an empty key leaves; the save requires it";
    EXPECT_FALSE(falhaSaidaChave("04", "qualquer"));
}

TEST(GravaBanrisul, PixSoParaTransferenciaComTipoEChave)
{
    struct Caso {
        const char* nome;
        Valores v;
        const char* falha;
    };
    // Clearing code "009" is refused with "01" but accepted with 45. Code 45 needs a key type and
    // then a key, a single space counting as none; type "05" is the exception and goes without a
    // key. The last row has the refused pair under bank 237 and passes, so the rule is bound to
    // bank 41.
    const Caso casos[] = {
        {"PIX na câmara para outra forma", {{"CODIGO_BANCO_MODALIDADE", 41.0}, {"MODALIDADE_PAGAMENTO", "01"}, {"CODIGO_COMPENSACAO", "009"}},
         kSoPixTransferencia},
        {"TED", {{"CODIGO_BANCO_MODALIDADE", 41.0}, {"MODALIDADE_PAGAMENTO", "01"}, {"CODIGO_COMPENSACAO", "018"}}, nullptr},
        {"45 sem tipo", {{"CODIGO_BANCO_MODALIDADE", 41.0}, {"MODALIDADE_PAGAMENTO", "45"}, {"CODIGO_COMPENSACAO", "009"}},
         kBanrisulTipoPix},
        {"45 telefone sem chave", {{"CODIGO_BANCO_MODALIDADE", 41.0}, {"MODALIDADE_PAGAMENTO", "45"}, {"TIPO_CHAVE", "01"},
                                   {"CHAVE_PIX", " "}}, kBanrisulChavePix},
        {"45 dados bancários sem chave", {{"CODIGO_BANCO_MODALIDADE", 41.0}, {"MODALIDADE_PAGAMENTO", "45"}, {"TIPO_CHAVE", "05"}},
         nullptr},
        {"45 com chave", {{"CODIGO_BANCO_MODALIDADE", 41.0}, {"MODALIDADE_PAGAMENTO", "45"}, {"TIPO_CHAVE", "04"}, {"CHAVE_PIX", "K"}},
         nullptr},
        {"outro banco", {{"CODIGO_BANCO_MODALIDADE", 237.0}, {"MODALIDADE_PAGAMENTO", "01"}, {"CODIGO_COMPENSACAO", "009"}}, nullptr},
    };
    for (const Caso& c : casos) {
        // value_or turns a missing failure into an empty text, so such a case ends as a plain
        // mismatch and the loop goes on.
        const std::optional<QString> f = falhaGravaBanrisul(linha(c.v));
        if (c.falha)
            EXPECT_EQ(f.value_or(QString()), QString::fromUtf8(c.falha)) << c.nome;
        else
            EXPECT_FALSE(f) << c.nome;
    }
}

TEST(MostraModalidade, PixPerdeAContaDoFavorecido)
{
    // Account, key and QR code are all filled at once, which no single payment form needs, so each
    // case shows exactly what is taken away.
    const Valores conta = {{"CODIGO_BANCO_FORNECEDOR", 341.0}, {"BANCO_CREDITO", "ITAU"}, {"CODIGO_AGENCIA_FORNECEDOR", "445"},
                           {"CONTA_CORRENTE_FORNECEDOR", "123"}, {"TIPO_CHAVE", "02"}, {"CHAVE_PIX", "A@B"}, {"PIX_QRCODE", "QR"}};
    struct Caso {
        const char* modalidade;
        EstadoLinha estado;
        bool semConta, semChave, semQr;
    };
    // Code 45 loses the account and the QR code on changed and new rows alike. Code 47 loses the
    // account and the key on a changed row but nothing on a new one. A row only shown, or one with
    // "01", keeps everything.
    const Caso casos[] = {
        {"45", EstadoLinha::Edicao, true, false, true},   {"45", EstadoLinha::Insercao, true, false, true},
        {"47", EstadoLinha::Edicao, true, true, false},   {"47", EstadoLinha::Insercao, false, false, false},
        {"45", EstadoLinha::Consulta, false, false, false}, {"01", EstadoLinha::Edicao, false, false, false},
    };
    for (const Caso& c : casos) {
        Valores v = conta;
        v["MODALIDADE_PAGAMENTO"] = QString::fromLatin1(c.modalidade);
        ModalidadeRow r = linha(v, c.estado);
        limpaContaPix(r);
        const std::string nome = std::string(c.modalidade) + "/" + std::to_string(int(c.estado));
        for (const char* col : {"CODIGO_BANCO_FORNECEDOR", "BANCO_CREDITO", "CODIGO_AGENCIA_FORNECEDOR", "CONTA_CORRENTE_FORNECEDOR"})
            EXPECT_EQ(r.vazio(col), c.semConta) << nome << " " << col;
        EXPECT_EQ(r.vazio("CHAVE_PIX"), c.semChave) << nome;
        EXPECT_EQ(r.vazio("TIPO_CHAVE"), c.semChave) << nome;
        EXPECT_EQ(r.vazio("PIX_QRCODE"), c.semQr) << nome;
    }
    // Bank and payment form must both fit: 637 with 47 does, while bank 1 fails with a PIX code
    // and 341 fails with "01".
    EXPECT_TRUE(atualizaChavePixDoFornecedor(linha({{"CODIGO_BANCO_MODALIDADE", 637.0}, {"MODALIDADE_PAGAMENTO", "47"}})));
    EXPECT_FALSE(atualizaChavePixDoFornecedor(linha({{"CODIGO_BANCO_MODALIDADE", 1.0}, {"MODALIDADE_PAGAMENTO", "45"}})));
    EXPECT_FALSE(atualizaChavePixDoFornecedor(linha({{"CODIGO_BANCO_MODALIDADE", 341.0}, {"MODALIDADE_PAGAMENTO", "01"}})));
}

TEST(AberturaModalidades, CarteiraEAdiciona)
{
    struct Caso {
        const char* nome;
        EntradaAberturaModalidades e;
        double disponivel;
        bool adiciona;
        std::optional<double> carteira;
        bool favorecido;
    };
    // What is available is the open amount less the rows, with rejected ones given back: 800 - 800
    // + 300 = 300. Adding needs a positive amount. The portfolio value does not go below 0, as -5
    // shows, and is left unset when nothing is open. The payee can be edited just while there are
    // no rows.
    const Caso casos[] = {
        {"sem linhas", {800, 0, 0, 0, false}, 800, true, 800, true},
        {"sem linhas e aberto negativo", {-5, 0, 0, 0, false}, -5, false, 0, true},
        {"linhas cobrem tudo", {800, 800, 0, 2, false}, 0, false, 0, false},
        {"linha rejeitada libera", {800, 800, 300, 2, false}, 300, true, 300, false},
        {"linhas e nada aberto", {0, 500, 0, 1, false}, -500, false, std::nullopt, false},
        {"título baixado", {0, 0, 0, 0, true}, 0, false, std::nullopt, true},
    };
    for (const Caso& c : casos) {
        const AberturaModalidades a = aberturaModalidades(c.e);
        EXPECT_EQ(a.disponivel, c.disponivel) << c.nome;
        EXPECT_EQ(a.adicionaHabilitado, c.adiciona) << c.nome;
        // Compared as an optional: "set to 0" and "not set" are different answers.
        EXPECT_EQ(a.valorCarteira, c.carteira) << c.nome;
        EXPECT_EQ(a.favorecidoHabilitado, c.favorecido) << c.nome;
    }
}

TEST(NovaModalidade, ValoresIniciais)
{
    // Just the exact text "2" is carried over from the supplier; an empty text and even "02"
    // become "1".
    for (const auto& [tipoFornecedor, tipo] : {std::pair{"2", "2"}, std::pair{"1", "1"}, std::pair{"", "1"}, std::pair{"02", "1"}}) {
        ModalidadeRow r = linha({}, EstadoLinha::Insercao);
        DadosNovaModalidade d;
        d.id = 77.0;
        d.chaveTitulo = 3001.0;
        d.valorAtualizadoTitulo = 1500;
        // Of the 1200 in the rows 200 no longer count, so 1000 is in use and the new row proposes
        // 1500 - 1000 = 500.
        d.totais = {1200, 200};
        d.tipoContaFornecedor = QString::fromLatin1(tipoFornecedor);
        preencheNovaModalidade(r, d);
        EXPECT_EQ(r.texto("TIPO_CONTA"), QString::fromLatin1(tipo)) << tipoFornecedor;
        EXPECT_EQ(r.numeroOu("VALOR"), 500);
        EXPECT_EQ(r.texto("MODALIDADE_PAGAMENTO"), QStringLiteral("01"));
        EXPECT_EQ(r.texto("DESCRICAO_MODALIDADE"), QStringLiteral("Crédito Conta Corrente"));
        EXPECT_EQ(r.numeroOu("CODIGO_INDICE"), 1);
        // The columns start as null on a new row, so this also shows that a real 0 was written and
        // not left out.
        for (const char* zero : {"VALOR_RECEITA_BRUTA_ACUMULADA", "PAGAMENTO_FGTS", "VALOR_OUTRAS_ENTIDADES"})
            EXPECT_EQ(r.valor(zero), 0.0) << zero;
        EXPECT_EQ(r.numeroOu("ID_TITULO_PAGAR_MODALIDADE"), 77);
        EXPECT_EQ(r.numeroOu("SEQUENCIAL_TITULO_PAGAR"), 3001);
    }
}

} // namespace
} // namespace korvo::payables
