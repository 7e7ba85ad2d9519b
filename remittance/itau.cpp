#include "remittance/itau.h"

#include "platform/text/banktext.h"
#include "platform/text/checkdigits.h"
#include "platform/text/numfmt.h"
#include "remittance/cnab240.h"
#include "remittance/codigo_barras.h"
#include "remittance/run.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <optional>

namespace korvo::remittance {

using proprios::DadosEncargos;
using proprios::ValoresItem;

namespace itau {

ValoresItem encargos(const DadosEncargos& dados, const QDate& pagamento, const QDate& hoje)
{
    DadosEncargos d = dados;
    if (d.Abatimento <= 0 && !(d.DataVencimentoOriginal.isValid() && hoje < d.DataVencimentoOriginal))
        d.DescontoDiario = 0;
    return proprios::calculaEncargos(d, pagamento, hoje);
}

} // namespace itau

namespace {

constexpr int kTamanho = 240;
const QString kBanco = QStringLiteral("341");

// The records an item of a batch's modality takes.
enum class Rota { Nenhuma, Credito, Pix, QrCode, Boleto, Conta, Tributo };

Rota rotaDe(const QString& modalidade)
{
    static const QHash<QString, Rota> rotas = {
        {QStringLiteral("01"), Rota::Credito}, {QStringLiteral("02"), Rota::Credito}, {QStringLiteral("03"), Rota::Credito},
        {QStringLiteral("05"), Rota::Credito}, {QStringLiteral("06"), Rota::Credito}, {QStringLiteral("07"), Rota::Credito},
        {QStringLiteral("10"), Rota::Credito}, {QStringLiteral("41"), Rota::Credito}, {QStringLiteral("43"), Rota::Credito},
        {QStringLiteral("60"), Rota::Credito}, {QStringLiteral("45"), Rota::Pix},     {QStringLiteral("47"), Rota::QrCode},
        {QStringLiteral("13"), Rota::Conta},   {QStringLiteral("19"), Rota::Conta},   {QStringLiteral("28"), Rota::Conta},
        {QStringLiteral("16"), Rota::Tributo}, {QStringLiteral("17"), Rota::Tributo}, {QStringLiteral("18"), Rota::Tributo},
        {QStringLiteral("22"), Rota::Tributo}, {QStringLiteral("25"), Rota::Tributo}, {QStringLiteral("27"), Rota::Tributo},
        {QStringLiteral("30"), Rota::Boleto},  {QStringLiteral("31"), Rota::Boleto},
    };
    return rotas.value(modalidade.trimmed(), Rota::Nenhuma);
}

// The kind of the last detail written, which picks the layout of the batch trailer.
enum class Ultimo { Nenhum, Outro, Conta, Gps, IpvaDpvat, Tributo };

// The first n characters in capitals without accents (accent removal keeps the length, so where
// the cut falls does not matter).
QString maiusculoSemAcento(const QString& t, int n) { return MaiusculasSemAcentos(t).left(n); }

QString data8(const QDateTime& d) { return FormatDateTime(QStringLiteral("ddmmyyyy"), d); }
QString emCentavos(double valor) { return QString::number(centavos(valor)); }
QString emCentavos(qint64 c) { return QString::number(c); }
QString umOuDois(const QString& tipoPessoa) { return tipoPessoa.trimmed() == QLatin1String("F") ? QStringLiteral("1") : QStringLiteral("2"); }

// Room for the fields to come, doubling: a segment's table is kept from record to record (see
// tabela()), and the few parts put together apart stay small.
void reservaPara(std::vector<Campo>& a, std::size_t mais)
{
    if (a.capacity() < a.size() + mais)
        a.reserve(std::max<std::size_t>(a.size() + mais, 2 * a.capacity()));
}

void acrescenta(std::vector<Campo>& a, std::initializer_list<Campo> b)
{
    reservaPara(a, b.size());
    a.insert(a.end(), b);
}

void acrescenta(std::vector<Campo>& a, const std::vector<Campo>& b)
{
    reservaPara(a, b.size());
    a.insert(a.end(), b.begin(), b.end());
}

void acrescenta(std::vector<Campo>& a, std::vector<Campo>&& b)
{
    reservaPara(a, b.size());
    a.insert(a.end(), std::make_move_iterator(b.begin()), std::make_move_iterator(b.end()));
}

// An item with its amounts in cents as its records carry them.
struct Item {
    ValoresItem v;
    qint64 bruto = 0;
    qint64 face = 0;
    qint64 acrescimos = 0;
    qint64 reducoes = 0;
};

class EscritorItau : public EscritorRemessa {
public:
    EscritorItau(int limiteRegistrosLote, qint64 limiteRegistrosArquivo)
        : limiteRegistrosLote_(limiteRegistrosLote), limiteRegistrosArquivo_(limiteRegistrosArquivo)
    {
        pol_.Programa = QStringLiteral("/*PRG #7990*/");
        pol_.ValidaCnpjCpf = true;
        pol_.Total = TotalAPagar::ValorTotal;
    }

    const PoliticaRemessa& politica() const override { return pol_; }

    // As the CNAB 240 frame's: an item's record at least, in a batch, in the file.
    std::optional<RegistrosPrevistos> registrosPrevistos(qint64 itens) const override
    {
        return RegistrosPrevistos{itens > 0 ? itens + 4 : 0, limiteRegistrosArquivo_, true};
    }

    void validaItem(ContextoRemessa& c) override
    {
        const bool titulo = c.aparado(QStringLiteral("tipo")) == QLatin1String("D");
        const QString modalidade = c.aparado(QStringLiteral("modalidade_pagamento"));
        if (titulo && modalidade.isEmpty())
            c.problema(QStringLiteral("Modalidade/Lançamento de pagamento inválida ou não preenchida!"));
        // An item without service type belongs to no batch, so it would be left out of the file.
        if (c.vazio(QStringLiteral("finalidade_doc")))
            c.problema(QStringLiteral("\"Tipo de Serviço\" inválido ou não preenchido!"));
        if (titulo && (modalidade == QLatin1String("13") || modalidade == QLatin1String("19") || modalidade == QLatin1String("28"))
            && c.vazio(QStringLiteral("linha_digitavel_boleto")))
            c.problema(QStringLiteral("\"Pagamento\" obriga que seja informado a linha digitável do boleto!"));
        if (modalidade.isEmpty())
            c.problema(QStringLiteral("Modalidade de pagamento inválida ou não preenchida!"));
        else if (rotaDe(modalidade) == Rota::Nenhuma)
            c.problema(QStringLiteral("A modalidade de pagamento ") + modalidade + QStringLiteral(" não pode ser enviada neste arquivo!"));
        validaRegistros(c, rotaDe(modalidade));
    }

