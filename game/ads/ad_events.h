#pragma once

// Shared by the ad objects: the --trace lines of their calls and events ("ad <kind> <what>",
// with the event's payload), and the handlers that re-raise a client's events as their own.

#include <string_view>

#include "engine/core/event.h"
#include "game/sdk/sdk_trace.h"
#include "game/sdk/sdk_types.h"

namespace Tolva::Utils {

inline void TraceAd(std::string_view kind, std::string_view what) { SdkTrace::Write("ad {} {}", kind, what); }
inline void TraceAd(std::string_view kind, std::string_view what, const Common::FailedEventArgs& f) {
  SdkTrace::Write("ad {} {} {} {:?}", kind, what, f.Code, f.Message);
}
inline void TraceAd(std::string_view kind, std::string_view what, const Common::Reward& r) {
  SdkTrace::Write("ad {} {} {:?} {}", kind, what, r.Type, r.Amount);
}

// A handler on the client's event `from` that raises `to` with `self` as sender and the same
// payload; it lives as long as the returned subscription.
template <typename Sender, typename Self, typename... Payload>
engine::Subscription Forward(engine::Event<Sender&, Payload...>& from, engine::Event<Self&, Payload...>& to, Self& self,
                             std::string_view kind, std::string_view name) {
  return from.Connect([&to, &self, kind, name](Sender&, Payload... payload) {
    TraceAd(kind, name, payload...);
    to.Raise(self, payload...);
  });
}

}  // namespace Tolva::Utils
