/*
 * Turns a Replay into JSON text and back, and moves that text to and from files. Save writes what
 * ToJson builds; Load checks the file's size and gives the content to Parse, which stops with a
 * message at the first field it cannot accept. ToJson and Parse share the format, version and
 * start names but spell the field names separately, so a change of format has to be made in both.
 */
#include "game/replay/replay.h"

#include <nlohmann/json.hpp>

#include "engine/platform/application.h"
#include "engine/platform/resources.h"
#include "game/support/json_reader.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace nimbrel {

namespace {
constexpr const char* kFormat = "nimbrel-replay";
// ToJson writes this version, while Parse takes every version from 1 up to it. In version 1 text
// "start" is not looked at and flags end at 7.
constexpr int kVersion = 2;
constexpr const char* kStartLevel = "level";
constexpr const char* kStartFirstScene = "first scene";
}  // namespace

std::string Replay::ToJson() const {
  // Written by hand so that each frame stays on one short line and floats stay short.
  std::string out;
  out.reserve(64 + frames.size() * 16);
  // The strings go in whole: a game version or language read from a replay may be any length.
  char head[160];
  out += "{\"format\":\"";
  out += kFormat;
  std::snprintf(head, sizeof head, "\",\"version\":%d,\"gameVersion\":", kVersion);
  out += head;
  // dump() adds the quotes and escapes, so a quote inside the string cannot break the JSON.
  out += nlohmann::json(gameVersion).dump();
  // Nine significant digits are enough to tell any two floats apart.
  std::snprintf(head, sizeof head, ",\"start\":\"%s\",\"level\":%d,\"dt\":%.9g,\"ads\":\"%s\",",
                start == Start::FirstScene ? kStartFirstScene : kStartLevel, level, static_cast<double>(dt),
                Tolva::Desktop::TestAdsModeName(ads));
  out += head;
  // Parse demands these two fields for a first-scene start and ignores them for a level start.
  if (start == Start::FirstScene) {
    out += "\"lang\":";
    out += nlohmann::json(language).dump();
    std::snprintf(head, sizeof head, ",\"wallClock\":%lld,", static_cast<long long>(wallClockStart));
    out += head;
  }
  out += "\"frames\":[";
  for (size_t i = 0; i < frames.size(); ++i) {
    char buf[64];
    // The comma goes before each frame but the first, so none trails. One frame reads like
    // [1,0.5,-2].
    std::snprintf(buf, sizeof buf, "%s\n[%d,%.9g,%.9g]", i ? "," : "", frames[i].flags,
                  static_cast<double>(frames[i].position.x), static_cast<double>(frames[i].position.y));
    out += buf;
  }
  out += "]}\n";
  return out;
}

