#include "returns/bradesco500_returns.h"

#include "platform/db/database.h"
#include "platform/text/cp1252.h"
#include "returns/own_layout_common.h"
#include "returns/return_frame.h"

#include <algorithm>

namespace korvo::returns {

namespace {

using namespace proprio;

const QString kTag = QStringLiteral("/*PRG# 7327*/");
const QString kRastreado = QStringLiteral("30");   // the boleto paid through the bank's tracking code

// Where two modalities hold one code, the first by key.
QString sqlRastreamento()
{
    return QStringLiteral("SELECT /*PRG# 7327*/ id_titulo_pagar_modalidade\n"
                          "  FROM korvo_fin.titulo_pagar_modalidade\n"
                          " WHERE codigo_rastreamento = :codigo_rastreamento\n"
                          " ORDER BY id_titulo_pagar_modalidade\n"
                          " LIMIT 1");
}

// The codes of a file asked at once: each code's modality, as sqlRastreamento finds it, and that
// modality's first remittance item, as the window's stock Q_LocalizaPagamento finds it. Each code
// is its own descent of the code's index (the subquery kept apart by its LIMIT), as each record
// would ask it.
QString sqlRastreamentos()
{
    return QStringLiteral("SELECT /*PRG# 7327*/ k.codigo, m.id_titulo_pagar_modalidade,\n"
                          "       (SELECT i.sequencial_item_pagamento\n"
                          "          FROM korvo_fin.item_pagamento_eletronico i\n"
                          "         WHERE i.id_titulo_pagar_modalidade = m.id_titulo_pagar_modalidade\n"
                          "         ORDER BY i.sequencial_item_pagamento\n"
                          "         LIMIT 1) AS sequencial_item_pagamento\n"
                          "  FROM unnest(CAST(:codigos AS text[])) AS k (codigo)\n"
                          " CROSS JOIN LATERAL (SELECT x.id_titulo_pagar_modalidade\n"
                          "                       FROM korvo_fin.titulo_pagar_modalidade x\n"
                          "                      WHERE x.codigo_rastreamento = k.codigo\n"
                          "                      ORDER BY x.id_titulo_pagar_modalidade\n"
                          "                      LIMIT 1) m");
}

constexpr qsizetype kBlocoCodigos = 20000;

// The company's reference of a record: after a kind letter in 120, or all of 120-135.
struct Referencia {
    QString tipo;        // "T", "D" or "X"
    QString texto;
    static Referencia de(const QString& linha)
    {
        const QString letra = Copy(linha, 120, 1);
        if (letra == QLatin1String("T") || letra == QLatin1String("D"))
            return {letra, campo(linha, 121, 15)};
        return {QStringLiteral("X"), campo(linha, 120, 16)};
    }
};

class Leitura {
public:
    explicit Leitura(TF_Processar_Retorno& janela) : J(janela), loc(kTag, kTag)
    {
        rastreamento_.setSQL(sqlRastreamento());
        rastreamentos_.setSQL(sqlRastreamentos());
        // A host that gave its query a statement of its own is asked as it stands.
        itemNoBloco_ = J.Q_LocalizaPagamento.text() == TF_Processar_Retorno::sqlLocalizaPagamento();
    }

