#pragma once
// The process's peak resident memory as the kernel counted it, printed as the bench's last line
// whichever way it ends.
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>

namespace korvo::bench {

inline const char*& nomeResidente()
{
    static const char* nome = "bench";
    return nome;
}

inline void residenteAoSair(const char* nome)
{
    nomeResidente() = nome;
    std::atexit([] {
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        std::printf("%s: max resident %.1f MB\n", nomeResidente(), double(u.ru_maxrss) / 1024.0);
        std::fflush(stdout);
    });
}

} // namespace korvo::bench
