// The forma-de-lançamento lists of the modality editor: the item texts a stored row must match, and
// per list what a choice writes into a new and into a changed row, with what it asks of the window.
#include "modalidade_fixture.h"

#include "payables/editor_modalidade/forma_lancamento.h"

#include <gtest/gtest.h>

#include <map>

namespace korvo::payables {
namespace {

using Valores = std::map<QString, QVariant>;
// Expected texts of columns after the choice ("" for null).
using Textos = std::map<QString, QString>;

// Checks what a choice in each list does, mostly without a window: aplicaFormaLancamento takes a
// list, a position, a row and a context, writes the row and returns the steps the window has to
// run. Tables of Caso feed in-memory rows to roda, which compares the named columns and, where
// asked, the steps turned into text by acoes. The look-ups a choice needs come in as functions of
// ContextoForma, so tests can count and change their answers. The last two tests go to the
// database, one to store and read back the item texts, the other to run the payee-bank query
// itself.
QStringList codigos(ListaForma l)
{
    QStringList c;
    for (const ItemForma& i : listaForma(l).itens)
        c << i.codigo;
    return c;
}

// Turns the steps into short texts, in the order the window would run them, so that a list
// comparison checks kind, target and sequence at once. A page step with no caption gives "pagina
// tbPIX"; a caption would follow after a space. A routine is given by its bare name.
QStringList acoes(const std::vector<PassoJanela>& passos)
{
    QStringList a;
    for (const PassoJanela& p : passos) {
        // There is no default branch, so a new kind of step adds no text until it gets a case
        // here, and expected lists would not show it.
        switch (p.acao) {
        case AcaoForma::Mensagem: a << QStringLiteral("mensagem ") + p.legenda; break;
        case AcaoForma::Aviso: a << QStringLiteral("aviso"); break;
        case AcaoForma::MostraPagina: a << QStringLiteral("pagina ") + p.nome + (p.legenda.isEmpty() ? QString() : QStringLiteral(" ") + p.legenda); break;
        case AcaoForma::EscondeAba: a << QStringLiteral("esconde ") + p.nome; break;
        case AcaoForma::SaidaCampo: a << QStringLiteral("saida ") + p.nome; break;
        case AcaoForma::Rotina: a << p.nome; break;
        }
    }
    return a;
}

TEST(FormaLancamento, ItensECodigosPorPosicao)
{
    // The codes stand in item order, because the lists are addressed by position throughout:
    // inserting an item in the middle moves each position after it and the test cases that use
    // them.
    const std::pair<ListaForma, QString> esperados[] = {
        {ListaForma::Brasil, "01 02 03 04 05 10 30 31 11 16 17 18 21 22 23 24"},
        {ListaForma::Real, "01 02 03 10 11 16 17 18 20 22 23 24 25 26 27 30 31 41 43"},
        {ListaForma::Santander, "01 03 05 10 11 16 17 18 20 22 23 24 25 26 27 30 31 35"},
        {ListaForma::Itau, "01 02 03 05 06 07 10 13 16 17 18 19 22 25 27 28 30 31 41 43 60 45 47"},
        {ListaForma::BradescoCNAB240, "99 04 02 01 05 50 71 72 03 40 73 70 30 10 20 11 31 47 45 43 41 44 16 18 21 27 23 22 24 17 19 25 26"},
        {ListaForma::Bradesco, "01 02 03 05 07 08 31 30"},
        {ListaForma::HSBC, "01 02 03 05 07 34 30 31 -"},
        {ListaForma::Unibanco, "01 02 03 04 30 31 05 06 07"},
        {ListaForma::Citibank, "071 072 073 081 083"},
    };
    for (const auto& [lista, texto] : esperados) {
        QStringList c = codigos(lista);
        // An item without a code would leave only a trailing space in the joined text. Replacing
        // the empty text by "-" makes it visible, as in the ninth item of the HSBC list.
        c.replaceInStrings(QRegularExpression(QStringLiteral("^$")), QStringLiteral("-"));
        EXPECT_EQ(c.join(QLatin1Char(' ')), texto) << listaForma(lista).nome;
    }

    const ListaFormaLancamento& bradesco = listaForma(ListaForma::BradescoCNAB240);
    // The space and the tab at the end are part of the text. Since rows are matched by their
    // stored description, the end of the text counts as much as its words.
    EXPECT_EQ(bradesco.itens[0].texto, QStringLiteral("Cadastro de favorecidos \t"));
    EXPECT_EQ(bradesco.itens[12].texto, QStringLiteral("Liquidação de Títulos do Próprio Banco")) << "no tab";
    EXPECT_EQ(bradesco.itens[17].texto, QStringLiteral("Pix QR-CODE"));
    EXPECT_EQ(bradesco.itens[19].texto, QStringLiteral("TED - Mesma Titularidade \t"));
    EXPECT_EQ(bradesco.itens[31].texto, QStringLiteral("Tributo - IPVA\t"));
    EXPECT_EQ(listaForma(ListaForma::Santander).itens[8].texto, QStringLiteral("Caixa \"Autenticação\""));
    EXPECT_EQ(listaForma(ListaForma::Itau).itens[2].texto, QStringLiteral("DOC \"C\""));
    EXPECT_EQ(listaForma(ListaForma::Itau).itens[5].texto, QStringLiteral("DOC \"D\""));
    EXPECT_EQ(listaForma(ListaForma::HSBC).itens[8].texto, QStringLiteral(" "));

    // A stored row shows its item only by the exact text.
    EXPECT_EQ(posicaoDaDescricao(bradesco, QStringLiteral("Tributo - IPVA\t")), 31);
    // One missing tab gives -1, and so does a change of case below. Trimming or tidying an item's
    // text would therefore leave rows already stored with it showing no item.
    EXPECT_EQ(posicaoDaDescricao(bradesco, QStringLiteral("Tributo - IPVA")), -1);
    EXPECT_EQ(posicaoDaDescricao(bradesco, QStringLiteral("tributo - ipva\t")), -1);
}

// One line of a table test: the choice, the state and columns of the row before it, and what must
// hold after it. Columns that depois leaves out are not compared, so a case says nothing about
// them.
struct Caso {
    const char* nome;
    ListaForma lista;
    int posicao;
    EstadoLinha estado;
    Valores antes;
    Textos depois;
    QStringList janela;   // the window's steps; unset checks nothing
    // Kept apart from janela so that an empty list can be an expectation in its own right.
    bool confereJanela = false;
};

// For cases where only the columns matter; the steps are then not compared. The values are given
// by position, so they have to follow the order of the fields in Caso.
Caso caso(const char* nome, ListaForma l, int pos, EstadoLinha e, Valores antes, Textos depois)
{
    return {nome, l, pos, e, std::move(antes), std::move(depois), {}, false};
}
// Passing a list of steps is what switches their check on, so the two overloads differ in the flag
// as well as in the last argument.
Caso caso(const char* nome, ListaForma l, int pos, EstadoLinha e, Valores antes, Textos depois, QStringList janela)
{
    return {nome, l, pos, e, std::move(antes), std::move(depois), std::move(janela), true};
}

// Many defaults are for new rows only. Position 0 of the first list writes purpose 20 into an
// inserted row, while an edited row keeps its 5; this is why several choices appear in both
// states.
constexpr EstadoLinha Novo = EstadoLinha::Insercao;
constexpr EstadoLinha Alterado = EstadoLinha::Edicao;

// Both columns start filled, so a case can tell a choice that clears them from one that leaves
// them alone. Starting empty, the two would look the same.
const Valores kInss = {{"CODIGO_PARAMETRO_PAG_INSS", QStringLiteral("2100")}, {"ID_PARAMETRO_PAGAMENTO_INSS", 7.0}};

// Lays b over a copy of a, the value in b winning. The base maps stay as they are, and a column
// can also be set to null this way, as with an empty QVariant for the payee's type.
Valores com(Valores a, const Valores& b)
{
    for (const auto& [k, v] : b)
        a[k] = v;
    return a;
}

void roda(const std::vector<Caso>& casos, const ContextoForma& c = {})
{
    for (const Caso& k : casos) {
        // A fresh row for each case, so the cases of one table do not build on each other. The
        // context is shared, though: a counter inside it runs on through the whole table.
        ModalidadeRow r = ModalidadeRow::emMemoria(k.estado, k.antes);
        const std::vector<PassoJanela> passos = aplicaFormaLancamento(k.lista, k.posicao, r, c);
        for (const auto& [coluna, texto] : k.depois)
            EXPECT_EQ(r.texto(coluna), texto) << k.nome << ": " << coluna.toStdString();
        // A refused write would otherwise pass unseen wherever the column is not in depois. The
        // message reads the first refusal, which is sound because googletest evaluates the
        // streamed part only when the check has failed.
        EXPECT_TRUE(r.recusas().empty()) << k.nome << ": " << r.recusas()[0].coluna.toStdString();
        if (k.confereJanela)
            EXPECT_EQ(acoes(passos), k.janela) << k.nome;
    }
}

TEST(FormaLancamento, BancoDoBrasil)
{
    // Columns are filled with values other than those the choices write, such as payee bank 341
    // against modality bank 1, so that an unchanged column and a written one cannot be mistaken.
    const Valores bb = com(kInss, {{"CODIGO_BANCO_MODALIDADE", 1.0}, {"TIPO_CONTRIBUINTE", 2.0}, {"ID_CONTRIBUINTE", QStringLiteral("X")},
                                   {"CODIGO_BANCO_FORNECEDOR", 341.0}, {"BANCO_CREDITO", QStringLiteral("ITAU")},
                                   {"CODIGO_AGENCIA_FORNECEDOR", QStringLiteral("445")}, {"CONTA_CORRENTE_FORNECEDOR", QStringLiteral("77")},
                                   {"DIGITO_CONTA_FORNECEDOR", QStringLiteral("9")}, {"FINALIDADE_DOC", 5.0},
                                   {"CODIGO_RECEITA_TRIBUTO", QStringLiteral("1234")}});
    // Position 0 sets the payee bank to 1 in both states, but gives "F" and purpose 20 to the new
    // row only. The items also differ in how much of the account they empty: position 1 clears the
    // account and keeps agency 445, while position 5 clears the agency and the bank too.
    roda({
        caso("CC novo", ListaForma::Brasil, 0, Novo, bb,
             {{"MODALIDADE_PAGAMENTO", "01"}, {"DESCRICAO_MODALIDADE", "Crédito em Conta Corrente"}, {"CODIGO_BANCO_FORNECEDOR", "1"},
              {"TIPO_CONTRIBUINTE", ""}, {"ID_CONTRIBUINTE", ""}, {"TIPO_PESSOA_FAVORECIDO", "F"}, {"FINALIDADE_DOC", "20"},
              {"CODIGO_PARAMETRO_PAG_INSS", ""}, {"ID_PARAMETRO_PAGAMENTO_INSS", ""}},
             {"ConfiguraTelaModalidade"}),
        caso("CC alterado", ListaForma::Brasil, 0, Alterado, bb,
             {{"CODIGO_BANCO_FORNECEDOR", "1"}, {"TIPO_PESSOA_FAVORECIDO", ""}, {"FINALIDADE_DOC", "5"}}),
        caso("administrativo", ListaForma::Brasil, 1, Alterado, bb,
             {{"MODALIDADE_PAGAMENTO", "02"}, {"CONTA_CORRENTE_FORNECEDOR", ""}, {"DIGITO_CONTA_FORNECEDOR", ""},
              {"CODIGO_AGENCIA_FORNECEDOR", "445"}, {"TIPO_CONTRIBUINTE", ""}}),
        caso("cartão salário", ListaForma::Brasil, 3, Alterado, bb, {{"MODALIDADE_PAGAMENTO", "04"}, {"FINALIDADE_DOC", "30"}}),
        caso("poupança mantém contribuinte", ListaForma::Brasil, 4, Alterado, bb, {{"TIPO_CONTRIBUINTE", "2"}, {"FINALIDADE_DOC", "5"}}),
        caso("OP", ListaForma::Brasil, 5, Alterado, bb,
             {{"MODALIDADE_PAGAMENTO", "10"}, {"CODIGO_BANCO_FORNECEDOR", ""}, {"BANCO_CREDITO", ""}, {"CODIGO_AGENCIA_FORNECEDOR", ""},
              {"CONTA_CORRENTE_FORNECEDOR", ""}}),
        caso("DARF Simples novo", ListaForma::Brasil, 11, Novo, bb,
             {{"MODALIDADE_PAGAMENTO", "18"}, {"FINALIDADE_DOC", "98"}, {"CODIGO_RECEITA_TRIBUTO", "6106"}, {"VALOR_RECEITA_BRUTA_ACUMULADA", "0"}}),
        caso("DARF Simples alterado", ListaForma::Brasil, 11, Alterado, bb,
             {{"FINALIDADE_DOC", "5"}, {"CODIGO_RECEITA_TRIBUTO", "1234"}, {"VALOR_RECEITA_BRUTA_ACUMULADA", ""}}),
        caso("GARE ITCMD", ListaForma::Brasil, 15, Novo, bb, {{"MODALIDADE_PAGAMENTO", "24"}, {"FINALIDADE_DOC", "98"}}),
    });

    // Another modality bank: the list only shows the description; the configurator still runs.
    ModalidadeRow r = ModalidadeRow::emMemoria(Alterado, com(bb, {{"CODIGO_BANCO_MODALIDADE", 237.0}}));
    // With modality bank 237 the row is not this list's to fill. The written columns come down to
    // the description, so mode, payee bank and the rest stay, while the window step is still
    // returned.
    EXPECT_EQ(acoes(aplicaFormaLancamento(ListaForma::Brasil, 0, r, {})), QStringList{"ConfiguraTelaModalidade"});
    EXPECT_EQ(r.escritas(), QStringList{"DESCRICAO_MODALIDADE"});
}

TEST(FormaLancamento, BancoReal)
{
    // A company with its name and type "J" is the interesting start here: some items must keep it
    // and others must empty both columns.
    const Valores real = com(kInss, {{"CODIGO_BANCO_MODALIDADE", 356.0}, {"RAZAO_SOCIAL_FAVORECIDO", QStringLiteral("ACME")},
                                     {"TIPO_PESSOA_FAVORECIDO", QStringLiteral("J")}, {"FINALIDADE_DOC", 5.0},
                                     {"CONTA_CORRENTE_FORNECEDOR", QStringLiteral("77")}});
    // The barcode item, position 4, picks the purpose from PAGAMENTO_FGTS: 1 gives 22 and 0 gives
    // 98, and an edited row keeps its 5. Positions 14 and 16 write the purpose into an edited row
    // as well. At position 6 the payee's name and type are emptied even on an edited row, at
    // position 18 they stay.
    roda({
        // The company payee stays a company; a row with no type yet starts as a person.
        caso("CC novo", ListaForma::Real, 0, Novo, real,
             {{"MODALIDADE_PAGAMENTO", "01"}, {"CODIGO_BANCO_FORNECEDOR", "356"}, {"TIPO_CONTRIBUINTE", ""}, {"TIPO_PESSOA_FAVORECIDO", "J"},
              {"RAZAO_SOCIAL_FAVORECIDO", "ACME"}, {"FINALIDADE_DOC", "20"}, {"CODIGO_PARAMETRO_PAG_INSS", ""}},
             {"ConfiguraTelaModalidade"}),
        caso("CC novo sem tipo", ListaForma::Real, 0, Novo, com(real, {{"TIPO_PESSOA_FAVORECIDO", QVariant()}}),
             {{"TIPO_PESSOA_FAVORECIDO", "F"}}),
        caso("DARF Normal novo mantém contribuinte", ListaForma::Real, 5, Novo, real,
             {{"MODALIDADE_PAGAMENTO", "16"}, {"TIPO_CONTRIBUINTE", "2"}, {"FINALIDADE_DOC", "22"}, {"RAZAO_SOCIAL_FAVORECIDO", ""},
              {"TIPO_PESSOA_FAVORECIDO", ""}}),
        caso("código de barras FGTS 1", ListaForma::Real, 4, Novo, com(real, {{"PAGAMENTO_FGTS", 1.0}}), {{"FINALIDADE_DOC", "22"}}),
        caso("código de barras FGTS 0", ListaForma::Real, 4, Novo, com(real, {{"PAGAMENTO_FGTS", 0.0}}), {{"FINALIDADE_DOC", "98"}}),
        caso("código de barras alterado", ListaForma::Real, 4, Alterado, com(real, {{"PAGAMENTO_FGTS", 0.0}}),
             {{"MODALIDADE_PAGAMENTO", "11"}, {"FINALIDADE_DOC", "5"}, {"RAZAO_SOCIAL_FAVORECIDO", "ACME"}}),
        caso("GPS esvazia o favorecido", ListaForma::Real, 6, Alterado, real,
             {{"RAZAO_SOCIAL_FAVORECIDO", ""}, {"TIPO_PESSOA_FAVORECIDO", ""}, {"FINALIDADE_DOC", "5"}}),
        caso("TED mesma titularidade mantém", ListaForma::Real, 18, Alterado, real,
             {{"MODALIDADE_PAGAMENTO", "43"}, {"RAZAO_SOCIAL_FAVORECIDO", "ACME"}, {"TIPO_PESSOA_FAVORECIDO", "J"}}),
        caso("recibo", ListaForma::Real, 3, Alterado, real,
             {{"MODALIDADE_PAGAMENTO", "10"}, {"CODIGO_BANCO_FORNECEDOR", "356"}, {"CONTA_CORRENTE_FORNECEDOR", ""}}),
        caso("DPVAT", ListaForma::Real, 14, Alterado, real,
             {{"MODALIDADE_PAGAMENTO", "27"}, {"FINALIDADE_DOC", "22"}, {"NUMERO_PARCELA_NOTIFICACAO", "5"}, {"RAZAO_SOCIAL_FAVORECIDO", ""}}),
        caso("títulos de outros bancos", ListaForma::Real, 16, Alterado, real, {{"FINALIDADE_DOC", "98"}, {"RAZAO_SOCIAL_FAVORECIDO", "ACME"}}),
    });
}

TEST(FormaLancamento, Santander)
{
    int consultas = 0;
    // Two levels of absence: an empty optional means the query found no row, while a null QVariant
    // inside it would mean a row without a bank. Only the first is used here, further down.
    std::optional<QVariant> doFornecedor = QVariant(341.0);
    ContextoForma c;
    // Captures by reference, so the count can be read between tables and a later change to
    // doFornecedor alters the answer without building the context again.
    c.bancoFavorecido = [&] { ++consultas; return doFornecedor; };
    // Knows bank 341 alone and answers null for others, so a name in the row shows which code was
    // asked for.
    c.nomeBanco = [](const QVariant& b) { return b.toDouble() == 341 ? QVariant(QStringLiteral("Banco Itaú")) : QVariant(); };

    const Valores s = com(kInss, {{"CODIGO_BANCO_MODALIDADE", 33.0}, {"CODIGO_BANCO_FORNECEDOR", 237.0},
                                  {"BANCO_CREDITO", QStringLiteral("Bradesco")}, {"CODIGO_AGENCIA_FORNECEDOR", QStringLiteral("445")},
                                  {"FINALIDADE_DOC", 5.0}});
    const QString mensagem = QStringLiteral("mensagem ") + QString::fromUtf8(kSomenteTransferencia);
    // For position 0 the payee bank 237 becomes 33 and the message comes before the window is
    // arranged; a row that already has 33 gets no message. For position 1 the look-up answers 341,
    // and that code and its name replace the stored pair.
    roda({
        caso("CC em outro banco", ListaForma::Santander, 0, Alterado, s,
             {{"MODALIDADE_PAGAMENTO", "01"}, {"CODIGO_COMPENSACAO", "000"}, {"CODIGO_BANCO_FORNECEDOR", "33"},
              {"CODIGO_AGENCIA_FORNECEDOR", "445"}, {"BANCO_CREDITO", "Bradesco"}, {"CODIGO_PARAMETRO_PAG_INSS", ""}},
             {mensagem, "ConfiguraTelaModalidade"}),
        caso("CC no Santander", ListaForma::Santander, 0, Alterado, com(s, {{"CODIGO_BANCO_FORNECEDOR", 33.0}}),
             {{"CODIGO_BANCO_FORNECEDOR", "33"}}, {"ConfiguraTelaModalidade"}),
        caso("transferência", ListaForma::Santander, 1, Alterado, s,
             {{"MODALIDADE_PAGAMENTO", "03"}, {"CODIGO_COMPENSACAO", "700"}, {"CODIGO_BANCO_FORNECEDOR", "341"}, {"BANCO_CREDITO", "Banco Itaú"},
              {"FINALIDADE_DOC", "5"}}),
        caso("OP novo", ListaForma::Santander, 3, Novo, s,
             {{"MODALIDADE_PAGAMENTO", "10"}, {"FINALIDADE_DOC", "20"}, {"CODIGO_AGENCIA_FORNECEDOR", ""}}),
        caso("DARF Normal também limpa o INSS", ListaForma::Santander, 5, Alterado, s,
             {{"MODALIDADE_PAGAMENTO", "16"}, {"CODIGO_PARAMETRO_PAG_INSS", ""}, {"ID_PARAMETRO_PAGAMENTO_INSS", ""}}),
        caso("Caixa Autenticação", ListaForma::Santander, 8, Alterado, s,
             {{"MODALIDADE_PAGAMENTO", "20"}, {"DESCRICAO_MODALIDADE", "Caixa \"Autenticação\""}}),
    }, c);
    // Six cases ran, two of them at position 0, which writes bank 33 and has nothing to ask; that
    // leaves four look-ups.
    EXPECT_EQ(consultas, 4) << "every position but the first asks the payee bank";

    // No row: the payee bank and its name stay.
    doFornecedor.reset();
    // An empty answer is no reason to clear the row: bank 237 and its name stay as they were.
    roda({caso("sem fornecedor", ListaForma::Santander, 2, Alterado, s, {{"CODIGO_BANCO_FORNECEDOR", "237"}, {"BANCO_CREDITO", "Bradesco"}})}, c);
    // The payee bank is asked only for a Santander row.
    consultas = 0;
    // The modality bank is 1, so the list leaves the payee alone. No column is expected; what
    // counts is that the look-up is not called.
    roda({caso("outro banco de modalidade", ListaForma::Santander, 2, Alterado, com(s, {{"CODIGO_BANCO_MODALIDADE", 1.0}}), {})}, c);
    EXPECT_EQ(consultas, 0);

    // The remittance observation warns for the unmarked items only; the choice stands.
    c.observacaoPagfor = QStringLiteral("PAGAR ANTES DAS 10H");
    // The warning is a step and not a refusal: at position 4 "aviso" comes first, and "11" is
    // written all the same. Position 2 is one of the marked items and goes straight to the
    // arrangement with the same observation set.
    roda({
        caso("código de barras com observação", ListaForma::Santander, 4, Alterado, s, {{"MODALIDADE_PAGAMENTO", "11"}},
             {"aviso", "ConfiguraTelaModalidade"}),
        caso("poupança com observação", ListaForma::Santander, 2, Alterado, s, {{"MODALIDADE_PAGAMENTO", "05"}}, {"ConfiguraTelaModalidade"}),
    }, c);
}

TEST(FormaLancamento, ItauEBradescoPix)
{
    std::map<QString, QVariant> fornecedor = {{"CHAVE_PIX", QStringLiteral("FORN@X.COM")}, {"TIPO_CHAVE", QStringLiteral("02")}};
    ContextoForma c;
    // operator[] on the map gives a null value for a column that is not there, so emptying the map
    // later turns this same function into a supplier without a key.
    c.fornecedor = [&](const char* coluna) { return fornecedor[QString::fromLatin1(coluna)]; };

    // Account and QR code are both filled and there is no key, so each case can show which of the
    // three the choice keeps.
    const Valores conta = com(kInss, {{"CODIGO_BANCO_FORNECEDOR", 341.0}, {"BANCO_CREDITO", QStringLiteral("Itaú")},
                                      {"CODIGO_AGENCIA_FORNECEDOR", QStringLiteral("445")}, {"DIGITO_AGENCIA_FORNECEDOR", QStringLiteral("1")},
                                      {"CONTA_CORRENTE_FORNECEDOR", QStringLiteral("77")}, {"DIGITO_CONTA_FORNECEDOR", QStringLiteral("9")},
                                      {"PIX_QRCODE", QStringLiteral("000201")}, {"FINALIDADE_DOC", 5.0}});
    const Valores comChave = com(conta, {{"CHAVE_PIX", QStringLiteral("MEU@X.COM")}, {"TIPO_CHAVE", QStringLiteral("03")}});
    // Expected after each kind of Pix choice that lists it: a key or a QR code replaces the bank
    // account, so the six account columns must be empty.
    const Textos semConta = {{"CODIGO_BANCO_FORNECEDOR", ""}, {"BANCO_CREDITO", ""}, {"CODIGO_AGENCIA_FORNECEDOR", ""},
                             {"DIGITO_AGENCIA_FORNECEDOR", ""}, {"CONTA_CORRENTE_FORNECEDOR", ""}, {"DIGITO_CONTA_FORNECEDOR", ""}};
    // Does for expected texts what com does for starting values; the map types differ, so com
    // cannot serve both.
    auto mais = [](Textos a, const Textos& b) {
        for (const auto& [k, v] : b)
            a[k] = v;
        return a;
    };
    // A key already in the row wins over the supplier's, and the supplier's key and type are
    // fetched only when the row has none. The two kinds exclude each other: paying by key empties
    // the QR code, paying by QR code empties the key and its type. Purpose is where the lists
    // differ: 20 is written in one, the stored 5 stays in the other.
    roda({
        caso("Itaú PIX com chave", ListaForma::Itau, 21, Alterado, comChave,
             mais(semConta, {{"MODALIDADE_PAGAMENTO", "45"}, {"CHAVE_PIX", "MEU@X.COM"}, {"TIPO_CHAVE", "03"}, {"PIX_QRCODE", ""},
                             {"FINALIDADE_DOC", "20"}, {"CODIGO_PARAMETRO_PAG_INSS", ""}}),
             {"pagina tbPIX", "esconde TabCreditoCCItau", "ConfiguraTelaModalidade"}),
        caso("Itaú PIX sem chave", ListaForma::Itau, 21, Alterado, conta, {{"CHAVE_PIX", "FORN@X.COM"}, {"TIPO_CHAVE", "02"}}),
        caso("Itaú QR-code", ListaForma::Itau, 22, Alterado, comChave,
             mais(semConta, {{"MODALIDADE_PAGAMENTO", "47"}, {"CHAVE_PIX", ""}, {"TIPO_CHAVE", ""}, {"PIX_QRCODE", "000201"},
                             {"FINALIDADE_DOC", "20"}})),
        caso("Bradesco PIX com chave", ListaForma::BradescoCNAB240, 18, Alterado, comChave,
             mais(semConta, {{"MODALIDADE_PAGAMENTO", "45"}, {"CHAVE_PIX", "MEU@X.COM"}, {"PIX_QRCODE", ""}, {"FINALIDADE_DOC", "5"}}),
             {"pagina TabPix", "ConfiguraTelaModalidade"}),
        caso("Bradesco PIX sem chave", ListaForma::BradescoCNAB240, 18, Alterado, conta, {{"CHAVE_PIX", "FORN@X.COM"}, {"TIPO_CHAVE", "02"}}),
        caso("Bradesco QR-code", ListaForma::BradescoCNAB240, 17, Alterado, comChave,
             mais(semConta, {{"MODALIDADE_PAGAMENTO", "47"}, {"CHAVE_PIX", ""}, {"TIPO_CHAVE", ""}, {"PIX_QRCODE", "000201"}})),
    }, c);

    fornecedor.clear();   // a supplier without a key
    // Without a key on either side the column is left empty and the choice still goes through,
    // with no refused write.
    roda({caso("Itaú fornecedor sem chave", ListaForma::Itau, 21, Alterado, conta, {{"CHAVE_PIX", ""}, {"TIPO_CHAVE", ""}}),
          caso("Bradesco fornecedor sem chave", ListaForma::BradescoCNAB240, 18, Alterado, conta, {{"CHAVE_PIX", ""}})},
         c);
}

TEST(FormaLancamento, ItauEBradescoCnab240)
{
    // The social-security pair and an account are filled, since whether an item clears or keeps
    // them is what sets the items of these two lists apart.
    const Valores v = com(kInss, {{"FINALIDADE_DOC", 5.0}, {"CONTA_CORRENTE_FORNECEDOR", QStringLiteral("77")}});
    // Neighbouring items behave differently: in the first list position 8, code "16", keeps the
    // social-security pair, and position 9, code "17", clears it. The other list keeps it for "16"
    // too and clears it for "25". New rows get purpose 20 in one list and 1 in the other, and the
    // stored description carries its tab.
    roda({
        caso("Itaú novo", ListaForma::Itau, 0, Novo, v,
             {{"MODALIDADE_PAGAMENTO", "01"}, {"TIPO_PESSOA_FAVORECIDO", "F"}, {"TIPO_CONTRIBUINTE", "2"}, {"FINALIDADE_DOC", "20"}}),
        caso("Itaú cheque", ListaForma::Itau, 1, Alterado, v, {{"MODALIDADE_PAGAMENTO", "02"}, {"CONTA_CORRENTE_FORNECEDOR", ""}}),
        caso("Itaú DARF Normal mantém o INSS", ListaForma::Itau, 8, Alterado, v,
             {{"MODALIDADE_PAGAMENTO", "16"}, {"CODIGO_PARAMETRO_PAG_INSS", "2100"}, {"ID_PARAMETRO_PAGAMENTO_INSS", "7"}}),
        caso("Itaú GPS limpa o INSS", ListaForma::Itau, 9, Alterado, v,
             {{"MODALIDADE_PAGAMENTO", "17"}, {"CODIGO_PARAMETRO_PAG_INSS", ""}, {"ID_PARAMETRO_PAGAMENTO_INSS", ""}},
             {"esconde TabCreditoCCItau", "ConfiguraTelaModalidade"}),
        caso("Bradesco novo", ListaForma::BradescoCNAB240, 3, Novo, v,
             {{"MODALIDADE_PAGAMENTO", "01"}, {"DESCRICAO_MODALIDADE", "Crédito em Conta Corrente\t"}, {"TIPO_PESSOA_FAVORECIDO", "F"},
              {"TIPO_CONTRIBUINTE", "2"}, {"FINALIDADE_DOC", "1"}, {"CODIGO_PARAMETRO_PAG_INSS", ""}},
             {"ConfiguraTelaModalidade"}),
        caso("Bradesco DARF Normal mantém o INSS", ListaForma::BradescoCNAB240, 22, Alterado, v,
             {{"MODALIDADE_PAGAMENTO", "16"}, {"CODIGO_PARAMETRO_PAG_INSS", "2100"}}),
        caso("Bradesco IPVA", ListaForma::BradescoCNAB240, 31, Alterado, v, {{"MODALIDADE_PAGAMENTO", "25"}, {"CODIGO_PARAMETRO_PAG_INSS", ""}}),
        caso("Bradesco cheque", ListaForma::BradescoCNAB240, 2, Alterado, v, {{"MODALIDADE_PAGAMENTO", "02"}, {"CONTA_CORRENTE_FORNECEDOR", ""}}),
    });
}

// The tab's sub-pages, the boleto bank's look-up and the DDA panel are the arrangement's, run as
// the item's first step.
TEST(FormaLancamento, BradescoLeiauteProprio)
{
    // An instruction and a free field are set beforehand, so that clearing the first and keeping
    // the second can both be seen.
    const Valores v = {{"INSTRUCAO", QStringLiteral("PAGAR NO CAIXA")}, {"CAMPO_LIVRE", QStringLiteral("D")}};
    // The same single step is expected wherever this table checks the window; the routine
    // ConfiguraTelaModalidade, which other lists ask for, does not appear.
    const QStringList arranjo = {"arranjaPaginasBradesco"};
    // Position 0 gives a new row document type "05" and empties the instruction, while an edited
    // row gets no type. Position 4 writes "C" into a new row and leaves an edited row's "D". The
    // boleto item keeps the instruction.
    roda({
        caso("conta corrente novo", ListaForma::Bradesco, 0, Novo, v,
             {{"MODALIDADE_PAGAMENTO", "01"}, {"INSTRUCAO", ""}, {"TIPO_DOCUMENTO", "05"}}, arranjo),
        caso("conta corrente alterado", ListaForma::Bradesco, 0, Alterado, v, {{"TIPO_DOCUMENTO", ""}}),
        caso("TED CIP novo", ListaForma::Bradesco, 4, Novo, {}, {{"MODALIDADE_PAGAMENTO", "07"}, {"CAMPO_LIVRE", "C"}}, arranjo),
        caso("TED CIP alterado", ListaForma::Bradesco, 4, Alterado, v, {{"CAMPO_LIVRE", "D"}}),
        caso("boleto", ListaForma::Bradesco, 6, Alterado, com(v, {{"CODIGO_BANCO_FORNECEDOR", 1.0}}),
             {{"MODALIDADE_PAGAMENTO", "31"}, {"INSTRUCAO", "PAGAR NO CAIXA"}}, arranjo),
        caso("DDA", ListaForma::Bradesco, 7, Alterado, {{"CODIGO_BANCO_FORNECEDOR", 237.0}}, {{"MODALIDADE_PAGAMENTO", "30"}}, arranjo),
    });
}

TEST(FormaLancamento, Hsbc)
{
    // No payee bank is given here, as this list fills one in for some items and the cases have to
    // show which.
    const Valores v = com(kInss, {{"FINALIDADE_DOC", 20.0}});
    const QString arranjo = QStringLiteral("arranjaPaginasHsbc");
    // Positions 0, 3 and 6 write 399 when the payee bank is empty; a row with bank 1 keeps it, and
    // its account type is not written. Where the steps are checked, the exit of the bank field
    // follows the arrangement, so it works on the page already shown. Position 2 has no default
    // bank and no exit. Position 7 empties 399 but keeps 237.
    roda({
        caso("CC sem banco", ListaForma::HSBC, 0, Novo, v,
             {{"MODALIDADE_PAGAMENTO", "01"}, {"CODIGO_BANCO_FORNECEDOR", "399"}, {"TIPO_CONTA", "1"}, {"CODIGO_PARAMETRO_PAG_INSS", ""}},
             {arranjo, "saida DBEdit6"}),
        caso("CC banco 1", ListaForma::HSBC, 0, Alterado, com(v, {{"CODIGO_BANCO_FORNECEDOR", 1.0}}),
             {{"CODIGO_BANCO_FORNECEDOR", "1"}, {"TIPO_CONTA", ""}}),
        caso("DOC sem padrão", ListaForma::HSBC, 2, Alterado, v, {{"MODALIDADE_PAGAMENTO", "03"}, {"CODIGO_BANCO_FORNECEDOR", ""}},
             {arranjo}),
        caso("poupança", ListaForma::HSBC, 3, Alterado, v, {{"TIPO_CONTA", "2"}, {"CODIGO_BANCO_FORNECEDOR", "399"}}),
        caso("tributos federais mantém o INSS", ListaForma::HSBC, 5, Alterado, v,
             {{"MODALIDADE_PAGAMENTO", "34"}, {"FINALIDADE_DOC", "95"}, {"CODIGO_PARAMETRO_PAG_INSS", "2100"}}),
        caso("cobrança HSBC", ListaForma::HSBC, 6, Alterado, v,
             {{"MODALIDADE_PAGAMENTO", "30"}, {"CODIGO_BANCO_FORNECEDOR", "399"}, {"FINALIDADE_DOC", "1"}, {"TIPO_CONTA", "1"}},
             {arranjo, "saida DBEdit13"}),
        caso("outros bancos limpa 399", ListaForma::HSBC, 7, Alterado, com(v, {{"CODIGO_BANCO_FORNECEDOR", 399.0}}),
             {{"MODALIDADE_PAGAMENTO", "31"}, {"CODIGO_BANCO_FORNECEDOR", ""}, {"FINALIDADE_DOC", "1"}}, {arranjo}),
        caso("outros bancos mantém 237", ListaForma::HSBC, 7, Alterado, com(v, {{"CODIGO_BANCO_FORNECEDOR", 237.0}}),
             {{"CODIGO_BANCO_FORNECEDOR", "237"}}),
    });

    // The blank item writes nothing of its own.
    ModalidadeRow r = ModalidadeRow::emMemoria(Alterado, com(v, {{"MODALIDADE_PAGAMENTO", QStringLiteral("01")}}));
    // No step and no write, not even the description, which other items write. A row that carries
    // code "01" thus keeps it when the blank item is picked.
    EXPECT_TRUE(aplicaFormaLancamento(ListaForma::HSBC, 8, r, {}).empty());
    EXPECT_TRUE(r.escritas().isEmpty());
    EXPECT_EQ(r.texto("MODALIDADE_PAGAMENTO"), QStringLiteral("01"));
}

TEST(FormaLancamento, UnibancoECitibank)
{
    // Compensation, tax code, payee bank, branch and contributor type all start filled, so each
    // item shows which of them it overwrites, empties or leaves.
    const Valores v = com(kInss, {{"FINALIDADE_DOC", 2.0}, {"CODIGO_COMPENSACAO", QStringLiteral("018")},
                                  {"CODIGO_RECEITA_TRIBUTO", QStringLiteral("1234")}, {"CODIGO_BANCO_FORNECEDOR", 237.0},
                                  {"CODIGO_FILIAL", QStringLiteral("001")}, {"TIPO_CONTRIBUINTE", 2.0}});
    // Positions 1 to 3 of the first list set payee bank 409, while 0 and 4 leave 237. Position 6
    // writes "6106" into a new row only; an edited one keeps "1234". In the second list the codes
    // have three digits and must stay text, as "071" would lose its zero as a number. Its
    // positions 0 and 4 empty the branch, and position 2 keeps "001".
    roda({
        caso("Unibanco DOC novo", ListaForma::Unibanco, 0, Novo, v,
             {{"MODALIDADE_PAGAMENTO", "01"}, {"TIPO_PESSOA_FAVORECIDO", "F"}, {"CODIGO_COMPENSACAO", "5"}, {"FINALIDADE_DOC", "2"},
              {"TIPO_CONTRIBUINTE", ""}, {"CODIGO_BANCO_FORNECEDOR", "237"}, {"CODIGO_PARAMETRO_PAG_INSS", ""}},
             {"ConfiguraTelaModalidade"}),
        caso("Unibanco CC", ListaForma::Unibanco, 1, Alterado, v, {{"CODIGO_BANCO_FORNECEDOR", "409"}, {"CODIGO_COMPENSACAO", "018"}}),
        caso("Unibanco OCT", ListaForma::Unibanco, 2, Alterado, v, {{"CODIGO_BANCO_FORNECEDOR", "409"}, {"FINALIDADE_DOC", ""}}),
        caso("Unibanco OP novo", ListaForma::Unibanco, 3, Novo, v, {{"CODIGO_BANCO_FORNECEDOR", "409"}, {"FINALIDADE_DOC", "7"}}),
        caso("Unibanco próprio banco", ListaForma::Unibanco, 4, Alterado, v, {{"MODALIDADE_PAGAMENTO", "30"}, {"CODIGO_BANCO_FORNECEDOR", "237"}}),
        caso("Unibanco DARF Simples novo", ListaForma::Unibanco, 6, Novo, v,
             {{"MODALIDADE_PAGAMENTO", "05"}, {"TIPO_CONTRIBUINTE", "1"}, {"FINALIDADE_DOC", "6"}, {"CODIGO_RECEITA_TRIBUTO", "6106"}}),
        caso("Unibanco DARF Simples alterado", ListaForma::Unibanco, 6, Alterado, v, {{"CODIGO_RECEITA_TRIBUTO", "1234"}}),
        caso("Citibank DOC", ListaForma::Citibank, 0, Alterado, v,
             {{"MODALIDADE_PAGAMENTO", "071"}, {"CODIGO_FILIAL", ""}, {"FINALIDADE_DOC", ""}, {"CODIGO_COMPENSACAO", ""},
              {"CODIGO_PARAMETRO_PAG_INSS", ""}, {"TIPO_PESSOA_FAVORECIDO", ""}},
             {"ConfiguraTelaModalidade"}),
        caso("Citibank cheque administrativo", ListaForma::Citibank, 2, Novo, v,
             {{"MODALIDADE_PAGAMENTO", "073"}, {"CODIGO_FILIAL", "001"}, {"TIPO_PESSOA_FAVORECIDO", "F"}}),
        caso("Citibank TED", ListaForma::Citibank, 4, Alterado, v, {{"MODALIDADE_PAGAMENTO", "083"}, {"CODIGO_FILIAL", ""}}),
    });
}

// Walks through every position of every list with a row that is only being read. Nothing may be
// written, and nothing even tried, which the empty list of refusals shows; the window still has to
// be arranged for the item.
TEST(FormaLancamento, LinhaEmConsultaNaoEscrita)
{
    for (int l = 0; l < kListasForma; ++l) {
        const ListaFormaLancamento& lista = listaForma(ListaForma(l));
        for (int p = 0; p < int(lista.itens.size()); ++p) {
            // The modality bank is set to the list's own, so that the writes are held back by the
            // row's state and not by a bank that does not match.
            ModalidadeRow r = ModalidadeRow::emMemoria(EstadoLinha::Consulta,
                                                       {{"CODIGO_BANCO_MODALIDADE", double(lista.banco)}, {"CODIGO_BANCO_FORNECEDOR", 1.0}});
            const std::vector<PassoJanela> passos = aplicaFormaLancamento(ListaForma(l), p, r, {});
            EXPECT_TRUE(r.escritas().isEmpty() && r.recusas().empty()) << lista.nome << " " << p;
            // The arrangement routine is expected exactly for the lists that ask for it through
            // configura, whatever the position.
            EXPECT_EQ(acoes(passos).contains(QStringLiteral("ConfiguraTelaModalidade")), lista.configura) << lista.nome;
        }
    }
}

// ---- on the database

using test::ModalidadeTest;

// Sends each item's text through the database and back, since some end in a tab: a column or a
// write that trimmed it would leave the stored row without an item.
TEST_F(ModalidadeTest, TextosDoBradescoCnab240VoltamDaLinhaGravada)
{
    copia(3001, 3951);
    const ListaFormaLancamento& l = listaForma(ListaForma::BradescoCNAB240);
    // One row for each item, with the position hidden in the key: position 0 is row 3960 and
    // position 31 is row 3991. Later steps get the position back by subtracting 3960.
    for (size_t i = 0; i < l.itens.size(); ++i)
        modalidade(int(3960 + i), 3951, 1);
    db::DataSet q;
    db::UpdateSQL u;
    configuraTituloModalidade(q, u);
    // The parameter has to be set before Open, which runs the query with it.
    q.ParamByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).setValue(3951);
    q.Open();
    ASSERT_EQ(q.RecordCount(), int(l.itens.size()));
    for (int i = 0; q.RecNo() <= q.RecordCount() && !q.Eof(); q.Next(), ++i) {
        // Edit comes before the choice because a row in the read state takes no writes, as the
        // test above this one shows. Post then keeps the changes in the data set until
        // ApplyUpdates.
        q.Edit();
        ModalidadeRow r(q);
        // The position is worked out from the row's key and not from the loop, so the order in
        // which the query returns the rows does not matter.
        aplicaFormaLancamento(ListaForma::BradescoCNAB240, int(r.numeroOu("ID_TITULO_PAGAR_MODALIDADE")) - 3960, r, {});
        q.Post();
    }
    auto& db = db::Database::dataBase();
    // The order is the point: the updates go out within a transaction, the transaction is
    // committed, and only then does CommitUpdates let go of the pending changes. Forgetting them
    // earlier would lose them if the database refused.
    db.StartTransaction();
    q.ApplyUpdates();
    db.Commit();
    q.CommitUpdates();

