#pragma once
// The set-up dialog of a serial port and the light that shows whether a reader's port is open.
#include "platform/serial/configuracao.h"

#include <QDialog>
#include <QWidget>

class QComboBox;

namespace korvo::serial {

class LeitorSerial;

// Port name, rate, data bits, stop bits, parity and flow control. The port's name is typed or chosen
// among COM1 to COM4 and the serial devices the system has.
class DialogoPortaSerial : public QDialog {
    Q_OBJECT
public:
    explicit DialogoPortaSerial(const ConfiguracaoSerial& Configuracao, QWidget* parent = nullptr);
    // What the dialog shows now (the user's choice after OK).
    ConfiguracaoSerial configuracao() const;

    QComboBox* cbPorta;
    QComboBox* cbVelocidade;
    QComboBox* cbBitsDados;
    QComboBox* cbBitsParada;
    QComboBox* cbParidade;
    QComboBox* cbControleFluxo;

private:
    ConfiguracaoSerial inicial_;
};

// A green light bound to a reader: lit while its port is open. Mudou comes after each change, with
// the new state, as the reader windows' labels and hints follow it.
class LampadaSerial : public QWidget {
    Q_OBJECT
public:
    explicit LampadaSerial(QWidget* parent = nullptr);
    void ligaA(LeitorSerial* Leitor);
    bool acesa() const { return acesa_; }
    QSize sizeHint() const override;

signals:
    void mudou(bool Acesa);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void setAcesa(bool Acesa);
    LeitorSerial* leitor_ = nullptr;
    bool acesa_ = false;
};

} // namespace korvo::serial