    void validaPagamento(ContextoRemessa& c) override
    {
        c.validaRegistrosArquivo(contagem_.registros(), limiteRegistrosArquivo_);
    }

    void gravaRegistros(ContextoRemessa& c) override
    {
        c_ = &c;
        hoje_ = QDate::currentDate();
        agora_ = QDateTime::currentDateTime();
        pagamento_ = c.F.Q_Pagamento.FieldByName(QStringLiteral("data_pagamento")).AsDateTime();
        c.S.ValorGravado = 0;
        c.S.QtdeRegistrosDetalhe = 0;
        QtdeTitulosRemessa = 0;
        gravado_ = 0;
        registrosLote_ = 1;
        totalLote_ = 0;
        principalLote_ = 0;
        ultimo_ = Ultimo::Nenhum;

        const std::vector<ContextoRemessa::Lote> lotes = c.lotes();
        qlonglong qtdeLotes = qlonglong(lotes.size());
        lotesExtras_ = 0;
        for (const ContextoRemessa::Lote& lote : lotes) {
            if (&lote == &lotes.front())
                gravaComplementar(headerArquivo());
            numeroLote_ = lote.numero;
            finalidade_ = lote.finalidade;
            modalidade_ = lote.modalidade;

            abreLote();

            // The batch's items as validated; no item without service type reaches the writing.
            c.itensDoLote(modalidade_, finalidade_);
            const Rota rota = rotaDe(modalidade_);
            for (c.F.Q_Arquivo.First(); !c.F.Q_Arquivo.Eof(); c.F.Q_Arquivo.Next())
                gravaItem(rota);

            fechaLote();
        }
        qtdeLotes += lotesExtras_;

        // The file trailer counts itself.
        c.S.QtdeRegistrosDetalhe += 1;
        c.S.QtdeRegistrosComplementares += 1;
        gravaRegistro(Registro(QStringLiteral("Itaú trailer do arquivo"), kTamanho, {
            Campo(1, 3, 3, '9', kBanco),
            Campo(4, 7, 4, '9', "9999"),
            Campo(8, 8, 1, '9', "9"),
            Campo(9, 17, 9, 'X'),
            Campo(18, 23, 6, '9', QString::number(qtdeLotes)),
            Campo(24, 29, 6, '9', QString::number(qlonglong(c.S.QtdeRegistrosDetalhe))),
            Campo(30, 240, 211, 'X'),
        }));
    }

private:
    // ------------------------------------------------------------ values of the current rows

    QString parametro(const QString& coluna) const { return c_->F.Q_Parametro.FieldByName(coluna).AsString(); }
    QString texto(const QString& coluna) const { return c_->texto(coluna); }
    double valor(const QString& coluna) const { return c_->numero(coluna).value_or(0); }
    QDateTime data(const QString& coluna) const { return c_->F.Q_Arquivo.FieldByName(coluna).AsDateTime(); }
    QString digitos(const QString& coluna) const { return SomenteNumeros(texto(coluna)); }

    Item item() const
    {
        Item i;
        if (c_->aparado(QStringLiteral("Tipo")) != QLatin1String("D")) {
            i.v.Bruto = valor(QStringLiteral("VALOR_BRUTO"));
        } else {
            DadosEncargos d;
            d.ValorBruto = valor(QStringLiteral("VALOR_BRUTO"));
            d.Despesas = valor(QStringLiteral("DESPESAS"));
            d.Multa = valor(QStringLiteral("MULTA"));
            d.ValorMora = valor(QStringLiteral("VALOR_MORA"));
            d.MoraDiaria = valor(QStringLiteral("MORA_DIARIA"));
            d.Abatimento = valor(QStringLiteral("ABATIMENTO"));
            d.Desconto = valor(QStringLiteral("DESCONTO"));
            d.DescontoDiario = valor(QStringLiteral("DESCONTO_DIARIO"));
            d.TipoDesconto = c_->aparado(QStringLiteral("TIPO_DESCONTO"));
            d.DiasAtraso = static_cast<long long>(valor(QStringLiteral("DIAS_ATRASO")));
            d.DataDesconto1 = data(QStringLiteral("DATA_DESCONTO1")).date();
            d.DataVencimentoOriginal = data(QStringLiteral("DATA_VENCIMENTO_ORIGINAL")).date();
            i.v = itau::encargos(d, pagamento_.date(), hoje_);
        }
        i.bruto = centavos(i.v.Bruto);
        i.face = centavos(i.v.Face());
        i.acrescimos = centavos(i.v.Acrescimos);
        i.reducoes = centavos(i.v.Reducoes);
        return i;
    }

    // The item's records and its batch's header as the writing builds them (batch and sequence
    // numbers aside), each field against its place; the item's records counted for the file.
    void validaRegistros(ContextoRemessa& c, Rota rota)
    {
        if (rota == Rota::Nenhuma)
            return;
        c_ = &c;
        if (!hoje_.isValid()) {
            hoje_ = QDate::currentDate();
            agora_ = QDateTime::currentDateTime();
        }
        pagamento_ = c.F.Q_Pagamento.FieldByName(QStringLiteral("data_pagamento")).AsDateTime();
        modalidade_ = c.texto(QStringLiteral("modalidade_pagamento"));
        lote_ = QStringLiteral("1");
        sequencia_ = 1;
        try {
            Item i = item();
            std::vector<Detalhe> ds = detalhes(rota, i);
            contagem_.item(c.texto(QStringLiteral("finalidade_doc")) + QLatin1Char('|') + modalidade_, int(ds.size()));
            Validado v{i, modalidade_.trimmed(), hoje_, {}};
            v.textos.reserve(qsizetype(ds.size()) * kTamanho);
            bool inteiro = true;
            for (Detalhe& d : ds) {
                Registro r = detalhe(d.nome, d.segmento, std::move(d.corpo));
                // A record that comes out whole at its length has no field too long and no
                // negative amount: only another is measured, for the messages.
                if (!(inteiro && guardaTexto(r, v.textos))) {
                    inteiro = false;
                    c.validaCampos(r);
                }
                validaCodigoBarras(c, rota, d.nome, r);
                devolve(r);
            }
            guardaValidado(c.referenciaItem(), inteiro ? std::move(v) : Validado{});
        } catch (const DbError&) {
            throw;
        } catch (const Error&) {
            // A DARF Simples without its revenue has no percentage; the writing tells why.
        }
        // The headers are the payment's and the batch's, the same for every item of a batch:
        // each is checked with the first item that has it.
        if (!headerArquivoValidado_) {
            headerArquivoValidado_ = true;
            c.validaCamposQuadro(headerArquivo());
        }
        const QString finalidade = c.texto(QStringLiteral("finalidade_doc"));
        const QString lote = finalidade + QLatin1Char('|') + modalidade_;
        if (!headersLoteValidados_.contains(lote)) {
            headersLoteValidados_.insert(lote);
            c.validaCamposQuadro(headerLote(finalidade));
        }
    }