Result<Replay> Replay::Parse(std::string_view text) {
  auto parsed = ReadJson(text, {.maxBytes = kMaxBytes, .maxDepth = 8});
  if (!parsed) return Fail(parsed.error());
  nlohmann::json& j = *parsed;
  if (!j.is_object()) return Fail("not a JSON object");
  if (!j.contains("format") || j["format"] != kFormat) return Fail("not a replay (\"format\" is not \"nimbrel-replay\")");
  if (!j.contains("version") || !j["version"].is_number_integer()) return Fail("unsupported replay version");
  const int64_t version = j["version"].get<int64_t>();
  if (version < 1 || version > kVersion) return Fail("unsupported replay version");
  Replay r;
  if (version >= 2) {
    // A missing key becomes null here and below, and null fails the check that follows, so absent
    // and mistyped fields share one message.
    const auto& start = j.value("start", nlohmann::json());
    if (start == kStartFirstScene) r.start = Start::FirstScene;
    else if (start != kStartLevel) return Fail("\"start\" is not \"level\" or \"first scene\"");
  }
  if (r.start == Start::FirstScene) {
    const auto& lang = j.value("lang", nlohmann::json());
    if (!lang.is_string() || lang.get<std::string>().size() > 32) return Fail("\"lang\" is not a language");
    r.language = lang.get<std::string>();
    const auto& clock = j.value("wallClock", nlohmann::json());
    if (!clock.is_number_integer()) return Fail("\"wallClock\" is not a whole number of milliseconds");
    r.wallClockStart = clock.get<int64_t>();
  }
  const auto& level = j.value("level", nlohmann::json());
  if (!level.is_number_integer()) return Fail("\"level\" is not an integer");
  int64_t lv = level.get<int64_t>();
  // The range is checked on the 64-bit value, before narrowing to int could change it.
  if (lv < 0 || lv > 1000000) return Fail("\"level\" is out of range");
  r.level = static_cast<int>(lv);
  const auto& dt = j.value("dt", nlohmann::json());
  if (!dt.is_number()) return Fail("\"dt\" is not a number");
  double dtv = dt.get<double>();
  // Phrased as a negated range so that NaN, which fails every comparison, is refused as well.
  if (!(dtv >= 0.001 && dtv <= 0.1)) return Fail("\"dt\" must lie between 0.001 and 0.1 seconds");
  r.dt = static_cast<float>(dtv);
  if (j.contains("gameVersion")) {
    if (!j["gameVersion"].is_string()) return Fail("\"gameVersion\" is not a string");
    r.gameVersion = j["gameVersion"].get<std::string>();
  }
  // "gameVersion" and "ads" may be absent, and the Replay then keeps its default; when present
  // they must be valid.
  if (j.contains("ads")) {
    const auto& ads = j["ads"];
    auto mode = ads.is_string() ? Tolva::Desktop::ParseTestAdsMode(ads.get<std::string>()) : std::nullopt;
    if (!mode) return Fail("\"ads\" is not one of \"ready\", \"quiet\", \"none\", \"fail\"");
    r.ads = *mode;
  }
  const auto& frames = j.value("frames", nlohmann::json());
  if (!frames.is_array()) return Fail("\"frames\" is not an array");
  // The count is checked before memory is reserved for it.
  if (frames.size() > kMaxFrames) return Fail("too many frames (" + std::to_string(frames.size()) + ")");
  r.frames.reserve(frames.size());
  for (size_t i = 0; i < frames.size(); ++i) {
    const auto& f = frames[i];
    if (!f.is_array() || f.size() != 3 || !f[0].is_number_integer() || !f[1].is_number() || !f[2].is_number())
      return Fail("frame " + std::to_string(i) + " is not [flags, x, y]");
    int64_t flags = f[0].get<int64_t>();
    double x = f[1].get<double>(), y = f[2].get<double>();
    // Version 2 has a fourth flag bit: 15 is binary 1111, 7 is 111. The check also keeps the value
    // within the uint8_t it is cast to.
    if (flags < 0 || flags > (version >= 2 ? 15 : 7)) return Fail("frame " + std::to_string(i) + " has unknown flags");
    if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > 1e6 || std::fabs(y) > 1e6)
      return Fail("frame " + std::to_string(i) + " has a position out of range");
    r.frames.push_back({static_cast<uint8_t>(flags), {static_cast<float>(x), static_cast<float>(y)}});
  }
  return r;
}

Result<Replay> Replay::Load(const std::string& path) {
  std::error_code ec;
  auto size = std::filesystem::file_size(path, ec);
  if (ec) return Fail("cannot read the file: " + ec.message());
  // The size is tested before reading, so an oversized file is not pulled into memory first. Parse
  // is given the same limit for text that comes from elsewhere.
  if (size > kMaxBytes) return Fail("the file is too large for a replay");
  std::ifstream in(path, std::ios::binary);
  if (!in) return Fail("cannot open the file");
  std::ostringstream ss;
  ss << in.rdbuf();
  return Parse(ss.str());
}

std::filesystem::path SolutionFile(int level) {
  char name[32];
  // At least two digits: level 7 gives "level07.json", level 123 gives "level123.json". The folder
  // sits beside the resources root, so it moves when the root is pointed elsewhere.
  std::snprintf(name, sizeof name, "level%02d.json", level);
  return engine::Resources::root().parent_path() / "Editor/Solutions" / name;
}

Result<void> Replay::Save(const std::string& path) const {
  std::string error;
  if (!engine::WriteFileAtomically(path, ToJson(), &error)) return Fail(error);
  return {};
}

}  // namespace nimbrel
