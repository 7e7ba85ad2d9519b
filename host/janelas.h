#pragma once
// The module's windows that the host stand-in can open by name, outside the host's export table:
// the windows that only other windows open in the ERP (the bank register, the title browse ...).
// A window registers itself with one line in a file of exports/:
//
//     KORVO_JANELA("banco", korvo::payables::TF_Banco);
//
// The class is built with its owner as its only argument.
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace korvo {

using CriaJanela = std::function<QWidget*(QWidget* owner)>;

// Of a name registered twice the first stays.
void RegistraJanela(const QString& Nome, CriaJanela Cria);
// The registered names, sorted.
QStringList NomesJanelas();
// Creates the window registered under the name, owned by the module's application object.
// Modal: shown modally and freed when it closes. Not modal: shown at once, freed when the user
// closes it (or when the module is unloaded). An unknown name fails with
// "NOME: não disponível nesta versão".
void AbreJanela(const QString& Nome, bool Modal);

struct RegistroJanela {
    RegistroJanela(const char* nome, CriaJanela cria) { RegistraJanela(QString::fromUtf8(nome), std::move(cria)); }
};

} // namespace korvo

#define KORVO_JANELA_CAT2(a, b) a##b
#define KORVO_JANELA_CAT(a, b) KORVO_JANELA_CAT2(a, b)
#define KORVO_JANELA(nome, Classe)                                                                  \
    static const ::korvo::RegistroJanela KORVO_JANELA_CAT(korvoJanela_, __LINE__){                  \
        nome, [](QWidget* owner) -> QWidget* { return new Classe(owner); }}
