// An item's check measures only the fields that can widen a record or carry a minus sign; what it
// finds must be what measuring every field finds, whatever the values.
#include "remittance/fields.h"

#include <gtest/gtest.h>

namespace korvo::remittance {
namespace {

struct Valores {
    QString texto, numero, cortado;
};

Registro registro(const Valores& v)
{
    return Registro(QStringLiteral("Teste segmento A"), 40, {
        Campo(1, 3, 3, '9', "033"),
        Campo(4, 5, 2, 'X'),
        Campo(6, 8, 3, 'X', "ABC"),
        Campo(9, 10, 2, '9', "-1"),
        Campo(11, 15, 5, 'X', [&v] { return v.texto; }).rotulo(QStringLiteral("Texto")),
        Campo(16, 20, 5, '9', [&v] { return v.numero; }),
        Campo(21, 25, 5, 'X', [&v] { return v.cortado; }).primeiros(5),
        Campo(26, 30, 5, '9', [&v] { return v.cortado; }).primeiros(5),
        Campo(31, 40, 10, 'X', "CONSTANTE LONGA"),
    });
}

std::vector<std::tuple<int, int, bool>> resumo(const std::vector<Excedente>& e)
{
    std::vector<std::tuple<int, int, bool>> r;
    for (const Excedente& x : e)
        r.emplace_back(x.De, x.Tamanho, x.Negativo);
    return r;
}

TEST(CamposMedidos, KeepsOnlyWhatCanExceedAndFindsWhatTheWholeRecordFinds)
{
    Valores v;
    const Registro todo = registro(v);
    const Registro medido = camposMedidos(todo);
    std::vector<int> posicoes;
    for (const Campo& c : medido.campos())
        posicoes.push_back(c.De);
    // The negative constant, the uncut values, the cut number (it may be negative) and the constant
    // too long for its place; never the blank, the constants that fit or the cut text.
    EXPECT_EQ(posicoes, (std::vector<int>{9, 11, 16, 26, 31}));
    EXPECT_EQ(medido.nome(), todo.nome());

    const Valores casos[] = {
        {QStringLiteral("ABCDE"), QStringLiteral("12345"), QStringLiteral("XYZ")},
        {QStringLiteral("ABCDEF"), QStringLiteral("123456"), QStringLiteral("CORTADO DEMAIS")},
        {QStringLiteral("São José"), QStringLiteral("-12"), QStringLiteral("-9")},
        {QString(), QString(), QString()},
    };
    for (const Valores& caso : casos) {
        v = caso;
        EXPECT_EQ(resumo(medido.excedentes()), resumo(todo.excedentes())) << caso.texto.toStdString();
    }
}

// A value of the frame (the bank's code, the batch, the sequence) is the headers' to measure, once:
// the item's check leaves it out, and the whole record, as a header is checked, still finds it.
TEST(CamposMedidos, LeaveTheFramesValuesToTheHeaders)
{
    QString banco = QStringLiteral("1341");
    const Registro todo(QStringLiteral("Teste segmento A"), 8, {
        Campo(1, 3, 3, '9', Campo::Conteudo([&banco] { return banco; }).doQuadro()),
        Campo(4, 8, 5, '9', [&banco] { return banco; }),
    });
    const Registro medido = camposMedidos(todo);
    ASSERT_EQ(medido.campos().size(), 1u);
    EXPECT_EQ(medido.campos().front().De, 4);
    EXPECT_EQ(resumo(todo.excedentes()), (std::vector<std::tuple<int, int, bool>>{{1, 4, false}}));
    EXPECT_TRUE(medido.excedentes().empty());
}

} // namespace
} // namespace korvo::remittance
