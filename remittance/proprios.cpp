#include "remittance/proprios.h"

#include "platform/text/banktext.h"
#include "platform/text/numfmt.h"

#include <algorithm>

namespace korvo::remittance::proprios {

namespace {

bool noOuDepois(const QDate& data, const QDate& pagamento)
{
    return data.isValid() && pagamento.isValid() && data >= pagamento;
}

QString mostraValor(double valor)
{
    return FormatFloat(QStringLiteral("#,##0.00"), valor);
}

} // namespace

ValoresItem calculaEncargos(const DadosEncargos& d, const QDate& pagamento, const QDate& hoje, const OpcoesEncargos& o)
{
    ValoresItem v;
    v.Bruto = d.ValorBruto;

    double acrescimo1 = d.Despesas != 0 ? d.Despesas : 0;
    double acrescimo2 = 0;
    if (d.DiasAtraso > 0) {
        if (acrescimo1 == 0) {
            acrescimo1 = d.Multa;
            acrescimo2 = d.ValorMora;
        } else if (d.Multa > 0) {
            acrescimo2 = d.Multa;
        } else if (d.MoraDiaria > 0) {
            acrescimo2 = d.ValorMora;
        }
    }
    v.Acrescimos = acrescimo1 + acrescimo2;

    const double desconto = d.TipoDesconto == QLatin1String("P") ? d.ValorBruto * d.Desconto / 100 : d.Desconto;
    double descontoDiario = d.DataVencimentoOriginal.isValid()
        ? double(hoje.daysTo(d.DataVencimentoOriginal)) * d.DescontoDiario : 0;
    if (o.DescontoDiarioNegativoZero && descontoDiario < 0)
        descontoDiario = 0;
    const bool diarioVale = noOuDepois(d.DataVencimentoOriginal, pagamento) && d.DescontoDiario > 0;

    double reducao1 = d.Abatimento > 0 ? d.Abatimento : 0;
    double reducao2 = 0;
    if (reducao1 != 0) {
        if (noOuDepois(d.DataDesconto1, pagamento) && d.Desconto > 0)
            reducao2 = desconto;
        else if (diarioVale)
            reducao2 = descontoDiario;
    } else {
        if (noOuDepois(d.DataDesconto1, pagamento))
            reducao1 = desconto;
        if (diarioVale)
            reducao2 = descontoDiario;
    }
    v.Reducoes = reducao1 + reducao2;
    return v;
}

ValoresItem valoresDoItem(const ContextoRemessa& c, const QDate& hoje, const OpcoesEncargos& o)
{
    if (c.aparado(QStringLiteral("tipo")) != QLatin1String("D")) {
        ValoresItem v;
        v.Bruto = valorDe(c, QStringLiteral("VALOR_BRUTO"));
        return v;
    }
    DadosEncargos d;
    d.ValorBruto = valorDe(c, QStringLiteral("VALOR_BRUTO"));
    d.Despesas = valorDe(c, QStringLiteral("DESPESAS"));
    d.Multa = valorDe(c, QStringLiteral("MULTA"));
    d.ValorMora = valorDe(c, QStringLiteral("VALOR_MORA"));
    d.MoraDiaria = valorDe(c, QStringLiteral("MORA_DIARIA"));
    d.Abatimento = valorDe(c, QStringLiteral("ABATIMENTO"));
    d.Desconto = valorDe(c, QStringLiteral("DESCONTO"));
    d.DescontoDiario = valorDe(c, QStringLiteral("DESCONTO_DIARIO"));
    d.TipoDesconto = c.aparado(QStringLiteral("TIPO_DESCONTO"));
    d.DiasAtraso = static_cast<long long>(valorDe(c, QStringLiteral("DIAS_ATRASO")));
    d.DataDesconto1 = dataDe(c, QStringLiteral("DATA_DESCONTO1")).date();
    d.DataVencimentoOriginal = dataDe(c, QStringLiteral("DATA_VENCIMENTO_ORIGINAL")).date();
    const QDate pagamento = c.F.Q_Pagamento.ValueByName(QLatin1StringView("data_pagamento")).AsDateTime().date();
    return calculaEncargos(d, pagamento, hoje, o);
}

QString centavosCampo(double valor, int largura, const QString& descricao)
{
    qint64 cents = 0;
    try {
        cents = centavos(valor);
    } catch (const Error&) {
        throw ProblemaItem(descricao + QStringLiteral(" não é um valor que possa ser enviado ao banco!"));
    }
    if (cents < 0)
        throw ProblemaItem(mensagemNegativo(descricao, valor));
    const QString t = QString::number(cents);
    if (t.size() > largura)
        throw ProblemaItem(descricao + QStringLiteral(" (") + mostraValor(valor) + QStringLiteral(") não cabe nos %1 dígitos do campo do arquivo!").arg(largura));
    return t.rightJustified(largura, QLatin1Char('0'));
}

QString centavosCampo(qint64 cents, int largura, const QString& descricao)
{
    if (cents < 0)
        throw ProblemaItem(mensagemNegativo(descricao, double(cents) / 100));
    const QString t = QString::number(cents);
    if (t.size() > largura)
        throw ProblemaItem(descricao + QStringLiteral(" (") + mostraValor(double(cents) / 100) + QStringLiteral(") não cabe nos %1 dígitos do campo do arquivo!").arg(largura));
    return t.rightJustified(largura, QLatin1Char('0'));
}

bool contidoEm(const QString& modalidade, const QString& lista)
{
    return !modalidade.isEmpty() && lista.contains(modalidade);
}

QString ddmmaa(const QDateTime& data)
{
    return FormatDateTime(QStringLiteral("ddmmyy"), data);
}

QString semHifenBarra(const QString& texto, int n)
{
    QString t = texto.left(n);
    const qsizetype hifen = t.indexOf(QLatin1Char('-'));
    if (hifen >= 0)
        t.remove(hifen, 1);
    const qsizetype barra = t.indexOf(QLatin1Char('/'));
    if (barra >= 0)
        t.remove(barra, 1);
    return t;
}

QString parametro(const ContextoRemessa& c, const QString& coluna)
{
    return c.F.Q_Parametro.IsEmpty() ? QString() : c.F.Q_Parametro.FieldByName(coluna).AsString();
}


Favorecido favorecidoDoItem(const ContextoRemessa& c)
{
    Favorecido f;
    f.Nomeado = !c.vazio(QStringLiteral("razao_social_favorecido"));
    f.Nome = MaiusculasSemAcentos(c.texto(f.Nomeado ? QStringLiteral("razao_social_favorecido") : QStringLiteral("razao_social_fornecedor"))).left(30);
    f.TipoPessoa = c.aparado(f.Nomeado ? QStringLiteral("tipo_pessoa_favorecido") : QStringLiteral("tipo_pessoa"));
    f.Cpf = c.texto(f.Nomeado ? QStringLiteral("cpf_favorecido") : QStringLiteral("cpf_fornecedor"));
    f.Cnpj = c.texto(f.Nomeado ? QStringLiteral("cnpj_favorecido") : QStringLiteral("cgc_fornecedor"));
    return f;
}

EscritorProprio::EscritorProprio(const QString& programa, TotalAPagar total, qint64 limiteRegistros)
    : limiteRegistros_(limiteRegistros)
{
    pol_.Programa = programa;
    pol_.ValidaCnpjCpf = true;
    pol_.Total = total;
    pol_.VazioSemArquivo = true;
}

void EscritorProprio::validaDetalhe(ContextoRemessa& c, const std::function<Registro(DetalheValidado&)>& monta, const std::function<void()>& confereTotal)
{
    // A negative amount to pay, told by the run, would stop the detail at its first amount.
    if (c.valorAPagarNegativo()) {
        validaHeader(c);
        return;
    }
    try {
        DetalheValidado d;
        Registro detalhe = monta(d);
        detalhe.monta(texto_);
        // A record that comes out at its length has no field too long (and a negative amount
        // would not have come out): only another is measured, for the messages.
        if (texto_.size() != detalhe.tamanho())
            c.validaCampos(detalhe);
        devolve(detalhe);
        // Kept for the writing, which only comes when no item has a problem: then this is the
        // record it would build, but for its number. Grown as the rows come, never to the item
        // count: the count waits for the last row, and the validation would wait with it.
        const int linha = c.F.Q_Arquivo.RecNo();
        if (linha >= 1) {
            if (validados_.size() < std::size_t(linha))
                validados_.resize(std::size_t(linha));
            d.Referencia = c.referenciaItem();
            d.Inicio = textos_.size();
            d.Tamanho = texto_.size();
            // As toLatin1 gives it, without a copy of its own.
            textos_.resize(d.Inicio + d.Tamanho);
            std::transform(texto_.cbegin(), texto_.cend(), textos_.data() + d.Inicio,
                           [](QChar ch) { return ch.unicode() < 0x100 ? char(ch.unicode()) : '?'; });
            validados_[std::size_t(linha) - 1] = std::move(d);
        }
        if (!totalAcusado_) {
            try {
                confereTotal();
            } catch (const ProblemaItem& e) {
                totalAcusado_ = true;
                c.problema(e.message());
            }
        }
    } catch (const ProblemaItem& e) {
        c.problema(e.message());
    }
    validaHeader(c);
}

void EscritorProprio::validaHeader(ContextoRemessa& c)
{
    if (headerValidado_)
        return;
    headerValidado_ = true;
    c.validaCamposQuadro(header(c));
}

qint64 EscritorProprio::gravaDetalhes(ContextoRemessa& c, const std::function<void(qint64)>& gravaItem)
{
    qint64 numero = 1;
    for (c.F.Q_Arquivo.First(); !c.F.Q_Arquivo.Eof(); c.F.Q_Arquivo.Next())
        gravaItem(++numero);
    // Every detail is in the file: what was kept for it goes before the file is checked.
    validados_ = {};
    textos_ = {};
    return numero + 1;
}

std::optional<DetalheValidado> EscritorProprio::gravaValidado(ContextoRemessa& c, qint64 numero, int largura)
{
    const int linha = c.F.Q_Arquivo.RecNo();
    if (linha < 1 || std::size_t(linha) > validados_.size())
        return std::nullopt;
    DetalheValidado& d = validados_[std::size_t(linha) - 1];
    const QString digitos = QString::number(numero);
    // The same row as validated, and a number its place holds (a wider one widens the record).
    if (d.Inicio < 0 || d.Tamanho < largura || digitos.size() > largura || d.Referencia != c.referenciaItem())
        return std::nullopt;
    texto_.resize(d.Tamanho);
    const char* guardado = textos_.constData() + d.Inicio;
    QChar* fim = std::transform(guardado, guardado + d.Tamanho, texto_.data(), [](char ch) { return QLatin1Char(ch); });
    std::copy(digitos.cbegin(), digitos.cend(), fim - digitos.size());
    std::fill(fim - largura, fim - digitos.size(), QLatin1Char('0'));
    ArquivoRemessa.grava(texto_, d.Referencia);
    DetalheValidado gravado = std::move(d);
    d = {};
    return gravado;
}

DetalheValidado EscritorProprio::gravaDetalhe(ContextoRemessa& c, qint64 numero, int largura, const std::function<Registro(DetalheValidado&)>& monta)
{
    if (std::optional<DetalheValidado> validado = gravaValidado(c, numero, largura))
        return std::move(*validado);
    DetalheValidado d;
    Registro detalhe = monta(d);
    c.gravaDoItem(detalhe, c.referenciaItem());
    devolve(detalhe);
    return d;
}

std::vector<Campo> EscritorProprio::tabela() const
{
    std::vector<Campo> t;
    t.swap(livre_);
    return t;
}

void EscritorProprio::devolve(Registro& r) const
{
    livre_ = r.tiraCampos();
    livre_.clear();
}

QDateTime dataDe(const ContextoRemessa& c, const QString& coluna)
{
    return c.valor(coluna).AsDateTime();
}

double valorDe(const ContextoRemessa& c, const QString& coluna)
{
    return c.numero(coluna).value_or(0);
}

} // namespace korvo::remittance::proprios
