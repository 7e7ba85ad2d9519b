#include "platform/host/objects/return_window.h"

#include "host/text/banktext.h"

#include <stdexcept>

namespace korvo::host {

namespace {

ConvertError naoNumero(const QString& t)
{
    return ConvertError(QStringLiteral("'%1' não é um valor numérico válido").arg(t));
}

qlonglong inteiro(const QString& t)
{
    bool ok = false;
    qsizetype i = 0;
    if (!t.isEmpty() && (t.at(0) == QLatin1Char('-') || t.at(0) == QLatin1Char('+')))
        i = 1;
    if (i == t.size())
        throw naoNumero(t);
    for (qsizetype k = i; k < t.size(); ++k)
        if (t.at(k) < QLatin1Char('0') || t.at(k) > QLatin1Char('9'))
            throw naoNumero(t);
    const qlonglong v = t.toLongLong(&ok);
    if (!ok)
        throw naoNumero(t);
    return v;
}

// "1234,56", "1234,5" or "1234": cents.
qlonglong centavos(const QString& t)
{
    const qsizetype virgula = t.indexOf(QLatin1Char(','));
    if (virgula < 0)
        return inteiro(t) * 100;
    const QString inteira = t.left(virgula), fracao = t.mid(virgula + 1);
    if (fracao.isEmpty() || fracao.size() > 2 || inteira.isEmpty())
        throw naoNumero(t);
    for (QChar c : fracao)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            throw naoNumero(t);
    const qlonglong u = inteiro(inteira);
    const qlonglong f = fracao.size() == 1 ? fracao.toLongLong() * 10 : fracao.toLongLong();
    const bool negativo = inteira.startsWith(QLatin1Char('-'));
    return u * 100 + (negativo ? -f : f);
}

// Strictly dd/mm/yyyy: two, two and four digits and a date of the calendar.
QDate data(const QString& t)
{
    const QDate d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
    if (t.size() != 10 || !d.isValid())
        throw ConvertError(QStringLiteral("'%1' não é uma data válida").arg(t));
    return d;
}

QString textoCentavos(qlonglong c)
{
    const bool neg = c < 0;
    const qlonglong a = neg ? -c : c;
    QString r = QString::number(a / 100);
    if (a % 100)
        r += QLatin1Char(',') + QStringLiteral("%1").arg(a % 100, 2, 10, QLatin1Char('0'));
    if (r.endsWith(QLatin1Char('0')) && r.contains(QLatin1Char(',')))
        r.chop(1);
    return neg ? QLatin1Char('-') + r : r;
}

QString textoDe(const QVariant& v, TipoColuna tipo)
{
    if (v.isNull() || !v.isValid())
        return {};
    switch (tipo) {
    case TipoColuna::Numero: return QString::number(v.toLongLong());
    case TipoColuna::Valor: return textoCentavos(v.toLongLong());
    case TipoColuna::Data: return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case TipoColuna::Texto: break;
    }
    return v.toString();
}

} // namespace

// --- CampoRetorno ---

const ColunaRetorno& CampoRetorno::coluna() const { return t_.colunas_.at(c_); }

QVariant& CampoRetorno::celula() { return t_.novaCelula(c_); }

const QVariant& CampoRetorno::value() const
{
    static const QVariant nulo;
    if (t_.inserindo_)
        return t_.emLinha(t_.linhas_, c_);
    if (t_.Eof())
        return nulo;
    return t_.emLinha(t_.atual_, c_);
}

void CampoRetorno::setAsString(const QString& Texto)
{
    QVariant& v = celula();
    const ColunaRetorno& col = coluna();
    if (Texto.isEmpty() && col.Tipo != TipoColuna::Texto) {
        v = QVariant();
        return;
    }
    switch (col.Tipo) {
    case TipoColuna::Numero: v = inteiro(Texto); break;
    case TipoColuna::Valor: v = centavos(Texto); break;
    case TipoColuna::Data: v = data(Texto); break;
    case TipoColuna::Texto: v = col.Largura > 0 ? Texto.left(col.Largura) : Texto; break;
    }
}

void CampoRetorno::setAsInteger(qlonglong Valor)
{
    QVariant& v = celula();
    switch (coluna().Tipo) {
    case TipoColuna::Numero: v = Valor; break;
    case TipoColuna::Valor: v = Valor * 100; break;
    default: setAsString(QString::number(Valor)); break;
    }
}

void CampoRetorno::setCentavos(qlonglong Centavos)
{
    QVariant& v = celula();
    if (coluna().Tipo != TipoColuna::Valor)
        throw Error(QStringLiteral("Q_Retorno: %1 não é uma coluna de valor").arg(coluna().Nome));
    v = Centavos;
}

void CampoRetorno::setAsDate(const QDate& Data)
{
    QVariant& v = celula();
    if (coluna().Tipo != TipoColuna::Data)
        throw Error(QStringLiteral("Q_Retorno: %1 não é uma coluna de data").arg(coluna().Nome));
    v = Data.isValid() ? QVariant(Data) : QVariant();
}

void CampoRetorno::Clear() { celula() = QVariant(); }

bool CampoRetorno::IsNull() const { return value().isNull() || !value().isValid(); }
QString CampoRetorno::AsString() const { return textoDe(value(), coluna().Tipo); }
qlonglong CampoRetorno::AsInteger() const
{
    if (IsNull())
        return 0;
    if (coluna().Tipo == TipoColuna::Valor)
        return value().toLongLong() / 100;
    if (coluna().Tipo == TipoColuna::Texto)
        return inteiro(value().toString());
    return value().toLongLong();
}
qlonglong CampoRetorno::AsCentavos() const
{
    if (IsNull())
        return 0;
    return coluna().Tipo == TipoColuna::Valor ? value().toLongLong() : AsInteger() * 100;
}
double CampoRetorno::AsFloat() const { return double(AsCentavos()) / 100.0; }
QDate CampoRetorno::AsDate() const { return coluna().Tipo == TipoColuna::Data ? value().toDate() : QDate(); }

// --- TabelaRetorno ---

TabelaRetorno::TabelaRetorno(std::vector<ColunaRetorno> Colunas) : colunas_(std::move(Colunas)) {}

std::vector<ColunaRetorno> TabelaRetorno::colunasRetorno()
{
    using T = TipoColuna;
    const QVariant zero = qlonglong(0);
    auto texto = [](const char* nome, int largura) {
        return ColunaRetorno{QString::fromLatin1(nome), T::Texto, largura, QString(largura, QLatin1Char(' '))};
    };
    auto numero = [&](const char* nome) { return ColunaRetorno{QString::fromLatin1(nome), T::Numero, 0, zero}; };
    auto valor = [&](const char* nome) { return ColunaRetorno{QString::fromLatin1(nome), T::Valor, 0, zero}; };
    auto data = [](const char* nome) { return ColunaRetorno{QString::fromLatin1(nome), T::Data, 0, QVariant()}; };
    return {
        numero("ID"),
        texto("SITUACAO", 26),
        texto("CGC", 26),
        texto("FORNECEDOR", 26),
        numero("BANCO"),
        texto("AGENCIA", 26),
        texto("DIGITO_AGENCIA", 26),
        numero("CONTA_CORRENTE"),
        texto("DIGITO_CONTA_CORRENTE", 26),
        texto("CAMPO_TOTAL", 51),
        texto("NUMERO_PAGAMENTO", 26),
        valor("VALOR_DOCUMENTO"),
        valor("VALOR_PAGAMENTO"),
        numero("TIPO_DOCUMENTO"),
        numero("FORMA_PAGAMENTO"),
        data("DATA_VENCIMENTO"),
        data("DATA_PAGAMENTO"),
        texto("IR1", 26),
        texto("IR2", 26),
        texto("IR3", 26),
        texto("IR4", 26),
        texto("IR5", 26),
        texto("NUMERO_TITULO", 26),
        texto("TIPO", 1),
        numero("CODIGO_BANCO"),
        numero("ID_TITULO_PAGAR_MODALIDADE"),
        numero("PROCESSAR"),
        numero("AGENDAMENTO"),
    };
}

void TabelaRetorno::exigeAtiva() const
{
    if (!ativa_)
        throw Error(QStringLiteral("Q_Retorno: operação com a tabela fechada"));
}

void TabelaRetorno::Open()
{
    if (ativa_)
        return;
    celulas_.clear();
    for (const ColunaRetorno& c : colunas_)
        celulas_.push_back(c.Modelo);
    linhas_ = 1;
    atual_ = 0;
    ativa_ = true;
}

void TabelaRetorno::Close()
{
    celulas_.clear();
    linhas_ = 0;
    inserindo_ = false;
    ativa_ = false;
    atual_ = 0;
}

void TabelaRetorno::Delete()
{
    exigeAtiva();
    if (inserindo_) {
        Cancel();
        return;
    }
    if (Eof())
        return;
    const auto n = std::ptrdiff_t(colunas_.size());
    celulas_.erase(celulas_.begin() + atual_ * n, celulas_.begin() + (atual_ + 1) * n);
    --linhas_;
    if (atual_ > 0 && atual_ >= RecordCount())
        --atual_;
}

void TabelaRetorno::Insert()
{
    exigeAtiva();
    if (inserindo_)
        Post();
    celulas_.resize(size_t(linhas_ + 1) * colunas_.size());
    inserindo_ = true;
}

void TabelaRetorno::Post()
{
    if (!inserindo_)
        return;
    ++linhas_;
    inserindo_ = false;
    atual_ = RecordCount() - 1;
}

void TabelaRetorno::Cancel()
{
    if (inserindo_)
        celulas_.resize(size_t(linhas_) * colunas_.size());
    inserindo_ = false;
}

QVariant& TabelaRetorno::novaCelula(int Coluna)
{
    if (!inserindo_)
        throw Error(QStringLiteral("Q_Retorno: o registro não está em edição"));
    return emLinha(linhas_, Coluna);
}

const QVariant& TabelaRetorno::celula(int Linha, int Coluna) const
{
    if (Linha < 0 || Linha >= linhas_ || Coluna < 0 || Coluna >= FieldCount())
        throw std::out_of_range("Q_Retorno: célula fora da tabela");
    return celulas_[size_t(Linha) * colunas_.size() + size_t(Coluna)];
}

int TabelaRetorno::FieldIndex(const QString& Nome) const
{
    for (size_t i = 0; i < colunas_.size(); ++i)
        if (colunas_[i].Nome.compare(Nome, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

CampoRetorno TabelaRetorno::FieldByName(const QString& Nome)
{
    const int i = FieldIndex(Nome);
    if (i < 0)
        throw Error(QStringLiteral("Q_Retorno: Field '%1' not found").arg(Nome));
    return CampoRetorno(*this, i);
}

QString TabelaRetorno::texto(int Linha, int Coluna) const
{
    return textoDe(celula(Linha, Coluna), colunas_.at(Coluna).Tipo);
}

// --- TF_Processar_Retorno ---

TF_Processar_Retorno::TF_Processar_Retorno(db::Database& database)
    : Q_Retorno(TabelaRetorno::colunasRetorno()), Q_LocalizaPagamento(database)
{
    Q_LocalizaPagamento.setSQL(sqlLocalizaPagamento());
}

QString TF_Processar_Retorno::sqlLocalizaPagamento()
{
    return QStringLiteral(
        "SELECT sequencial_item_pagamento\n"
        "  FROM korvo_fin.item_pagamento_eletronico\n"
        " WHERE id_titulo_pagar_modalidade = :id_titulo_pagar_modalidade\n"
        " ORDER BY sequencial_item_pagamento");
}

} // namespace korvo::host