    // An item's records as its validation built and checked them (batch 1, sequence 1), kept for
    // the writing, which then only puts in their batch and sequence numbers: the records are built
    // once. The writing builds an item again where its modality or the day differ (the run went
    // past midnight) or two items share a reference.
    struct Validado {
        Item i;
        QString mod;
        QDate hoje;
        QByteArray textos;   // the records one after the other, plain ASCII; empty: to be built by the writing
        int registros() const { return int(textos.size() / kTamanho); }
    };

    // The record's text, unless its writing would raise (a field not covered, a negative amount):
    // the writing then builds it and tells why.
    static bool guardaTexto(const Registro& r, QByteArray& textos)
    {
        try {
            r.verifica();
            const QString texto = r.monta();
            if (texto.size() != kTamanho)
                return false;
            textos += texto.toLatin1();
            return true;
        } catch (const DbError&) {
            throw;
        } catch (const Error&) {
            textos.clear();
            return false;
        }
    }

    void guardaValidado(const QString& referencia, Validado v)
    {
        // Never reserved by the item count: the count waits for the last row, and the validation
        // would no longer go along with the rows as they come.
        if (validados_.contains(referencia))
            validados_[referencia] = Validado{};
        else
            validados_.insert(referencia, std::move(v));
    }

    // The current item's records as validated, taken out, when the batch and sequence numbers
    // fit their places (the caller saw that they are the records the writing would build now).
    std::optional<Validado> validado(const QString& referencia, int registrosAntes)
    {
        const auto it = validados_.find(referencia);
        if (it == validados_.end())
            return std::nullopt;
        const Campo lote(4, 7, 4, '9', lote_);
        if (lote.texto().size() > 4 || lote.texto().startsWith(QLatin1Char('-'))
            || QString::number(registrosAntes + it->registros()).size() > 5)
            return std::nullopt;
        Validado v = std::move(*it);
        validados_.erase(it);
        return v;
    }

    // A record kept by the validation, with this batch's number and the next sequence number
    // written into it where it lies (plain ASCII, as every field goes out).
    void gravaValidado(char* texto, const QString& referencia)
    {
        ++sequencia_;
        // The batch is split, and the file refused, before either outgrows its field.
        const Campo lote(4, 7, 4, '9', lote_), sequencia(9, 13, 5, '9', QString::number(sequencia_));
        if (!lote.escreveNoLugar(texto + lote.De - 1) || !sequencia.escreveNoLugar(texto + sequencia.De - 1))
            throw Error(QStringLiteral("Lote %1, registro %2: além do que o leiaute do arquivo numera.").arg(lote_).arg(sequencia_));
        ArquivoRemessa.grava(QByteArrayView(texto, kTamanho), referencia);
        registrosLote_ += 1;
        QtdeTitulosRemessa += 1;
        c_->S.QtdeRegistrosDetalhe += 1;
    }

    // A boleto whose segment J, or a bill whose segment O, would carry no whole barcode or line.
    static void validaCodigoBarras(ContextoRemessa& c, Rota rota, const QString& segmento, const Registro& r)
    {
        if (rota == Rota::Boleto && segmento == QLatin1String("J")) {
            if (faltaCodigoBarras(r, true))
                c.problema(problemaCodigoBarrasBoleto());
        } else if (rota == Rota::Conta && segmento == QLatin1String("O")) {
            // A line left empty has its own message.
            if (const auto linha = textoDasPosicoes(r, 18, 65); linha && !linha->trimmed().isEmpty() && !linhaDigitavelContaCompleta(*linha))
                c.problema(problemaLinhaDigitavelConta());
        }
    }

    // ------------------------------------------------------------ writing and counting

    // A batch's header with its counters and totals from zero. The batches after a split move up.
    void abreLote()
    {
        lote_ = lotesExtras_ > 0 ? QString::number(numeroLote_.toLongLong() + lotesExtras_) : numeroLote_;
        gravaComplementar(headerLote(finalidade_));
        registrosLote_ += 1;
        sequencia_ = 0;
        acrescimosLote_ = 0;
        reducoesIpvaLote_ = 0;
    }

    void fechaLote()
    {
        gravaComplementar(trailerLote());
        registrosLote_ = 1;
        totalLote_ = 0;
        principalLote_ = 0;
    }

    void gravaRegistro(const Registro& r)
    {
        r.verifica();
        c_->grava(r);
    }

    void gravaComplementar(const Registro& r)
    {
        gravaRegistro(r);
        c_->S.QtdeRegistrosDetalhe += 1;
        c_->S.QtdeRegistrosComplementares += 1;
    }

    Registro detalhe(const QString& nome, QChar segmento, std::vector<Campo> corpo) const
    {
        // The frame goes before the segment's own fields, in the room the segment kept.
        corpo.insert(corpo.begin(), {
            Campo(1, 3, 3, '9', kBanco),
            Campo(4, 7, 4, '9', lote_),
            Campo(8, 8, 1, '9', "3"),
            Campo(9, 13, 5, '9', QString::number(sequencia_)),
            Campo(14, 14, 1, 'X', QString(segmento)),
        });
        return Registro(QStringLiteral("Itaú segmento ") + nome, kTamanho, std::move(corpo));
    }

    void gravaDetalhe(const QString& nome, QChar segmento, std::vector<Campo> corpo)
    {
        ++sequencia_;
        Registro r = detalhe(nome, segmento, std::move(corpo));
        r.verifica();
        c_->gravaDoItem(r, c_->referenciaItem());
        devolve(r);
        registrosLote_ += 1;
        QtdeTitulosRemessa += 1;
        c_->S.QtdeRegistrosDetalhe += 1;
    }

    struct Detalhe {
        QString nome;
        QChar segmento;
        std::vector<Campo> corpo;
    };

