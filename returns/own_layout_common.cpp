#include "returns/own_layout_common.h"

#include "host/dialogs.h"
#include "platform/db/errors.h"

namespace korvo::returns::proprio {

const QString kPagamentos = QStringLiteral("Confirmação de Pagamentos");
const QString kAgendamento = QStringLiteral("Confirmação de Agendamento");

QString deDDMMAA(const QString& ddmmaa)
{
    if (ddmmaa.size() != 6)
        return ddmmaa;
    return ddmmaa.left(4) + QStringLiteral("20") + ddmmaa.mid(4, 2);
}

QString deAAMMDD(const QString& aammdd)
{
    if (aammdd.size() != 6)
        return aammdd;
    return aammdd.mid(4, 2) + aammdd.mid(2, 2) + QStringLiteral("20") + aammdd.left(2);
}

QString deAAAAMMDD(const QString& aaaammdd)
{
    if (aaaammdd.size() != 8)
        return aaaammdd;
    return aaaammdd.mid(6, 2) + aaaammdd.mid(4, 2) + aaaammdd.left(4);
}

QString chaveTexto(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return {};
    bool ok = false;
    const qlonglong i = v.toLongLong(&ok);
    if (ok)
        return QString::number(i);
    const double d = v.toDouble(&ok);
    if (ok && d == double(qlonglong(d)))
        return QString::number(qlonglong(d));
    return v.toString();
}

qlonglong chaveNumero(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return 0;
    bool ok = false;
    const qlonglong i = v.toLongLong(&ok);
    return ok ? i : qlonglong(v.toDouble());
}

void executa(host::TF_Processar_Retorno*& Form, const std::function<void(host::TF_Processar_Retorno&)>& leitura)
{
    if (!Form)
        throw Error(QStringLiteral("Janela de retorno não informada"));
    host::TF_Processar_Retorno& janela = *Form;
    try {
        leitura(janela);
    } catch (const Abort&) {
        throw;
    } catch (...) {
        // A file read in part must never be processed as if it were whole.
        janela.Q_Retorno.Cancel();
        if (janela.Q_Retorno.Active())
            janela.Q_Retorno.First();
        janela.b_processa.Enabled = false;
        throw;
    }
}

} // namespace korvo::returns::proprio
