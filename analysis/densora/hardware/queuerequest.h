#pragma once
// TQueueRequest: one request of a queue process, declared once with its id and the types of its
// arguments in the order they travel. Its sender takes exactly those types, and a handler bound
// through it must take them too: a sender and a handler cannot drift apart.

#include "linux/queueprocess.h"

#include <tuple>
#include <type_traits>
#include <utility>

template <int ID, class... A> struct TQueueRequest {
    static constexpr int ciID = ID;

    static bool Send(CQueueProcess &rQueue, const A &...cArgs) { return rQueue.SendReq(ID, cArgs...); }

    // An entry of a request map: the id and a handler that reads the arguments and calls pFcn.
    template <class C, class... P>
    static std::pair<const int, CQueueProcess::FnReceiveReq> Bind(C *pC, void (C::*pFcn)(P...)) {
        static_assert(std::is_same_v<std::tuple<std::decay_t<P>...>, std::tuple<A...>>,
                      "the handler takes other arguments than the request carries");
        return {ID, CQueueProcess::MakeReq(pC, pFcn)};
    }
};
