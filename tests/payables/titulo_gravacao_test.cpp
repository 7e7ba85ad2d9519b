// The defaults and save rules of a payable title as plain functions, over a table of answers.
#include "payables/editor_titulo/titulo_controles.h"
#include "payables/lista_titulos/titulo_gravacao.h"
#include "payables/editor_titulo/titulo_regras.h"
#include "platform/db/dataset.h"

#include <gtest/gtest.h>

namespace korvo::payables {
namespace {

// Answers that let every check pass; a case changes what it needs.
class Respostas : public ConsultasGravacao {
public:
    // DUP maps to 3001, the same key tituloValido carries, so a lookup by code and the preset key
    // agree.
    std::map<QString, QVariant> especies{{"DUP", 3001}, {"TIT", 3002}};
    QString descricao = QStringLiteral("FORNECEDOR UM LTDA - DUP-1");
    bool matricula = true;
    // Without cost lines the term check does not run, which lets the valid title fall due 31 days
    // after its issue.
    bool distribuicao = false;
    QVariant dias = 0;
    // An active supplier with no linked entity. The inactive-entity case therefore has to supply
    // entity 55 as well as set ativa to false.
    std::optional<Fornecedor> forn = Fornecedor{QStringLiteral("A"), QVariant()};
    bool ativa = true;
    // The first value says whether the contract's type is accepted, the second whose contract it
    // is. A null supplier does not count as a mismatch: the refused-type case has to clear the
    // flag to fail.
    std::optional<Contrato> ctr = Contrato{true, QVariant()};
    std::vector<Complemento> complementos;
    // Used for both the company and the collection place of the title, so company 7 is refused in
    // either role.
    QVariantList permitidas{1, 2};
    bool concedida = true;
    // Zero switches off the issue-date window; the bounds test shows that a negative number does
    // the same.
    int n = 0;
    QVariant conta;
    QString situacao = QStringLiteral("N");
    // Counts calls to contaEntidade, so a test can tell a null account that was looked up from one
    // cleared without asking.
    int consultasConta = 0;

