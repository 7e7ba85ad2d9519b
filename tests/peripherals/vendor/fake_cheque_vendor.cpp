// Both vendors' cheque printer functions: each call is recorded, one line per call, and answers the
// result the test set.
#include <string>

namespace {
std::string registro;
int resultadoInicia = 1, resultadoImprime = 1, resultadoValor = 1;

void anota(const std::string& linha)
{
    registro += linha;
    registro += '\n';
}
std::string t(const char* s) { return s ? s : "(null)"; }
} // namespace

extern "C" {

__attribute__((visibility("default"))) const char* fake_registro() { return registro.c_str(); }
__attribute__((visibility("default"))) void fake_limpa(int inicia, int imprime, int valor)
{
    registro.clear();
    resultadoInicia = inicia;
    resultadoImprime = imprime;
    resultadoValor = valor;
}

__attribute__((visibility("default"))) int Bematech_DP_IniciaPorta(const char* porta)
{
    anota("IniciaPorta " + t(porta));
    return resultadoInicia;
}
__attribute__((visibility("default"))) int Bematech_DP_ImprimeCheque(const char* banco, const char* valor, const char* favorecido,
                                                                     const char* cidade, const char* data, const char* mensagem)
{
    anota("ImprimeCheque " + t(banco) + "|" + t(valor) + "|" + t(favorecido) + "|" + t(cidade) + "|" + t(data) + "|" + t(mensagem));
    return resultadoImprime;
}

__attribute__((visibility("default"))) int NSCheq_ChangePort(int porta)
{
    anota("ChangePort " + std::to_string(porta));
    return 1;
}
__attribute__((visibility("default"))) int cmdsSendBank(const char* s) { anota("Bank " + t(s)); return 1; }
__attribute__((visibility("default"))) int cmdsSendCity(const char* s) { anota("City " + t(s)); return 1; }
__attribute__((visibility("default"))) int cmdsSendDate(int formato, const char* dia, const char* mes, const char* ano)
{
    anota("Date " + std::to_string(formato) + " " + t(dia) + " " + t(mes) + " " + t(ano));
    return 1;
}
__attribute__((visibility("default"))) int cmdsSendName(const char* s) { anota("Name " + t(s)); return 1; }
__attribute__((visibility("default"))) int cmdsSendValor(const char* s)
{
    anota("Valor " + t(s));
    return resultadoValor;
}

}
