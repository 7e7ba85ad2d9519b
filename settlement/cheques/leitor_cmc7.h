#pragma once
// The CMC-7 cheque reader of the settlement dialog and of the received-cheque picker: the fields of a
// read code line, and one component that sets the station's port up, shows its state, lets the user
// adjust it and hands on the lines read while its window is the active one.
#include "platform/serial/configuracao.h"
#include "platform/serial/leitor.h"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace korvo::settlement {

// The fields the module reads from a code line (the text between STX "<" and ":" ETX), by their
// 1-based positions: bank 1-3, agency 4-7, cheque number 13-18, account 26-31. A shorter line gives
// shorter or empty texts.
struct CamposCMC7 {
    QString banco, agencia, cheque, conta;
    bool operator==(const CamposCMC7&) const = default;
};
CamposCMC7 camposCMC7(const QString& linha);

// What is wrong with a code line, empty when it is a cheque's CMC-7 whose three check digits are
// right: the 32 characters between the framing (8 digits, "<", 10 digits, ">", 12 digits), the last
// digit of the first group checking the second group (clearing, cheque number, type), the first
// digit of the third group checking the bank and agency, its last digit the account (modulo 10).
QString ErroCMC7(const QString& linha);
// A code line typed by hand as the port would deliver it: the blanks taken out, and the framing the
// cheque prints around it ("<" before the bank, ":" after the last group), so that a clerk may copy
// the line as it stands on the cheque. The check digits are ErroCMC7's, as for a line read.
QString LinhaCMC7Digitada(const QString& texto);
// Whether the line may be used; otherwise the window's read-failure message is shown with what is
// wrong. A line typed by hand goes through it as a line read does.
bool ConfereLinhaCMC7(const QString& linha, const QString& falhaLeitura);

// The lamp's hint by the port's state.
QString dicaLeitorCMC7(bool aberta);

class LeitorCMC7 : public QObject {
    Q_OBJECT
public:
    // The texts that differ between the two windows: the open-failure and the read-failure message.
    struct Mensagens {
        QString falhaAbertura;
        QString falhaLeitura;
    };
    static Mensagens mensagensDialogo();
    static Mensagens mensagensSeletor();

    using LeParametro = std::function<std::optional<serial::ParametroLeitor>(qlonglong empresa)>;
    using EditaPorta = std::function<std::optional<serial::ConfiguracaoSerial>(const serial::ConfiguracaoSerial&)>;

    explicit LeitorCMC7(Mensagens mensagens, QObject* parent = nullptr);

    serial::LeitorSerial& porta() { return porta_; }
    const Mensagens& mensagens() const { return mensagens_; }

    // Is the reader's window the active one? Lines that arrive otherwise are dropped.
    std::function<bool()> ativa;
    // A line read while the window is active, its check digits right (a wrong line is told and
    // goes no further).
    std::function<void(const QString&)> aoLer;
    // Where the station's row is read (the default: KORVO_PCP.PARAMETRO_BALANCA of the company and
    // this workstation).
    LeParametro leParametro;

    // The station's row of the company: without one, or with a reader type other than "S", the port
    // keeps its state and settings. Otherwise the port is closed, set up, framed and opened; any
    // failure shows the open-failure message and the window goes on without the reader.
    void ConfiguraLeitor(qlonglong empresa);
    // "&Leitor": closes the port, lets the user set it up, opens it; failures are not reported.
    void B_PortaClick(const EditaPorta& edita);
    // The window closes: the port too; failures are not reported.
    void FormClose();

    bool aberta() const { return porta_.aberta(); }
    QString dica() const { return dicaLeitorCMC7(aberta()); }

    // The port's set-up dialog over the window given.
    static EditaPorta dialogoPorta(QWidget* pai);

signals:
    // After the port opened (true) or closed (false).
    void estadoMudou(bool aberta);

private:
    void recebe(const QString& linha);
    Mensagens mensagens_;
    serial::LeitorSerial porta_;
};

} // namespace korvo::settlement
