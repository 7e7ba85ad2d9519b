#pragma once
// Room for the large stores of a reading or a result (rows, cells, a file's bytes). A store of
// megabytes touched page by page costs a fault every 4 KiB, as much as the work on it; such a store
// lies on 2 MiB boundaries and asks the kernel for huge pages. Small ones come from the heap.
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include <sys/mman.h>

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
        ::madvise(p, total, MADV_HUGEPAGE);   // advice only: without huge pages it is plain memory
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

} // namespace korvo::db