    // The segments of the current item in writing order; a PIX or credit pays its face amount.
    std::vector<Detalhe> detalhes(Rota rota, Item& i) const
    {
        const QString mod = modalidade_.trimmed();
        // Each segment moved in as it is built, in writing order: a list of them would be copied.
        std::vector<Detalhe> ds;
        ds.reserve(4);
        const auto poe = [&ds](QString nome, QChar segmento, std::vector<Campo> corpo) {
            ds.push_back({std::move(nome), segmento, std::move(corpo)});
        };
        switch (rota) {
        case Rota::Credito:
        case Rota::Pix:
            i.face = i.bruto;
            poe(QStringLiteral("A"), QLatin1Char('A'), segmentoA(i, mod));
            poe(QStringLiteral("B"), QLatin1Char('B'), segmentoB(mod));
            break;
        case Rota::QrCode:
            i.face = i.bruto;
            poe(QStringLiteral("A"), QLatin1Char('A'), segmentoA(i, mod));
            poe(QStringLiteral("B"), QLatin1Char('B'), segmentoB(mod));
            poe(QStringLiteral("J"), QLatin1Char('J'), segmentoJ(i, true));
            poe(QStringLiteral("J-52"), QLatin1Char('J'), segmentoJ52(true));
            break;
        case Rota::Boleto:
            poe(QStringLiteral("J"), QLatin1Char('J'), segmentoJ(i, false));
            poe(QStringLiteral("J-52"), QLatin1Char('J'), segmentoJ52(false));
            poe(QStringLiteral("B"), QLatin1Char('B'), segmentoB(mod));
            break;
        case Rota::Conta:
            poe(QStringLiteral("O"), QLatin1Char('O'), segmentoO(i));
            break;
        case Rota::Tributo:
            poe(QStringLiteral("N ") + mod, QLatin1Char('N'), segmentoN(i, mod));
            poe(QStringLiteral("B"), QLatin1Char('B'), segmentoBTributo(i, mod));
            break;
        case Rota::Nenhuma:
            break;
        }
        return ds;
    }

    void gravaItem(Rota rota)
    {
        // An item the layout has no record for was logged by the validation; here it adds nothing.
        if (rota == Rota::Nenhuma)
            return;
        const QString referencia = c_->referenciaItem();
        const auto kept = validados_.constFind(referencia);
        const bool temValidado = kept != validados_.cend() && !kept->textos.isEmpty() && kept->mod == modalidade_.trimmed()
            && kept->hoje == hoje_;
        Item i;
        std::vector<Detalhe> ds;
        if (!temValidado) {
            i = item();
            ds = detalhes(rota, i);
        }
        const int registros = temValidado ? kept->registros() : int(ds.size());
        // The batch's record sequence has five digits: an item that would pass it opens the next
        // batch of the same service type and modality.
        if (sequencia_ > 0 && sequencia_ + registros > limiteRegistrosLote_) {
            fechaLote();
            lotesExtras_ += 1;
            abreLote();
        }
        std::optional<Validado> v = temValidado ? validado(referencia, sequencia_) : std::nullopt;
        if (v) {
            i = v->i;
            for (int k = 0; k < v->registros(); ++k)
                gravaValidado(v->textos.data() + qsizetype(k) * kTamanho, referencia);
        } else {
            if (temValidado) {
                i = item();
                ds = detalhes(rota, i);
            }
            for (Detalhe& d : ds)
                gravaDetalhe(d.nome, d.segmento, std::move(d.corpo));
        }
        const QString mod = modalidade_.trimmed();
        switch (rota) {
        case Rota::Conta:
            ultimo_ = Ultimo::Conta;
            break;
        case Rota::Tributo:
            ultimo_ = mod == QLatin1String("17")   ? Ultimo::Gps
                : (mod == QLatin1String("25") || mod == QLatin1String("27")) ? Ultimo::IpvaDpvat
                                                                             : Ultimo::Tributo;
            acrescimosLote_ += i.acrescimos;
            if (mod == QLatin1String("25"))
                reducoesIpvaLote_ += i.reducoes;
            break;
        default:
            ultimo_ = Ultimo::Outro;
            break;
        }
        // The batch totals what the bank pays, the gross amount the company settles; a tax batch
        // also totals the taxes' principal (their face amount).
        gravado_ += i.bruto;
        c_->S.ValorGravado = double(gravado_) / 100;
        totalLote_ += i.bruto;
        principalLote_ += i.face;
    }

    // A segment's table in the room of a record written before, which the writer gets back:
    // a record's fields take a block too large for the allocator's quick lists.
    std::vector<Campo> tabela(std::initializer_list<Campo> campos) const
    {
        std::vector<Campo> t;
        if (!livres_.empty()) {
            t = std::move(livres_.back());
            livres_.pop_back();
            t.clear();
        }
        acrescenta(t, campos);
        return t;
    }

    void devolve(Registro& r) const
    {
        if (livres_.size() < 8)
            livres_.push_back(r.tiraCampos());
    }

    // ------------------------------------------------------------ file and batch frame

    // Positions 18-72 of the file and batch headers: the paying company and its account.
    std::vector<Campo> empresa() const
    {
        const double tipo = numeroDe(c_->F.Q_Parametro.FieldByName(QStringLiteral("tipo_inscricao_empresa"))).value_or(0);
        return {
            Campo(18, 18, 1, '9', FormatFloat(QStringLiteral("0"), tipo)),
            Campo(19, 32, 14, '9', SomenteNumeros(parametro(QStringLiteral("cnpj_empresa")))).chave(QStringLiteral("CNPJ da empresa")),
            Campo(33, 52, 20, 'X'),
            Campo(53, 57, 5, '9', parametro(QStringLiteral("codigo_agencia"))).chave(QStringLiteral("Agência da empresa")),
            Campo(58, 58, 1, 'X'),
            Campo(59, 70, 12, '9', parametro(QStringLiteral("numero_conta"))).chave(QStringLiteral("Conta da empresa")),
            Campo(71, 71, 1, 'X'),
            Campo(72, 72, 1, '9', MaiusculasSemAcentos(parametro(QStringLiteral("digito_conta")))).chave(QStringLiteral("Dígito da conta da empresa")),
        };
    }

    Registro headerArquivo() const
    {
        std::vector<Campo> campos = {
            Campo(1, 3, 3, '9', kBanco),
            Campo(4, 7, 4, '9', "0000"),
            Campo(8, 8, 1, '9', "0"),
            Campo(9, 14, 6, 'X'),
            Campo(15, 17, 3, '9', "080"),
        };
        acrescenta(campos, empresa());
        acrescenta(campos, {
            Campo(73, 102, 30, 'X', maiusculoSemAcento(parametro(QStringLiteral("razao_social_empresa")), 30)),
            Campo(103, 132, 30, 'X', "BANCO ITAU SA"),
            Campo(133, 142, 10, 'X'),
            Campo(143, 143, 1, '9', "1"),
            Campo(144, 151, 8, '9', data8(QDateTime(hoje_, QTime(0, 0)))),
            Campo(152, 157, 6, '9', FormatDateTime(QStringLiteral("hhnnss"), agora_)),
            Campo(158, 166, 9, '9', "000000000"),
            Campo(167, 171, 5, '9', "00000"),
            Campo(172, 240, 69, 'X'),
        });
        return Registro(QStringLiteral("Itaú header do arquivo"), kTamanho, std::move(campos));
    }

