/*
 * Writes Bradesco's Pag-For supplier-payment file, made of 500-position records: a header, one
 * detail per payment item and a trailer with the totals. EscritorPagfor plugs into the shared
 * EscritorProprio run, where validaItem checks an item and gravaRegistros writes the file. Both
 * get their detail from monta, so the record that is validated follows the same rules as the one
 * written, with 0 as its number. The payment modality decides which columns an item must have and
 * which positions are filled. Amounts are totalled as whole cents read back from the printed
 * field, which keeps the trailer equal to the sum of the details.
 */
#include "remittance/pagfor.h"

#include "platform/text/banktext.h"
#include "platform/text/numfmt.h"
#include "remittance/proprios.h"
#include "remittance/run.h"

#include <QDate>
#include <QTime>

namespace korvo::remittance {

using namespace proprios;

namespace {

// Length of every record here. The positions given to the header, the details and the trailer run
// from 1 to 500 without gaps, so widening one field means moving those after it.
constexpr int kTamanho = 500;

// Modalities accepted for this file. A new code also needs a decision in the bank and account
// block of monta and in complemento, which otherwise leaves positions 374-413 empty.
const QStringList kModalidades = {QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03"), QStringLiteral("05"),
                                  QStringLiteral("07"), QStringLiteral("08"), QStringLiteral("30"), QStringLiteral("31")};

class EscritorPagfor : public EscritorProprio {
public:
    explicit EscritorPagfor(qint64 limiteRegistros)
        : EscritorProprio(QStringLiteral("/*PRG #7326*/"), TotalAPagar::ValorTotal, limiteRegistros)
    {
    }

