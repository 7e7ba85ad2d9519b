#pragma once
// Room for the large stores of a reading or a result (rows, cells, a file's bytes). Such a store
// lies on 2 MiB boundaries, where a kernel that hands out huge pages unasked may map them, but asks
// for none: asked, the kernel compacts memory to find each one when free ones are scarce, and on a
// machine whose memory is fragmented a large file's first reading paid more for that than huge
// pages save where they are free. Small ones come from the heap.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace korvo::db {

template <class T>
struct AlocadorGrande {
    using value_type = T;
    static constexpr std::size_t kPagina = std::size_t(2) << 20;

    AlocadorGrande() = default;
    template <class U>
    AlocadorGrande(const AlocadorGrande<U>&) noexcept
    {
    }

    T* allocate(std::size_t n)
    {
        const std::size_t bytes = n * sizeof(T);
        if (n > std::size_t(-1) / sizeof(T))
            throw std::bad_array_new_length();
        if (bytes < kPagina)
            return std::allocator<T>().allocate(n);
        const std::size_t total = (bytes + kPagina - 1) / kPagina * kPagina;
        void* p = std::aligned_alloc(kPagina, total);
        if (!p)
            throw std::bad_alloc();
        return static_cast<T*>(p);
    }

    void deallocate(T* p, std::size_t n) noexcept
    {
        if (n * sizeof(T) < kPagina)
            std::allocator<T>().deallocate(p, n);
        else
            std::free(p);
    }

    // Growing a store of plain values leaves them as they come (the caller writes them), so that
    // a page is first touched by what is stored there.
    template <class U>
    void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>)
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... A>
    void construct(U* p, A&&... a)
    {
        ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
    }

    template <class U>
    bool operator==(const AlocadorGrande<U>&) const noexcept
    {
        return true;
    }
};

template <class T>
using VetorGrande = std::vector<T, AlocadorGrande<T>>;

// A store of plain values that grows at its end only: room is taken in large steps and left as it
// comes until used, so that adding n values is a copy and a counter.
template <class T>
class Deposito {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    size_t size() const { return n_; }
    const T* data() const { return v_.data(); }
    const T& operator[](size_t i) const { return v_[i]; }
    // Room for k more at the end, counted as used; the caller writes them.
    T* acrescenta(size_t k)
    {
        if (n_ + k > v_.size())
            reserve(n_ + k);
        T* p = v_.data() + n_;
        n_ += k;
        return p;
    }
    void acrescenta(const T* p, size_t k)
    {
        if (k)
            std::memcpy(acrescenta(k), p, k * sizeof(T));
    }
    void reserve(size_t n)
    {
        if (n > v_.size())
            v_.resize(std::max(n, v_.size() + v_.size() / 2));
    }
    void encolhe(size_t n) { n_ = std::min(n, n_); }
    void clear()
    {
        v_.clear();
        v_.shrink_to_fit();
        n_ = 0;
    }

private:
    VetorGrande<T> v_;   // its size is the room taken
    size_t n_ = 0;
};

// Bytes kept where they were first written, in pieces that only grow in number: a store that grows
// never copies what it holds, nor holds it twice while it grows. The pieces double from a few
// kilobytes (a result of one row costs little) up to the 2 MiB of a large store.
class Pedacos {
public:
    Pedacos() = default;
    Pedacos(Pedacos&& o) noexcept { *this = std::move(o); }
    Pedacos& operator=(Pedacos&& o) noexcept
    {
        if (this != &o) {
            clear();
            pecas_ = std::move(o.pecas_);
            o.pecas_.clear();
            livre_ = std::exchange(o.livre_, nullptr);
            fim_ = std::exchange(o.fim_, nullptr);
        }
        return *this;
    }
    Pedacos(const Pedacos&) = delete;
    Pedacos& operator=(const Pedacos&) = delete;
    ~Pedacos() { clear(); }

    // Room for n bytes on an 8-byte boundary; the caller writes them.
    char* reserva(size_t n)
    {
        n = (n + 7) & ~size_t(7);
        if (size_t(fim_ - livre_) < n)
            novaPeca(n);
        char* p = livre_;
        livre_ += n;
        return p;
    }
    void clear()
    {
        for (const Peca& p : pecas_)
            AlocadorGrande<char>().deallocate(p.inicio, p.tamanho);
        pecas_.clear();
        pecas_.shrink_to_fit();
        livre_ = fim_ = nullptr;
    }

private:
    static constexpr size_t kPrimeira = size_t(4) << 10;
    void novaPeca(size_t n)
    {
        const size_t seguinte = pecas_.empty() ? kPrimeira : std::min(pecas_.back().tamanho * 2, AlocadorGrande<char>::kPagina);
        const size_t tamanho = std::max(n, seguinte);
        pecas_.reserve(pecas_.size() + 1);
        char* p = AlocadorGrande<char>().allocate(tamanho);
        pecas_.push_back(Peca{p, tamanho});
        livre_ = p;
        fim_ = p + tamanho;
    }
    struct Peca {
        char* inicio;
        size_t tamanho;
    };
    std::vector<Peca> pecas_;
    char* livre_ = nullptr;
    char* fim_ = nullptr;
};

// A store lent by its thread for one piece of work and given back after it: the next piece finds
// its pages already the process's, where fresh ones would wait on the kernel to zero them. Pieces
// that overlap each get a store of their own.
template <class V>
class Emprestimo {
public:
    Emprestimo()
    {
        v_.swap(guardado());
        v_.clear();
    }
    ~Emprestimo()
    {
        if (v_.capacity() > guardado().capacity())
            v_.swap(guardado());
        guardado().clear();
    }
    Emprestimo(const Emprestimo&) = delete;
    Emprestimo& operator=(const Emprestimo&) = delete;
    V& operator*() { return v_; }

private:
    static V& guardado()
    {
        thread_local V v;
        return v;
    }
    V v_;
};

} // namespace korvo::db
