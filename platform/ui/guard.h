#pragma once

#include <QObject>

#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

// Errors end the action that raised them and go to one handler, the way the operator expects
// from every window: a message, and the server connection reopened when it was lost.
namespace Guard {

using Handler = std::function<void(const std::exception &)>;
void setHandler(Handler handler);
void handle(const std::exception &error);

// Wraps a slot so that an error thrown inside it reaches the handler instead of Qt. The
// signal's arguments are passed on when the slot takes them.
template <class F>
auto guarded(F &&f)
{
    return [f = std::forward<F>(f)](auto &&...args) mutable {
        try {
            if constexpr (std::is_invocable_v<F &, decltype(args)...>)
                f(std::forward<decltype(args)>(args)...);
            else
                f();
        } catch (const std::exception &error) {
            handle(error);
        }
    };
}

// Connects the click of `button` to the member function `slot` of `receiver`, guarded; `args`
// are passed to the slot.
template <class Button, class Receiver, class Slot, class... Args>
void onClicked(Button *button, Receiver *receiver, Slot slot, Args... args)
{
    QObject::connect(button, &Button::clicked, receiver,
                     guarded([receiver, slot, args...] { std::invoke(slot, receiver, args...); }));
}

// Runs an action now, handling its error.
template <class F>
bool run(F &&f)
{
    try {
        f();
        return true;
    } catch (const std::exception &error) {
        handle(error);
        return false;
    }
}

} // namespace Guard