    // Reporting a problem does not stop the checks, so one item can collect several messages. Only
    // an empty or unaccepted modality returns before the record is built.
    void validaItem(ContextoRemessa& c) override
    {
        const QString mod = c.aparado(QStringLiteral("modalidade_pagamento"));
        const bool titulo = c.aparado(QStringLiteral("tipo")) == QLatin1String("D");
        const bool m31 = mod == QLatin1String("31");
        const bool b237 = bancoBradesco(c);
        const auto em = [&mod](std::initializer_list<const char*> lista) {
            for (const char* m : lista)
                if (mod == QLatin1String(m))
                    return true;
            return false;
        };
        const bool semAgencia = c.vazio(QStringLiteral("codigo_agencia_fornecedor"));
        const bool semDigitoAgencia = c.vazio(QStringLiteral("digito_agencia_fornecedor"));
        const bool semConta = c.vazio(QStringLiteral("conta_corrente"));
        const bool semDigitoConta = c.vazio(QStringLiteral("digito_conta_corrente"));
        const QString msgQuatro = QStringLiteral("Verifique a Agencia, dígito da Agência, Conta corrente e dígito da Conta_Corrente!");

        if (mod.isEmpty())
            c.problema(QStringLiteral("Modalidade de pagamento inválida ou não preenchida!"));
        // These modalities print the item's own bank code in 96-98, while 01, 02 and 05 print a
        // fixed 237 and so need none.
        if (em({"03", "07", "08", "31"}) && c.vazio(QStringLiteral("codigo_banco_fornecedor")))
            c.problema(QStringLiteral("Código banco fornecedor incorreto!"));
        // Modality 31 needs an account only when the bank is 237. For other banks monta leaves
        // positions 99-119 without agency and account.
        if (m31 && b237 && (semAgencia || semDigitoAgencia || semConta || semDigitoConta))
            c.problema(msgQuatro);
        // Modality 02 prints the agency and its digit but no account, so the account columns are
        // not asked for.
        if (mod == QLatin1String("02") && (semAgencia || semDigitoAgencia))
            c.problema(QStringLiteral("Verifique a Agencia e dígito da Agência!"));
        if (em({"01", "05"}) && (semAgencia || semDigitoAgencia || semConta || semDigitoConta))
            c.problema(msgQuatro);
        // The agency digit is not required here. It goes to position 104, which is alphanumeric
        // for these modalities.
        if (em({"03", "07", "08"}) && (semAgencia || semConta || semDigitoConta))
            c.problema(QStringLiteral("Verifique a Agencia, Conta corrente e dígito da Conta_Corrente!"));
        if (m31 && b237 && c.vazio(QStringLiteral("carteira")))
            c.problema(QStringLiteral("O campo \"carteira\" não pode ser zero, para títulos com modalidade pagamento 31!"));
        if (m31 && b237 && c.vazio(QStringLiteral("nosso_numero")))
            c.problema(QStringLiteral("O campo \"Nosso Número\" não pode ser zero, para títulos com modalidade pagamento 31!"));
        // The same stripped number goes into the numeric positions 252-261, so whatever is left
        // after semHifenBarra has to be digits only. The condition matches numerado in monta;
        // change both together.
        if (titulo && mod == QLatin1String("01") && documentoNumerado(c)
            && !SoDigitos(semHifenBarra(c.texto(QStringLiteral("numero_titulo")), 10)))
            c.problema(QStringLiteral("Para a modalidade de pagamento 01 e tipo de documento 01 ou 03, este número de título não é válido!"));
        // The text checked depends on the bank: nosso_numero for 237, campo_livre for the others.
        // Four characters are refused and five pass. The check digit and the index are required as
        // well, because complemento prints both for this modality.
        if (m31) {
            const QString referencia = c.texto(QStringLiteral("codigo_banco_fornecedor")) == QLatin1String("237")
                ? c.aparado(QStringLiteral("nosso_numero")) : c.aparado(QStringLiteral("campo_livre"));
            if (referencia.size() < 5 || c.vazio(QStringLiteral("DIGITO_CODIGO_BARRA")) || c.vazio(QStringLiteral("CODIGO_INDICE")))
                c.problema(QStringLiteral("A leitura do código de barras ou o preenchimento da linha digitável não ficou correto!"));
            if (c.vazio(QStringLiteral("fator_vencimento")))
                c.problema(QStringLiteral("O campo \"Fator Vencimento\" não pode ser zero, para títulos com modalidade pagamento 31!"));
        }
        // The empty modality was already reported above; going on would report it a second time as
        // one that cannot be sent.
        if (mod.isEmpty())
            return;
        // A modality the layout has no bank code and no complement for would give a short record.
        if (!kModalidades.contains(mod)) {
            c.problema(QStringLiteral("A modalidade de pagamento ") + mod + QStringLiteral(" não pode ser enviada neste arquivo!"));
            return;
        }
        // Builds the detail as a trial with number 0 and adds its gross cents to the running
        // total. The second callback formats that total to the 17 digits the trailer gives it, so
        // the sum is tested against its field along with the item.
        validaDetalhe(c, [&](DetalheValidado& d) {
            Registro r = detalhe(c, 0, d);
            totalValidacao_ += d.Bruto;
            return r;
        }, [this] { centavosCampo(totalValidacao_, 17, QStringLiteral("Total do arquivo")); });
    }

    // The order is fixed by the numbering: the header is record 1, the details follow, and the
    // trailer comes last because it needs their count and total.
    void gravaRegistros(ContextoRemessa& c) override
    {
        c.grava(header(c));
        // The counters restart with each writing, so a repeated run does not add to the earlier
        // amounts.
        c.S.ValorGravado = 0;
        QtdeTitulosRemessa = 0;
        qint64 total = 0;
        // Two sums are kept for different uses: ValorGravado adds the amounts as calculated, while
        // total adds the printed cents and is what the trailer shows.
        const qint64 registros = gravaDetalhes(c, [&](qint64 numero) {
            const DetalheValidado d = gravaDetalhe(c, numero, 6, [&](DetalheValidado& v) { return detalhe(c, numero, v); });
            c.S.ValorGravado += d.Valores.Bruto;
            total += d.Bruto;
            QtdeTitulosRemessa += 1;
        });
        // The last field is the trailer's own record number, the details plus header and trailer:
        // with 3 details it is 5. Positions 2-7 take the count returned by gravaDetalhes instead.
        Registro r(QStringLiteral("Pag-For trailer"), kTamanho, {
            Campo(1, 1, 1, '9', "9"),
            Campo(2, 7, 6, '9', QString::number(registros)),
            Campo(8, 24, 17, '9', centavosCampo(total, 17, QStringLiteral("Total do arquivo"))),
            Campo(25, 494, 470, 'X'),
            Campo(495, 500, 6, '9', QString::number(qint64(QtdeTitulosRemessa) + 2)),
        });
        r.verifica();
        c.grava(r);
    }

private:
    // What monta yields for one item. bruto is the number printed in positions 205-219, kept as an
    // integer so that totals carry no rounding difference.
    struct ItemPagfor {
        ValoresItem valores;
        qint64 bruto = 0;
        Registro registro;
    };

