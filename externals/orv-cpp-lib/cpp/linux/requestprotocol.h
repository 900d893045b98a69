#pragma once
// TRequestDecl: one request of a process's protocol, its id and the types of its arguments in
// order. Each process declares its requests once, in one protocol header; its handlers are made
// and its requests sent from these declarations (CQueueProcess::Handle and Send,
// CUDPProcess::Handle, CUDPRequestResponse::Send), so that the two sides cannot disagree.

#include <tuple>
#include <type_traits>

template <int ID, class... A> struct TRequestDecl {
    static constexpr int ciID = ID;
    using TArgs = std::tuple<A...>;
    // True when values or parameters of the types B... are this request's arguments.
    template <class... B>
    static constexpr bool Carries = std::is_same_v<std::tuple<std::decay_t<B>...>, TArgs>;
};
