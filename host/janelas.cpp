#include "host/janelas.h"

#include "host/module_entry.h"
#include "platform/db/errors.h"

#include <QPointer>
#include <QWidget>
#include <map>
#include <memory>

namespace korvo {

namespace {
std::map<QString, CriaJanela>& registro()
{
    static std::map<QString, CriaJanela> r;
    return r;
}
} // namespace

void RegistraJanela(const QString& Nome, CriaJanela Cria)
{
    registro().emplace(Nome, std::move(Cria));
}

QStringList NomesJanelas()
{
    QStringList nomes;
    for (const auto& [nome, cria] : registro())
        nomes << nome;
    return nomes;
}

void AbreJanela(const QString& Nome, bool Modal)
{
    const auto it = registro().find(Nome);
    if (it == registro().end())
        throw Error(QStringLiteral("%1: não disponível nesta versão").arg(Nome));
    QPointer<QWidget> janela(it->second(Application()));
    if (!janela)
        return;
    if (!Modal) {
        janela->setAttribute(Qt::WA_DeleteOnClose);
        janela->show();
        janela->raise();
        janela->activateWindow();
        return;
    }
    struct Libera {
        QPointer<QWidget>& w;
        ~Libera() { delete w.data(); }
    } libera{janela};
    MostraModal(janela);
}

} // namespace korvo
