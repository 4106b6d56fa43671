/*
 * Stands between the game and one SDK client, writing a trace line for each call and event that
 * passes. Calls go down to client_ when there is one; events come up through handlers connected in
 * the constructor and are raised again on the facade's own events. Instance keeps one facade per
 * engine by storing it in an engine system.
 */
#include "game/sdk/sdk_proxy.h"

#include "engine/core/engine.h"
#include "game/sdk/sdk_trace.h"
#include "game/sdk/tolva_client_factory.h"

namespace Tolva::Api {

using Common::AdPosition;
using Common::FailedEventArgs;
using Common::ISdkProxyClient;
using Common::Reward;
using Utils::SdkTrace;

namespace {

// Keeps the facade for as long as its engine runs, so every run (and every test) starts
// with a fresh one and nothing of it outlives the engine's objects.
class SdkProxyHolder : public engine::EngineSystem {
 public:
  // The factory is asked when the holder is made, so the choice of client stands for the whole
  // engine run.
  SdkProxy proxy{TolvaClientFactory::GetSdkProxyClient()};
};

}  // namespace

// The lookup is repeated on each call, so a new engine gets its own facade; a reference kept from
// here must not be used after its engine has gone.
SdkProxy& SdkProxy::Instance() { return engine::Engine::Get().GetOrAddSystem<SdkProxyHolder>()->proxy; }

SdkProxy::SdkProxy(std::unique_ptr<ISdkProxyClient> client) : client_(std::move(client)) {
  // With no client there is nothing to connect, and the facade's own events are never raised from
  // here.
  if (!client_) return;
  // The handlers capture this, so the facade has to stay at one address while they are connected;
  // its deleted copy operations also rule out a move. The returned subscriptions are stored
  // because they keep the connections under the facade's control.
  forwards_.push_back(client_->OnExcodeSuccess().Connect([this](ISdkProxyClient&, const Reward& r) {
    SdkTrace::Write("SDK event OnExcodeSuccess {:?}", r.Type);
    // The client's own reference is dropped and the facade passed instead, so listeners see the
    // same sender whichever client is behind it. The trace line comes first and therefore precedes
    // anything the listeners log.
    onExcodeSuccess_.Raise(*this, r);
  }));
  forwards_.push_back(client_->OnExcodeFailure().Connect([this](ISdkProxyClient&, const FailedEventArgs& f) {
    SdkTrace::Write("SDK event OnExcodeFailure {:?}", f.Message);
    onExcodeFailure_.Raise(*this, f);
  }));
  forwards_.push_back(client_->OnExcodeCanceled().Connect([this](ISdkProxyClient&) {
    SdkTrace::Write("SDK event OnExcodeCanceled");
    onExcodeCanceled_.Raise(*this);
  }));
  forwards_.push_back(client_->OnExitConfirm().Connect([this](ISdkProxyClient&) {
    SdkTrace::Write("SDK event OnExitConfirm");
    onExitConfirm_.Raise(*this);
  }));
  forwards_.push_back(client_->OnExitCancel().Connect([this](ISdkProxyClient&) {
    SdkTrace::Write("SDK event OnExitCancel");
    onExitCancel_.Raise(*this);
  }));
  forwards_.push_back(client_->OnInitSuccess().Connect([this](ISdkProxyClient&) {
    SdkTrace::Write("SDK event OnInitSuccess");
    onInitSuccess_.Raise(*this);
  }));
}

SdkProxy::~SdkProxy() {
  // The subscriptions go before the client they hold places in.
  forwards_.clear();
}

// Operations without a result are traced before they are forwarded, so the line is there even if
// the client fails, and events raised during the call appear after it.
void SdkProxy::Init() {
  SdkTrace::Write("SDK Init()");
  if (client_) client_->Init();
}

std::string SdkProxy::GetConfig() {
  // Queries are traced after the client has answered, because the line includes the result;
  // anything the client traces through the facade meanwhile comes earlier.
  std::string r = client_ ? client_->GetConfig() : std::string();
  SdkTrace::Write("SDK GetConfig() -> {:?}", r);
  return r;
}

std::string SdkProxy::GetChannel() {
  std::string r = client_ ? client_->GetChannel() : std::string();
  SdkTrace::Write("SDK GetChannel() -> {:?}", r);
  return r;
}

void SdkProxy::Exit() {
  SdkTrace::Write("SDK Exit()");
  if (client_) client_->Exit();
}

void SdkProxy::ExCode() {
  SdkTrace::Write("SDK ExCode()");
  if (client_) client_->ExCode();
}

void SdkProxy::ExCode(std::string_view code) {
  SdkTrace::Write("SDK ExCode({:?})", code);
  if (client_) client_->ExCode(code);
}

void SdkProxy::OpenTerms() {
  SdkTrace::Write("SDK OpenTerms()");
  if (client_) client_->OpenTerms();
}

void SdkProxy::OpenPrivacy() {
  SdkTrace::Write("SDK OpenPrivacy()");
  if (client_) client_->OpenPrivacy();
}

std::string SdkProxy::GetAppInfo(std::string_view k, std::string_view defVal) {
  // Without a client the caller's default is copied into a string of its own, so the result does
  // not depend on the lifetime of defVal's text.
  std::string r = client_ ? client_->GetAppInfo(k, defVal) : std::string(defVal);
  SdkTrace::Write("SDK GetAppInfo({:?}, {:?}) -> {:?}", k, defVal, r);
  return r;
}

void SdkProxy::OnMoreGames() {
  SdkTrace::Write("SDK OnMoreGames()");
  if (client_) client_->OnMoreGames();
}

std::string SdkProxy::GetAppName() {
  std::string r = client_ ? client_->GetAppName() : std::string();
  SdkTrace::Write("SDK GetAppName() -> {:?}", r);
  return r;
}

std::string SdkProxy::GetPackageName() {
  std::string r = client_ ? client_->GetPackageName() : std::string();
  SdkTrace::Write("SDK GetPackageName() -> {:?}", r);
  return r;
}

std::string SdkProxy::GetVersionName() {
  std::string r = client_ ? client_->GetVersionName() : std::string();
  SdkTrace::Write("SDK GetVersionName() -> {:?}", r);
  return r;
}

int SdkProxy::GetVersionCode() {
  // A result of 0 is also what a missing client gives, so it does not prove that a client
  // answered.
  int r = client_ ? client_->GetVersionCode() : 0;
  SdkTrace::Write("SDK GetVersionCode() -> {}", r);
  return r;
}

void SdkProxy::LogEvent(std::string_view name, std::string_view data) {
  SdkTrace::Write("SDK LogEvent({:?}, {:?})", name, data);
  if (client_) client_->LogEvent(name, data);
}

void SdkProxy::ShowToast(std::string_view msg, int duration) {
  SdkTrace::Write("SDK ShowToast({:?}, {})", msg, duration);
  if (client_) client_->ShowToast(msg, duration);
}

void SdkProxy::SetFloatAdPosition(AdPosition position) {
  // The position is traced by name, while the client receives the enum value itself.
  SdkTrace::Write("SDK SetFloatAdPosition({})", Common::AdPositionName(position));
  if (client_) client_->SetFloatAdPosition(position);
}

void SdkProxy::ShowFloatAd(AdPosition position) {
  SdkTrace::Write("SDK ShowFloatAd({})", Common::AdPositionName(position));
  if (client_) client_->ShowFloatAd(position);
}

void SdkProxy::HideFloatAd() {
  SdkTrace::Write("SDK HideFloatAd()");
  if (client_) client_->HideFloatAd();
}

bool SdkProxy::IsStartFromGameCenter() {
  // The short circuit keeps a null client from being called and yields false in its place.
  bool r = client_ && client_->IsStartFromGameCenter();
  SdkTrace::Write("SDK IsStartFromGameCenter() -> {}", r);
  return r;
}

void SdkProxy::StartFromGameCenter() {
  SdkTrace::Write("SDK StartFromGameCenter()");
  if (client_) client_->StartFromGameCenter();
}

}  // namespace Tolva::Api