    // An unknown code yields a null key. Testing count first matters because operator[] on a map
    // would insert the missing code.
    QVariant especiePorCodigo(const QString& c) override { return especies.count(c) ? especies[c] : QVariant(); }
    QString descricaoTitulo(const QVariant&) override { return descricao; }
    bool matriculaDaEmpresa(qlonglong, const QVariant&) override { return matricula; }
    bool temDistribuicao() override { return distribuicao; }
    QVariant diasVencimentoFuturo(const QVariant&) override { return dias; }
    std::optional<Fornecedor> fornecedor(const QVariant&) override { return forn; }
    bool entidadeAtiva(const QVariant&) override { return ativa; }
    std::optional<Contrato> contrato(const QVariant&) override { return ctr; }
    std::vector<Complemento> complementosAbatimento(const QVariant&) override { return complementos; }
    // QVariant comparison decides membership, so the integers of the titles match the integers in
    // the list.
    bool empresaPermitida(const QVariant& e) override { return permitidas.contains(e); }
    bool especieConcedida(const QVariant&) override { return concedida; }
    int diasEmissaoAvulso() override { return n; }
    QVariant contaEntidade(const QVariant&, const QVariant&) override
    {
        ++consultasConta;
        return conta;
    }
    QString situacaoAprovacaoGravada(const QVariant&) override { return situacao; }
};

// A fixed day passed in as today keeps the windows and the dates inside the expected messages
// independent of when the tests run.
const QDate kHoje(2026, 3, 7);

// A title that passes with the default answers above. Cases break one thing in it, so the refusal
// they get can be traced to that change.
TituloAGravar tituloValido()
{
    TituloAGravar t;
    // Treated as an existing title, which leaves the issue-date window out until a case sets this
    // to true.
    t.inserindo = false;
    t.chave = 3901;
    t.modalidadePagamento = QStringLiteral("00");
    t.razaoSocialFornecedor = QStringLiteral("FORNECEDOR UM LTDA");
    t.codigoEspecie = QStringLiteral("DUP");
    t.sequencialEspecie = 3001;
    t.origem = QStringLiteral("D");
    t.dataEmissao = kHoje;
    // One day beyond the 30-day limit used by the term case, so that case needs to change the
    // answers and not the title.
    t.dataVencimento = kHoje.addDays(31);
    t.codigoEmpresa = 1;
    t.codigoEmpresaLocal = 1;
    t.codigoFornecedor = 3001;
    t.abatimento = 0;
    // The description and the stored letter go in pairs: the percent sign with P, and the dollar
    // sign with V, which is what the derived-values test checks.
    t.descTipoDesconto = QStringLiteral("%");
    t.tipoDesconto = QStringLiteral("P");
    t.favorecido = QStringLiteral("FORNECEDOR UM LTDA - DUP-1");
    return t;
}

// Looks up what the check wants written to a column and returns the first entry of that name.
QVariant escrito(const ResultadoGravacao& r, const QString& coluna)
{
    for (const auto& [c, v] : r.escritas)
        if (c == coluna)
            return v;
    // A visible marker instead of a null, because null is itself a value the check may write, as
    // it does to clear the entity account.
    return QStringLiteral("<not written>");
}

// Each row breaks the valid title or its answers and expects the step number, text, kind and focus
// of the refusal. The steps run in ascending order and the first failure wins, as the last row
// shows with faults at steps 2 and 10.
TEST(GravacaoTitulo, EachCheckRefusesWithItsMessageKindAndFocus)
{
    struct Caso {
        const char* nome;
        // Receives both the title and the answers, since some refusals come from typed data and
        // others from what the database says.
        std::function<void(TituloAGravar&, Respostas&)> prepara;
        // The position of the check in the sequence. Inserting or moving a check shifts these
        // numbers and must be matched here.
        int passo;
        QString mensagem;
        MsgKind tipo;
        // The control that should receive the focus; it is empty for refusals that point at no
        // particular field.
        QString foco;
    };
    const Caso casos[] = {
        {"no supplier", [](TituloAGravar& t, Respostas&) { t.razaoSocialFornecedor.clear(); }, 2,
         "Fornecedor inexistente ou inativo!", MsgKind::Error, {}},
        {"academic enrolment of another company", [](TituloAGravar& t, Respostas& r) { t.origem = "C"; t.documento = "77"; r.matricula = false; }, 5,
         "A matrícula informada não pertence a mesma empresa do título!", MsgKind::Error, {}},
        {"academic document not digits", [](TituloAGravar& t, Respostas&) { t.origem = "C"; t.documento = "7A"; }, 5,
         "A matrícula informada não pertence a mesma empresa do título!", MsgKind::Error, {}},
        {"term beyond the parameter", [](TituloAGravar&, Respostas& r) { r.distribuicao = true; r.dias = 30; }, 6,
         "Data vencimento maior que 30 dias!", MsgKind::Information, {}},
        {"inactive supplier", [](TituloAGravar&, Respostas& r) { r.forn = ConsultasGravacao::Fornecedor{"I", QVariant()}; }, 7,
         "ATENÇÃO: Este fornecedor está inativo !", MsgKind::Error, {}},
        {"inactive entity", [](TituloAGravar&, Respostas& r) { r.forn = ConsultasGravacao::Fornecedor{"A", 55}; r.ativa = false; }, 7,
         "Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ", MsgKind::Error, {}},
        {"contract title without contract", [](TituloAGravar& t, Respostas&) { t.origem = "T"; }, 8,
         "É necessário informar o contrato !", MsgKind::Warning, {}},
        {"another supplier's contract", [](TituloAGravar& t, Respostas& r) { t.origem = "T"; t.idContrato = 9; r.ctr = ConsultasGravacao::Contrato{true, 3002}; }, 8,
         "Este contrato não pertence a este fornecedor !", MsgKind::Warning, {}},
        {"contract of a refused type", [](TituloAGravar& t, Respostas& r) { t.origem = "T"; t.idContrato = 9; r.ctr = ConsultasGravacao::Contrato{false, QVariant()}; }, 8,
         "Este contrato não pertence a este fornecedor !", MsgKind::Warning, {}},
        {"complement that is no number", [](TituloAGravar&, Respostas& r) { r.complementos = {{"Abatimento", "dez"}}; }, 9,
         "O complemento \"dez\" da ocorrência \"Abatimento\" não é um valor numérico!", MsgKind::Error, {}},
        {"company not permitted", [](TituloAGravar& t, Respostas&) { t.codigoEmpresa = 7; }, 10,
         "Empresa não permitida para este usuário! ", MsgKind::Error, {}},
        {"collection place not permitted", [](TituloAGravar& t, Respostas&) { t.codigoEmpresaLocal = 7; }, 10,
         "Local de Cobrança não permitido para este usuário! ", MsgKind::Error, {}},
        {"discount without its date", [](TituloAGravar& t, Respostas&) { t.desconto = 5; }, 11,
         "Foi informado Desconto para este Título mas não foi informado a Data Limite do Desconto. Por favor, verifique!", MsgKind::Error,
         ctl::DataDesconto},
        {"species not granted", [](TituloAGravar&, Respostas& r) { r.concedida = false; }, 12,
         "Espécie de título não permitida para o usuário! Por favor, verifique!", MsgKind::Error, ctl::Especie},
        {"species code of no species", [](TituloAGravar& t, Respostas&) { t.codigoEspecie = "XYZ"; }, 12,
         "Espécie de título não permitida para o usuário! Por favor, verifique!", MsgKind::Error, ctl::Especie},
        {"issue date too old", [](TituloAGravar& t, Respostas& r) { t.inserindo = true; r.n = 5; t.dataEmissao = kHoje.addDays(-6); }, 14,
         "Data de Emissão não permitida!\n Informe uma data entre 02/03/2026 e 07/03/2026", MsgKind::Warning, {}},
        {"payee changed on an approved title", [](TituloAGravar& t, Respostas& r) { t.codigoFavorecido = 3002; r.situacao = "A"; }, 15,
         "Atenção! O Favorecido não pode ser alterado com o Título Aprovado, caso necessário desfaça o processo de aprovação!",
         MsgKind::Error, {}},
        {"payee cleared on an approved title", [](TituloAGravar& t, Respostas& r) { t.codigoFavorecidoAntes = 3002; t.codigoFavorecido = 0; r.situacao = "A"; }, 15,
         "Atenção! O Favorecido não pode ser alterado com o Título Aprovado, caso necessário desfaça o processo de aprovação!",
         MsgKind::Error, {}},
        {"negative value", [](TituloAGravar& t, Respostas&) { t.valor = -100; }, 16, "O valor do título não pode ser negativo!",
         MsgKind::Error, ctl::Valor},
        // Two faults: the first in order is the one told.
        {"no supplier and not permitted", [](TituloAGravar& t, Respostas&) { t.razaoSocialFornecedor.clear(); t.codigoEmpresa = 7; }, 2,
         "Fornecedor inexistente ou inativo!", MsgKind::Error, {}},
    };
    for (const Caso& c : casos) {
        // Title and answers are rebuilt for every row, so a change made by one case cannot cause
        // the refusal of the next.
        TituloAGravar t = tituloValido();
        Respostas r;
        c.prepara(t, r);
        const ResultadoGravacao g = verificaGravacaoTitulo(t, r, kHoje);
        // ASSERT and not EXPECT, because the lines below dereference the optional failure.
        ASSERT_TRUE(g.falha) << c.nome;
        EXPECT_EQ(g.falha->passo, c.passo) << c.nome;
        EXPECT_EQ(g.falha->mensagem, c.mensagem) << c.nome;
        EXPECT_EQ(g.falha->tipo, c.tipo) << c.nome;
        // Step 14, the issue date, is the one refusal here that asks for the attention box.
        EXPECT_EQ(g.falha->caixaAtencao, c.passo == 14) << c.nome;
        EXPECT_EQ(g.falha->foco, c.foco) << c.nome;
        // A refused save must not lock the issue date, or the user could not correct it.
        EXPECT_FALSE(g.emissaoTravada) << c.nome;
    }
}

// Checks the values the save fills in or replaces, starting from a title whose derived columns are
// missing or disagree with their source.
TEST(GravacaoTitulo, DerivedValuesOfAPassingTitle)
{
    TituloAGravar t = tituloValido();
    // A null payment mode must come back as 00, and the zero species key on the next line is
    // resolved from the code DUP to 3001.
    t.modalidadePagamento = QVariant();
    t.sequencialEspecie = 0;
    t.abatimento = 25;          // typed by hand, no occurrence: back to 0
    t.descTipoDesconto = QStringLiteral("$");
    // A payee is needed for the account to be looked up; with it the answer 77 becomes the entity
    // account.
    t.codigoFavorecido = 3002;
    Respostas r;
    // Ten characters longer than the payee column takes, so the expected result is the first 40.
    r.descricao = QString(50, QLatin1Char('X'));
    r.conta = 77;
    const ResultadoGravacao g = verificaGravacaoTitulo(t, r, kHoje);
    // The message is evaluated only if the assertion fails, so the empty optional is not
    // dereferenced on success.
    ASSERT_FALSE(g.falha) << g.falha->mensagem.toStdString();
    EXPECT_EQ(escrito(g, "MODALIDADE_PAGAMENTO"), QVariant(QStringLiteral("00")));
    EXPECT_EQ(escrito(g, "SEQUENCIAL_ESPECIE_TITULO").toInt(), 3001);
    EXPECT_EQ(escrito(g, "FAVORECIDO").toString(), QString(40, QLatin1Char('X')));
    EXPECT_EQ(escrito(g, "ABATIMENTO").toDouble(), 0.0);
    EXPECT_EQ(escrito(g, "TIPO_DESCONTO"), QVariant(QStringLiteral("V")));
    EXPECT_EQ(escrito(g, "ID_CONTA_CORRENTE_ENTIDADE").toInt(), 77);

    // The rebate is the sum of the numeric complements, written the workstation's way or not.
    t = tituloValido();
    // Three notations in one sum: decimal comma, thousands point with decimal comma, and plain
    // decimal point. They read as 10.50, 1000.25 and 4.25, which add up to 1015.
    r.complementos = {{"Abatimento", "10,50"}, {"Abatimento", "1.000,25"}, {"Abatimento", "4.25"}};
    EXPECT_DOUBLE_EQ(escrito(verificaGravacaoTitulo(t, r, kHoje), "ABATIMENTO").toDouble(), 1015.0);

    // No payee: the entity account is cleared without asking the database; the payee is not tested.
    t = tituloValido();
    // An account left from an earlier payee, so that the null expected below has to be an actual
    // clearing.
    t.idContaCorrenteEntidade = 12;
    t.codigoFavorecidoAntes = 3002;
    // Replacing the answers drops the complements and resets the counter, which the earlier passes
    // with a payee may have raised.
    r = Respostas();
    const ResultadoGravacao sem = verificaGravacaoTitulo(t, r, kHoje);
    EXPECT_EQ(r.consultasConta, 0);
    // The marker returned for a missing column is not null, so this passes only if null was really
    // written.
    EXPECT_TRUE(escrito(sem, "ID_CONTA_CORRENTE_ENTIDADE").isNull());
    EXPECT_FALSE(sem.falha);
}

// Walks both date limits on either side of their edge, and through the settings that turn each
// check off.
TEST(GravacaoTitulo, TermAndIssueDateBounds)
{
    // The term is tested only with cost lines and a parameter above 0.
    for (const auto& [distribuicao, dias, dia, refusa] :
         {std::tuple{true, 30, 31, true}, std::tuple{true, 30, 30, false}, std::tuple{true, 0, 400, false},
          std::tuple{false, 30, 31, false}}) {
        // With a limit of 30, day 31 is refused and day 30 still passes. A limit of 0 means none,
        // so even 400 days pass, and without cost lines the limit of 30 is ignored.
        TituloAGravar t = tituloValido();
        t.dataVencimento = t.dataEmissao.addDays(dia);
        Respostas r;
        r.distribuicao = distribuicao;
        r.dias = dias;
        // The conversion to bool asks whether there is any failure, so the other checks must pass
        // for the result to speak about the term.
        EXPECT_EQ(bool(verificaGravacaoTitulo(t, r, kHoje).falha), refusa) << distribuicao << dias << dia;
    }
    // N = 5: today and 5 days back pass and lock the field; 6 back or tomorrow are refused.
    struct Caso {
        bool inserindo;
        const char* origem;
        int n, dia;
        // refusa is the failed window and trava the passed one. Both are false where the window
        // does not apply.
        bool refusa, trava;
    };
    // An issue 30 days back would be refused for a new title of origin D with n at 5. The rows
    // that accept it change one condition: an existing title, origin M, or an n that is not
    // positive.
    const Caso casos[] = {
        {true, "D", 5, 0, false, true},   {true, "D", 5, -5, false, true}, {true, "D", 5, -6, true, false},
        {true, "D", 5, 1, true, false},   {false, "D", 5, -30, false, false}, {true, "M", 5, -30, false, false},
        {true, "D", 0, -30, false, false}, {true, "D", -1, -30, false, false},
    };
    for (const Caso& c : casos) {
        TituloAGravar t = tituloValido();
        t.inserindo = c.inserindo;
        t.origem = QString::fromLatin1(c.origem);
        // Moving the issue date also lengthens the term, but the default answers have no cost
        // lines, so the term check cannot interfere.
        t.dataEmissao = kHoje.addDays(c.dia);
        Respostas r;
        r.n = c.n;
        const ResultadoGravacao g = verificaGravacaoTitulo(t, r, kHoje);
        EXPECT_EQ(bool(g.falha), c.refusa) << c.origem << c.n << c.dia;
        EXPECT_EQ(g.emissaoTravada, c.trava) << c.origem << c.n << c.dia;
    }
}

// Covers the choice of species, company and place for a new title, and then the full set of
// initial column values.
TEST(GravacaoTitulo, DefaultsOfANewTitle)
{
    using E = EspecieUsuario;
    // DUP wins although it comes last in the list, TIT is next in preference, and with neither the
    // first species granted is taken.
    EXPECT_EQ(especiePadrao({E{1, "NF", ""}, E{2, "TIT", ""}, E{3, "DUP", ""}})->codigo, QStringLiteral("DUP"));
    EXPECT_EQ(especiePadrao({E{1, "NF", ""}, E{2, "TIT", ""}})->codigo, QStringLiteral("TIT"));
    EXPECT_EQ(especiePadrao({E{1, "NF", ""}, E{4, "BOL", ""}})->codigo, QStringLiteral("NF"));
    // A user with no species granted gets no default, which the initial values below turn into key
    // 0 and an empty code.
    EXPECT_FALSE(especiePadrao({}));
    // Zero counts as no company, just like null, so both fall back to the second argument.
    EXPECT_EQ(empresaNovoTitulo(0, 1), QVariant(1));
    EXPECT_EQ(empresaNovoTitulo(QVariant(), 1), QVariant(1));
    EXPECT_EQ(empresaNovoTitulo(2, 1), QVariant(2));
    EXPECT_EQ(localNovoTitulo(QVariant(), 1), QVariant(1));
    EXPECT_EQ(localNovoTitulo(3, 1), QVariant(3));

    FatosNovoTitulo f;
    f.sequencial = 3950;
    f.empresa = 2;
    // Differs from empresa on purpose: with 2 and 1 the checks below can tell which of the two
    // each column was filled from.
    f.empresaAtual = 1;
    // No place in the parameters, so the collection place falls back to the current company, 1,
    // and not to the title's company, 2.
    f.localParametro = QVariant();
    f.codigoUsuario = 12;
    f.usuario = QStringLiteral("FINANCEIRO");
    f.indiceEmpresa = 1;
    f.hoje = kHoje;
    const ValoresColunas v = valoresIniciaisTituloPagar(f);
    // Finds an initial value by column name. The marker for a missing column keeps an absent entry
    // from passing as an empty text.
    auto de = [&v](const char* c) {
        for (const auto& [n, x] : v)
            if (n == QLatin1String(c))
                return x;
        return QVariant(QStringLiteral("<none>"));
    };
    EXPECT_EQ(de("CODIGO_EMPRESA").toInt(), 2);
    EXPECT_EQ(de("CODIGO_EMPRESA_LOCAL").toInt(), 1);
    EXPECT_EQ(de("ORIGEM").toString(), QStringLiteral("D"));
    EXPECT_EQ(de("MODALIDADE_PAGAMENTO").toString(), QStringLiteral("00"));
    EXPECT_EQ(de("TIPO_DESCONTO").toString(), QStringLiteral("P"));
    EXPECT_EQ(de("DESC_TIPO_DESCONTO").toString(), QStringLiteral("%"));
    EXPECT_EQ(de("SEQUENCIAL_ESPECIE_TITULO").toInt(), 0);   // no species granted
    EXPECT_EQ(de("CODIGO_ESPECIE").toString(), QString());
    // The column holds a date with time, and the default is midnight of the day passed in.
    EXPECT_EQ(de("DATA_EMISSAO").toDateTime(), QDateTime(kHoje, QTime(0, 0)));
    // Amounts start as a written zero and not as null.
    for (const char* c : {"VALOR", "VALOR_PAGO", "DESPESAS", "ABATIMENTO", "TAXA_BOLETO", "VALOR_FECHAMENTO_CAMBIO"})
        EXPECT_EQ(de(c), QVariant(0)) << c;
}

// A null result means the title may be deleted; otherwise the text is the reason shown.
TEST(GravacaoTitulo, DeleteRefusals)
{
    const QString telas = QStringLiteral("Atenção! Só é permitido excluir Títulos de Origem Notas de Entrada, Contratos, "
                                         "Adiantamentos e Conversão por suas respectivas Telas!");
    // The first letter is vOrigem and the second the origin of the title. A title of origin M is
    // refused under T but may be deleted under O.
    struct Caso {
        const char* vOrigem;
        const char* origem;
        bool aprovacao;
        // Counts of approvals, endorsements and rejections, in that order. With one approval and
        // one rejection the approval message is given, and with the workflow off the counts are
        // ignored altogether.
        AprovacoesTitulo a;
        std::optional<QString> recusa;
    };
    const Caso casos[] = {
        {"T", "M", false, {}, telas},
        {"O", "M", false, {}, std::nullopt},
        {"T", "D", true, {1, 0, 1}, QStringLiteral("Atenção! Não é permitido excluir um título já aprovado!")},
        {"T", "D", true, {0, 1, 0}, QStringLiteral("Atenção! Não é permitido excluir um título já vistado!")},
        {"T", "D", true, {0, 0, 1}, QStringLiteral("Atenção! Não é permitido excluir um título reprovado!")},
        {"T", "D", false, {1, 1, 1}, std::nullopt},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(recusaExclusao(c.vOrigem, c.origem, c.aprovacao, c.a), c.recusa) << c.vOrigem << c.origem;
}

// After a save the origin group is set again for the next title, depending on the saved origin and
// on two settings.
TEST(GravacaoTitulo, OriginItemsAfterAPost)
{
    struct Caso {
        char origem;
        bool academico, adiantamento;
        const char* desligados;   // the items of these letters end disabled
    };
    // Without the adiantamento setting a D title ends with A disabled; with it, just O. The
    // academic setting adds L to the disabled items.
    const Caso casos[] = {
        {'D', false, false, "OA"}, {'D', false, true, "O"}, {'D', true, false, "OLA"}, {'M', true, true, "OL"},
    };
    for (const Caso& c : casos) {
        // origemAposGravar changes the state in place, so each row starts from a fresh initial
        // one.
        EstadoOrigem e = estadoOrigemInicial(c.academico);
        origemAposGravar(e, QLatin1Char(c.origem), c.academico, c.adiantamento);
        EXPECT_TRUE(e.grupoHabilitado);
        // Iterating a QByteArray visits the eight letters; a bare literal would also yield its
        // terminating zero.
        for (const char letra : QByteArray("MTADPCOL")) {
            // The position of a letter depends on the academic setting, and a negative one means
            // there is no such item. It must be skipped before the conversion to size_t, which
            // would turn it into a huge index.
            const int i = posicaoOrigem(QLatin1Char(letra), c.academico);
            if (i >= 0)
                EXPECT_EQ(e.itens[size_t(i)], !QByteArray(c.desligados).contains(letra)) << c.origem << c.academico << letra;
        }
    }
    // Origin O is the exception: the group as a whole ends disabled, so its separate items are not
    // examined.
    EstadoOrigem conversao = estadoOrigemInicial(false);
    origemAposGravar(conversao, QLatin1Char('O'), false, false);
    EXPECT_FALSE(conversao.grupoHabilitado);
}

// Compares the generated SQL with the list of stored columns, so a column added to one and not the
// other is noticed.
TEST(GravacaoTitulo, StatementsWriteEveryColumnAndKeepTheFixedOnes)
{
    db::UpdateSQL u;
    gravacaoTituloPagar(u);
    const QString ins = u.InsertSQL.join(' '), mod = u.ModifySQL.join(' '), del = u.DeleteSQL.join(' ');
    // Pins the size of the list, so adding or removing a stored column has to be a deliberate
    // change here too.
    EXPECT_EQ(colunasGravadasTitulo().size(), 67);
    for (const QString& c : colunasGravadasTitulo()) {
        // The character after the name is part of the search, because VALOR alone would also be
        // found inside VALOR_PAGO.
        EXPECT_TRUE(ins.contains(QLatin1Char(':') + c + QLatin1Char(')')) || ins.contains(QLatin1Char(':') + c + QLatin1Char(','))
                    || ins.contains(QLatin1Char(':') + c + QLatin1Char(' ')))
            << c.toStdString();
        // These five are written on insert and must stay out of the SET list, so an update cannot
        // change the key, the user or the links to the records named here.
        const bool fixa = c == "SEQUENCIAL_TITULO_PAGAR" || c == "CODIGO_USUARIO" || c == "SEQUENCIAL_NOTA_ENTRADA"
                          || c == "ID_ADIANTAMENTO_FORNECEDOR" || c == "SEQUENCIAL_ROMANEIO";
        const QString atribuicoes = u.ModifySQL.front();   // the SET list; the old key follows on its own line
        // The leading space and the equals sign delimit the name: without the space, a column
        // whose name ends in another's would count as a match.
        EXPECT_EQ(atribuicoes.contains(QLatin1Char(' ') + c.toLower() + QStringLiteral(" = ")), !fixa) << c.toStdString();
    }
    // Update and delete both find the row through the old value of the key, with no other
    // condition checked here.
    EXPECT_TRUE(mod.contains("WHERE sequencial_titulo_pagar = :OLD_SEQUENCIAL_TITULO_PAGAR"));
    EXPECT_TRUE(del.contains("WHERE sequencial_titulo_pagar = :OLD_SEQUENCIAL_TITULO_PAGAR"));
    // A missing document value becomes 0 on insert but gets no such replacement on update, whereas
    // the exchange closing value is replaced by 0 on update too.
    EXPECT_TRUE(ins.contains("coalesce(CAST(:VALOR_DOCUMENTO AS numeric), 0)"));
    EXPECT_FALSE(mod.contains("coalesce(CAST(:VALOR_DOCUMENTO"));
    EXPECT_TRUE(mod.contains("coalesce(CAST(:VALOR_FECHAMENTO_CAMBIO AS numeric), 0)"));
}

} // namespace
} // namespace korvo::payables