    Registro headerLote(const QString& finalidade) const
    {
        std::vector<Campo> campos = {
            Campo(1, 3, 3, '9', kBanco),
            Campo(4, 7, 4, '9', lote_),
            Campo(8, 8, 1, '9', "1"),
            Campo(9, 9, 1, 'X', "C"),
            Campo(10, 11, 2, '9', finalidade).rotulo(QStringLiteral("Tipo de Serviço")),
            Campo(12, 13, 2, '9', modalidade_).rotulo(QStringLiteral("Modalidade de Pagamento")),
            Campo(14, 16, 3, '9', "040"),
            Campo(17, 17, 1, 'X'),
        };
        acrescenta(campos, empresa());
        acrescenta(campos, {
            Campo(73, 102, 30, 'X', maiusculoSemAcento(parametro(QStringLiteral("razao_social_empresa")), 30)),
            Campo(103, 142, 40, 'X'),
            Campo(143, 172, 30, 'X', maiusculoSemAcento(parametro(QStringLiteral("endereco")), 30)),
            Campo(173, 177, 5, '9', "00000"),
            Campo(178, 192, 15, 'X'),
            Campo(193, 212, 20, 'X', maiusculoSemAcento(parametro(QStringLiteral("cidade")), 20)),
            Campo(213, 217, 5, '9', parametro(QStringLiteral("cep"))).rotulo(QStringLiteral("CEP da empresa")),
            Campo(218, 220, 3, '9', parametro(QStringLiteral("complemento_cep"))).rotulo(QStringLiteral("Complemento do CEP da empresa")),
            Campo(221, 222, 2, 'X', maiusculoSemAcento(parametro(QStringLiteral("uf")), 2)),
            Campo(223, 240, 18, 'X'),
        });
        return Registro(QStringLiteral("Itaú header do lote"), kTamanho, std::move(campos));
    }

    Registro trailerLote() const
    {
        std::vector<Campo> campos = {
            Campo(1, 3, 3, '9', kBanco),
            Campo(4, 7, 4, '9', lote_),
            Campo(8, 8, 1, '9', "5"),
            Campo(9, 17, 9, 'X'),
            Campo(18, 23, 6, '9', QString::number(registrosLote_)),
        };
        const QString total = emCentavos(totalLote_);
        switch (ultimo_) {
        case Ultimo::Conta:
            acrescenta(campos, {Campo(24, 41, 18, '9', total), Campo(42, 56, 15, '9', total), Campo(57, 230, 174, 'X')});
            break;
        case Ultimo::Gps:
        case Ultimo::IpvaDpvat:
        case Ultimo::Tributo: {
            // Principal less reductions plus surcharges is the total paid.
            const QString principal = emCentavos(principalLote_);
            const QString segundo = ultimo_ == Ultimo::Gps ? principal
                : ultimo_ == Ultimo::IpvaDpvat            ? emCentavos(reducoesIpvaLote_)
                                                          : QString();
            acrescenta(campos, {
                Campo(24, 37, 14, '9', principal),
                Campo(38, 51, 14, '9', segundo),
                Campo(52, 65, 14, '9', emCentavos(acrescimosLote_)),
                Campo(66, 79, 14, '9', total),
                Campo(80, 230, 151, 'X'),
            });
            break;
        }
        case Ultimo::Nenhum:
        case Ultimo::Outro:
            acrescenta(campos, {Campo(24, 41, 18, '9', total), Campo(42, 59, 18, '9'), Campo(60, 230, 171, 'X')});
            break;
        }
        campos.push_back(Campo(231, 240, 10, 'X'));
        return Registro(QStringLiteral("Itaú trailer do lote"), kTamanho, std::move(campos));
    }

    // ------------------------------------------------------------ segments

    std::vector<Campo> contaFavorecido(const QString& mod) const
    {
        if (mod == QLatin1String("45"))
            return {Campo(21, 43, 23, 'X')};
        const QString agencia = texto(QStringLiteral("codigo_agencia_fornecedor"));
        const QString conta = texto(QStringLiteral("conta_corrente"));
        const QString digito = c_->aparado(QStringLiteral("digito_conta_corrente"));
        std::vector<Campo> campos = {
            Campo(21, 23, 3, '9', texto(QStringLiteral("codigo_banco_fornecedor"))).rotulo(QStringLiteral("Banco do favorecido"))};
        if (valor(QStringLiteral("codigo_banco_fornecedor")) != 341) {
            acrescenta(campos, {
                Campo(24, 28, 5, '9', agencia).chave(QStringLiteral("Agência do favorecido")),
                Campo(29, 29, 1, 'X'),
                Campo(30, 41, 12, '9', conta).chave(QStringLiteral("Conta do favorecido")),
                // A digit of one character at 43, of two at 42-43.
                Campo(42, 43, 2, 'X', digito.size() >= 2 ? digito : QLatin1Char(' ') + digito).chave(QStringLiteral("Dígito da conta do favorecido")),
            });
        } else if (mod == QLatin1String("02") || mod == QLatin1String("10")) {
            acrescenta(campos, {
                Campo(24, 24, 1, '9', "0"),
                Campo(25, 28, 4, '9', agencia).chave(QStringLiteral("Agência do favorecido")),
                Campo(29, 29, 1, 'X'),
                Campo(30, 41, 12, '9'),
                Campo(42, 42, 1, 'X'),
                Campo(43, 43, 1, '9', "0"),
            });
        } else {
            acrescenta(campos, {
                Campo(24, 24, 1, '9', "0"),
                Campo(25, 28, 4, '9', agencia).chave(QStringLiteral("Agência do favorecido")),
                Campo(29, 29, 1, 'X'),
                Campo(30, 36, 7, '9', "0000000"),
                Campo(37, 41, 5, '9', conta).chave(QStringLiteral("Conta do favorecido")),
                Campo(42, 42, 1, 'X'),
                Campo(43, 43, 1, 'X', digito).chave(QStringLiteral("Dígito da conta do favorecido")),
            });
        }
        return campos;
    }

