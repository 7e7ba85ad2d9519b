#include "returns/return_frame.h"

#include "host/dialogs.h"
#include "host/text/banktext.h"
#include "host/text/cp1252.h"

#include <QFile>

namespace korvo::returns {

ArquivoRetorno::ArquivoRetorno(const QString& caminho)
{
    QFile f(caminho);
    if (caminho.isEmpty() || !f.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Erro de E/S: não foi possível abrir o arquivo \"%1\" (%2)")
                        .arg(caminho, f.errorString()));
    dados_ = f.readAll();
    if (f.error() != QFileDevice::NoError)
        throw Error(QStringLiteral("Erro de E/S: não foi possível ler o arquivo \"%1\" (%2)")
                        .arg(caminho, f.errorString()));
}

QByteArrayView ArquivoRetorno::proxima()
{
    const qsizetype n = dados_.size();
    if (pos_ >= n)
        return {};
    const char* d = dados_.constData();
    qsizetype fim = pos_;
    while (fim < n && d[fim] != '\r' && d[fim] != '\n')
        ++fim;
    QByteArrayView linha(d + pos_, fim - pos_);
    if (fim < n) {
        if (d[fim] == '\r' && fim + 1 < n && d[fim + 1] == '\n')
            ++fim;
        ++fim;
    }
    pos_ = fim;
    return linha;
}

int ArquivoRetorno::contaLinhas()
{
    reabre();
    int n = 0;
    while (!Eof()) {
        proxima();
        ++n;
    }
    return n;
}

void ArquivoRetorno::reabre() { pos_ = 0; }

QString ArquivoRetorno::leLinha()
{
    const QByteArrayView v = proxima();
    return fromCp1252(QByteArray::fromRawData(v.data(), v.size()));
}

QString Copy(const QString& texto, int inicio, int tamanho)
{
    if (inicio < 1)
        inicio = 1;
    if (tamanho <= 0 || inicio > texto.size())
        return {};
    return texto.mid(inicio - 1, tamanho);
}

QString campo(const QString& linha, int inicio, int tamanho)
{
    return Copy(linha, inicio, tamanho).trimmed();
}

