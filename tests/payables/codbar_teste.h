#pragma once
// The barcode rules' tests: a modality row in memory and barcodes built with the check-digit routines.
#include "banco_fixture.h"
#include "platform/text/checkdigits.h"
#include "payables/codigo_barras/codbar_boleto.h"

#include <QDate>
#include <QVariant>
#include <map>
#include <ostream>

namespace korvo::test {

// The columns the tests use, typed as the table's; every write is recorded.
class LinhaMemoria : public payables::LinhaCodBar {
public:
    using Tipo = payables::TipoColunaCodBar;
    LinhaMemoria()
    {
        for (const char* c : {"MODALIDADE_PAGAMENTO", "NOSSO_NUMERO", "CAMPO_LIVRE", "CODIGO_BARRA_BOLETO", "LINHA_DIGITAVEL_BOLETO",
                              "LINHA_DIGITAVEL_BLOCO1", "LINHA_DIGITAVEL_BLOCO2", "LINHA_DIGITAVEL_BLOCO3", "LINHA_DIGITAVEL_BLOCO4",
                              "MOEDA", "CODIGO_EMPRESA_LOCAL", "DIGITO_AGENCIA_FORNECEDOR", "DIGITO_CONTA_FORNECEDOR"})
            tipos[c] = Tipo::Texto;
        for (const char* c : {"ID_TITULO_PAGAR_MODALIDADE", "SEQUENCIAL_TITULO_PAGAR", "VALOR", "VALOR_DOCUMENTO", "CARTEIRA",
                              "CODIGO_BANCO", "FATOR_VENCIMENTO", "DIGITO_CODIGO_BARRA", "ID_TIPO_CODBAR", "CODIGO_BANCO_MODALIDADE",
                              "CODIGO_BANCO_FORNECEDOR", "CODIGO_INDICE", "CODIGO_AGENCIA_FORNECEDOR", "CONTA_CORRENTE_FORNECEDOR"})
            tipos[c] = Tipo::Numero;
        tipos["DATA_VENCIMENTO_BOLETO"] = Tipo::Data;
    }
    bool editando() const override { return emEdicao; }
    Tipo tipo(const QString& coluna) const override
    {
        auto it = tipos.find(coluna.toUpper());
        return it == tipos.end() ? Tipo::Desconhecida : it->second;
    }
    QVariant valor(const QString& coluna) const override
    {
        auto it = valores.find(coluna.toUpper());
        return it == valores.end() ? QVariant() : it->second;
    }
    bool escreve(const QString& coluna, const QVariant& v) override
    {
        if (!emEdicao || tipo(coluna) == Tipo::Desconhecida)
            return false;
        valores[coluna.toUpper()] = v;
        escritas << coluna.toUpper();
        return true;
    }

    bool emEdicao = true;
    std::map<QString, Tipo> tipos;
    std::map<QString, QVariant> valores;
    QStringList escritas;
};

// Boletos and bills as their issuers print them, every check digit worked out by hand from the
// FEBRABAN rules (modulo 10 weights 2,1 adding the digits of each product; modulo 11 weights 2 to 9
// from the right), never by the routines under test.
struct BoletoImpresso {
    const char* linha;    // the 47-digit typed line
    const char* barras;   // the 44-digit barcode it stands for
};
// Itaú (341), currency 9, factor 1674, 987,65; free field: wallet 157, our number 00012345, the
// issuer's agency 7123 and account 45678.
inline constexpr BoletoImpresso kItau1{"34191570070123456712934567890008916740000098765", "34199167400000987651570001234567123456789000"};
// Itaú, factor 9123, 1.234,56; wallet 109, our number 00765432, agency 8123, account 40987.
inline constexpr BoletoImpresso kItau2{"34191090087654321812734098760001891230000123456", "34198912300001234561090076543218123409876000"};
// Itaú, factor 1500, 50,00; wallet 112, our number 44556677, agency 8990, account 01122.
inline constexpr BoletoImpresso kItau3{"34191124405566778899000112230008815000000005000", "34198150000000050001124455667788990011223000"};
// A water bill (segment 2, value identifier 6: modulo 10), 456,78, issuer 0138, due 18/12/2026.
inline constexpr BoletoImpresso kConta10{"826800000042567801382027612180001234456789012345", "82680000004567801382026121800012345678901234"};
// A tax form (segment 5, value identifier 8: modulo 11), 642,18, issuer 0179, due 15/05/2024.
inline constexpr BoletoImpresso kConta11{"858600000063421801792027405150009875654321098762", "85860000006421801792024051500098765432109876"};

// A boleto barcode of bank 001 with its general digit: 43 digits given without it.
inline QString codBarBoleto(const QString& semDigito = QStringLiteral("0019765400000010000000001234567000000000017"))
{
    QString c = semDigito.left(4) + QLatin1Char('0') + semDigito.mid(4);
    c[4] = QChar(u'0' + DigitoCodigoBarras(c));
    return c;
}

// A collection barcode: product "8", the segment, the value identifier, the general digit by the
// modulus of that identifier, then the 40 digits given (value, issuer, free field).
inline QString codBarConta(QChar segmento, QChar identificador, const QString& resto40)
{
    const QString semDigito = QStringLiteral("8") + segmento + identificador + resto40;
    const int modulo = (identificador == QLatin1Char('6') || identificador == QLatin1Char('7')) ? 10 : 11;
    return semDigito.left(3) + QString::number(DigitoModulo(semDigito, modulo)) + semDigito.mid(3);
}

} // namespace korvo::test