    std::vector<Campo> segmentoA(const Item& i, const QString& mod) const
    {
        const bool pix = mod == QLatin1String("45") || mod == QLatin1String("47");
        std::vector<Campo> campos = tabela({
            Campo(15, 17, 3, '9', "000"),
            Campo(18, 20, 3, '9', mod == QLatin1String("45") ? "009" : "000"),
        });
        acrescenta(campos, contaFavorecido(mod));
        acrescenta(campos, {
            Campo(44, 73, 30, 'X', maiusculoSemAcento(texto(QStringLiteral("razao_social_favorecido")), 30)),
            Campo(74, 93, 20, 'X', c_->referenciaItem()).rotulo(QStringLiteral("Seu Número")),
            Campo(94, 101, 8, '9', data8(data(QStringLiteral("data_pagamento_sem_formato")))),
            Campo(102, 104, 3, 'X', "009"),
        });
        if (pix)
            acrescenta(campos, {
                Campo(105, 112, 8, '9', texto(QStringLiteral("codigo_ispb"))).rotulo(QStringLiteral("ISPB do banco")),
                Campo(113, 114, 2, '9', "04"),
                Campo(115, 119, 5, '9', "00000"),
            });
        else
            campos.push_back(Campo(105, 119, 15, '9'));
        acrescenta(campos, {
            Campo(120, 134, 15, '9', emCentavos(i.bruto)),
            Campo(135, 154, 20, 'X'),
            Campo(155, 162, 8, '9'),
            Campo(163, 177, 15, '9'),
            Campo(178, 197, 20, 'X'),
            Campo(198, 203, 6, '9'),
            Campo(204, 217, 14, '9', digitos(QStringLiteral("cnpj_favorecido"))).chave(QStringLiteral("CPF/CNPJ do favorecido")),
            Campo(218, 229, 12, 'X'),
            Campo(230, 230, 1, '9', "0"),
            Campo(231, 240, 10, 'X'),
        });
        return campos;
    }

    // Positions 33-127 of segment B: the payee's address.
    std::vector<Campo> endereco() const
    {
        return {
            Campo(33, 62, 30, 'X', maiusculoSemAcento(texto(QStringLiteral("endereco_fornecedor")), 30)),
            Campo(63, 82, 20, 'X'),
            Campo(83, 97, 15, 'X', maiusculoSemAcento(texto(QStringLiteral("BAIRRO_FORNECEDOR")), 15)),
            Campo(98, 117, 20, 'X', maiusculoSemAcento(texto(QStringLiteral("CIDADE_FORNECEDOR")), 20)),
            Campo(118, 125, 8, '9', FormataDigitos8(texto(QStringLiteral("CEP_FORNECEDOR"))).left(8)),
            Campo(126, 127, 2, 'X', MaiusculasSemAcentos(texto(QStringLiteral("UF_FORNECEDOR")))).rotulo(QStringLiteral("UF do favorecido")),
        };
    }

    std::vector<Campo> segmentoB(const QString& mod) const
    {
        const bool pix = mod == QLatin1String("45");
        std::vector<Campo> campos = tabela({
            Campo(15, 17, 3, 'X', pix ? texto(QStringLiteral("tipo_chave")) : QString()).rotulo(QStringLiteral("Tipo de Chave PIX")),
            Campo(18, 18, 1, '9', umOuDois(texto(QStringLiteral("tipo_pessoa_favorecido")))),
            Campo(19, 32, 14, '9', digitos(QStringLiteral("cnpj_favorecido"))).chave(QStringLiteral("CPF/CNPJ do favorecido")),
        });
        acrescenta(campos, endereco());
        acrescenta(campos, {
            // A key is registered as typed: an e-mail or random key upper-cased would not resolve.
            Campo(128, 227, 100, 'X', pix ? c_->aparado(QStringLiteral("CHAVE_PIX"))
                                          : maiusculoSemAcento(texto(QStringLiteral("EMAIL_FORNECEDOR")), 100))
                .rotulo(QStringLiteral("Chave PIX")),
            Campo(228, 240, 13, 'X'),
        });
        return campos;
    }

    std::vector<Campo> segmentoBTributo(const Item& i, const QString& mod) const
    {
        const bool gare = mod == QLatin1String("22");
        std::vector<Campo> campos = tabela({Campo(15, 32, 18, 'X')});
        acrescenta(campos, endereco());
        if (gare)
            acrescenta(campos, {
                Campo(128, 138, 11, 'X', digitos(QStringLiteral("FONE_FORNECEDOR")).left(11)),
                Campo(139, 152, 14, '9', emCentavos(i.acrescimos)).rotulo(QStringLiteral("Acréscimos")),
                Campo(153, 166, 14, '9', emCentavos(valor(QStringLiteral("valor_honorario")))).rotulo(QStringLiteral("Honorários")),
            });
        else
            campos.push_back(Campo(128, 166, 39, 'X'));
        campos.push_back(Campo(167, 240, 74, 'X'));
        return campos;
    }

    std::vector<Campo> segmentoJ(const Item& i, bool qrCode) const
    {
        std::vector<Campo> campos = tabela({Campo(15, 17, 3, '9', "000")});
        if (qrCode) {
            campos.push_back(Campo(18, 61, 44, '9'));
        } else {
            // A factor left empty in the modality is rebuilt from the boleto's due date.
            QString fator = c_->aparado(QStringLiteral("fator_vencimento"));
            if (fator.isEmpty())
                fator = QString::number(FatorVencimento(data(QStringLiteral("data_vencimento_boleto")).date()));
            acrescenta(campos, {
                Campo(18, 20, 3, '9', texto(QStringLiteral("codigo_banco_fornecedor"))).rotulo(QStringLiteral("Banco do boleto")),
                Campo(21, 21, 1, '9', "9"),
                Campo(22, 22, 1, '9', texto(QStringLiteral("DIGITO_CODIGO_BARRA"))).chave(QStringLiteral("Dígito do código de barras")),
                Campo(23, 26, 4, '9', fator).rotulo(QStringLiteral("Fator de Vencimento")),
                Campo(27, 36, 10, '9', emCentavos(valor(QStringLiteral("VALOR_DOCUMENTO")))).rotulo(QStringLiteral("Valor do Documento")),
                Campo(37, 61, 25, 'X', MaiusculasSemAcentos(texto(QStringLiteral("campo_livre")))).rotulo(QStringLiteral("Campo Livre")),
            });
        }
        acrescenta(campos, {
            Campo(62, 91, 30, 'X', maiusculoSemAcento(texto(QStringLiteral("razao_social_favorecido")), 30)),
            Campo(92, 99, 8, '9', data8(data(QStringLiteral("data_vencimento_sem_formato")))),
            Campo(100, 114, 15, '9', emCentavos(i.face)),
            Campo(115, 129, 15, '9', emCentavos(i.reducoes)),
            Campo(130, 144, 15, '9', emCentavos(valor(QStringLiteral("MULTA")) + valor(QStringLiteral("VALOR_MORA")))),
            Campo(145, 152, 8, '9', data8(pagamento_)),
            Campo(153, 167, 15, '9', emCentavos(i.bruto)),
            Campo(168, 182, 15, '9'),
            Campo(183, 202, 20, 'X', MaiusculasSemAcentos(texto(QStringLiteral("sequencial_item_pagamento")))).chave(QStringLiteral("Seu Número")),
            Campo(203, 240, 38, 'X'),
        });
        return campos;
    }