    // The item's detail numbered contador, and its amounts into d.
    Registro detalhe(const ContextoRemessa& c, qint64 contador, DetalheValidado& d) const
    {
        ItemPagfor item = monta(c, contador);
        d.Valores = item.valores;
        d.Bruto = item.bruto;
        // A member of a local object is not moved by a plain return, so without the explicit move
        // the whole record would be copied.
        return std::move(item.registro);
    }

    // Compares the bank code as a number; an item without a usable number counts as another bank.
    static bool bancoBradesco(const ContextoRemessa& c)
    {
        return c.numero(QStringLiteral("codigo_banco_fornecedor")).value_or(0) == 237;
    }

    // Document types 01 and 03 are those whose title number is printed in 252-261, for titles paid
    // by modality 01.
    static bool documentoNumerado(const ContextoRemessa& c)
    {
        const QString t = c.aparado(QStringLiteral("tipo_documento"));
        return t == QLatin1String("01") || t == QLatin1String("03");
    }

    // The date is the run's hoje_, but the time is read from the clock at each call. The company
    // name is converted before the cut to 40, so the cut counts the characters actually printed.
    Registro header(const ContextoRemessa& c) const override
    {
        Registro r(QStringLiteral("Pag-For header"), kTamanho, {
            Campo(1, 1, 1, '9', "0"),
            Campo(2, 9, 8, '9', parametro(c, QStringLiteral("identificacao_empresa"))).rotulo(QStringLiteral("Identificação da empresa")),
            Campo(10, 10, 1, '9', "2"),
            Campo(11, 25, 15, '9', FormataDigitos15(parametro(c, QStringLiteral("cnpj_empresa")))),
            Campo(26, 65, 40, 'X', MaiusculasSemAcentos(parametro(c, QStringLiteral("razao_social_empresa"))).left(40)),
            Campo(66, 67, 2, '9', "20"),
            Campo(68, 68, 1, '9', "1"),
            Campo(69, 73, 5, '9', c.F.Q_Pagamento.FieldByName(QStringLiteral("numero_pagamento")).AsString())
                .rotulo(QStringLiteral("Número do pagamento")),
            Campo(74, 78, 5, '9', "00000"),
            Campo(79, 86, 8, '9', FormatDateTime(QStringLiteral("yyyymmdd"), hoje_)),
            Campo(87, 92, 6, '9', QTime::currentTime().toString(QStringLiteral("HHmmss"))),
            Campo(93, 105, 13, 'X'),
            Campo(106, 106, 1, '9', "0"),
            Campo(107, 494, 388, 'X'),
            Campo(495, 500, 6, '9', "000001"),
        });
        r.verifica();
        return r;
    }