    void executa()
    {
        esvaziaRetorno(J.Q_Retorno);
        ArquivoRetorno arquivo(J.Edit2.Text, kFormatoBradesco500);
        const int linhas = arquivo.contaLinhas();
        J.Repaint();
        arquivo.reabre();

        const QByteArrayView bruto = arquivo.linhaBruta();
        const QString cabecalho = fromCp1252(bruto);
        if (Copy(cabecalho, 106, 1) == QLatin1String("0"))
            recusaRemessa(J);
        // This layout's header names no bank; Unibanco's, of the same length, names its own.
        if (bancos::kUnibanco.aceita(corte(bruto, bancos::kUnibanco.posicao, 3)))
            throw Error(QStringLiteral("O arquivo de retorno não é do Bradesco: o seu cabeçalho traz o banco 409 (posições %1 a %2 "
                                       "da linha 1), como o do Unibanco. Nenhum registro foi lido.\n%3")
                            .arg(bancos::kUnibanco.posicao).arg(bancos::kUnibanco.posicao + 2).arg(arquivo.caminho()));
        const QString digito = campo(cabecalho, 68, 1);
        if (!ehInteiro(digito))
            recusaCampo(arquivo.caminho(), 1, 68, 1, digito, Natureza::Inteiro);
        J.ConfirmacaoAgendamento = digito.toInt();
        J.Label8.Caption = J.ConfirmacaoAgendamento == 1 ? kAgendamento : kPagamentos;

        antecipaBuscas(arquivo, linhas);
        Respondidos respondidos(arquivo.caminho());
        int contador = 0;
        while (!arquivo.Eof() && contador < linhas - 2) {
            const QString linha = arquivo.leLinha();
            detalhe(linha, contador + 1, arquivo.linha(), respondidos);
            ++contador;
        }

        J.Q_Retorno.First();
        J.b_processa.Enabled = !(J.ConfirmacaoAgendamento == 1 && !rejeicaoAgendamento_);
    }

private:
    // The keys of the file asked ahead; every record checked for digits where the layout has
    // them, and the trailer for its count of the records (2-7) and its total of the amounts paid
    // (8-24), which adds the 205-219 this reader shows.
    void antecipaBuscas(ArquivoRetorno& arquivo, int linhas)
    {
        const ArquivoRetorno::Marca inicio = arquivo.posicao();
        const QString& caminho = arquivo.caminho();
        QStringList pagamentos, transferencias, codigos;
        qint64 total = 0;
        while (!arquivo.Eof()) {
            const QString linha = arquivo.leLinha();
            const int numero = arquivo.linha();
            if (numero == linhas) {
                exigeDigitos(caminho, linha, numero, 2, 6, false, Natureza::Inteiro);
                exigeDigitos(caminho, linha, numero, 8, 17, false, Natureza::Numero);
                if (const int n = Copy(linha, 2, 6).toInt(); n != linhas)
                    recusaArquivo(caminho, QStringLiteral("o registro final (trailer) na linha %1 conta %2 registros (posições 2 a 7), "
                                                          "e o arquivo tem %3").arg(numero).arg(n).arg(linhas));
                if (const qint64 t = QStringView(linha).mid(7, 17).toLongLong(); t != total)
                    recusaArquivo(caminho, QStringLiteral("o registro final (trailer) na linha %1 soma %2 nos valores pagos (posições 8 a 24), "
                                                          "e os dos registros (posições 205 a 219) somam %3")
                                               .arg(numero).arg(emReais(t), emReais(total)));
                break;
            }
            recusaControle(caminho, numero, linha, 120, 16);
            const Referencia r = Referencia::de(linha);
            const QString forma = campo(linha, 264, 2);
            const bool rastreado = r.tipo != QLatin1String("T") && forma == kRastreado;
            // After its kind letter a reference is an item's number; a tracked boleto's is its code.
            if (r.tipo != QLatin1String("X") && !rastreado && !r.texto.isEmpty() && !SoDigitos(r.texto))
                recusaCampo(caminho, numero, 121, 15, Copy(linha, 121, 15), Natureza::Inteiro);
            for (const auto& [ini, tam] : {std::pair{96, 3}, {105, 13}, {250, 2}, {264, 2}})
                exigeDigitos(caminho, linha, numero, ini, tam, true, Natureza::Numero);
            for (const auto& [ini, tam] : {std::pair{166, 8}, {266, 8}})
                exigeDigitos(caminho, linha, numero, ini, tam, true, Natureza::Data);
            exigeDigitos(caminho, linha, numero, 195, 10, false, Natureza::Numero);
            exigeDigitos(caminho, linha, numero, 205, 15, false, Natureza::Numero);
            total += QStringView(linha).mid(204, 15).toLongLong();
            if (r.tipo == QLatin1String("T"))
                transferencias << r.texto;
            else if (!rastreado)
                pagamentos << r.texto;
            else if (!r.texto.isEmpty())
                codigos << r.texto;
        }
        arquivo.posiciona(inicio);
        loc.antecipaPagamentos(pagamentos);
        loc.antecipaTransferencias(transferencias);
        antecipaRastreamentos(codigos);
    }

