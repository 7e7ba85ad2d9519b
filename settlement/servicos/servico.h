#pragma once
// How the payment window reaches the windows that other parts of the module supply (the settlement
// dialog, the line editor, the cheque printer ...): each is an interface with one instance in
// force, a stand-in that says the piece is not in this version until the module installs the real
// one. Installing returns the previous instance; ownership stays with the caller.
#include <utility>

namespace korvo::settlement {

template <class I>
class Servico {
public:
    static I& atual() { return instalado() ? *instalado() : substituto(); }
    static I* instala(I* s) { return std::exchange(instalado(), s); }

private:
    static I*& instalado()
    {
        static I* s = nullptr;
        return s;
    }
    // Defined with each interface.
    static I& substituto();
};

// An instance installed for a scope (a test's fake, a host's own window).
template <class I>
class ServicoInstalado {
public:
    explicit ServicoInstalado(I* s) : anterior_(Servico<I>::instala(s)) {}
    ~ServicoInstalado() { Servico<I>::instala(anterior_); }
    ServicoInstalado(const ServicoInstalado&) = delete;
    ServicoInstalado& operator=(const ServicoInstalado&) = delete;

private:
    I* anterior_;
};

} // namespace korvo::settlement
