// The field-table engine of the remittance records.
#include "remittance/fields.h"
#include "remittance/run.h"
#include "platform/text/numfmt.h"

#include <gtest/gtest.h>

using namespace korvo;
using namespace korvo::remittance;

namespace {

struct CampoCaso {
    int largura;
    char picture;
    const char16_t* valor;
    int primeiros;
    const char16_t* escrito;
};

class Formatacao : public ::testing::TestWithParam<CampoCaso> {};

// A constant and a value worked out at the writing go out alike, alone and inside a record.
TEST_P(Formatacao, AlignsFillsAndCutsOnlyWhenTold)
{
    const CampoCaso& c = GetParam();
    const QString valor = QString::fromUtf16(c.valor), escrito = QString::fromUtf16(c.escrito);
    Campo constante(1, c.largura, c.largura, c.picture, valor);
    Campo calculado(1, c.largura, c.largura, c.picture, [valor] { return valor; });
    for (Campo* f : {&constante, &calculado}) {
        f->primeiros(c.primeiros);
        EXPECT_EQ(f->formata(), escrito);
        QString registro = QStringLiteral("<");
        f->escreve(registro);
        EXPECT_EQ(registro, QLatin1Char('<') + escrito);
    }
}

INSTANTIATE_TEST_SUITE_P(Casos, Formatacao,
                         ::testing::Values(CampoCaso{5, '9', u"42", 0, u"00042"},
                                           CampoCaso{5, 'X', u"ab", 0, u"ab   "},
                                           CampoCaso{3, '9', u"12345", 0, u"12345"},     // never cut: the record widens
                                           CampoCaso{3, 'X', u"abcdef", 0, u"abcdef"},
                                           CampoCaso{3, 'X', u"abcdef", 3, u"abc"},      // "the first 3 characters"
                                           CampoCaso{6, '9', u"123456789", 4, u"001234"},
                                           CampoCaso{4, '9', u"", 0, u"0000"},
                                           CampoCaso{4, 'X', u"", 0, u"    "},
                                           CampoCaso{4, '9', u" 1 ", 0, u"0 1 "},        // blanks are content
                                           // plain ASCII, case kept: accents out, controls as blanks,
                                           // other letters by their base, anything else a blank
                                           CampoCaso{3, 'X', u"çã", 0, u"ca "},
                                           CampoCaso{8, 'X', u"São José", 0, u"Sao Jose"},
                                           CampoCaso{7, 'X', u"a\tb\r\nc", 0, u"a b  c "},
                                           CampoCaso{6, 'X', u"Müller", 0, u"Muller"},
                                           CampoCaso{5, 'X', u"1–2 €", 0, u"1-2  "},
                                           CampoCaso{8, 'X', u"d'Ávila\"", 0, u"d Avila "},   // quotes as blanks
                                           CampoCaso{4, 'X', u"çãõé", 2, u"ca  "},
                                           // a letter of two is folded before the cut
                                           CampoCaso{7, 'X', u"Straße", 0, u"Strasse"},
                                           CampoCaso{6, 'X', u"Straße", 6, u"Strass"},
                                           CampoCaso{5, 'X', u"Þæ", 0, u"THae "},
                                           CampoCaso{4, '9', u"\u00B21", 0, u"0021"}));

TEST(Preenchimento, ZerosAndBlanksNeverCut)
{
    EXPECT_EQ(zeros_esquerda(nullptr, QStringLiteral("7"), 2), QStringLiteral("07"));
    EXPECT_EQ(zeros_esquerda(nullptr, QStringLiteral("100"), 2), QStringLiteral("100"));
    EXPECT_EQ(espacos_direita(nullptr, QStringLiteral("AB"), 4), QStringLiteral("AB  "));
    EXPECT_EQ(espacos_direita(nullptr, QStringLiteral("ABCDE"), 4), QStringLiteral("ABCDE"));
}

TEST(Campos, RowWithInconsistentWidthOrPictureFailsAtOnce)
{
    EXPECT_THROW(Campo(1, 3, 4, '9'), Error);
    EXPECT_THROW(Campo(5, 4, 0, 'X'), Error);
    EXPECT_THROW(Campo(0, 2, 3, 'X'), Error);
    EXPECT_THROW(Campo(1, 3, 3, 'A'), Error);
    EXPECT_NO_THROW(Campo(9, 240, 232, 'X'));
}

struct CoberturaCaso {
    const char* nome;
    std::vector<std::pair<int, int>> faixas;
    int tamanho;
    bool valido;
};

class Cobertura : public ::testing::TestWithParam<CoberturaCaso> {};

TEST_P(Cobertura, RecordMustCoverEveryPositionOnce)
{
    const CoberturaCaso& c = GetParam();
    std::vector<Campo> campos;
    for (auto [de, ate] : c.faixas)
        campos.emplace_back(de, ate, ate - de + 1, 'X');
    const Registro r(QString::fromLatin1(c.nome), c.tamanho, campos);
    if (c.valido)
        EXPECT_NO_THROW(r.verifica());
    else
        EXPECT_THROW(r.verifica(), Error);
}

INSTANTIATE_TEST_SUITE_P(Casos, Cobertura,
                         ::testing::Values(CoberturaCaso{"inteiro", {{1, 3}, {4, 10}}, 10, true},
                                           CoberturaCaso{"fora_de_ordem", {{4, 10}, {1, 3}}, 10, true},
                                           CoberturaCaso{"lacuna", {{1, 3}, {5, 10}}, 10, false},
                                           CoberturaCaso{"sobreposto", {{1, 4}, {4, 10}}, 10, false},
                                           CoberturaCaso{"curto", {{1, 3}, {4, 9}}, 10, false},
                                           CoberturaCaso{"longo", {{1, 3}, {4, 11}}, 10, false},
                                           CoberturaCaso{"nao_comeca_em_1", {{2, 10}}, 10, false}),
                         [](const ::testing::TestParamInfo<CoberturaCaso>& i) { return std::string(i.param.nome); });

// Fields given in any order are written in position order: a writer appends some after its table,
// and a permutation of several cycles moves each field to its own place.
TEST(Registros, FieldsGoOutInPositionOrderWhateverOrderTheyCameIn)
{
    const std::vector<std::vector<int>> ordens = {
        {1, 2, 3, 4, 5, 6, 7, 8},
        {8, 7, 6, 5, 4, 3, 2, 1},
        {2, 3, 4, 5, 6, 7, 8, 1},
        {2, 1, 4, 3, 6, 5, 8, 7},
        {1, 2, 6, 7, 8, 3, 4, 5},
        {5, 1, 7, 2, 8, 3, 6, 4},
    };
    for (const std::vector<int>& ordem : ordens) {
        std::vector<Campo> campos;
        for (int de : ordem)
            campos.emplace_back(de, de, 1, 'X', QString(QLatin1Char(char('a' + de - 1))));
        const Registro r(QStringLiteral("r"), 8, std::move(campos));
        EXPECT_NO_THROW(r.verifica());
        EXPECT_EQ(r.monta(), QStringLiteral("abcdefgh"));
    }
}

TEST(Registros, DerivedRecordReplacesTheRangesItCoversAndKeepsTheRest)
{
    int chamadas = 0;
    const Registro base(QStringLiteral("base"), 12, {
        {1, 3, 3, '9', "1"},
        {4, 4, 1, 'X', "A"},
        {5, 8, 4, 'X', [&chamadas] { ++chamadas; return QStringLiteral("base"); }},
        {9, 12, 4, '9', "7"},
    });
    base.verifica();
    EXPECT_EQ(base.monta(), QStringLiteral("001Abase0007"));

    // One field replaced by two, and the last by one of the same range.
    const Registro derivado = base.com(QStringLiteral("derivado"), {{5, 6, 2, 'X', "Z"}, {7, 8, 2, '9', "3"}, {9, 12, 4, 'X', "fim"}});
    derivado.verifica();
    EXPECT_EQ(derivado.monta(), QStringLiteral("001AZ 03fim "));
    EXPECT_EQ(chamadas, 1);   // the replaced content is never evaluated
    EXPECT_EQ(base.monta(), QStringLiteral("001Abase0007"));   // the base is left as it was

    // A substitute that covers a base field only in part leaves a gap, which the check refuses.
    EXPECT_THROW(base.com({{2, 4, 3, 'X'}}).verifica(), Error);
    EXPECT_THROW(base.com({{4, 5, 2, 'X'}}).verifica(), Error);
    // A widening value makes the record longer (the check rejects it).
    EXPECT_EQ(base.com({{1, 3, 3, '9', "12345"}}).monta().size(), 14);

    // Written into the text of a longer record before it, a record is itself and no more.
    QString texto = QString(40, QLatin1Char('#'));
    derivado.monta(texto);
    EXPECT_EQ(texto, QStringLiteral("001AZ 03fim "));
    base.monta(texto);
    EXPECT_EQ(texto, QStringLiteral("001Abase0007"));
}

// A table of fields takes a bank's differences as a record does: the fields touched go whole, the
// substitutes stand in position order, and a base field covered in part leaves its gap.
TEST(Registros, FieldTableTakesSubstitutesInPositionOrder)
{
    const std::vector<Campo> base{{1, 2, 2, 'X', "ab"}, {3, 6, 4, '9', "12"}, {7, 8, 2, 'X', "cd"}};
    const std::vector<Campo> tabela = substitui(base, {{7, 8, 2, 'X', "zz"}, {3, 4, 2, '9', "1"}, {5, 6, 2, 'X', "e"}});
    std::vector<int> inicios;
    for (const Campo& c : tabela)
        inicios.push_back(c.De);
    EXPECT_EQ(inicios, (std::vector<int>{1, 3, 5, 7}));
    const Registro r(QStringLiteral("tabela"), 8, tabela);
    r.verifica();
    EXPECT_EQ(r.monta(), QStringLiteral("ab01e zz"));
    EXPECT_EQ(Registro(QStringLiteral("tabela"), 8, substitui(base, {})).monta(), QStringLiteral("ab0012cd"));
    EXPECT_THROW(Registro(QStringLiteral("tabela"), 8, substitui(base, {{2, 3, 2, 'X'}})).verifica(), Error);
}

TEST(Registros, ExcessFieldsAreTheUncutValuesLongerThanTheirPlaceAndTheNegativeAmounts)
{
    const Registro r(QStringLiteral("r"), 24, {
        Campo(1, 3, 3, '9', "1234").rotulo(QStringLiteral("Banco")),
        Campo(4, 5, 2, 'X', "ABC").primeiros(2),
        Campo(6, 8, 3, 'X', "XYZ"),
        Campo(9, 10, 2, 'X', [] { return QStringLiteral("Ãé1"); }),
        Campo(11, 12, 2, '9', []() -> QString { throw Error(QStringLiteral("sem valor")); }),
        Campo(13, 17, 5, 'X', QString::fromUtf16(u"Straß")),           // five letters, six written
        Campo(18, 21, 4, '9', [] { return QStringLiteral("-105"); }),
        Campo(22, 24, 3, '9', "-1"),
    });
    const std::vector<Excedente> e = r.excedentes();
    ASSERT_EQ(e.size(), 5u);
    EXPECT_EQ(e[0].De, 1);
    EXPECT_EQ(e[0].Ate, 3);
    EXPECT_EQ(e[0].Largura, 3);
    EXPECT_EQ(e[0].Tamanho, 4);
    EXPECT_EQ(e[0].Rotulo, QStringLiteral("Banco"));
    EXPECT_FALSE(e[0].Negativo);
    EXPECT_EQ(e[1].De, 9);
    EXPECT_EQ(e[1].Tamanho, 3);
    EXPECT_TRUE(e[1].Rotulo.isEmpty());
    EXPECT_EQ(e[2].De, 13);
    EXPECT_EQ(e[2].Tamanho, 6);
    EXPECT_FALSE(e[2].Negativo);
    EXPECT_EQ(e[3].De, 18);
    EXPECT_TRUE(e[3].Negativo);
    EXPECT_EQ(e[4].De, 22);
    EXPECT_TRUE(e[4].Negativo);
}

// A minus sign never reaches a numeric field of a file, whoever forgot to refuse the item.
// A key is never cut, whatever the table says; a number loses only the zeros on its left; a name
// that the layout cuts is still cut.
TEST(Registros, AKeyIsWrittenWholeOrRefusedAndOnlyNamesAreCut)
{
    const auto registro = [](const char* agencia, const char* nome) {
        return Registro(QStringLiteral("r"), 12, {
            Campo(1, 5, 5, '9', QString::fromLatin1(agencia)).primeiros(5).chave(QStringLiteral("Agência do favorecido")),
            Campo(6, 6, 1, 'X', [] { return QStringLiteral("7"); }).chave(QStringLiteral("Dígito")),
            Campo(7, 12, 6, 'X', [nome] { return QString::fromLatin1(nome); }).primeiros(6),
        });
    };
    const Registro cabe = registro("0001234", "JOSE DA SILVA");
    EXPECT_TRUE(cabe.excedentes().empty());
    EXPECT_TRUE(camposMedidos(cabe).excedentes().empty());
    EXPECT_EQ(cabe.monta(), QStringLiteral("012347JOSE D"));
    QByteArray bytes;
    cabe.monta(bytes);
    cabe.monta(bytes);   // the second through the record's laid-out form
    EXPECT_EQ(bytes, QByteArray("012347JOSE D012347JOSE D"));

    for (const char* agencia : {"123456", "0100000"}) {
        const Registro longo = registro(agencia, "JOSE DA SILVA");
        for (const Registro& r : {longo, camposMedidos(longo)}) {
            const std::vector<Excedente> e = r.excedentes();
            ASSERT_EQ(e.size(), 1u) << agencia;
            EXPECT_EQ(e[0].De, 1);
            EXPECT_EQ(e[0].Tamanho, 6) << agencia;
            EXPECT_EQ(e[0].Largura, 5);
            EXPECT_EQ(e[0].Rotulo, QStringLiteral("Agência do favorecido"));
        }
    }
}

TEST(Registros, ANegativeAmountIsNeverWritten)
{
    double valor = 10.5;
    const Registro r(QStringLiteral("CNAB 240 segmento A"), 8, {
        Campo(1, 3, 3, 'X', "abc"),
        Campo(4, 8, 5, '9', [&valor] { return QString::number(centavos(valor)); }),
    });
    EXPECT_EQ(r.monta(), QStringLiteral("abc01050"));
    valor = -10.5;
    try {
        r.monta();
        ADD_FAILURE() << "written";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Valor negativo no segmento A (posições 4 a 8): não pode ser enviado ao banco!"));
    }
}

// A record written again and again goes out as bytes, laid out once; every writing is still what
// its text is in Windows-1252 (a value that widens it, or is folded, included), and a writing that
// fails leaves what was written before it as it was.
TEST(Registros, WrittenAsBytesItIsItsTextWhateverTheValues)
{
    QString nome, valor;
    bool falha = false;
    const auto nomeDe = [&]() -> QString {
        if (falha)
            throw Error(QStringLiteral("sem valor"));
        return nome;
    };
    const std::vector<Registro> registros{
        Registro(QStringLiteral("CNAB 240 segmento A"), 20, {
            Campo(1, 3, 3, '9', "7"),
            Campo(4, 4, 1, 'X'),
            Campo(5, 10, 6, 'X', nomeDe),
            Campo(11, 15, 5, '9', [&] { return valor; }),
            Campo(16, 20, 5, 'X', "FIM"),
        }),
        // A constant longer than its place: the record is always widened.
        Registro(QStringLiteral("CNAB 240 segmento B"), 8, {
            Campo(1, 2, 2, 'X', "ABC"),
            Campo(3, 8, 6, '9', [&] { return valor; }),
        }),
    };
    const std::vector<std::pair<const char16_t*, const char16_t*>> casos{
        {u"Ana", u"105"}, {u"Beatriz Souza", u"7"}, {u"José Straß", u"1"}, {u"", u""}, {u"Ana", u"1234567"}, {u"Ana", u"105"},
    };
    for (const Registro& r : registros) {
        QByteArray bytes("antes");
        for (int volta = 0; volta < 3; ++volta)
            for (const auto& [n, v] : casos) {
                nome = QString::fromUtf16(n);
                valor = QString::fromUtf16(v);
                const qsizetype antes = bytes.size();
                r.monta(bytes);
                EXPECT_EQ(bytes.mid(antes), r.monta().toLatin1()) << r.nome().toStdString() << ' ' << nome.toStdString() << ' ' << valor.toStdString();
            }
        const QByteArray escrito = bytes;
        valor = QStringLiteral("-5");
        nome = QStringLiteral("Ana");
        try {
            r.monta(bytes);
            ADD_FAILURE() << "written";
        } catch (const Error& e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Valor negativo no ") + r.nome().mid(9))) << e.message().toStdString();
        }
        EXPECT_EQ(bytes, escrito);
        valor = QStringLiteral("5");
        falha = true;
        if (r.campos().size() > 2)
            EXPECT_THROW(r.monta(bytes), Error);
        EXPECT_EQ(bytes, escrito);
        falha = false;
    }
}

TEST(Numeros, BlankOrNoNumberIsNothingNeverAnError)
{
    using db::FieldType;
    struct C { QVariant v; FieldType t; std::optional<double> n; };
    const std::vector<C> casos{
        {QVariant(), FieldType::Float, std::nullopt},
        {QVariant(QStringLiteral("   ")), FieldType::String, std::nullopt},
        {QVariant(QStringLiteral("12a")), FieldType::String, std::nullopt},
        {QVariant(QStringLiteral(" 12 ")), FieldType::String, 12.0},
        {QVariant(QStringLiteral("1,5")), FieldType::String, 1.5},
        {QVariant(QStringLiteral("1.5")), FieldType::String, 1.5},
        {QVariant(237.0), FieldType::Float, 237.0},
        {QVariant(qlonglong(3)), FieldType::Integer, 3.0},
    };
    for (const C& c : casos)
        EXPECT_EQ(numeroDe(db::Value(c.v, c.t)), c.n) << c.v.toString().toStdString();
}

} // namespace