    // The tracking codes in blocks; a block that fails on its data leaves its codes to their records.
    void antecipaRastreamentos(QStringList codigos)
    {
        codigos.sort();
        codigos.erase(std::unique(codigos.begin(), codigos.end()), codigos.end());
        if (codigos.isEmpty())
            return;
        // Compiling a block's plan to machine code would cost the server more than its descents.
        const db::SemCompilacao semCompilacao(rastreamentos_.database());
        for (qsizetype ini = 0; ini < codigos.size(); ini += kBlocoCodigos) {
            const QStringList bloco = codigos.mid(ini, kBlocoCodigos);
            try {
                rastreamentos_.ParamByName(QStringLiteral("codigos")).setAsArray(bloco);
                rastreamentos_.Open();
                for (int r = 0; r < rastreamentos_.rowCount(); ++r)
                    rastreados_.insert(rastreamentos_.cell(r, 0).toString(),
                                       Rastreado{rastreamentos_.cell(r, 1), rastreamentos_.cell(r, 2)});
                rastreamentos_.Close();
                for (const QString& c : bloco)
                    perguntados_.insert(c);
            } catch (const std::exception& e) {
                rastreamentos_.Close();
                if (!falhaDosDados(e))
                    throw;
            }
        }
    }

    // The modality that holds the tracking code; a code the server cannot take is no match.
    std::optional<QVariant> modalidadeRastreada(const QString& codigo)
    {
        if (codigo.isEmpty())
            return std::nullopt;
        try {
            rastreamento_.ParamByName(QStringLiteral("codigo_rastreamento")).setAsString(codigo);
            rastreamento_.Open();
            std::optional<QVariant> r;
            if (!rastreamento_.Eof())
                r = rastreamento_.cell(0, 0);
            rastreamento_.Close();
            return r;
        } catch (const std::exception& e) {
            rastreamento_.Close();
            if (!falhaDosDados(e))
                throw;
            return std::nullopt;
        }
    }

    // The remittance item of a tracked boleto's modality, "0" when it has none.
    QString itemDaModalidade(const QVariant& modalidade)
    {
        db::Query& q = J.Q_LocalizaPagamento;
        q.Close();
        q.ParamByName(QStringLiteral("id_titulo_pagar_modalidade")).setAsString(chaveTexto(modalidade));
        q.Open();
        const QString item = q.Eof() ? QStringLiteral("0") : chaveTexto(q.cell(0, q.FieldIndex(QStringLiteral("sequencial_item_pagamento"))));
        q.Close();
        return item.isEmpty() ? QStringLiteral("0") : item;
    }

    void detalhe(const QString& linha, int id, int numero, Respondidos& respondidos)
    {
        const Referencia ref = Referencia::de(linha);
        const QString forma = campo(linha, 264, 2);
        const bool rastreado = ref.tipo != QLatin1String("T") && forma == kRastreado;

        QVariant modalidade;
        QString item;   // a tracked boleto's remittance item, when the block found it
        if (ref.tipo == QLatin1String("T")) {
            if (!loc.transferencia(ref.texto))
                return;
            modalidade = qlonglong(0);
            respondidos.responde(2, semZeros(ref.texto), numero, [&] { return QStringLiteral("a transferência %1").arg(ref.texto); });
        } else if (!rastreado) {
            const std::optional<ItemRetorno> achado = loc.pagamento(ref.texto);
            if (!achado)
                return;
            modalidade = achado->modalidade;
            const QString item = semZeros(ref.texto);
            respondidos.responde(1, item, numero, [&] { return QStringLiteral("o item de pagamento %1").arg(item); });
        } else if (perguntados_.contains(ref.texto)) {
            const auto r = rastreados_.constFind(ref.texto);
            if (r == rastreados_.cend())
                return;
            modalidade = r->modalidade;
            if (itemNoBloco_)
                item = r->item.isNull() ? QStringLiteral("0") : chaveTexto(r->item);
        } else {
            const std::optional<QVariant> m = modalidadeRastreada(ref.texto);
            if (!m)
                return;
            modalidade = *m;
        }
        if (rastreado)
            respondidos.responde(3, chaveTexto(modalidade), numero,
                                 [&] { return QStringLiteral("o boleto de código de rastreamento %1").arg(ref.texto); });

        NovaLinha r(J.Q_Retorno);
        r.inteiro("ID", id);
        r.texto("CGC", campo(linha, 3, 15));
        r.texto("FORNECEDOR", campo(linha, 18, 30));
        r.texto("BANCO", campo(linha, 96, 3));
        r.texto("AGENCIA", campo(linha, 99, 5));
        r.texto("DIGITO_AGENCIA", campo(linha, 104, 1));
        r.texto("CONTA_CORRENTE", campo(linha, 105, 13));
        r.texto("DIGITO_CONTA_CORRENTE", campo(linha, 118, 2));
        r.texto("CAMPO_TOTAL", r.como("BANCO") + QLatin1Char('/') + r.como("AGENCIA") + QLatin1Char('-') + r.como("DIGITO_AGENCIA") +
                                   QLatin1Char('/') + r.como("CONTA_CORRENTE") + QLatin1Char('-') + r.como("DIGITO_CONTA_CORRENTE"));
        r.texto("NUMERO_PAGAMENTO", !rastreado ? ref.texto : !item.isEmpty() ? item : itemDaModalidade(modalidade));
        r.texto("TIPO", ref.tipo);
        r.centavos("VALOR_DOCUMENTO", centavos(Copy(linha, 195, 8)) * 100 + centavos(Copy(linha, 203, 2)));
        r.centavos("VALOR_PAGAMENTO", centavos(Copy(linha, 205, 13)) * 100 + centavos(Copy(linha, 218, 2)));
        r.texto("TIPO_DOCUMENTO", campo(linha, 250, 2));
        r.texto("FORMA_PAGAMENTO", forma);
        QString ir[5];
        static const char* const kIr[5] = {"IR1", "IR2", "IR3", "IR4", "IR5"};
        for (int k = 0; k < 5; ++k) {
            ir[k] = campo(linha, 279 + 2 * k, 2);
            r.texto(kIr[k], ir[k]);
        }
        r.texto("NUMERO_TITULO", campo(linha, 416, 35));
        if (!modalidade.isNull())
            r.inteiro("ID_TITULO_PAGAR_MODALIDADE", chaveNumero(modalidade));
        const QString vencimento = campo(linha, 166, 8);
        if (vencimento != QLatin1String("00000000"))
            r.data("DATA_VENCIMENTO", dataOpcional(deAAAAMMDD(vencimento)));
        classifica(r, linha, numero, ir);
        r.post();
    }

