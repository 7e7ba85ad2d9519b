#pragma once
// Exceptions never cross the event loop: every event handler of the module's windows runs
// through runGuarded, which drops the silent abort and hands any other error to the handler
// that the module installs on binding (the error window).
#include <exception>
#include <functional>

namespace korvo {

using ErrorHandler = std::function<void(const std::exception&)>;

void installErrorHandler(ErrorHandler handler);
void uninstallErrorHandler();
bool hasErrorHandler();

// Runs fn; Abort is swallowed, any other exception goes to the installed handler (or, with none,
// to stderr). Never throws.
void runGuarded(const std::function<void()>& fn) noexcept;

// Hands an exception to the installed handler as runGuarded would (Abort is ignored).
void reportException(std::exception_ptr e) noexcept;

} // namespace korvo