    // Turns the item's columns into a complete detail record. The amounts are settled first, since
    // the discount date and the document value depend on them, and the fields are then added in
    // position order.
    ItemPagfor monta(const ContextoRemessa& c, qint64 contador) const
    {
        ItemPagfor item;
        const QString mod = c.aparado(QStringLiteral("modalidade_pagamento"));
        const bool titulo = c.aparado(QStringLiteral("tipo")) == QLatin1String("D");
        const bool m30 = mod == QLatin1String("30");
        const bool m31 = mod == QLatin1String("31");
        const bool b237 = bancoBradesco(c);

        item.valores = valoresDoItem(c, hoje_);
        // Without a document value, a modality 31 item prints neither reductions nor surcharges;
        // the gross amount stays as calculated.
        if (m31 && valorDe(c, QStringLiteral("valor_documento")) == 0) {
            item.valores.Acrescimos = 0;
            item.valores.Reducoes = 0;
        }
        const ValoresItem& v = item.valores;
        const QString bruto = centavosCampo(v.Bruto, 15, QStringLiteral("Valor a pagar"));
        // Reading the printed digits back gives the cents to total: 1234.56 is printed as
        // 000000000123456 and counts as 123456.
        item.bruto = bruto.toLongLong();
        const QString reducoes = centavosCampo(v.Reducoes > 0 ? v.Reducoes : 0.0, 15, QStringLiteral("Valor das deduções"));
        const bool comReducoes = reducoes.toLongLong() > 0;
        // Reductions and surcharges are never printed together, and reductions win: with 10.00 of
        // reductions and 3.00 of surcharges, the fields hold 1000 and 0. The test uses the printed
        // cents, so a reduction that rounds to zero still lets the surcharge through. Negative
        // values print as zero.
        const QString acrescimos = centavosCampo(!comReducoes && v.Acrescimos > 0 ? v.Acrescimos : 0.0, 15, QStringLiteral("Valor dos acréscimos"));
        QString documento = QStringLiteral("0");
        // Modality 31 prints the stored document value, other titles the face value worked out
        // with the amounts, and items that are not titles print zero. The field has 10 digits
        // against 15 for the other amounts.
        if (titulo)
            documento = m31 ? centavosCampo(valorDe(c, QStringLiteral("valor_documento")), 10, QStringLiteral("Valor do documento"))
                            : centavosCampo(v.Face(), 10, QStringLiteral("Valor do documento"));

        const Favorecido favorecido = favorecidoDoItem(c);
        const bool nomeado = favorecido.Nomeado;
        const bool pessoaFisica = favorecido.TipoPessoa == QLatin1String("F");
        const QString inscricao = pessoaFisica ? favorecido.Cpf : FormataDigitos15(favorecido.Cnpj);
        const QString& nome = favorecido.Nome;

        const QString dataDesconto = c.aparado(QStringLiteral("data_desconto"));
        QString limiteDesconto = dataDesconto;
        // An item with reductions but no discount date takes its due date as the limit; with
        // neither, the date is all zeros.
        if (dataDesconto.isEmpty())
            limiteDesconto = comReducoes ? c.texto(QStringLiteral("data_vencimento")) : QStringLiteral("00000000");

        const bool numerado = titulo && mod == QLatin1String("01") && documentoNumerado(c);

        // In position order, in the room of the item before: the record takes the table as it is.
        std::vector<Campo> campos = tabela();
        // Each item adds 46 fields whichever account branch it takes, so 50 avoids reallocation.
        // The reference campo returns is good only until the next field is added, which is why
        // labels are chained at once.
        campos.reserve(50);
        const auto campo = [&campos](int de, int ate, int largura, char picture, const QString& valor) -> Campo& {
            return campos.emplace_back(de, ate, largura, picture, valor);
        };
        const auto brancos = [&campos](int de, int ate, int largura, char picture) { campos.emplace_back(de, ate, largura, picture); };
        campo(1, 1, 1, '9', QStringLiteral("1"));
        campo(2, 2, 1, '9', pessoaFisica ? QStringLiteral("1") : QStringLiteral("2"));
        campo(3, 17, 15, '9', inscricao).chave(QStringLiteral("CPF/CNPJ do favorecido"));
        campo(18, 47, 30, 'X', nome);
        campo(48, 87, 40, 'X', nomeado ? QString() : MaiusculasSemAcentos(c.texto(QStringLiteral("endereco_fornecedor"))).left(40));
        campo(88, 95, 8, '9', nomeado ? QStringLiteral("00000000") : FormataDigitos8(c.texto(QStringLiteral("cep_fornecedor"))).left(8));

        // Bank and account, 96-119.
        const bool bradescoFixo = mod == QLatin1String("01") || mod == QLatin1String("02") || mod == QLatin1String("05");
        campo(96, 98, 3, '9', bradescoFixo ? QStringLiteral("237") : c.texto(QStringLiteral("codigo_banco_fornecedor"))).rotulo(QStringLiteral("Banco do favorecido"));
        if (mod == QLatin1String("02")) {
            campo(99, 103, 5, '9', c.texto(QStringLiteral("codigo_agencia_fornecedor"))).rotulo(QStringLiteral("Agência do favorecido"));
            campo(104, 104, 1, '9', c.texto(QStringLiteral("digito_agencia_fornecedor"))).rotulo(QStringLiteral("Dígito da agência do favorecido"));
            brancos(105, 117, 13, '9');
            brancos(118, 119, 2, 'X');
        } else if (m30 || (m31 && !b237)) {
            // Modality 30, and 31 for banks other than 237, identify no account, but the positions
            // must still be covered. Each branch of this block fills exactly 99-119.
            brancos(99, 103, 5, '9');
            brancos(104, 104, 1, 'X');
            brancos(105, 117, 13, '9');
            brancos(118, 119, 2, 'X');
        } else {
            campo(99, 103, 5, '9', c.texto(QStringLiteral("codigo_agencia_fornecedor"))).rotulo(QStringLiteral("Agência do favorecido"));
            campo(104, 104, 1, 'X', c.texto(QStringLiteral("digito_agencia_fornecedor"))).rotulo(QStringLiteral("Dígito da agência do favorecido"));
            campo(105, 117, 13, '9', c.texto(QStringLiteral("conta_corrente"))).rotulo(QStringLiteral("Conta do favorecido"));
            campo(118, 119, 2, 'X', c.aparado(QStringLiteral("digito_conta_corrente"))).chave(QStringLiteral("Dígito da conta do favorecido"));
        }

        // Modality 30 is identified by its tracking code, the others by the company's reference
        // for the item.
        campo(120, 135, 16, 'X', m30 ? c.aparado(QStringLiteral("codigo_rastreamento"))
                                     : c.referenciaEmpresa()).rotulo(QStringLiteral("Seu Número"));
        campo(136, 138, 3, '9', m31 && b237 ? c.texto(QStringLiteral("carteira")) : QStringLiteral("000")).rotulo(QStringLiteral("Carteira"));
        campo(139, 150, 12, '9', m31 && b237 ? c.texto(QStringLiteral("nosso_numero")) : QStringLiteral("000000000000")).rotulo(QStringLiteral("Nosso Número"));
        brancos(151, 165, 15, 'X');
        campo(166, 173, 8, '9', c.texto(QStringLiteral("data_vencimento"))).rotulo(QStringLiteral("Data de vencimento"));
        campo(174, 181, 8, '9', c.texto(QStringLiteral("data_emissao"))).rotulo(QStringLiteral("Data de emissão"));
        campo(182, 189, 8, '9', limiteDesconto).rotulo(QStringLiteral("Data limite do desconto"));
        campo(190, 190, 1, '9', QStringLiteral("0"));
        campo(191, 194, 4, '9', m31 ? c.texto(QStringLiteral("fator_vencimento")) : QStringLiteral("0000")).rotulo(QStringLiteral("Fator de Vencimento"));
        campo(195, 204, 10, '9', documento);
        campo(205, 219, 15, '9', bruto);
        campo(220, 234, 15, '9', reducoes);
        campo(235, 249, 15, '9', acrescimos);
        // Items that are not titles are type 01. Titles keep their own type only in modality 01
        // and go as 04 in the rest.
        campo(250, 251, 2, '9', !titulo ? QStringLiteral("01") : mod == QLatin1String("01") ? c.texto(QStringLiteral("tipo_documento")) : QStringLiteral("04")).rotulo(QStringLiteral("Tipo de Documento"));
        campo(252, 261, 10, '9', numerado ? RemoveAcentos(semHifenBarra(c.texto(QStringLiteral("numero_titulo")), 10)) : QString());
        brancos(262, 263, 2, 'X');
        campo(264, 265, 2, '9', mod).rotulo(QStringLiteral("Modalidade de Pagamento"));
        campo(266, 273, 8, '9', c.F.Q_Pagamento.FieldByName(QStringLiteral("Data_Pagamento_Arquivo")).AsString());
        brancos(274, 276, 3, 'X');
        campo(277, 278, 2, '9', QStringLiteral("01"));
        brancos(279, 288, 10, 'X');
        campo(289, 289, 1, '9', m30 ? QStringLiteral("5") : QStringLiteral("0"));
        campo(290, 291, 2, '9', QStringLiteral("00"));
        campo(292, 295, 4, 'X', c.texto(QStringLiteral("hora_consulta_saldo"))).rotulo(QStringLiteral("Hora de consulta do saldo"));
        brancos(296, 373, 78, 'X');
        campo(374, 413, 40, 'X', complemento(c, mod, b237)).rotulo(QStringLiteral("Informação complementar"));
        campo(414, 415, 2, '9', QStringLiteral("00"));
        campo(416, 450, 35, 'X', RemoveAcentos(c.texto(QStringLiteral("numero_titulo"))).trimmed()).rotulo(QStringLiteral("Número do título"));
        brancos(451, 472, 22, 'X');
        campo(473, 477, 5, '9', c.aparado(QStringLiteral("origem")) == QLatin1String("L") ? QStringLiteral("00298") : QStringLiteral("00000"));
        brancos(478, 478, 1, 'X');
        campo(479, 479, 1, '9', mod == QLatin1String("01") || mod == QLatin1String("05") ? c.texto(QStringLiteral("tipo_conta")) : QStringLiteral("0")).rotulo(QStringLiteral("Tipo de Conta"));
        campo(480, 486, 7, '9', parametro(c, QStringLiteral("conta_complementar"))).rotulo(QStringLiteral("Conta complementar"));
        brancos(487, 494, 8, 'X');
        campo(495, 500, 6, '9', QString::number(contador));

        item.registro = Registro(QStringLiteral("Pag-For detalhe"), kTamanho, std::move(campos));
        // Checked here, before the record leaves monta, so validation and writing both pass
        // through it.
        item.registro.verifica();
        return item;
    }