    // Paid ("BW", "HF"), or scheduled by the bank's own codes: "OK" either way, AGENDAMENTO
    // telling which. A scheduling confirmation takes no "BW" for a payment; a payment confirmation
    // still shows a payment the bank scheduled as one it will make.
    void classifica(NovaLinha& r, const QString& linha, int numero, const QString (&ir)[5])
    {
        const QString data = campo(linha, 266, 8);
        if (data == QLatin1String("00000000"))
            return;
        auto algum = [&](std::initializer_list<const char*> codigos) {
            for (const QString& k : ir)
                for (const char* c : codigos)
                    if (k == QLatin1String(c))
                        return true;
            return false;
        };
        auto agendado = [&] {
            for (const QString& k : ir)
                if (bancos::kBradescoPagfor.agendado(QByteArrayView(k.toLatin1())))
                    return true;
            return false;
        };
        bool pago = false, agendamento = false;
        // "HF" is a payment made, whatever the file says it confirms.
        if (J.ConfirmacaoAgendamento != 1 || algum({"HF"})) {
            pago = algum({"BW", "HF"});
            agendamento = !pago && agendado();
        } else {
            agendamento = agendado();
            if (!agendamento)
                rejeicaoAgendamento_ = true;
        }
        if (pago || agendamento) {
            const QDate dia = dataValida(deAAAAMMDD(data));
            if (!dia.isValid())
                recusaCampo(J.Edit2.Text, numero, 266, 8, Copy(linha, 266, 8), Natureza::Data);
            r.texto("SITUACAO", QStringLiteral("OK"));
            r.inteiro("AGENDAMENTO", agendamento ? 1 : 0);
            r.data("DATA_PAGAMENTO", dia);
        } else {
            r.texto("SITUACAO", QStringLiteral("REJEITADO"));
            r.inteiro("AGENDAMENTO", 0);
            r["DATA_PAGAMENTO"].Clear();
        }
    }

    struct Rastreado {
        QVariant modalidade;
        QVariant item;      // null: the modality has no remittance item
    };

    TF_Processar_Retorno& J;
    Localizador loc;
    db::Query rastreamento_, rastreamentos_;
    QHash<QString, Rastreado> rastreados_;
    QSet<QString> perguntados_;
    bool itemNoBloco_ = false;
    bool rejeicaoAgendamento_ = false;
};

} // namespace

void processar_retorno_bradesco(host::TF_Processar_Retorno*& Form)
{
    executaLeitura(Form, [](TF_Processar_Retorno& janela) { Leitura(janela).executa(); });
}

} // namespace korvo::returns
