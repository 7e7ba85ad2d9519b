#pragma once
// The cheque printers' vendor libraries as the drivers call them, and the adapter that loads them.
// Texts travel as Windows-1252 bytes.
//
// An installed library is a shared object exporting, with C linkage, NUL-terminated texts:
//   BEMATECH: int Bematech_DP_IniciaPorta(const char* porta);
//             int Bematech_DP_ImprimeCheque(const char* banco, const char* valor, const char* favorecido,
//                                           const char* cidade, const char* data, const char* mensagem);
//   SCHALTER: int NSCheq_ChangePort(int porta);
//             int cmdsSendBank(const char*); int cmdsSendCity(const char*); int cmdsSendName(const char*);
//             int cmdsSendDate(int formato, const char* dia, const char* mes, const char* ano);
//             int cmdsSendValor(const char*);
#include <QByteArray>
#include <QString>
#include <memory>

class QLibrary;

namespace korvo::chequeprinter {

class BibliotecaBematech {
public:
    virtual ~BibliotecaBematech() = default;
    // 0: the port was not opened.
    virtual int Bematech_DP_IniciaPorta(const QByteArray& Porta) = 0;
    // 0 communication error, -2 invalid parameter, -3 bank not in the printer's bank file; else printed.
    virtual int Bematech_DP_ImprimeCheque(const QByteArray& Banco, const QByteArray& Valor, const QByteArray& Favorecido,
                                          const QByteArray& Cidade, const QByteArray& Data, const QByteArray& Mensagem) = 0;
};

class BibliotecaSchalter {
public:
    virtual ~BibliotecaSchalter() = default;
    virtual int NSCheq_ChangePort(int Porta) = 0;
    virtual int cmdsSendBank(const QByteArray& Banco) = 0;
    virtual int cmdsSendCity(const QByteArray& Cidade) = 0;
    virtual int cmdsSendDate(int Formato, const QByteArray& Dia, const QByteArray& Mes, const QByteArray& Ano) = 0;
    virtual int cmdsSendName(const QByteArray& Nome) = 0;
    // 0: communication error.
    virtual int cmdsSendValor(const QByteArray& Valor) = 0;
};

// Where the drivers find the libraries. Each getter raises korvo::Error saying why when the library is
// not there; it is asked only when a cheque of its make prints.
class BibliotecasCheque {
public:
    virtual ~BibliotecasCheque() = default;
    virtual BibliotecaBematech& bematech() = 0;
    virtual BibliotecaSchalter& schalter() = 0;
};

// The libraries the workstation's settings name: KORVO_BIBLIOTECA_BEMATECH and KORVO_BIBLIOTECA_SCHALTER,
// the path of each shared object. Loaded at the first cheque of the make and kept.
class BibliotecasInstaladas : public BibliotecasCheque {
public:
    BibliotecasInstaladas();
    ~BibliotecasInstaladas() override;
    BibliotecaBematech& bematech() override;
    BibliotecaSchalter& schalter() override;

private:
    std::unique_ptr<BibliotecaBematech> bematech_;
    std::unique_ptr<BibliotecaSchalter> schalter_;
};

// The workstation's libraries, one set for the process.
BibliotecasCheque& bibliotecasInstaladas();

} // namespace korvo::chequeprinter
