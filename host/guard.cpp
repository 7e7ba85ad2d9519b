#include "host/guard.h"

#include "host/dialogs.h"
#include "platform/db/dataset.h"
#include "platform/db/errors.h"
#include "platform/text/terminal.h"

#include <cstdio>

namespace korvo {

namespace {
ErrorHandler& handler()
{
    static ErrorHandler h;
    return h;
}
} // namespace

void installErrorHandler(ErrorHandler h) { handler() = std::move(h); }
void uninstallErrorHandler() { handler() = nullptr; }
bool hasErrorHandler() { return static_cast<bool>(handler()); }

void reportException(std::exception_ptr e) noexcept
{
    try {
        std::rethrow_exception(e);
    } catch (const Abort&) {
    } catch (const std::exception& ex) {
        try {
            if (handler())
                handler()(ex);
            else
                std::fprintf(stderr, "korvo: %s\n", excecaoNoTerminal(ex).constData());
        } catch (...) {
            std::fprintf(stderr, "korvo: error handler failed on: %s\n", excecaoNoTerminal(ex).constData());
        }
    } catch (...) {
        std::fprintf(stderr, "korvo: unknown exception\n");
    }
}

void reportControlException(std::exception_ptr e) noexcept
{
    try {
        std::rethrow_exception(e);
    } catch (const db::ConversionError& c) {
        try {
            dialogs().warning(c.message());
        } catch (...) {
            std::fprintf(stderr, "korvo: %s\n", excecaoNoTerminal(c).constData());
        }
        return;
    } catch (...) {
    }
    reportException(e);
}

void runGuarded(const std::function<void()>& fn) noexcept
{
    try {
        fn();
    } catch (...) {
        reportException(std::current_exception());
    }
}

} // namespace korvo
