// The configuration's edit masks as Qt input masks, and what a masked field stores.
#include "forms/mascara_edicao.h"

#include <QLineEdit>
#include <gtest/gtest.h>

namespace korvo {
namespace {

TEST(MascaraEdicao, TraduzAsMascarasDoSistema)
{
    const struct {
        const char* mascara;
        const char* qt;
        bool literais;
    } casos[] = {
        {"99.999.999/9999-99;0;", "00.000.000/0000-00;_", false},
        {"999.999.999-99;0;", "000.000.000-00;_", false},
        {"!99/99/0000;0;", "00/00/9999;_", false},
        {"(99) 0000-0000;1;*", "(00) 9999-9999;*", true},
        {"00000-000", "99999-999;_", true},
        {">LL-0;0; ", ">AA-9; ", false},
        {"<>aA\\A#", "!nN\\A#;_", true},
        {"Cc_9", "Xx 0;_", true},
        {"NF 000", "\\NF 999;_", true},
        {"", "", true},
        {"  ", "", true},
    };
    for (const auto& c : casos) {
        const MascaraEdicao m = traduzMascara(QString::fromLatin1(c.mascara));
        EXPECT_EQ(m.inputMask, QString::fromLatin1(c.qt)) << c.mascara;
        EXPECT_EQ(m.gravaLiterais, c.literais) << c.mascara;
    }
}

TEST(MascaraEdicao, OQueOCampoGrava)
{
    const MascaraEdicao cnpj = traduzMascara(QStringLiteral("99.999.999/9999-99;0;"));
    const MascaraEdicao fone = traduzMascara(QStringLiteral("(99) 0000-0000;1;_"));
    QLineEdit e;
    e.setInputMask(cnpj.inputMask);
    // A value stored with or without its literals fills the same positions.
    for (const char* gravado : {"30.020.002/0001-03", "30020002000103"}) {
        e.setText(textoParaMascara(cnpj, QString::fromLatin1(gravado)));
        EXPECT_EQ(e.displayText(), QStringLiteral("30.020.002/0001-03")) << gravado;
        EXPECT_EQ(textoGravado(cnpj, e.displayText()), QStringLiteral("30020002000103")) << gravado;
    }
    e.clear();
    EXPECT_EQ(textoGravado(cnpj, e.displayText()), QString()) << "nothing typed stores nothing";

    e.setInputMask(fone.inputMask);
    e.setText(QStringLiteral("1133334444"));
    EXPECT_EQ(textoGravado(fone, e.displayText()), QStringLiteral("(11) 3333-4444"));
    EXPECT_EQ(textoGravado(fone, QStringLiteral("(__) ____-____")), QString());
}

} // namespace
} // namespace korvo
