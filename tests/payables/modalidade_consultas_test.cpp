// The look-ups of the modality editor's code fields: the bank exits by family, the boleto bank's
// barcode layout, the social-security codes, the modality bank, the payee-name and small helpers,
// and the searches and fixed-list look-ups on the demo database.
#include "modalidade_fixture.h"

#include "payables/editor_modalidade/modalidade_consultas.h"
#include "payables/editor_modalidade/modalidade_listas.h"

#include <gtest/gtest.h>

#include <map>

namespace korvo::payables {
namespace {

using Valores = std::map<QString, QVariant>;

// Hands in-memory ModalidadeRow objects to the exit functions of the editor's code fields, then
// reads both the returned outcome and what the exit left in the row. The names, layouts,
// social-security codes and remittance data come in as lambdas or through nomeDemo, so just the
// last test, on the ModalidadeTest fixture, runs the real queries. Counters captured by reference
// in some lambdas show when an exit must not ask at all. linha builds rows in the changing state
// unless a test names another; rows in Consulta check that a row only shown is left untouched.
ModalidadeRow linha(const Valores& v, EstadoLinha e = EstadoLinha::Edicao)
{
    return ModalidadeRow::emMemoria(e, v);
}

// Answers bank names from a fixed map. A code outside it gives a null QVariant, which the exits
// take as "not found"; a null code becomes 0 by toInt, which is not in the map either, so it ends
// the same way.
QVariant nomeDemo(const QVariant& banco)
{
    static const std::map<int, QString> nomes = {{1, "Banco do Brasil"}, {237, "Banco Bradesco"}, {341, "Banco Itaú"}};
    const auto it = nomes.find(banco.toInt());
    return it == nomes.end() ? QVariant() : QVariant(it->second);
}

TEST(ConsultasModalidade, BancosDeContaPorFamilia)
{
    // One exit of the payee-bank field. Each starting row holds the clearing code "018", also the
    // default of compensacao, so a case that does not name the field demands that the exit leaves
    // the code alone.
    struct Caso {
        const char* nome;
        OpcoesConta opcoes;
        Valores antes;
        QString textoCampo;
        QString nomeDepois;
        bool erro;
        bool cancela;
        QString compensacao = QStringLiteral("018");
    };
    // The old name "velho" is planted so that a name kept, cleared or replaced can be told apart
    // afterwards.
    const Valores itau = {{"CODIGO_BANCO_FORNECEDOR", 341.0}, {"BANCO_CREDITO", QStringLiteral("velho")},
                          {"CODIGO_COMPENSACAO", QStringLiteral("018")}};
    const Valores semBanco = {{"BANCO_CREDITO", QStringLiteral("velho")}, {"CODIGO_COMPENSACAO", QStringLiteral("018")}};
    const Valores inexistente = {{"CODIGO_BANCO_FORNECEDOR", 999.0}, {"BANCO_CREDITO", QStringLiteral("velho")},
                                 {"CODIGO_COMPENSACAO", QStringLiteral("018")}};
    const Valores bb = {{"CODIGO_BANCO_FORNECEDOR", 1.0}, {"CODIGO_COMPENSACAO", QStringLiteral("018")}};
    OpcoesConta a, hsbc, b, brasil, bradesco, c;
    // With this option bank 0 counts as no bank: the exit leaves the old name, where the plain
    // options would look it up and empty it.
    hsbc.soBancoInformado = true;
    b.familia = brasil.familia = bradesco.familia = FamiliaConta::B;
    // Two separate effects: bank 1 empties the clearing code while 341 keeps "018", and an emptied
    // field keeps "velho" where plain family B clears the name.
    brasil.compensacaoNoBanco1 = brasil.mantemNomeVazio = true;
    // Within family B the message for an unknown bank needs this option, and it comes without a
    // cancel. Family C gives both message and cancel on its own.
    bradesco.avisaNaoEncontrado = true;
    c.familia = FamiliaConta::C;
    // The three families differ when the bank is missing or unknown. For 999 all of them empty the
    // name, but A and plain B stay silent, B with the warning reports, and C reports and cancels.
    // With the field blank, plain B clears the name while C keeps it, two spaces counting as
    // blank.
    const Caso casos[] = {
        {"A conhecido", a, itau, "341", "Banco Itaú", false, false},
        {"A inexistente", a, inexistente, "999", "", false, false},
        {"HSBC banco 0", hsbc, {{"CODIGO_BANCO_FORNECEDOR", 0.0}, {"BANCO_CREDITO", QStringLiteral("velho")}, {"CODIGO_COMPENSACAO", QStringLiteral("018")}}, "0", "velho", false, false},
        {"B vazio limpa o nome", b, semBanco, "", "", false, false},
        {"B Banco do Brasil vazio mantém", brasil, semBanco, "", "velho", false, false},
        {"B Banco do Brasil banco 1", brasil, bb, "1", "Banco do Brasil", false, false, ""},
        {"B Banco do Brasil banco 341", brasil, itau, "341", "Banco Itaú", false, false},
        {"B Bradesco inexistente", bradesco, inexistente, "999", "", true, false},
        {"B outro inexistente", b, inexistente, "999", "", false, false},
        {"C texto vazio", c, semBanco, "  ", "velho", false, false},
        {"C inexistente", c, inexistente, "999", "", true, true},
        {"C conhecido", c, itau, "341", "Banco Itaú", false, false},
    };
    for (const Caso& k : casos) {
        ModalidadeRow r = linha(k.antes);
        const SaidaConsulta s = saiBancoConta(r, k.opcoes, k.textoCampo, nomeDemo);
        EXPECT_EQ(r.texto("BANCO_CREDITO"), k.nomeDepois) << k.nome;
        EXPECT_EQ(s.erro.has_value(), k.erro) << k.nome;
        EXPECT_EQ(s.cancela, k.cancela) << k.nome;
        EXPECT_EQ(r.texto("CODIGO_COMPENSACAO"), k.compensacao) << k.nome;
        // The condition keeps at() from throwing for the rows built without a bank code: the
        // starting value is looked up just when the row still holds a code.
        EXPECT_EQ(r.texto("CODIGO_BANCO_FORNECEDOR"), r.texto("CODIGO_BANCO_FORNECEDOR").isEmpty() ? QString() : k.antes.at("CODIGO_BANCO_FORNECEDOR").toString()) << "the code stays: " << k.nome;
    }
    

    // The DDA panel by the payee bank.
    OpcoesConta dda;
    dda.painelDda = true;
    // The panel needs a payee bank and is not for 237: 341 shows it, while 237 and a null bank
    // leave it hidden.
    for (const auto& [banco, painel] : std::vector<std::pair<QVariant, bool>>{{237.0, false}, {341.0, true}, {QVariant(), false}}) {
        ModalidadeRow r = linha({{"CODIGO_BANCO_FORNECEDOR", banco}});
        EXPECT_EQ(saiBancoConta(r, dda, banco.toString(), nomeDemo).painelDda, painel) << banco.toString().toStdString();
    }
    // A failing look-up leaves an empty name.
    ModalidadeRow r = linha(itau);
    // Nothing here catches the exception, so the exit has to. The old "velho" must go even then,
    // or the row would show a name that does not belong to its code.
    saiBancoConta(r, a, "341", [](const QVariant&) -> QVariant { throw std::runtime_error("caiu"); });
    EXPECT_EQ(r.texto("BANCO_CREDITO"), QString());
    // Shown only: nothing written.
    ModalidadeRow consulta = linha(itau, EstadoLinha::Consulta);
    saiBancoConta(consulta, a, "341", nomeDemo);
    // Both lists are read so that neither a write nor a refused attempt at one passes unnoticed.
    EXPECT_TRUE(consulta.escritas().isEmpty() && consulta.recusas().empty());
}

TEST(ConsultasModalidade, BancoDoBoletoEOLeiaute)
{
    // Bank 237 has layout 31 as its default; the 0 for other banks means there is none, and the
    // exit must not write that 0 into the row.
    auto padrao = [](double banco) { return banco == 237 ? 31.0 : 0.0; };
    // novoCodBanco is the bank remembered from before and novoDepois what the exit leaves in it:
    // the row's bank, or the old value when the field was emptied.
    struct Caso {
        const char* nome;
        Valores antes;
        QString textoCampo;
        double novoCodBanco;
        QString leiauteDepois;
        double novoDepois;
    };
    // In the second case the remembered 341 differs from the row's 237 and padrao(237) is 31, so
    // layout 5 becomes 31 and 237 is remembered. In the third the bank changes to 341, padrao
    // gives 0 and 5 stays. The last case has no change of bank, but an empty layout is enough to
    // take the default.
    const Caso casos[] = {
        {"mesmo banco mantém o leiaute", {{"CODIGO_BANCO_FORNECEDOR", 237.0}, {"ID_TIPO_CODBAR", 5.0}}, "237", 237, "5", 237},
        {"outro banco com padrão", {{"CODIGO_BANCO_FORNECEDOR", 237.0}, {"ID_TIPO_CODBAR", 5.0}}, "237", 341, "31", 237},
        {"outro banco sem padrão mantém", {{"CODIGO_BANCO_FORNECEDOR", 341.0}, {"ID_TIPO_CODBAR", 5.0}}, "341", 237, "5", 341},
        {"campo esvaziado mantém", {{"ID_TIPO_CODBAR", 5.0}}, "", 237, "5", 237},
        {"sem leiaute toma o padrão", {{"CODIGO_BANCO_FORNECEDOR", 237.0}}, "237", 237, "31", 237},
    };
    for (const Caso& k : casos) {
        ModalidadeRow r = linha(k.antes);
        // A copy, because the exit takes the remembered bank by reference and changes it.
        double novo = k.novoCodBanco;
        const SaidaConsulta s = saiBancoBoleto(r, k.textoCampo, novo, false, nomeDemo, padrao);
        EXPECT_EQ(r.texto("ID_TIPO_CODBAR"), k.leiauteDepois) << k.nome;
        EXPECT_EQ(novo, k.novoDepois) << k.nome;
        EXPECT_TRUE(s.saidaTipoCodBar) << "the layout field's exit runs in every case: " << k.nome;
        EXPECT_FALSE(s.erro) << k.nome;
    }
    ModalidadeRow r = linha({{"CODIGO_BANCO_FORNECEDOR", 999.0}});
    double novo = 0;
    // An unknown bank under the CNAB 240 flag brings the message and sends the focus back, yet the
    // remembered bank still moves from 0 to 999 and the layout exit is still due.
    const SaidaConsulta s = saiBancoBoleto(r, "999", novo, true, nomeDemo, padrao);
    EXPECT_EQ(s.erro, QString::fromUtf8(kBancoNaoEncontrado)) << "Bradesco CNAB 240";
    EXPECT_TRUE(s.focoVolta && s.saidaTipoCodBar) << "the steps go on";
    EXPECT_EQ(novo, 999);
    ModalidadeRow conhecido = linha({{"CODIGO_BANCO_FORNECEDOR", 341.0}});
    EXPECT_EQ(saiBancoBoleto(conhecido, "341", novo, true, nomeDemo, padrao).nome, QStringLiteral("Banco Itaú"));
}

TEST(ConsultasModalidade, CodigosDaPrevidencia)
{
    int consultas = 0;
    // Knows code 2100 alone and counts its calls, so a test can tell "asked and not found" from
    // "not asked".
    ConsultaInss consulta = [&](qlonglong codigo) -> std::optional<ParametroInss> {
        ++consultas;
        if (codigo == 2100)
            return ParametroInss{1.0, QStringLiteral("Empresas em geral - CNPJ")};
        return std::nullopt;
    };
    const Valores anterior = {{"ID_PARAMETRO_PAGAMENTO_INSS", 9.0}, {"DESCRICAO_PARAMETRO_PAG_INSS", QStringLiteral("anterior")}};
    // Each row starts with the id and description of an earlier code, 9 and "anterior", beside the
    // new code: what the exit does with these leftovers is the point of the test.
    auto com = [&](const QVariant& codigo) {
        Valores v = anterior;
        v["CODIGO_PARAMETRO_PAG_INSS"] = codigo;
        return linha(v);
    };
    // Both exits must agree on 0, null and a known code. They part on an unknown code, where the
    // one by query gives a message and the one by name stays silent.
    for (auto sai : {saiInssPorConsulta, saiInssPorNome}) {
        // The look-up of 2100 in the first pass leaves the counter at 1, which would fail the
        // check for 0 calls in the second.
        consultas = 0;
        ModalidadeRow zero = com(QStringLiteral("0"));
        EXPECT_FALSE(sai(zero, consulta).erro);
        ModalidadeRow nulo = com(QVariant());
        sai(nulo, consulta);
        EXPECT_EQ(consultas, 0) << "0 and null are not looked up";
        EXPECT_EQ(zero.texto("ID_PARAMETRO_PAGAMENTO_INSS"), QStringLiteral("9"));

        ModalidadeRow conhecido = com(QStringLiteral("2100"));
        EXPECT_FALSE(sai(conhecido, consulta).erro);
        EXPECT_EQ(conhecido.texto("ID_PARAMETRO_PAGAMENTO_INSS"), QStringLiteral("1"));
        EXPECT_EQ(conhecido.texto("DESCRICAO_PARAMETRO_PAG_INSS"), QStringLiteral("Empresas em geral - CNPJ"));
    }
    // Not found: by query told and cleared.
    ModalidadeRow q = com(QStringLiteral("1234"));
    // Both leftovers must be cleared, or the row would pair code 1234 with id 9, which belongs to
    // another code.
    EXPECT_EQ(saiInssPorConsulta(q, consulta).erro, QString::fromUtf8(kCodigoPagamentoNaoLocalizado));
    EXPECT_TRUE(q.vazio("ID_PARAMETRO_PAGAMENTO_INSS") && q.vazio("DESCRICAO_PARAMETRO_PAG_INSS"));
    EXPECT_EQ(q.texto("CODIGO_PARAMETRO_PAG_INSS"), QStringLiteral("1234")) << "the code stays";
    // A failing database leaves the row as it was.
    ModalidadeRow falha = com(QStringLiteral("2100"));
    // A failed query is not the same as "not found": no message is given and id 9 stays, unlike
    // the bank-name exit, which empties the name when its look-up throws.
    EXPECT_FALSE(saiInssPorConsulta(falha, [](qlonglong) -> std::optional<ParametroInss> { throw std::runtime_error("caiu"); }).erro);
    EXPECT_EQ(falha.texto("ID_PARAMETRO_PAGAMENTO_INSS"), QStringLiteral("9"));
}

// The HSBC exit by name once kept the previous code's id for a code that does not exist, and the
// remittance sent it.
TEST(ConsultasModalidade, InssHsbcInexistenteLimpaOId)
{
    ModalidadeRow r = linha({{"CODIGO_PARAMETRO_PAG_INSS", QStringLiteral("1234")}, {"ID_PARAMETRO_PAGAMENTO_INSS", 9.0},
                             {"DESCRICAO_PARAMETRO_PAG_INSS", QStringLiteral("anterior")}});
    // The look-up answers "no such code" to anything, so the exit must clear the id and
    // description by itself; nobody is told, hence the row is the one place to see it.
    const SaidaConsulta s = saiInssPorNome(r, [](qlonglong) { return std::optional<ParametroInss>(); });
    EXPECT_FALSE(s.erro) << "no message";
    EXPECT_TRUE(r.vazio("ID_PARAMETRO_PAGAMENTO_INSS"));
    EXPECT_TRUE(r.vazio("DESCRICAO_PARAMETRO_PAG_INSS"));
}

// The payee-name exits once made every payee a person, a company's CNPJ then failing the CPF check.
TEST(ConsultasModalidade, NomeDoFavorecidoNaoTrocaJuridica)
{
    // A type already set is kept, a missing one becomes "F" once there is a name, and without a
    // name nothing is filled in.
    const std::tuple<QVariant, QVariant, QString> casos[] = {
        {QStringLiteral("ACME LTDA"), QStringLiteral("J"), "J"},
        {QStringLiteral("JOSE"), QVariant(), "F"},
        {QVariant(), QVariant(), ""},
    };
    for (const auto& [nome, pessoa, depois] : casos) {
        ModalidadeRow r = linha({{"RAZAO_SOCIAL_FAVORECIDO", nome}, {"TIPO_PESSOA_FAVORECIDO", pessoa}});
        saiNomeFavorecido(r);
        EXPECT_EQ(r.texto("TIPO_PESSOA_FAVORECIDO"), depois) << nome.toString().toStdString();
    }
}

TEST(ConsultasModalidade, AjudasDeCampo)
{
    // Just "C" and "D" are accepted as they stand; null and an unknown "X" both fall back to "C".
    for (const auto& [antes, depois] : std::vector<std::pair<QVariant, QString>>{
             {QVariant(), "C"}, {QStringLiteral("D"), "D"}, {QStringLiteral("C"), "C"}, {QStringLiteral("X"), "C"}}) {
        ModalidadeRow r = linha({{"CAMPO_LIVRE", antes}});
        saiHoraConsultaDoc(r);
        EXPECT_EQ(r.texto("CAMPO_LIVRE"), depois);
    }
    // 20 is a default for an empty purpose code, not a fixed value: the second row's 95 must
    // survive the same exit.
    ModalidadeRow h = linha({});
    saiCnpjFavorecidoHsbc(h);
    EXPECT_EQ(h.texto("FINALIDADE_DOC"), QStringLiteral("20"));
    ModalidadeRow h2 = linha({{"FINALIDADE_DOC", 95.0}});
    saiCnpjFavorecidoHsbc(h2);
    EXPECT_EQ(h2.texto("FINALIDADE_DOC"), QStringLiteral("95"));
}

TEST(ConsultasModalidade, BancoDaModalidade)
{
    int consultas = 0;
    ContextoBancoModalidade c;
    // The payee bank is asked lazily through this function, so the counter shows which rows reach
    // that step.
    c.bancoFavorecido = [&] { ++consultas; return std::optional<QVariant>(341.0); };
    c.nome = nomeDemo;
    // An empty BancoRemessa is how an unknown bank is reported; 237 alone is known here.
    c.bancoRemessa = [](const QVariant& b) {
        return b.toInt() == 237 ? BancoRemessa{QStringLiteral("Banco Bradesco"), QStringLiteral("CNAB 240")} : BancoRemessa{};
    };
    // 0 or empty: only the tabs.
    for (const QVariant& b : {QVariant(0.0), QVariant()}) {
        ModalidadeRow r = linha({{"CODIGO_BANCO_MODALIDADE", b}});
        // The layout is an output parameter, and "antes" shows whether the exit wrote to it.
        QString leiaute = QStringLiteral("antes");
        const SaidaBancoModalidade s = saiBancoModalidade(r, leiaute, c);
        EXPECT_TRUE(s.mostraTabBanco && !s.erro && !s.escondeBancos);
        EXPECT_EQ(leiaute, QStringLiteral("antes"));
    }
    EXPECT_EQ(consultas, 0);
    // Unknown: every bank tab hidden, the focus kept.
    ModalidadeRow desconhecido = linha({{"CODIGO_BANCO_MODALIDADE", 104.0}});
    QString leiaute;
    const SaidaBancoModalidade s = saiBancoModalidade(desconhecido, leiaute, c);
    EXPECT_EQ(s.erro, QString::fromUtf8(kBancoNaoLocalizado));
    EXPECT_TRUE(s.escondeBancos && s.cancela && !s.mostraTabBanco);
    EXPECT_TRUE(desconhecido.vazio("BANCO_MODALIDADE"));

    // Known: the layout and name; the payee bank refreshed on a changed row, on a new row only when empty.
    struct Caso {
        EstadoLinha estado;
        QVariant banco;
        bool somenteLeitura;
        QString depois;
    };
    // The first row changes from 1 to the looked-up 341. A new row keeps the 1 already typed but
    // fills an empty bank, and the read-only column keeps 1 even on a changed row.
    const Caso casos[] = {
        {EstadoLinha::Edicao, 1.0, false, "341"},
        {EstadoLinha::Insercao, 1.0, false, "1"},
        {EstadoLinha::Insercao, QVariant(), false, "341"},
        {EstadoLinha::Edicao, 1.0, true, "1"},
    };
    for (const Caso& k : casos) {
        ModalidadeRow r = linha({{"CODIGO_BANCO_MODALIDADE", 237.0}, {"CODIGO_BANCO_FORNECEDOR", k.banco}}, k.estado);
        r.setSomenteLeitura("CODIGO_BANCO_FORNECEDOR", k.somenteLeitura);
        QString l;
        EXPECT_TRUE(saiBancoModalidade(r, l, c).mostraTabBanco);
        EXPECT_EQ(l, QStringLiteral("CNAB 240"));
        EXPECT_EQ(r.texto("BANCO_MODALIDADE"), QStringLiteral("Banco Bradesco"));
        EXPECT_EQ(r.texto("CODIGO_BANCO_FORNECEDOR"), k.depois);
        // The name must follow the code the row ended with: where 1 was kept, "Banco do Brasil" is
        // expected, not the name of the looked-up 341.
        EXPECT_EQ(r.texto("BANCO_CREDITO"), nomeDemo(r.valor("CODIGO_BANCO_FORNECEDOR")).toString());
    }
    consultas = 0;
    // These rows are in the changing state with an empty payee bank, which for another modality
    // would be filled with 341. Codes 45 and 47 must stop that before the look-up.
    for (const char* pix : {"45", "47"}) {
        ModalidadeRow r = linha({{"CODIGO_BANCO_MODALIDADE", 237.0}, {"MODALIDADE_PAGAMENTO", QString::fromLatin1(pix)}});
        QString l;
        EXPECT_TRUE(saiBancoModalidade(r, l, c).mostraTabBanco);
        EXPECT_TRUE(r.vazio("CODIGO_BANCO_FORNECEDOR")) << pix;
    }
    EXPECT_EQ(consultas, 0) << "a PIX row takes no payee account back";
    ModalidadeRow mostrado = linha({{"CODIGO_BANCO_MODALIDADE", 237.0}}, EstadoLinha::Consulta);
    saiBancoModalidade(mostrado, leiaute, c);
    EXPECT_EQ(consultas, 0) << "a row only shown asks no payee bank";
    EXPECT_TRUE(mostrado.escritas().isEmpty() && mostrado.recusas().empty());
}

using test::ModalidadeTest;

// Depends on the demo data holding code 2100, branch "003" and bank 237, and on code 1, branch
// "999" and bank 9999 being absent.
TEST_F(ModalidadeTest, ConsultasNoBanco)
{
    const std::optional<ParametroInss> p = consultaParametroInss(2100);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->descricao.toString(), QStringLiteral("Empresas em geral - CNPJ"));
    EXPECT_FALSE(consultaParametroInss(1));

