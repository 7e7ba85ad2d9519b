#pragma once
// The raw output: the document as an ESC/P byte stream, texts in the printer's character table, sent
// to a print queue untouched by any driver ("lp -o raw") or written to a printer device file.
#include "platform/print/textprinter.h"

#include <QByteArray>
#include <memory>
#include <optional>

namespace korvo::print {

// The character tables a dot-matrix printer holds in its memory. The job selects its table itself, so
// that the accents come out whatever table the printer's panel left on; PC 850 (multilingual) is the
// one Brazilian printers carry. PC 858 is PC 850 with the euro sign; PC 860 is the Portuguese one.
enum class TabelaCaracteres { PC437, PC850, PC858, PC860 };

// A table by the name a setting gives: "850", "PC850" or "CP850" (and the others alike, in any case).
std::optional<TabelaCaracteres> TabelaPorNome(const QString& Nome);
QString NomeTabela(TabelaCaracteres Tabela);   // "PC850"
// The setting KORVO_TABELA_ESCP of the workstation, PC 850 when it is not set; an unknown name raises
// korvo::Error naming the tables there are.
TabelaCaracteres TabelaConfigurada();

// Texto in the table, one byte per character: a character the table lacks is written as its letter
// without the accent, else as "?".
QByteArray CodificaTabela(const QString& Texto, TabelaCaracteres Tabela);
// ESC ( t assigning the table to the printer's table 1, then ESC t 1 selecting it.
QByteArray SelecionaTabela(TabelaCaracteres Tabela);

// The stream of one copy: reset, the character table, line spacing, page length in lines and default
// pitch, then each page line by line (every text placed at its column by absolute position in 1/60
// inch, with its font switched on and off around it), lines ended by CR LF and each page by CR FF.
QByteArray BytesEscP(const DocumentoTexto& Documento, TabelaCaracteres Tabela = TabelaCaracteres::PC850);

class SaidaEscP : public SaidaTexto {
public:
    // A print queue; an empty name is the system's default destination. Programa is the spooler's
    // submit command, run directly (no shell) with the stream on its standard input.
    static std::unique_ptr<SaidaEscP> Fila(const QString& Fila, const QString& Programa = QStringLiteral("lp"));
    // A device file such as /dev/usb/lp0; each copy is written in turn.
    static std::unique_ptr<SaidaEscP> Dispositivo(const QString& Caminho);

    void Envia(const DocumentoTexto& Documento) override;
    // The printer's character table; unset, the workstation's setting (TabelaConfigurada) when sent.
    std::optional<TabelaCaracteres> Tabela;
    // The print dialog; for a queue, the printer chosen there becomes the queue.
    bool Dialogo(ImpressoraTexto& Impressora) override;

    const QString& Destino() const { return destino_; }

private:
    SaidaEscP(bool fila, const QString& destino, const QString& programa)
        : fila_(fila), destino_(destino), programa_(programa)
    {
    }
    void enviaFila(const QByteArray& bytes, const DocumentoTexto& d);
    void enviaDispositivo(const QByteArray& bytes, const DocumentoTexto& d);

    bool fila_;
    QString destino_;
    QString programa_;
};

} // namespace korvo::print