    // Positions 374-413 by modality. The barcode's parts go whole: one longer than its place
    // lengthens the field past its 40, which the validation refuses.
    static QString complemento(const ContextoRemessa& c, const QString& mod, bool b237)
    {
        // These helpers pad to the width but do not cut, so free text is shortened with left first
        // wherever it may be longer.
        const auto x = [](const QString& v, int n) { return espacos_direita(nullptr, v, n); };
        const auto nove = [](const QString& v, int n) { return zeros_esquerda(nullptr, v, n); };
        const QString livre = c.texto(QStringLiteral("campo_livre"));
        if (mod == QLatin1String("02"))
            return x(MaiusculasSemAcentos(c.texto(QStringLiteral("Instrucao"))).left(40), 40);
        // The parts must add up to 40 positions: 1 + 6 + 2 + 2 + 29.
        if (mod == QLatin1String("03") || mod == QLatin1String("07") || mod == QLatin1String("08"))
            return x(MaiusculasSemAcentos(livre).left(1), 1) + QStringLiteral("000000") + nove(c.texto(QStringLiteral("finalidade_doc")), 2)
                + nove(c.texto(QStringLiteral("tipo_conta_titulo_pagar")), 2) + GeraBrancos(29);
        // Here 25 + 1 + 1 + 13 make the 40 positions.
        if (mod == QLatin1String("31"))
            return x(MaiusculasSemAcentos(livre), 25) + x(c.texto(QStringLiteral("DIGITO_CODIGO_BARRA")), 1)
                + x(c.texto(QStringLiteral("CODIGO_INDICE")), 1) + GeraBrancos(13);
        // Here 25 + 1 + 1 + 2 + 4 + 7 make the 40 positions.
        if (mod == QLatin1String("30") && !b237)
            return x(MaiusculasSemAcentos(livre), 25) + x(c.texto(QStringLiteral("DIGITO_CODIGO_BARRA")), 1)
                + x(c.texto(QStringLiteral("MOEDA")), 1) + x(c.texto(QStringLiteral("RECONHECIMENTO_DIVIDA")), 2)
                + x(c.texto(QStringLiteral("CODIGO_MOTIVO_ALEGACAO")), 4) + GeraBrancos(7);
        // Modalities 01 and 05, and 30 when the bank is 237, carry no complement.
        return QString();
    }

    // Gross cents of the items validated so far. Nothing in this class sets it back to zero, so a
    // writer object serves a single validation pass.
    qint64 totalValidacao_ = 0;
};

} // namespace

// The normal entry, with the layout's own record limit; geraComLimite does the same run with a
// limit chosen by the caller.
void gera_pagamento_eletronico_bradesco(host::TF_Enviar_Pagamento_Banco*& janela, host::TF_Enviar_Pagamento_Banco_Senha* senha)
{
    pagfor::geraComLimite(janela, senha, pagfor::kMaximoRegistros);
}

namespace pagfor {

void geraComLimite(host::TF_Enviar_Pagamento_Banco*& janela, host::TF_Enviar_Pagamento_Banco_Senha* senha, qint64 limiteRegistros)
{
    geraProprio<EscritorPagfor>(janela, senha, limiteRegistros);
}

} // namespace pagfor

} // namespace korvo::remittance