    EXPECT_EQ(nomeFilialCitibank(sqlFilialCitiBank(), QStringLiteral("003")), QStringLiteral("RIO DE JANEIRO"));
    EXPECT_EQ(nomeFilialCitibank(sqlFilialCitiBank(), QStringLiteral("999")), QString());
    EXPECT_EQ(nomeFilialCitibank(sqlFilialCitiBank(), QString()), QString());

    const BancoRemessa b = bancoRemessa(237);
    // Trimmed first, so that a layout made of blanks does not pass as filled.
    EXPECT_FALSE(b.leiaute_pagfor.toString().trimmed().isEmpty());
    EXPECT_TRUE(bancoRemessa(9999).leiaute_pagfor.toString().isEmpty());

    // The searches run as the dialog runs them.
    for (const Pesquisa& s : {pesquisaBanco(false), pesquisaBanco(true), pesquisaParametroInss()}) {
        db::Query q;
        q.SQL() = s.sql;
        // "%" matches any text, so an empty result points to the search's SQL or its demo data and
        // not to the word. Each search has to keep a parameter of this name.
        q.ParamByName(QStringLiteral("wordsearch")).setAsString(QStringLiteral("%"));
        q.Open();
        EXPECT_FALSE(q.IsEmpty()) << s.sql.join(' ').toStdString();
    }
    EXPECT_EQ(pesquisaBanco(true).resultado, 2);
    EXPECT_EQ(pesquisaTipoDocUnb(sqlTipoDocUnb(), true).resultado, 3);
}

} // namespace
} // namespace korvo::payables