    // Closing and opening again makes the check read what the database holds and not the values
    // still in memory.
    q.Close();
    q.Open();
    int vistos = 0;
    for (q.First(); !q.Eof(); q.Next()) {
        ModalidadeRow r(q);
        const int esperado = int(r.numeroOu("ID_TITULO_PAGAR_MODALIDADE")) - 3960;
        // The text is matched the same way the window does it. A lost tab would give -1 here in
        // place of the position.
        EXPECT_EQ(posicaoDaDescricao(l, r.texto("DESCRICAO_MODALIDADE")), esperado) << r.texto("DESCRICAO_MODALIDADE").toStdString();
        EXPECT_EQ(r.texto("MODALIDADE_PAGAMENTO"), l.itens[size_t(esperado)].codigo);
        ++vistos;
    }
    // Makes sure the loop ran over all the items; with no rows it would pass without a single
    // comparison.
    EXPECT_EQ(vistos, 33);
}

TEST_F(ModalidadeTest, BancoDoFavorecidoDaLinhaDoFornecedorOuDaEntidade)
{
    // 3001's supplier has bank 237; 3004's none, its entity an inactive account and two active ones.
    copia(3001, 3951);
    // The copy gets supplier 3004, so this title reaches the entity's accounts, while title 3951
    // keeps a supplier that has a bank.
    copia(3004, 3952, QStringLiteral(R"({"codigo_fornecedor": 3004})"));
    // The accounts are inserted out of key order on purpose: 39003 with bank 341 goes in before
    // 39002 with 237, and 39001 has the lowest key but is inactive. Taking the first inserted
    // active one would give 341, and ignoring the flag would give 1; only the lowest active key
    // gives 237.
    sql(QStringLiteral("INSERT INTO korvo_fin.conta_corrente_entidade (id_conta_corrente_entidade, id_entidade, codigo_banco, agencia,"
                       " conta, ativa) VALUES (39001, 3004, 1, '1111', '391111', 0), (39003, 3004, 341, '3333', '393333', 1),"
                       " (39002, 3004, 237, '2222', '392222', 1)"));
    modalidade(3951, 3951, 100, QStringLiteral(R"({"codigo_banco_fornecedor": 745})"));
    // This second row on the same title has no payee bank, so the query has to go on to the
    // supplier for it.
    modalidade(3952, 3951, 100);

    // Keeps the two kinds of nothing apart in the output: "sem linha" when the query returned no
    // row, "null" when it returned one without a bank.
    auto banco = [](const QVariant& titulo, const QVariant& id) {
        const std::optional<QVariant> b = consultaBancoFavorecido(titulo, id);
        return b ? (b->isNull() ? QStringLiteral("null") : b->toString()) : QStringLiteral("sem linha");
    };
    // The search goes from the nearest source outwards: row 3951 carries 745 and wins over the
    // supplier's 237, and row 3952, without a bank, falls back to that 237.
    EXPECT_EQ(banco(3951, 3951), QStringLiteral("745")) << "the row's own";
    EXPECT_EQ(banco(3951, 3952), QStringLiteral("237")) << "the supplier's";
    EXPECT_EQ(banco(QStringLiteral("3951"), QVariant()), QStringLiteral("237")) << "a new row; keys bound as numbers";
    // This title's supplier has no bank and no row is named, so the answer can only come from the
    // entity's accounts, where 39002 decides.
    EXPECT_EQ(banco(3952, QVariant()), QStringLiteral("237")) << "the entity's first active account by the lowest key";
    EXPECT_EQ(banco(3999, QVariant()), QStringLiteral("sem linha"));
    // The title goes in as a value and not as part of the statement. "3951" given as text still
    // finds its title, but this text is not a number and matches none.
    EXPECT_EQ(banco(QStringLiteral("3951 OR 1=1"), QVariant()), QStringLiteral("sem linha"));
}

} // namespace
} // namespace korvo::payables
