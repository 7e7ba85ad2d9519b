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
                              "MOEDA", "CODIGO_EMPRESA_LOCAL"})
            tipos[c] = Tipo::Texto;
        for (const char* c : {"ID_TITULO_PAGAR_MODALIDADE", "SEQUENCIAL_TITULO_PAGAR", "VALOR", "VALOR_DOCUMENTO", "CARTEIRA",
                              "CODIGO_BANCO", "FATOR_VENCIMENTO", "DIGITO_CODIGO_BARRA", "ID_TIPO_CODBAR", "CODIGO_BANCO_MODALIDADE",
                              "CODIGO_BANCO_FORNECEDOR"})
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