    std::vector<Campo> segmentoJ52(bool qrCode) const
    {
        std::vector<Campo> campos = tabela({
            Campo(15, 17, 3, '9', "000"),
            Campo(18, 19, 2, '9', "52"),
            Campo(20, 20, 1, '9', umOuDois(texto(QStringLiteral("TIPO_PESSOA_PAGADOR")))),
            Campo(21, 35, 15, '9', digitos(QStringLiteral("CNPJ_CPF_PAGADOR"))).chave(QStringLiteral("CPF/CNPJ do pagador")),
            Campo(36, 75, 40, 'X', maiusculoSemAcento(texto(QStringLiteral("RAZAO_SOCIAL_PAGADOR")), 40)),
            Campo(76, 76, 1, '9', umOuDois(texto(QStringLiteral("TIPO_PESSOA_FAVORECIDO")))),
            Campo(77, 91, 15, '9', digitos(QStringLiteral("CNPJ_FAVORECIDO"))).chave(QStringLiteral("CPF/CNPJ do favorecido")),
            Campo(92, 131, 40, 'X', maiusculoSemAcento(texto(QStringLiteral("RAZAO_SOCIAL_FAVORECIDO")), 40)),
        });
        if (qrCode)
            acrescenta(campos, {
                Campo(132, 208, 77, 'X', texto(QStringLiteral("PIX_QRCODE"))).rotulo(QStringLiteral("QR Code PIX")),
                Campo(209, 240, 32, 'X', c_->aparado(QStringLiteral("CHAVE_PIX"))).rotulo(QStringLiteral("Chave PIX")),
            });
        else
            acrescenta(campos, {
                Campo(132, 132, 1, '9', umOuDois(texto(QStringLiteral("TIPO_PESSOA_SACADOR")))),
                Campo(133, 147, 15, '9', digitos(QStringLiteral("CNPJ_CPF_SACADOR"))).chave(QStringLiteral("CPF/CNPJ do sacador")),
                Campo(148, 187, 40, 'X', maiusculoSemAcento(texto(QStringLiteral("RAZAO_SOCIAL_SACADOR")), 40)),
                Campo(188, 240, 53, 'X'),
            });
        return campos;
    }

    std::vector<Campo> segmentoO(const Item& i) const
    {
        return tabela({
            Campo(15, 17, 3, '9', "000"),
            Campo(18, 65, 48, 'X', texto(QStringLiteral("linha_digitavel_boleto"))).chave(QStringLiteral("Linha digitável")),
            Campo(66, 95, 30, 'X', texto(QStringLiteral("nome_contribuinte"))).primeiros(30),
            Campo(96, 103, 8, '9', data8(data(QStringLiteral("data_vencimento_sem_formato")))),
            Campo(104, 106, 3, 'X', "REA"),
            Campo(107, 121, 15, '9', emCentavos(i.face)),
            Campo(122, 136, 15, '9', emCentavos(i.bruto)),
            Campo(137, 144, 8, '9', data8(pagamento_)),
            Campo(145, 159, 15, '9'),
            Campo(160, 174, 15, 'X'),
            Campo(175, 194, 20, 'X', c_->aparado(QStringLiteral("sequencial_item_pagamento"))).rotulo(QStringLiteral("Seu Número")),
            Campo(195, 240, 46, 'X'),
        });
    }

    // The DARF Simples percentage: face / accumulated gross revenue x 10000, rounded half to even.
    QString percentualSimples(qint64 face) const
    {
        const qint64 receita = centavos(valor(QStringLiteral("valor_receita_bruta_acumulada")));
        if (receita <= 0)
            throw Error(QStringLiteral("O DARF Simples do item ") + c_->aparado(QStringLiteral("sequencial_item_pagamento"))
                        + QStringLiteral(" não tem a receita bruta acumulada, da qual se calcula o percentual!"));
        const bool negativo = face < 0;
        const qint64 n = (negativo ? -face : face) * 10000;
        qint64 q = n / receita;
        const qint64 r = n % receita;
        if (2 * r > receita || (2 * r == receita && (q % 2) != 0))
            ++q;
        return FormatFloat(QStringLiteral("0000"), double(negativo ? -q : q));
    }

