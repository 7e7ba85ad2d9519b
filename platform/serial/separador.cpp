#include "platform/serial/separador.h"

#include "platform/text/cp1252.h"

namespace korvo::serial {

SeparadorPacotes::SeparadorPacotes(QByteArray Inicio, QByteArray Fim)
{
    setSequencias(Inicio, Fim);
}

void SeparadorPacotes::setSequencias(const QByteArray& Inicio, const QByteArray& Fim)
{
    inicio_ = Inicio;
    fim_ = Fim;
    limpa();
}

void SeparadorPacotes::limpa()
{
    pendente_.clear();
    dentro_ = inicio_.isEmpty();
}

QStringList SeparadorPacotes::recebe(const QByteArray& Dados)
{
    QStringList pacotes;
    pendente_ += Dados;
    for (;;) {
        if (!dentro_) {
            const qsizetype i = pendente_.indexOf(inicio_);
            if (i < 0) {
                // keep what may be the first bytes of a start split over two reads
                pendente_ = pendente_.right(inicio_.size() - 1);
                break;
            }
            pendente_.remove(0, i + inicio_.size());
            dentro_ = true;
        }
        const qsizetype fim = fim_.isEmpty() ? (pendente_.isEmpty() ? -1 : pendente_.size()) : pendente_.indexOf(fim_);
        if (!inicio_.isEmpty()) {
            const qsizetype denovo = pendente_.indexOf(inicio_);
            if (denovo >= 0 && (fim < 0 || denovo < fim)) {
                pendente_.remove(0, denovo + inicio_.size());
                continue;
            }
        }
        if (fim < 0) {
            if (pendente_.size() > TamanhoMaximo)
                limpa();
            break;
        }
        pacotes << fromCp1252(pendente_.left(fim));
        pendente_.remove(0, fim + fim_.size());
        dentro_ = inicio_.isEmpty();
    }
    return pacotes;
}

} // namespace korvo::serial
