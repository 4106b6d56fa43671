#pragma once

// What the three ad objects share: the factory's client behind them, the five events every
// kind has (the client's, re-raised with the ad object as sender), and the calls every kind
// answers. With no client an ad object stays inert: IsLoaded() is false and every other call
// does nothing. Each call and each event makes a --trace line "ad <kind> <what>".

#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/event.h"
#include "game/sdk/sdk_trace.h"
#include "game/sdk/sdk_types.h"

namespace Tolva::Api {

template <typename Self, typename Client> class AdObject {
 public:
  using AdEvent = engine::Event<Self&>;
  using FailedEvent = engine::Event<Self&, const Common::FailedEventArgs&>;

  AdObject(const AdObject&) = delete;
  AdObject& operator=(const AdObject&) = delete;

  Client* client() const { return client_.get(); }

  AdEvent OnAdLoaded;
  FailedEvent OnAdFailed;
  AdEvent OnAdOpened;
  AdEvent OnAdClosed;
  AdEvent OnAdLeavingApplication;

  void LoadAd() {
    Trace("LoadAd()");
    if (client_) client_->LoadAd();
  }
  bool IsLoaded() { return client_ && client_->IsLoaded(); }
  void ShowAd() {
    Trace("ShowAd()");
    if (client_) client_->ShowAd();
  }

 protected:
  AdObject(std::unique_ptr<Client> client, std::string_view kind) : client_(std::move(client)), kind_(kind) {}
  // The handlers leave the client's events before the client goes.
  ~AdObject() { forwards_.clear(); }

  // The kind's own constructor calls these once the client is created.
  void ForwardCommonEvents() {
    Forward(client_->OnAdLoaded(), OnAdLoaded, "OnAdLoaded");
    Forward(client_->OnAdFailed(), OnAdFailed, "OnAdFailed");
    Forward(client_->OnAdOpened(), OnAdOpened, "OnAdOpened");
    Forward(client_->OnAdClosed(), OnAdClosed, "OnAdClosed");
    Forward(client_->OnAdLeavingApplication(), OnAdLeavingApplication, "OnAdLeavingApplication");
  }
  template <typename... Payload>
  void Forward(engine::Event<Client&, Payload...>& from, engine::Event<Self&, Payload...>& to, std::string_view name) {
    forwards_.push_back(from.Connect([this, &to, name](Client&, Payload... payload) {
      Trace(name, payload...);
      to.Raise(static_cast<Self&>(*this), payload...);
    }));
  }

  void Trace(std::string_view what) const { Utils::SdkTrace::Write("ad {} {}", kind_, what); }
  void Trace(std::string_view what, const Common::FailedEventArgs& f) const {
    Utils::SdkTrace::Write("ad {} {} {} {:?}", kind_, what, f.Code, f.Message);
  }
  void Trace(std::string_view what, const Common::Reward& r) const {
    Utils::SdkTrace::Write("ad {} {} {:?} {}", kind_, what, r.Type, r.Amount);
  }

  std::unique_ptr<Client> client_;

 private:
  std::string_view kind_;
  std::vector<engine::Subscription> forwards_;
};

}  // namespace Tolva::Api
