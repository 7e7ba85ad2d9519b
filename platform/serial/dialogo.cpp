#include "platform/serial/dialogo.h"

#include "platform/serial/leitor.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPainter>
#include <QPushButton>
#include <QSerialPortInfo>
#include <QVBoxLayout>

namespace korvo::serial {

namespace {

QComboBox* combo(QWidget* parent, const char* nome)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(nome));
    c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return c;
}

// Selects the item holding Valor, adding it (as Texto) when the list lacks it.
void seleciona(QComboBox* c, const QVariant& Valor, const QString& Texto)
{
    int i = c->findData(Valor);
    if (i < 0) {
        c->addItem(Texto, Valor);
        i = c->count() - 1;
    }
    c->setCurrentIndex(i);
}

} // namespace

DialogoPortaSerial::DialogoPortaSerial(const ConfiguracaoSerial& Configuracao, QWidget* parent)
    : QDialog(parent), inicial_(Configuracao)
{
    setObjectName(QStringLiteral("DialogoPortaSerial"));
    setWindowTitle(QStringLiteral("Configuração da porta serial"));

    cbPorta = combo(this, "cbPorta");
    cbPorta->setEditable(true);
    QStringList portas;
    for (int n = 1; n <= 4; ++n)
        portas << QStringLiteral("COM%1").arg(n);
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        if (!portas.contains(info.systemLocation()) && !info.systemLocation().startsWith(QLatin1String("/dev/ttyS")))
            portas << info.systemLocation();
    cbPorta->addItems(portas);
    cbPorta->setCurrentText(Configuracao.porta);
    cbPorta->setMinimumContentsLength(16);
    cbPorta->setToolTip(QStringLiteral("COM1 é /dev/ttyS0, COM2 é /dev/ttyS1 ...; um nome com \"/\" é o caminho do dispositivo"));

    cbVelocidade = combo(this, "cbVelocidade");
    for (int v : {1200, 2400, 4800, 9600, 14400, 19200, 38400, 57600, 115200})
        cbVelocidade->addItem(QString::number(v), v);
    seleciona(cbVelocidade, Configuracao.velocidade, QString::number(Configuracao.velocidade));

    cbBitsDados = combo(this, "cbBitsDados");
    for (int b = 5; b <= 8; ++b)
        cbBitsDados->addItem(QString::number(b), b);
    seleciona(cbBitsDados, Configuracao.bitsDados, QString::number(Configuracao.bitsDados));

    // 1,5 is offered only to show a stored setting: the port refuses it when it opens.
    cbBitsParada = combo(this, "cbBitsParada");
    cbBitsParada->addItem(QStringLiteral("1"), int(BitsParada::Um));
    cbBitsParada->addItem(QStringLiteral("2"), int(BitsParada::Dois));
    seleciona(cbBitsParada, int(Configuracao.bitsParada), QStringLiteral("1,5"));

    cbParidade = combo(this, "cbParidade");
    cbParidade->addItem(QStringLiteral("Nenhuma"), int(Paridade::Nenhuma));
    cbParidade->addItem(QStringLiteral("Par"), int(Paridade::Par));
    cbParidade->addItem(QString::fromUtf8("Ímpar"), int(Paridade::Impar));
    cbParidade->addItem(QStringLiteral("Marca"), int(Paridade::Marca));
    cbParidade->addItem(QString::fromUtf8("Espaço"), int(Paridade::Espaco));
    seleciona(cbParidade, int(Configuracao.paridade), QString());

    cbControleFluxo = combo(this, "cbControleFluxo");
    cbControleFluxo->addItem(QStringLiteral("Nenhum"), int(ControleFluxo::Nenhum));
    cbControleFluxo->addItem(QStringLiteral("Hardware (RTS/CTS)"), int(ControleFluxo::Hardware));
    cbControleFluxo->addItem(QStringLiteral("Software (XON/XOFF)"), int(ControleFluxo::Software));
    seleciona(cbControleFluxo, int(Configuracao.controleFluxo), QString());

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Porta:"), cbPorta);
    form->addRow(QStringLiteral("Bits por segundo:"), cbVelocidade);
    form->addRow(QStringLiteral("Bits de dados:"), cbBitsDados);
    form->addRow(QStringLiteral("Bits de parada:"), cbBitsParada);
    form->addRow(QStringLiteral("Paridade:"), cbParidade);
    form->addRow(QStringLiteral("Controle de fluxo:"), cbControleFluxo);

    auto* botoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    botoes->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    botoes->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    connect(botoes, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(botoes, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(botoes);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

ConfiguracaoSerial DialogoPortaSerial::configuracao() const
{
    ConfiguracaoSerial c = inicial_;
    c.porta = cbPorta->currentText().trimmed();
    c.velocidade = cbVelocidade->currentData().toInt();
    c.bitsDados = cbBitsDados->currentData().toInt();
    c.bitsParada = BitsParada(cbBitsParada->currentData().toInt());
    c.paridade = Paridade(cbParidade->currentData().toInt());
    c.controleFluxo = ControleFluxo(cbControleFluxo->currentData().toInt());
    return c;
}

LampadaSerial::LampadaSerial(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize LampadaSerial::sizeHint() const
{
    const int d = fontMetrics().height();
    return {d, d};
}

void LampadaSerial::ligaA(LeitorSerial* Leitor)
{
    if (leitor_)
        disconnect(leitor_, nullptr, this, nullptr);
    leitor_ = Leitor;
    if (leitor_)
        connect(leitor_, &LeitorSerial::estadoMudou, this, &LampadaSerial::setAcesa);
    setAcesa(leitor_ && leitor_->aberta());
}

void LampadaSerial::setAcesa(bool Acesa)
{
    if (Acesa == acesa_)
        return;
    acesa_ = Acesa;
    update();
    emit mudou(acesa_);
}

void LampadaSerial::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int d = std::min(width(), height()) - 2;
    const QRectF r((width() - d) / 2.0, (height() - d) / 2.0, d, d);
    p.setPen(QPen(QColor(0x20, 0x40, 0x20), 1));
    p.setBrush(acesa_ ? QColor(0x20, 0xE0, 0x20) : QColor(0x1E, 0x50, 0x1E));
    p.drawEllipse(r);
}

} // namespace korvo::serial