    std::vector<Campo> segmentoN(const Item& i, const QString& mod) const
    {
        const QString receita = texto(QStringLiteral("codigo_receita_tributo"));
        const QString tipoContribuinte = texto(QStringLiteral("tipo_contribuinte"));
        const QString idContribuinte = digitos(QStringLiteral("id_contribuinte"));
        const QString vencimento = data8(data(QStringLiteral("data_vencimento_sem_formato")));
        const QString pagamento = data8(pagamento_);
        const QString exercicio = texto(QStringLiteral("exercicio"));
        auto c14 = [](qint64 c) { return emCentavos(c); };

        std::vector<Campo> campos = tabela({Campo(15, 17, 3, '9', "000")});
        // The contributor of the DARF and GARE forms.
        const std::vector<Campo> contribuinte = {
            Campo(20, 23, 4, 'X', receita).chave(QStringLiteral("Código da receita")),
            Campo(24, 24, 1, '9', tipoContribuinte).chave(QStringLiteral("Tipo de contribuinte")),
            Campo(25, 38, 14, '9', idContribuinte).chave(QStringLiteral("Identificação do contribuinte")),
        };
        if (mod == QLatin1String("17")) {
            acrescenta(campos, {
                Campo(18, 19, 2, '9', "01"),
                Campo(20, 23, 4, '9', texto(QStringLiteral("codigo_parametro_pag_inss"))).chave(QStringLiteral("Código de pagamento do INSS")),
                Campo(24, 29, 6, '9', exercicio).primeiros(6),
                Campo(30, 43, 14, '9', idContribuinte).chave(QStringLiteral("Identificação do contribuinte")),
                Campo(44, 57, 14, '9', c14(i.face)),
                Campo(58, 71, 14, '9', c14(i.acrescimos)),
                Campo(72, 85, 14, '9'),
                Campo(86, 99, 14, '9', c14(i.bruto)),
                Campo(100, 107, 8, '9', pagamento),
                Campo(108, 165, 58, 'X'),
            });
        } else if (mod == QLatin1String("16") || mod == QLatin1String("18")) {
            // DARF and DARF Simples: one form, the simple one with the gross revenue and its share
            // where the DARF has its reference, fine and interest where it has surcharges.
            std::vector<Campo> darf = contribuinte;
            acrescenta(darf, {
                Campo(39, 46, 8, '9', exercicio).primeiros(8),
                Campo(64, 77, 14, '9', c14(i.face)),
                Campo(106, 119, 14, '9', c14(i.bruto)),
                Campo(120, 127, 8, '9', vencimento),
                Campo(128, 135, 8, '9', pagamento),
                Campo(136, 165, 30, 'X'),
            });
            if (mod == QLatin1String("16"))
                darf = substitui(darf, {
                    Campo(18, 19, 2, '9', "02"),
                    Campo(47, 63, 17, '9', texto(QStringLiteral("numero_referencia_tributo"))).chave(QStringLiteral("Número de referência")),
                    Campo(78, 91, 14, '9'),
                    Campo(92, 105, 14, '9', c14(i.acrescimos)),
                });
            else
                darf = substitui(darf, {
                    Campo(18, 19, 2, '9', "03"),
                    Campo(47, 55, 9, '9', emCentavos(valor(QStringLiteral("valor_receita_bruta_acumulada"))))
                        .rotulo(QStringLiteral("Receita Bruta Acumulada")),
                    Campo(56, 59, 4, '9', percentualSimples(i.face)).rotulo(QStringLiteral("Percentual do DARF Simples")),
                    Campo(60, 63, 4, 'X'),
                    Campo(78, 91, 14, '9', emCentavos(valor(QStringLiteral("MULTA")))),
                    Campo(92, 105, 14, '9', emCentavos(valor(QStringLiteral("VALOR_MORA")))),
                });
            acrescenta(campos, std::move(darf));
        } else if (mod == QLatin1String("22")) {
            acrescenta(campos, {Campo(18, 19, 2, '9', "05")});
            acrescenta(campos, contribuinte);
            acrescenta(campos, {
                Campo(39, 50, 12, '9', digitos(QStringLiteral("inscricao_estadual_tributo"))).chave(QStringLiteral("Inscrição estadual")),
                Campo(51, 63, 13, '9', digitos(QStringLiteral("codigo_divida_ativa"))).chave(QStringLiteral("Número da dívida ativa")),
                Campo(64, 69, 6, '9', exercicio).primeiros(6),
                Campo(70, 82, 13, '9', digitos(QStringLiteral("numero_parcela_notificacao"))).chave(QStringLiteral("Número da parcela/notificação")),
                Campo(83, 96, 14, '9', c14(i.face)),
                Campo(97, 110, 14, '9', emCentavos(valor(QStringLiteral("VALOR_MORA")))),
                Campo(111, 124, 14, '9', emCentavos(valor(QStringLiteral("MULTA")))),
                Campo(125, 138, 14, '9', c14(i.bruto)),
                Campo(139, 146, 8, '9', vencimento),
                Campo(147, 154, 8, '9', pagamento),
                Campo(155, 165, 11, 'X'),
            });
        } else {   // "25" IPVA, "27" DPVAT
            acrescenta(campos, {
                Campo(18, 19, 2, '9', mod == QLatin1String("25") ? "07" : "08"),
                Campo(20, 23, 4, 'X'),
                Campo(24, 24, 1, '9', tipoContribuinte).chave(QStringLiteral("Tipo de contribuinte")),
                Campo(25, 38, 14, '9', idContribuinte).chave(QStringLiteral("Identificação do contribuinte")),
                Campo(39, 42, 4, '9', exercicio).primeiros(4),
                Campo(43, 51, 9, '9', digitos(QStringLiteral("renavam"))).chave(QStringLiteral("RENAVAM")),
                Campo(52, 53, 2, 'X', texto(QStringLiteral("unidade_federativa"))).primeiros(2),
                Campo(54, 58, 5, '9', digitos(QStringLiteral("codigo_municipio")).left(5)),
                Campo(59, 65, 7, '9', digitos(QStringLiteral("placa")).left(7)),
                Campo(66, 66, 1, 'X', texto(QStringLiteral("numero_parcela_notificacao"))).primeiros(1),
                Campo(67, 80, 14, '9', c14(i.face)),
                Campo(81, 94, 14, '9', c14(i.reducoes)),
                Campo(95, 108, 14, '9', c14(i.bruto)),
                Campo(109, 116, 8, '9', vencimento),
                Campo(117, 124, 8, '9', pagamento),
                Campo(125, 165, 41, 'X'),
            });
        }
        acrescenta(campos, {
            Campo(166, 195, 30, 'X', maiusculoSemAcento(texto(QStringLiteral("nome_contribuinte")), 30)),
            Campo(196, 215, 20, 'X', c_->aparado(QStringLiteral("sequencial_item_pagamento"))).rotulo(QStringLiteral("Seu Número")),
            Campo(216, 240, 25, 'X'),
        });
        return campos;
    }

    PoliticaRemessa pol_;
    ContextoRemessa* c_ = nullptr;
    QDate hoje_;
    QDateTime agora_;
    QDateTime pagamento_;
    QString lote_;
    QString numeroLote_;         // as ContextoRemessa::lotes() gives it
    qlonglong lotesExtras_ = 0;  // batches opened by splits so far
    QString finalidade_;
    QString modalidade_;
    int sequencia_ = 0;
    int registrosLote_ = 1;
    qint64 totalLote_ = 0;       // gross amounts: what the bank pays
    qint64 principalLote_ = 0;   // face amounts: the taxes' principal
    qint64 acrescimosLote_ = 0;
    qint64 reducoesIpvaLote_ = 0;
    qint64 gravado_ = 0;
    Ultimo ultimo_ = Ultimo::Nenhum;
    bool headerArquivoValidado_ = false;
    QSet<QString> headersLoteValidados_;   // finalidade|modalidade
    QHash<QString, Validado> validados_;   // by the item's reference
    mutable std::vector<std::vector<Campo>> livres_;   // the fields' room of records done with
    int limiteRegistrosLote_;
    qint64 limiteRegistrosArquivo_;
    cnab240::ContagemArquivo240 contagem_{limiteRegistrosLote_};
};

} // namespace

void gera_pagamento_eletronico_itau(host::TF_Enviar_Pagamento_Banco*& janela, host::TF_Enviar_Pagamento_Banco_Senha* senha)
{
    itau::geraComLimite(janela, senha, cnab240::EscritorCnab240::kMaximoRegistrosLote);
}

namespace itau {

void geraComLimite(host::TF_Enviar_Pagamento_Banco*& janela, host::TF_Enviar_Pagamento_Banco_Senha* senha, int limiteRegistrosLote,
                   qint64 limiteRegistrosArquivo)
{
    EscritorItau escritor(limiteRegistrosLote, limiteRegistrosArquivo);
    executaRemessa(janela, senha, escritor);
}

} // namespace itau

} // namespace korvo::remittance
