#pragma once
// Exceptions never cross Qt's event loop (Qt does not support it, and the host's loop would
// die with them). Every event handler of the module's windows runs through runGuarded, which
// drops the silent abort (korvo::Abort) and hands any other error to the handler that the module
// installs when the host binds it (the error window, TF_Erro).
//
// How a window routes its handlers:
//   - signals: connect with connectGuarded(sender, &Sender::signal, context, fn), or wrap the
//     slot with guarded(fn) in an ordinary QObject::connect;
//   - overridden Qt event functions (showEvent, keyPressEvent, ...): put the work inside
//     runGuarded([&] { ... }) and call the Qt base outside of it;
//   - the base windows of forms/ already dispatch their buttons, menu items, FormShow and
//     FormKeyPress this way, so a descendant that overrides those handlers is covered.
// An export called by the host is not an event: it lets its exception go back to the host.
#include <QObject>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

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

// What a data-aware control met while taking the user's input: a text that is no value of its
// field is the user's slip, told in a warning box; anything else goes on as reportException.
void reportControlException(std::exception_ptr e) noexcept;

// A callable that runs fn through runGuarded; fn takes either all the arguments it is given
// (a signal's) or none.
template <class Fn>
auto guarded(Fn fn)
{
    return [fn = std::move(fn)](auto&&... args) mutable {
        runGuarded([&] {
            if constexpr (std::is_invocable_v<Fn&, decltype(args)...>)
                fn(std::forward<decltype(args)>(args)...);
            else
                fn();
        });
    };
}

// QObject::connect with the slot run through the guard; the connection ends with context.
template <class Sender, class Signal, class Fn>
QMetaObject::Connection connectGuarded(const Sender* sender, Signal signal, const QObject* context, Fn fn)
{
    return QObject::connect(sender, signal, context, guarded(std::move(fn)));
}

} // namespace korvo
