// Named messages: a call of a method by its name on every component of an
// object. A message is declared once, with its argument type, next to the
// component that answers it; each answering class binds it to a member
// function in one table. Senders use the declaration, so a misspelt name does
// not compile, while the string stays the literal the game's data and logs use.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace rf {

class Component;
class GameObject;

/// The value a message carries: nothing, or one int, float, bool, string or object.
using MessageArg = std::variant<std::monostate, int, float, bool, std::string, GameObject*>;

/// A message declaration; `A` is the argument type (void for none).
template <class A = void>
struct Message {
  std::string_view name;
};

/// One entry of a component's message table.
struct MessageBinding {
  std::string_view name;
  void (*invoke)(Component& self, const MessageArg& arg);
};

namespace detail {

template <class M>
struct MethodTraits;
template <class C>
struct MethodTraits<void (C::*)()> {
  using Class = C;
  using Arg = void;
};
template <class C, class A>
struct MethodTraits<void (C::*)(A)> {
  using Class = C;
  using Arg = std::remove_cvref_t<A>;
};

template <class A>
A convert_arg(const MessageArg& a) {
  if (auto p = std::get_if<A>(&a)) return *p;
  if constexpr (std::is_same_v<A, float>) {
    if (auto i = std::get_if<int>(&a)) return static_cast<float>(*i);
  } else if constexpr (std::is_same_v<A, int>) {
    if (auto b = std::get_if<bool>(&a)) return *b ? 1 : 0;
  }
  return A{};
}

}  // namespace detail

/// Binds message `m` to member function `Method` (same argument type).
template <auto Method, class A>
constexpr MessageBinding on(Message<A> m) {
  using Traits = detail::MethodTraits<decltype(Method)>;
  using C = typename Traits::Class;
  static_assert(std::is_same_v<typename Traits::Arg, A>, "handler argument must match the message declaration");
  return MessageBinding{m.name, [](Component& self, const MessageArg& arg) {
                          auto& c = static_cast<C&>(self);
                          if constexpr (std::is_void_v<A>) {
                            (void)arg;
                            (c.*Method)();
                          } else {
                            (c.*Method)(detail::convert_arg<A>(arg));
                          }
                        }};
}

}  // namespace rf

/// Declares the message table of a component class inside its body.
#define RF_MESSAGES(...)                                                       \
  std::span<const ::rf::MessageBinding> message_table() const override {       \
    static constexpr ::rf::MessageBinding table[] = {__VA_ARGS__};             \
    return table;                                                              \
  }