namespace {
bool soDigitos(QStringView t)
{
    if (t.isEmpty())
        return false;
    for (QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}
} // namespace

qlonglong centavos(const QString& texto)
{
    const QString t = texto.trimmed();
    bool ok = soDigitos(t);
    const qlonglong v = ok ? t.toLongLong(&ok) : 0;
    if (!ok)
        throw ConvertError(QStringLiteral("'%1' não é um valor numérico válido").arg(texto));
    return v;
}

QDate dataObrigatoria(const QString& ddmmaaaa)
{
    const QString t = ddmmaaaa.trimmed();
    QDate d;
    if (t.size() == 8 && soDigitos(t))
        d = QDate(t.mid(4, 4).toInt(), t.mid(2, 2).toInt(), t.left(2).toInt());
    if (!d.isValid())
        throw ConvertError(QStringLiteral("'%1/%2/%3' não é uma data válida")
                               .arg(t.left(2), t.mid(2, 2), t.mid(4)));
    return d;
}

QDate dataOpcional(const QString& ddmmaaaa)
{
    const QString t = ddmmaaaa.trimmed();
    if (t.size() != 8 || !soDigitos(t))
        return {};
    return QDate(t.mid(4, 4).toInt(), t.mid(2, 2).toInt(), t.left(2).toInt());
}

bool ehInteiro(const QString& texto)
{
    QStringView t(texto);
    if (!t.isEmpty() && (t.front() == QLatin1Char('+') || t.front() == QLatin1Char('-')))
        t = t.mid(1);
    return soDigitos(t);
}

void recusaRemessa(TF_Processar_Retorno& janela)
{
    janela.b_processa.Enabled = false;
    dialogs().warning(QStringLiteral("Atenção! Não pode ser processado no Retorno um arquivo de Remessa!\n%1").arg(janela.Edit2.Text));
    throw Abort();
}

void esvaziaRetorno(host::TabelaRetorno& Q_Retorno)
{
    Q_Retorno.Close();
    Q_Retorno.Open();
    if (!Q_Retorno.IsEmpty())
        Q_Retorno.Delete();
}

// --- Localizador ---

QString Localizador::sqlPagamento(const QString& tag)
{
    return QStringLiteral("SELECT %1row_number() OVER () AS rownum, sequencial_titulo_pagar, id_titulo_pagar_modalidade\n"
                          "  FROM korvo_fin.item_pagamento_eletronico\n"
                          " WHERE sequencial_item_pagamento = :sequencial\n"
                          "   AND (retorno <> 'O' OR retorno IS NULL)")
        .arg(tag.isEmpty() ? QString() : tag + QLatin1Char(' '));
}

QString Localizador::sqlTransferencia(const QString& tag)
{
    return QStringLiteral("SELECT %1row_number() OVER () AS rownum, id_item_pagamento_transf\n"
                          "  FROM korvo_fin.item_pagamento_transferencia\n"
                          " WHERE id_item_pagamento_transf = :sequencial\n"
                          "   AND (retorno <> 'O' OR retorno IS NULL)")
        .arg(tag.isEmpty() ? QString() : tag + QLatin1Char(' '));
}

QString Localizador::sqlPagamentos(const QString& tag)
{
    return QStringLiteral("SELECT %1sequencial_item_pagamento::text AS chave, sequencial_titulo_pagar, id_titulo_pagar_modalidade\n"
                          "  FROM korvo_fin.item_pagamento_eletronico\n"
                          " WHERE sequencial_item_pagamento = ANY (CAST(:chaves AS numeric[]))\n"
                          "   AND (retorno <> 'O' OR retorno IS NULL)")
        .arg(tag.isEmpty() ? QString() : tag + QLatin1Char(' '));
}

QString Localizador::sqlTransferencias(const QString& tag)
{
    return QStringLiteral("SELECT %1id_item_pagamento_transf::text AS chave, id_item_pagamento_transf\n"
                          "  FROM korvo_fin.item_pagamento_transferencia\n"
                          " WHERE id_item_pagamento_transf = ANY (CAST(:chaves AS numeric[]))\n"
                          "   AND (retorno <> 'O' OR retorno IS NULL)")
        .arg(tag.isEmpty() ? QString() : tag + QLatin1Char(' '));
}

Localizador::Localizador(const QString& tagPagamento, const QString& tagTransferencia, db::Database& database)
    : pagamento_(database), transferencia_(database), pagamentos_(database), transferencias_(database)
{
    pagamento_.setSQL(sqlPagamento(tagPagamento));
    transferencia_.setSQL(sqlTransferencia(tagTransferencia));
    pagamentos_.setSQL(sqlPagamentos(tagPagamento));
    transferencias_.setSQL(sqlTransferencias(tagTransferencia));
}

namespace {

QString chaveComoTexto(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return {};
    const double d = v.toDouble();
    if (d == double(qlonglong(d)))
        return QString::number(qlonglong(d));
    return v.toString();
}

// One spelling per number: no sign for positives, no leading zeros, no zero decimals.
QString canonica(QString t)
{
    const qsizetype ponto = t.indexOf(QLatin1Char('.'));
    if (ponto >= 0) {
        while (t.endsWith(QLatin1Char('0')))
            t.chop(1);
        if (t.endsWith(QLatin1Char('.')))
            t.chop(1);
    }
    bool negativo = false;
    if (t.startsWith(QLatin1Char('+')) || t.startsWith(QLatin1Char('-'))) {
        negativo = t.startsWith(QLatin1Char('-'));
        t.remove(0, 1);
    }
    qsizetype z = 0;
    while (z < t.size() - 1 && t.at(z) == QLatin1Char('0'))
        ++z;
    t.remove(0, z);
    return negativo && t != QLatin1String("0") ? QLatin1Char('-') + t : t;
}

ItemRetorno item(const db::Query& q, int linha, bool transferencia)
{
    if (transferencia)
        return ItemRetorno{chaveComoTexto(q.cell(linha, 1)), QVariant()};
    return ItemRetorno{chaveComoTexto(q.cell(linha, 1)), q.cell(linha, 2)};
}

constexpr int kBloco = 5000;

} // namespace

void Localizador::antecipa(db::Query& q, Antecipadas& a, const QStringList& chaves, bool transferencia)
{
    QStringList novas;
    QSet<QString> vistas;
    for (const QString& c : chaves) {
        if (!ehInteiro(c))
            continue;
        const QString k = canonica(c);
        if (!a.perguntadas.contains(k) && !vistas.contains(k)) {
            vistas.insert(k);
            novas << k;
        }
    }
    for (qsizetype ini = 0; ini < novas.size(); ini += kBloco) {
        const QStringList bloco = novas.mid(ini, kBloco);
        try {
            q.ParamByName(QStringLiteral("chaves")).setAsString(QLatin1Char('{') + bloco.join(QLatin1Char(',')) + QLatin1Char('}'));
            q.Open();
            for (int r = 0; r < q.rowCount(); ++r)
                a.achadas.insert(canonica(q.cell(r, 0).toString()), item(q, r, transferencia));
            q.Close();
            for (const QString& k : bloco)
                a.perguntadas.insert(k);
        } catch (const std::exception&) {
            q.Close();
        }
    }
}

void Localizador::antecipaPagamentos(const QStringList& chaves) { antecipa(pagamentos_, antecipadasPagamento_, chaves, false); }
void Localizador::antecipaTransferencias(const QStringList& chaves)
{
    antecipa(transferencias_, antecipadasTransferencia_, chaves, true);
}

std::optional<ItemRetorno> Localizador::busca(db::Query& q, Antecipadas& a, const QString& chave, bool transferencia)
{
    if (!ehInteiro(chave))
        return std::nullopt;
    const QString k = canonica(chave);
    if (a.perguntadas.contains(k)) {
        const auto it = a.achadas.constFind(k);
        if (it == a.achadas.constEnd())
            return std::nullopt;
        return it.value();
    }
    try {
        q.ParamByName(QStringLiteral("sequencial")).setAsString(chave);
        q.Open();
        std::optional<ItemRetorno> r;
        if (!q.Eof())
            r = item(q, 0, transferencia);
        q.Close();
        return r;
    } catch (const std::exception&) {
        q.Close();
        return std::nullopt;
    }
}

std::optional<ItemRetorno> Localizador::pagamento(const QString& chave)
{
    return busca(pagamento_, antecipadasPagamento_, chave, false);
}

std::optional<ItemRetorno> Localizador::transferencia(const QString& chave)
{
    return busca(transferencia_, antecipadasTransferencia_, chave, true);
}

} // namespace korvo::returns
