#include "platform/chequeprinter/biblioteca.h"

#include "platform/db/errors.h"
#include "platform/text/motivo_sistema.h"

#include <QFileInfo>
#include <QLibrary>

#include <cerrno>

namespace korvo::chequeprinter {

namespace {

// The shared object a setting names, with every function the driver calls.
class Carregada {
public:
    Carregada(const char* Marca, const char* Variavel)
    {
        const QString caminho = qEnvironmentVariable(Variavel).trimmed();
        if (caminho.isEmpty())
            throw Error(QStringLiteral("A impressora de cheques %1 precisa da biblioteca do fabricante, que não está "
                                       "instalada nesta estação (informe o arquivo em %2).")
                            .arg(QLatin1String(Marca), QLatin1String(Variavel)));
        lib_.setFileName(caminho);
        if (!lib_.load()) {
            // The loader's own text is in English; what it means for the user is one of these.
            const QFileInfo arquivo(caminho);
            const QString porque = !arquivo.exists() ? MotivoSistema(ENOENT)
                : !arquivo.isReadable()              ? MotivoSistema(EACCES)
                                                     : QStringLiteral("o arquivo não é uma biblioteca que esta estação possa usar");
            throw Error(QStringLiteral("A biblioteca da impressora de cheques %1 (%2) não foi carregada: %3")
                            .arg(QLatin1String(Marca), caminho, porque));
        }
        marca_ = QLatin1String(Marca);
    }
    template <typename F>
    F funcao(const char* Nome)
    {
        auto f = reinterpret_cast<F>(lib_.resolve(Nome));
        if (!f)
            throw Error(QStringLiteral("A biblioteca da impressora de cheques %1 (%2) não tem a função %3.")
                            .arg(marca_, lib_.fileName(), QLatin1String(Nome)));
        return f;
    }

private:
    QLibrary lib_;
    QString marca_;
};

class BematechCarregada : public BibliotecaBematech {
public:
    BematechCarregada() : lib_("BEMATECH", "KORVO_BIBLIOTECA_BEMATECH")
    {
        inicia_ = lib_.funcao<decltype(inicia_)>("Bematech_DP_IniciaPorta");
        imprime_ = lib_.funcao<decltype(imprime_)>("Bematech_DP_ImprimeCheque");
    }
    int Bematech_DP_IniciaPorta(const QByteArray& Porta) override { return inicia_(Porta.constData()); }
    int Bematech_DP_ImprimeCheque(const QByteArray& Banco, const QByteArray& Valor, const QByteArray& Favorecido,
                                  const QByteArray& Cidade, const QByteArray& Data, const QByteArray& Mensagem) override
    {
        return imprime_(Banco.constData(), Valor.constData(), Favorecido.constData(), Cidade.constData(), Data.constData(),
                        Mensagem.constData());
    }

private:
    Carregada lib_;
    int (*inicia_)(const char*) = nullptr;
    int (*imprime_)(const char*, const char*, const char*, const char*, const char*, const char*) = nullptr;
};

class SchalterCarregada : public BibliotecaSchalter {
public:
    SchalterCarregada() : lib_("SCHALTER", "KORVO_BIBLIOTECA_SCHALTER")
    {
        porta_ = lib_.funcao<decltype(porta_)>("NSCheq_ChangePort");
        banco_ = lib_.funcao<decltype(banco_)>("cmdsSendBank");
        cidade_ = lib_.funcao<decltype(cidade_)>("cmdsSendCity");
        data_ = lib_.funcao<decltype(data_)>("cmdsSendDate");
        nome_ = lib_.funcao<decltype(nome_)>("cmdsSendName");
        valor_ = lib_.funcao<decltype(valor_)>("cmdsSendValor");
    }
    int NSCheq_ChangePort(int Porta) override { return porta_(Porta); }
    int cmdsSendBank(const QByteArray& Banco) override { return banco_(Banco.constData()); }
    int cmdsSendCity(const QByteArray& Cidade) override { return cidade_(Cidade.constData()); }
    int cmdsSendDate(int Formato, const QByteArray& Dia, const QByteArray& Mes, const QByteArray& Ano) override
    {
        return data_(Formato, Dia.constData(), Mes.constData(), Ano.constData());
    }
    int cmdsSendName(const QByteArray& Nome) override { return nome_(Nome.constData()); }
    int cmdsSendValor(const QByteArray& Valor) override { return valor_(Valor.constData()); }

private:
    Carregada lib_;
    int (*porta_)(int) = nullptr;
    int (*banco_)(const char*) = nullptr;
    int (*cidade_)(const char*) = nullptr;
    int (*data_)(int, const char*, const char*, const char*) = nullptr;
    int (*nome_)(const char*) = nullptr;
    int (*valor_)(const char*) = nullptr;
};

} // namespace

BibliotecasInstaladas::BibliotecasInstaladas() = default;
BibliotecasInstaladas::~BibliotecasInstaladas() = default;

BibliotecaBematech& BibliotecasInstaladas::bematech()
{
    if (!bematech_)
        bematech_ = std::make_unique<BematechCarregada>();
    return *bematech_;
}

BibliotecaSchalter& BibliotecasInstaladas::schalter()
{
    if (!schalter_)
        schalter_ = std::make_unique<SchalterCarregada>();
    return *schalter_;
}

BibliotecasCheque& bibliotecasInstaladas()
{
    static BibliotecasInstaladas b;
    return b;
}

} // namespace korvo::chequeprinter
